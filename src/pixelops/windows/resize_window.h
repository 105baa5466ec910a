// The "Resize" window: resamples the image to a typed size ("Mean", soft to sharp) or shrinks it by
// binning and a centred crop, with the aspect ratio kept on request, and a calculator of the pixels a
// print format needs.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

class TForm75 : public Form {
    Q_OBJECT
public:
    TForm75();
    void FormCreate() override;

    // Resizes the image of the current mode to exactly w × h by binning (the Binning window's method,
    // by the smaller of the two size ratios when it is above 1) and a centred crop; does not redraw.
    // True when the image changed. An enlargement is refused with the warning "Binning and cropping
    // method is suitable only for shrinking!", w or h below 1 with "The result would be an empty
    // image."; neither changes anything.
    bool Shrink(std::int32_t w, std::int32_t h);
    // Resamples the image of the current mode to w × h with sharpness 0..10 (the slider position);
    // does not redraw. A size beyond the readers' limits is refused with "Image too large!", w or h
    // below 1 with "The result would be an empty image."; true when the image changed.
    bool ResizeMean(std::int32_t w, std::int32_t h, std::int32_t sharpness);

    // "Apply": hides the window, fits the other size field to the aspect ratio when "Preserve aspect
    // ratio" is checked (the width from the height when the height was changed last, else the
    // height from the width), resizes by the chosen method and, when the image changed, sets
    // ViewShiftX, ViewShiftY := 0 and redraws.
    void Button1Click();
    // A size field changed (typed or set by the window): LastSizeEdit := 1 or 2.
    void SpinEdit1Change();
    void SpinEdit2Change();
    // Key pressed in a size field: Enter (13) with "Preserve aspect ratio" checked sets the other
    // field from this one.
    void SpinEdit1KeyDown(int key);
    void SpinEdit2KeyDown(int key);
    // Slider moved: Label2 shows position × 10 and " %".
    void TrackBar1Change();
    // "Binning and cropping" disables the slider, "Mean" enables it.
    void RadioButton1Click();
    void RadioButton3Click();
    // Print calculator: a format chosen, or a PPI button clicked.
    void ComboBox1Change();
    void RadioButton2Click();
    void RadioButton4Click();
    void RadioButton5Click();

    // "Method": "Mean" (checked) with the slider 0..10 (5) between "Soft" and "Sharp" and its
    // percentage; "Binning and cropping (shrink only)".
    QRadioButton* RadioButton3 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    // "Sizing": the original size, "Width" and "Height" (1..100000, 1), "Preserve aspect ratio".
    QLabel* Label1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // "Calculations": the print formats, 150, 200 (checked) or 300 PPI, the pixels needed.
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Button1 = nullptr;
    // The size field changed last: 1 width, 2 height, 0 neither yet.
    std::uint8_t LastSizeEdit = 0;

protected:
    // Label1 shows the image's size; the size fields keep their values.
    void FormShow() override;

private:
    // W / H of the current mode's image; 0 without an image.
    double aspectRatio() const;
    void calculatePrintSize();
};

extern TForm75* Form75;
