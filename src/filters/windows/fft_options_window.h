// The "FFT" dialog: size, gamma and layout of the larger transform, whose power-spectrum image
// replaces the edited plane.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class TForm81 : public Form {
    Q_OBJECT
public:
    TForm81();
    void FormCreate() override;

    // Shows the gamma Position / 1000 with three decimals in Label1.
    void TrackBar1Change();
    // "Apply": hides the dialog, then runs the editor's FastFourierTransform2, which refuses an
    // image larger than the checked size with a message.
    void Button1Click();

    // "Sampling": "1024 x 1024" (checked) and "4096 x 4096".
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    // "Gamma": 1..1000, position 1000, g = position / 1000; Label1 shows g.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // "relocate quarters" (checked): zero frequency in the middle of the image.
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm81* Form81;
