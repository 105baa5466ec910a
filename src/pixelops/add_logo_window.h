// The "Add Logo" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QCheckBox;
class QSlider;
class QSpinBox;

class TForm31 : public Form {
    Q_OBJECT
public:
    TForm31();
    void FormCreate() override;

    // "Opacity" of the logo in per cent, 1..100.
    QSlider* TrackBar1 = nullptr;
    // "Shift X" and "Shift Y" of the logo in pixels (default 10 each, lower limit 0).
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    // "Transparent color": logo pixels of TransparentColor are left out.
    QCheckBox* CheckBox1 = nullptr;
    // The logo's transparent colour (0x00BBGGRR).
    std::int32_t TransparentColor = 0;
};

extern TForm31* Form31;
