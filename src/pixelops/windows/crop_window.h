// The "Crop" window: crops the image to the selection (the Spot square, or the bounding box of the
// selection mask), to the part the view shows, or to typed corners.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm30 : public Form {
    Q_OBJECT
public:
    TForm30();
    void FormCreate() override;

    // Crop routines. Corners are edges counted from the image's left and top edges: the block
    // between x1 and x2 and between y1 and y2 remains. They are clamped into the image and put in
    // order; none redraws. Each is true when the image changed: the whole image changes nothing, an
    // empty block is refused with a warning.
    // LayerPlane over ImageWidth × ImageHeight; sets ImageWidth and ImageHeight.
    bool CropImage(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // RedPlane (channel 1), GreenPlane (2), BluePlane (3) over their own ChannelSize entries, or all
    // three (5, refused with a message unless they are complete) over entry 1's; sets the cropped
    // planes' entries and ImageWidth, ImageHeight. Other channels change nothing.
    bool CropImage2(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t channel);

    // "Crop": hides the window and crops by the chosen mode (CropImage in single-channel mode,
    // CropImage2 with channel 5 in colour mode); when the image changed, ViewShiftX, ViewShiftY := 0
    // and a committing redraw. "Selection" crops to the square of the statistics window's sample size
    // about the picked view point while the Selection window is in Spot mode, else to the bounding
    // box of the weights above 0 (a warning and no change when there is none).
    void Button1Click();
    // "Selection" and "Active view" disable the four corner fields, "Custom" enables them.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();

    // "Crop to:": "Selection" (checked), "Active view", "Custom".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    // "Upper left:" X, Y and "Lower right:" X, Y; no limits, 0 at start, disabled unless "Custom".
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void enableCorners(bool enabled);
};

extern TForm30* Form30;
