// The "Sharpening" window: a Laplacian-style or Bartlett-style 3 × 3 mask whose centre follows a
// strength slider, applied to the interior of LayerPlane.
#pragma once

#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class TForm73 : public Form {
    Q_OBJECT
public:
    TForm73();
    void FormCreate() override;

    // "Apply": hides the window unless pinned, filters LayerPlane with the chosen method's mask
    // for the strength (offset 0, gain 1) and redraws.
    void Button1Click();
    // Shows the strength position / 10 with two decimals in Label1.
    void TrackBar1Change();
    // Toggles the pin.
    void Image1Click();

    // The 3 × 3 mask c1..c9 (first row weighing the row below the pixel) over the interior of
    // LayerPlane (ImageWidth × ImageHeight), divided by the coefficients' sum when it is not 0,
    // then gain and offset, blended by SelectionMask; progress on the editor's gauge. No redraw.
    // An image under 3 × 3, or planes that do not hold it, are left unchanged.
    void Filter(double c1, double c2, double c3, double c4, double c5, double c6, double c7, double c8, double c9,
                double offset, double gain);

    QGroupBox* GroupBox1 = nullptr;        // "Method"
    QRadioButton* RadioButton1 = nullptr;  // "Laplace of Gaussian (LoG)", selected
    QRadioButton* RadioButton2 = nullptr;  // "Bartlette"
    QGroupBox* GroupBox2 = nullptr;        // "Strength"
    QSlider* TrackBar1 = nullptr;          // 1..100, position 1
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The pin picture.
    QLabel* Image1 = nullptr;
    // Apply leaves the window open while pinned.
    bool Pinned = false;

protected:
    void FormShow() override;
};

extern TForm73* Form73;
