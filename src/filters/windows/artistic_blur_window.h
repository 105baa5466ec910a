// The "Artistic blur (glow)" window: gives the colour image a soft glow.
#pragma once

#include "platform/form.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class TForm71 : public Form {
    Q_OBJECT
public:
    TForm71();
    void FormCreate() override;

    // "Apply": hides the window and glows RedPlane, GreenPlane and BluePlane, each at its own
    // ChannelSize, with the chosen mask size and fade-out, weighted by SelectionMask; the gauge
    // fills in thirds and returns to 0; one redraw. Planes that do not hold their size leave the
    // image unchanged.
    void Button1Click();

    QGroupBox* GroupBox1 = nullptr;        // "Mask size"
    QRadioButton* RadioButton3 = nullptr;  // "5 x 5", checked
    QRadioButton* RadioButton4 = nullptr;  // "11 x 11"
    QRadioButton* RadioButton5 = nullptr;  // "21 x 21"
    QGroupBox* GroupBox2 = nullptr;        // "Fade out"
    QRadioButton* RadioButton1 = nullptr;  // "Hyperbolic"
    QRadioButton* RadioButton2 = nullptr;  // "Logarithmic", checked
    QPushButton* Button1 = nullptr;
};

extern TForm71* Form71;
