// The "Motion blur" window: smears the three colour planes along a line of a chosen radius and
// direction.
#pragma once

#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class TForm93 : public Form {
    Q_OBJECT
public:
    TForm93();
    void FormCreate() override;

    // "Apply": hides the window, blurs the red, green and blue planes in turn (each filling a
    // third of the gauge), returns the gauge to 0 and redraws once.
    void Button1Click();
    // Shows the radius in Label1.
    void TrackBar1Change();

    QGroupBox* GroupBox1 = nullptr;  // "Radius"
    QSlider* TrackBar1 = nullptr;    // 1..10, position 10
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;  // "Direction"
    QRadioButton* RadioButton1 = nullptr;  // "Horizontal", selected
    QRadioButton* RadioButton2 = nullptr;  // "Vertical"
    QRadioButton* RadioButton3 = nullptr;  // falling to the right
    QRadioButton* RadioButton4 = nullptr;  // rising to the right
    QPushButton* Button1 = nullptr;
};

extern TForm93* Form93;
