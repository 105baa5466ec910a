// The "Grid" window: paints a grid of lines into the colour image.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class TForm64 : public Form {
    Q_OBJECT
public:
    TForm64();
    void FormCreate() override;

    // "Apply": paints the grid into the three colour planes (refused with a message unless they
    // are complete), hides the window and redraws.
    void Button1Click();
    // "Change...": the colour dialog for GridColor.
    void Button2Click();
    // Shows the opacity in Label1 ("100%").
    void TrackBar1Change();

    QGroupBox* GroupBox1 = nullptr;
    // "Opacity", 1..100 per cent.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // The grid colour, and "Change...".
    QLabel* Shape1 = nullptr;
    QPushButton* Button2 = nullptr;
    // "Space" between the lines in pixels, 2..1000.
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The grid colour (0x00BBGGRR), white at first.
    std::int32_t GridColor = 0xFFFFFF;
};

extern TForm64* Form64;
