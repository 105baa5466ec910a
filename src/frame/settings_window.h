// The "Settings" window: program-wide options read directly by the windows they govern.
// Not yet built: the settings files; its creation handler ends start-up.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm85 : public Form {
    Q_OBJECT
public:
    TForm85();
    void FormCreate() override;

    // "16bit FITS opening / saving"
    QRadioButton* RadioButton1 = nullptr;  // "range [-32768 ; 32767 ]"
    QRadioButton* RadioButton2 = nullptr;  // "range [0 - 65535]"
    // "Channel dialog box"
    QRadioButton* RadioButton3 = nullptr;  // "ask for channel to load"
    QRadioButton* RadioButton4 = nullptr;  // "always load RGB"
    // "Scroll Wheel - Zoom"
    QCheckBox* CheckBox1 = nullptr;        // "on"
    QSpinBox* SpinEdit1 = nullptr;         // steps per rotation, 1..40
    QCheckBox* CheckBox2 = nullptr;        // "Confirmation before closing"
    QCheckBox* CheckBox3 = nullptr;        // "warn while no area is selected"
    QSpinBox* SpinEdit2 = nullptr;         // max undo operations, 1..10
    QPushButton* Button1 = nullptr;        // "OK"
};

extern TForm85* Form85;
