// The "Gamma" window: a gamma curve on the edited plane.
#pragma once

#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

class TForm54 : public Form {
    Q_OBJECT
public:
    TForm54();
    void FormCreate() override;

    // "Apply": hides the window unless pinned, applies round(65535 × (v / 65535)^g) with
    // g = (201 − position) / 100 to LayerPlane (progress per row) and redraws.
    void Button1Click();
    // Shows position / 100 with two decimals in Label1.
    void TrackBar1Change();
    // Toggles the pin.
    void Image1Click();

    // "Gamma correction".
    QGroupBox* GroupBox1 = nullptr;
    // 1..200, position 100.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The pin picture.
    QLabel* Image1 = nullptr;
    // Apply leaves the window open while pinned.
    bool Pinned = false;

protected:
    void FormShow() override;
};

extern TForm54* Form54;
