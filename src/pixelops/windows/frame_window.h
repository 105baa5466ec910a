// The "Frame" window: paints a coloured frame around the colour image, on the picture's edge or
// around it on an enlarged canvas ("Outer frame"), optionally smoothing the frame's edges.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class TForm61 : public Form {
    Q_OBJECT
public:
    TForm61();
    void FormCreate() override;

    // "Apply": hides the window and paints the frame into the three colour planes (refused with a
    // message unless they are complete); redraws.
    void Button1Click();
    // "Change" and a click on the colour shape: the colour dialog for FrameColor.
    void Button2Click();
    void Shape1MouseDown();
    // Shows the opacity in Label1 ("100 %").
    void TrackBar1Change();

    QGroupBox* GroupBox1 = nullptr;
    // "Opacity", 1..100 per cent.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // The frame colour, and "Change".
    QLabel* Shape1 = nullptr;
    QPushButton* Button2 = nullptr;
    // "Size" in pixels, 1..100.
    QSpinBox* SpinEdit1 = nullptr;
    // "Smooth edges", "Smooth more", "Outer frame".
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton* Button1 = nullptr;
    // The frame colour (0x00BBGGRR), white at first.
    std::int32_t FrameColor = 0xFFFFFF;
};

extern TForm61* Form61;
