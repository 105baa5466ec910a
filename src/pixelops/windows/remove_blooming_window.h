// The "Remove blooming" window: fills vertical streaks of saturated samples in the edited plane.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class TForm83 : public Form {
    Q_OBJECT
public:
    TForm83();
    void FormCreate() override;

    // "Apply": hides the window unless pinned, fills the streaks of columns whose longest streak
    // of samples ≥ the minimum colour value reaches the minimum length, and redraws.
    void Button1Click();
    // Shows the minimum length in Label1, as "2 % ( 20 pix )" on an image 1000 rows high.
    void TrackBar1Change();
    // Toggles the pin.
    void Image1Click();

    QLabel* StaticText1 = nullptr;   // "Minimum length:"
    QSlider* TrackBar1 = nullptr;    // per cent of the image height, 0..100, position 2
    QLabel* Label1 = nullptr;
    QLabel* StaticText2 = nullptr;   // "Minimum color value:"
    QSpinBox* SpinEdit1 = nullptr;   // 1..65535, 32767
    QLabel* Image1 = nullptr;        // the pin picture
    QPushButton* Button1 = nullptr;  // "Apply"
    // Apply leaves the window open while pinned.
    bool Pinned = false;

protected:
    void FormShow() override;
};

extern TForm83* Form83;
