// Contrast curves: the tables of a five-node tone curve and its preview on screen bytes.
//
// A curve (pixelops/lagrange_curve.h) maps the full sample range through a 65536-entry table and
// the 8-bit screen range through a 256-entry table. Applying the curves to the image is a table
// pass per plane with the selection blend (applySampleTables in pixelops/tone.h); previewing
// them maps the screen bytes of the view through the 8-bit tables, blended by the selection.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

#include "core/plane.h"
#include "document/preview_overlay.h"
#include "pixelops/lagrange_curve.h"

namespace orv {

// A curve's table on the full sample range (65536 entries) and on the screen range (256).
using CurveTable16 = std::vector<std::uint16_t>;
using CurveTable8 = std::array<std::uint16_t, 256>;

// Fills both tables of the curve with node ordinates Y, c the clipped curve value held as a
// double: curve16[i] = round(c(i / 65535) × 65535); curve8[k] = round(c(i / 65535) × 255) for the
// largest i with round(i / 257) = k, that is i = 257·k + 128 for k < 255 and i = 65535 for k = 255.
void fillCurveTables(const CurveNodes& Y, CurveTable16& curve16, CurveTable8& curve8);

// The preview's blend of one 8-bit table: entry [m][r] is round(m·k·curve8[r] + (255 − m)·k·r),
// k = 1/255, for every weight m and screen byte r.
class PreviewBlend {
public:
    explicit PreviewBlend(const CurveTable8& curve8);
    const std::uint8_t* weight(std::uint8_t m) const { return table_.data() + 256 * static_cast<std::size_t>(m); }

private:
    std::vector<std::uint8_t> table_;
};

// Paints the preview into `target`: every pixel on the image takes, per channel, the blend of
// its byte through that channel's table (colour), or the blend of its red byte through the red
// table as grey (single plane). Pixels off the image keep their colour in `target`.
void previewContrastCurves(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                           const TScreenBytes& blue, const PreviewMapping& mapping, const MaskPlane& mask,
                           const std::array<const PreviewBlend*, 3>& blends, bool colour);

} // namespace orv
