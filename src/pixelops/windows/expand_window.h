// The "Expand" window: enlarges the image two times by linear interpolation or n times by
// duplicating every pixel.
#pragma once

#include "platform/form.h"

class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm44 : public Form {
    Q_OBJECT
public:
    TForm44();
    void FormCreate() override;

    // "Apply": enlarges the image of the current mode by the chosen way into new planes (in colour
    // mode LayerPlane too, cleared), redraws, and hides the window. A new size beyond the readers'
    // limits is refused with "Image too large!" and changes nothing.
    void Button1Click();
    // "n- times (duplicate)" enables the factor, "2 times (linear)" disables it.
    void RadioButton1Click();
    void RadioButton2Click();

    // "Expand": "2 times (linear)" (checked), "n- times (duplicate)" with the factor 2..1024 (2).
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    // Enlarges the image; true when it changed.
    bool expand();
};

extern TForm44* Form44;
