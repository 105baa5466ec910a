// The "Convert to grayscale" window (modal): five ways of turning the colour image grey.
#pragma once

#include "platform/form.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class TForm99 : public Form {
    Q_OBJECT
public:
    TForm99();
    void FormCreate() override;

    // "Apply": converts the colour planes by the checked method, redraws and closes the window.
    void Button1Click();

    // "Conversion method": "Lumianance" (checked), "Maximum value", "Minimum value", "RMS",
    // "Pale brown".
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm99* Form99;
