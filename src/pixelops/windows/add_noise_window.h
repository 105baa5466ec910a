// The "Add noise" window: random noise on the three colour planes.
#pragma once

#include "pixelops/noise.h"
#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

class TForm70 : public Form {
    Q_OBJECT
public:
    TForm70();
    void FormCreate() override;

    // "Apply": hides the window, adds noise to the colour planes with the window's settings
    // (progress per row on the editor's gauge) and redraws.
    void Button1Click();
    // Shows the amount as position × 100 followed by " ADU".
    void TrackBar1Change();
    // Shows the size followed by " pix.".
    void TrackBar2Change();

    // The noise the controls describe.
    orv::NoiseParams gatherNoiseParams() const;

    // "Settings".
    QGroupBox* SettingsGroup = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "grayscale", checked
    QRadioButton* RadioButton2 = nullptr;  // "color"
    // "Amount": 0..655, ticks every 30.
    QGroupBox* AmountGroup = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // "Size": 1..20.
    QGroupBox* SizeGroup = nullptr;
    QSlider* TrackBar2 = nullptr;
    QLabel* Label2 = nullptr;
    // "Probability": 1..100 percent.
    QGroupBox* ProbabilityGroup = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Apply"; enabled in colour mode only

    // The source Apply draws from; none: a generator seeded from the clock at each Apply.
    orv::Random* random = nullptr;
};

extern TForm70* Form70;
