// The "Brightness" window: adds a value to every sample of the edited plane.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QLabel;
class QPushButton;
class QSlider;

class TForm15 : public Form {
    Q_OBJECT
public:
    TForm15();
    void FormCreate() override;

    // Adds d to LayerPlane, clamped to 0..65535 before the selection blend; progress per row;
    // does not redraw. d = 0 does nothing at all.
    void Brightness(std::int32_t d);

    // "Apply": hides the window unless pinned, applies the slider's value and redraws.
    void Button1Click();
    // Shows the slider position in Label1.
    void TrackBar1Change();
    // Toggles the pin.
    void Image1Click();

    // −65535..65535, position 0.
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

extern TForm15* Form15;
