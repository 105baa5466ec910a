// The "Filtering masks" window and the convolution routines other windows and scripts call on it.
//
// Only the convolution routines are built so far; the window's list, Apply button and pin, and
// the neighbourhood filters that are not plain convolutions, are not yet built.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/form.h"

class QComboBox;

class TForm42 : public Form {
    Q_OBJECT
public:
    TForm42();
    void FormCreate() override;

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

    QComboBox* ComboBox1 = nullptr;
};

extern TForm42* Form42;
