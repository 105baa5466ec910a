// The "Diffuse" window: moves each pixel of the colour planes to a random place nearby.
#pragma once

#include "core/random.h"
#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

class TForm76 : public Form {
    Q_OBJECT
public:
    TForm76();
    void FormCreate() override;

    // "Apply": hides the window, diffuses the colour planes with strengths X and Y (progress per
    // row on the editor's gauge) and redraws.
    void Button1Click();
    // Show the strengths' positions.
    void TrackBar1Change();
    void TrackBar2Change();

    // "Settings".
    QGroupBox* SettingsGroup = nullptr;
    QSlider* TrackBar1 = nullptr;  // "Strength (X)", 0..30
    QLabel* strengthXLabel = nullptr;
    QSlider* TrackBar2 = nullptr;  // "Strength (Y)", 0..30
    QLabel* strengthYLabel = nullptr;
    QPushButton* Button1 = nullptr;  // "Apply"

    // The source Apply draws from; none: a generator seeded from the clock at each Apply.
    orv::Random* random = nullptr;
};

extern TForm76* Form76;
