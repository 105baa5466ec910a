// The "Old photography" window: a yellowed, faded tint of the colour image.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;
class QSlider;

class TForm86 : public Form {
    Q_OBJECT
public:
    TForm86();
    void FormCreate() override;

    // "Apply": tints the colour planes by the paper yellowing, lowers their contrast by the
    // contrast deterioration, redraws and hides the window.
    void Button1Click();
    // The labels show the slider positions.
    void TrackBar1Change();
    void TrackBar2Change();

    // "Paper yellowing" 0..10 at 5, its position in Label1.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // "Contrast deterioration" 0..10 at 3, its position in Label2.
    QSlider* TrackBar2 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm86* Form86;
