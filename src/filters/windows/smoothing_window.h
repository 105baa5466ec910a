// The "Smoothing" window: bilateral smoothing of the image with a smoothness, a number of
// iterations and a radius.
#pragma once


#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class TForm95 : public Form {
    Q_OBJECT
public:
    TForm95();
    void FormCreate() override;

    // "Apply": hides the window unless pinned, sets BilateralRangeDecay from the Smoothness and
    // smooths the image with the radius and iterations (one redraw at the end).
    void Button1Click();
    // Shows the Smoothness position in Label1.
    void TrackBar1Change();
    // Toggles the pin.
    void Image1Click();

    QGroupBox* GroupBox1 = nullptr;  // "Smoothness"
    QSlider* TrackBar1 = nullptr;    // 1..10, position 7
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;  // "Iterations"
    QSpinBox* SpinEdit1 = nullptr;   // 1..1000, 1
    QGroupBox* GroupBox3 = nullptr;  // "Radius"
    QSpinBox* SpinEdit2 = nullptr;   // 1..20, 5
    QPushButton* Button1 = nullptr;
    // The pin picture.
    QLabel* Image1 = nullptr;
    // Apply leaves the window open while pinned.
    bool Pinned = false;

protected:
    void FormShow() override;
};

extern TForm95* Form95;
