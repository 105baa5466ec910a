// The "Add Logo" window: the settings of the logo blend (opacity, position, transparent colour)
// and the command that picks a bitmap and blends it into the edited plane.
#pragma once

#include <cstdint>

#include "platform/form.h"
#include "platform/ui.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class TForm31 : public Form {
    Q_OBJECT
public:
    TForm31();
    void FormCreate() override;

    // "Apply": hides the window, asks for a bitmap and, when an existing file was chosen, blends
    // it into LayerPlane at the two shifts (the reader redraws).
    void Button1Click();
    // "Change...": the colour dialog for TransparentColor.
    void Button2Click();
    // Shows the opacity in Label1 ("20 %").
    void TrackBar1Change();

    QGroupBox* GroupBox1 = nullptr;
    // "Opacity" of the logo in per cent, 1..100.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // "Shift X" and "Shift Y" of the logo in pixels (default 10 each, lower limit 0; showing the
    // window sets the upper limits to the image's width and height).
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    // "Transparent color": logo pixels of TransparentColor are left out.
    QCheckBox* CheckBox1 = nullptr;
    // The transparent colour, and "Change...".
    QLabel* Shape1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    // The logo's transparent colour (0x00BBGGRR), black at first.
    std::int32_t TransparentColor = 0;
    // The logo's open dialog.
    orv::FileDialogMemory OpenDialog1;

protected:
    void FormShow() override;
};

extern TForm31* Form31;
