// The "Hough transform" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QRadioButton;
class QSpinBox;

class TForm69 : public Form {
    Q_OBJECT
public:
    TForm69();
    void FormCreate() override;

    // "Percision": 5, 1, 0.5 (checked) and 0.1 degrees.
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    // "Periods:", 1..5.
    QSpinBox* SpinEdit1 = nullptr;
    // "Apply": hides the window (the transform itself is not built yet).
    void Button1Click();
};

extern TForm69* Form69;
