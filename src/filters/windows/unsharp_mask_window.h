// The "Unsharp mask" window: subtracts a Gaussian or Airy-disk blur of a chosen radius from the
// image with a weighting value.
#pragma once

#include <span>

#include "core/plane.h"
#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class TForm94 : public Form {
    Q_OBJECT
public:
    TForm94();
    void FormCreate() override;

    // "Apply": UnsharpMask1 in single-channel mode, UnsharpMaskRGB in colour mode; then hides the
    // window unless pinned. At the weighting value 50 %, which has no unsharp mask, it tells so and
    // changes nothing; the window stays open.
    void Button1Click();
    // Shows the radius and the kernel size in Label1.
    void TrackBar1Change();
    // Shows the weighting value in Label2.
    void TrackBar2Change();
    // Toggles the pin.
    void Image1Click();

    // The unsharp mask of the controls on LayerPlane, or on RedPlane, GreenPlane and BluePlane
    // (the three loaded with one size), each ImageWidth × ImageHeight and one kernel for all;
    // the selection is not applied. One redraw at the end. Planes that do not hold the image
    // are left unchanged.
    void UnsharpMask1();
    void UnsharpMaskRGB();

    QGroupBox* GroupBox1 = nullptr;        // "Weighting value"
    QSlider* TrackBar2 = nullptr;          // 1..100 %, position 20
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;        // "Radius"
    QSlider* TrackBar1 = nullptr;          // 1..20, position 5
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;        // "Function"
    QRadioButton* RadioButton1 = nullptr;  // "Gaussian", selected
    QRadioButton* RadioButton2 = nullptr;  // "Airy disk"
    QPushButton* Button1 = nullptr;
    // The pin picture.
    QLabel* Image1 = nullptr;
    // Apply leaves the window open while pinned.
    bool Pinned = false;

protected:
    void FormShow() override;

private:
    // False, after telling the user, when the weighting value has no unsharp mask (50 %).
    bool weightApplicable() const;
    // The unsharp mask of the controls on `planes`, then a redraw.
    void sharpen(std::span<orv::ImagePlane* const> planes);
};

extern TForm94* Form94;
