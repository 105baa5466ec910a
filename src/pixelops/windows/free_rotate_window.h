// The "Free Rotate " window: turns the three colour planes by any angle about the image centre.
// Shown modally from the editor; the measurement window's "Level" sets the angle and runs Apply
// without showing it.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

class TForm87 : public Form {
    Q_OBJECT
public:
    TForm87();
    void FormCreate() override;

    // "Apply": turns RedPlane, GreenPlane and BluePlane by the angle of vqFloatSpinEdit1 (degrees,
    // positive clockwise on screen), with or without interpolation, over the red plane's size;
    // then closes a modal showing (modal result Cancel) and redraws. Three planes that are not
    // all loaded with one size are refused with a message and nothing changes.
    void Button1Click();

    // The angle in degrees: step 1, no practical bounds, 0 at start; keeps the full value a caller
    // sets.
    QDoubleSpinBox* vqFloatSpinEdit1 = nullptr;
    // "Interpolation", checked.
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm87* Form87;
