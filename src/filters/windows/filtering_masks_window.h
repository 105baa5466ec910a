// The "Filtering masks" window: 28 built-in filters in one list, applied with "Apply"; and the
// convolution and neighbourhood routines other windows and scripts call on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The decay constant T of the bilateral range weights; the Smoothing window sets it before every
// call of BilateralFilter2. 0 until then.
extern std::int32_t BilateralRangeDecay;

class TForm42 : public Form {
    Q_OBJECT
public:
    TForm42();
    void FormCreate() override;

    // "Apply": runs the filter of the list's item (in colour mode only the 21 convolution masks),
    // then hides the window unless pinned. With nothing chosen it only hides.
    void Button1Click();
    // Toggles the pin.
    void Image1Click();
    // Refills the list for colour mode (the 21 convolution masks) or single-plane mode (all 28),
    // keeping the chosen filter while it is still in the list; runs no handler.
    void refillFilterList(bool colourMode);

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The pin picture.
    QLabel* Image1 = nullptr;
    // Apply leaves the window open while pinned.
    bool Pinned = false;

    // ---- Convolution routines -----------------------------------------------------------------
    // Each filters the editor's image in place: LayerPlane, or RedPlane, GreenPlane and BluePlane
    // in colour mode, weighted by SelectionMask, with progress on the editor's Gauge1. Mask rows
    // run from the row below the pixel to the row above it. Arguments that do not fit the image
    // (mask length, channel, sizes) leave it unchanged.

    // The 3 × 3 mask c1..c9; redraws the editor.
    void Filter(double c1, double c2, double c3, double c4, double c5, double c6, double c7,
                double c8, double c9, double offset, double gain);
    void Filter(const std::array<double, 9>& c, double offset, double gain);
    // The 5 × 5 mask c1..c25; redraws the editor.
    void Filter2(double c1, double c2, double c3, double c4, double c5, double c6, double c7,
                 double c8, double c9, double c10, double c11, double c12, double c13, double c14,
                 double c15, double c16, double c17, double c18, double c19, double c20, double c21,
                 double c22, double c23, double c24, double c25, double offset, double gain);
    void Filter2(const std::array<double, 25>& c, double offset, double gain);
    // The star mask of the 2h + 1 coefficients (h ≤ 20), gain 1, offset 0; redraws the editor.
    void CustomSizeFilter(std::span<const double> coefficients, std::uint16_t h);
    // The 3 × 3 mask on the band within `width` of the edges of colour plane `channel`
    // (1 red, 2 green, 3 blue), sized by its ChannelSize entry. No redraw.
    void Filter3(std::int32_t width, std::uint8_t channel, double c1, double c2, double c3,
                 double c4, double c5, double c6, double c7, double c8, double c9, double offset,
                 double gain);
    // As Filter3 with the 5 × 5 mask of ones. No redraw.
    void Smooth(std::int32_t width, std::uint8_t channel, double offset, double gain);

    // ---- Neighbourhood routines ---------------------------------------------------------------
    // Arguments out of range, or planes that do not fit, leave the image unchanged and redraw
    // nothing.

    // Bilateral smoothing of the image (LayerPlane, or the three colour planes in colour mode)
    // with decay BilateralRangeDecay: radius 1..20, iterations ≥ 1; redraws once at the end.
    void BilateralFilter2(std::uint16_t radius, std::uint16_t iterations);
    // Motion blur of colour plane `channel` (1 red, 2 green, 3 blue), sized by its ChannelSize
    // entry: radius 1..10, direction 0 vertical, 1 horizontal, 2 rising to the right, 3 falling to
    // the right; the channel's third of the gauge. No redraw.
    void MotionBlur(std::int32_t radius, std::uint8_t direction, double offset, double gain, std::uint8_t channel);
    // The 3 × 3 median of LayerPlane; redraws.
    void MedianFilter();
    // The 3 × 3 maximum (erosion 0) or minimum (erosion 1) of LayerPlane; redraws.
    void DilateErode(std::uint8_t erosion);
    // The artistic, vertical and radial blurs of LayerPlane; each redraws.
    void Filter5();
    void Filter6();
    void Filter7();

protected:
    void FormShow() override;
};

extern TForm42* Form42;
