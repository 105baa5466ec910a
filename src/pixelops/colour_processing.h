// Colour processing: a brightness offset and a saturation factor per channel, a common tone curve
// and an absolute hue, applied to the three colour planes in one pass or previewed on the screen
// bytes of the editor's view.
//
// Per pixel, with R, G, B its old samples and m its selection weight (k = 1/255):
//   L = √(0.241·R² + 0.691·G² + 0.068·B²), the perceived brightness of the old pixel, held as a
//       double; it serves all three channels;
//   t = clamp(round(max(0, L + (s / 100)·(R − L)) + 15·b)) per channel, s and b its sliders;
//   f(t) = (65535 − t)·t / G + t·(t − G)·H, G = toneCurveG(e), H = 1 / (65535 − G) held as a
//       double, the product (65535 − t)·t formed in integers;
//   new = clamp(round(m·k·f + (255 − m)·k·R)) per channel;
//   then, when the hue slider h is not 0, each channel in turn red, green, blue takes
//   round(m·k·HueComponent(lo, hi, 5h, channel) + (255 − m)·k·current), lo and hi the smallest
//   and largest of the pixel's current values, taken anew for every channel.
// Everything is evaluated in extended precision and rounded halves to even. A saturation above 1
// can push L + s·(R − L) below 0: such a value counts as 0 (a stronger colour, not a paler one).
//
// The preview does the same on screen bytes: D in place of L from the bytes A, B, C; the offset
// round(15·b / 257); g = round(G / 257) held as a double, f(t) = (255 − t)·t·O + t·(t − g)·M with
// O = 1 / g and M = 1 / (255 − g) held as doubles; t and the results clamped to 0..255.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"
#include "document/preview_overlay.h"

namespace orv {

// The window's slider values.
struct ColourProcessingParams {
    std::array<int, 3> brightness{0, 0, 0};         // b per channel, −1000..1000: offset 15·b
    std::array<int, 3> saturation{100, 100, 100};   // s per channel, 0..200: factor s / 100
    int gamma = 16;                                 // e, 0..32: the tone curve's G
    int hue = 0;                                    // h, 0..72: hue angle 5·h degrees (0 = none)
};

// The component `channel` (0 red, 1 green, 2 blue) of the fully saturated colour of hue `angle`
// degrees whose smallest component is lo and largest hi, clamped to 0..65535. The angle is
// brought into 0..359 by adding or subtracting 360 once, so −360..719 are understood; for any
// other angle the result is lo.
std::uint16_t HueComponent(std::int32_t lo, std::int32_t hi, std::int16_t angle, int channel);

// The tone curve's parameter: (32 − e) × 500 + 24768; 40768 at e = 0, 32768 at 16, 24768 at 32.
double toneCurveG(int e);

// f(t) for t = 0..65535 (see above) with the given G. The curve passes (0, 0), (G, 65535 − G)
// and (65535, 65535).
std::vector<long double> toneCurveTable(double G);

// Applies the adjustment to the three planes (x = 1..w, y = 1..h, columns outer); progress after
// each column, round(100·x / w). Returns false, changing nothing, unless the planes and the mask
// hold at least (w + 1) × (h + 1) entries and w, h ≥ 1. The result does not depend on the number
// of threads.
bool applyColourProcessing(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w,
                           int h, const ColourProcessingParams& params, Progress& progress);

// Paints the preview into `target` from the screen bytes: every pixel the mapping places on the
// image takes the adjustment of its bytes, weighted by its selection weight; pixels off the image
// keep their colour in `target`.
void previewColourProcessing(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                             const TScreenBytes& blue, const PreviewMapping& mapping, const MaskPlane& mask,
                             const ColourProcessingParams& params);

namespace colour_processing_detail {
// The 256-bit lanes are present on this processor.
bool wideLanesPresent();
// Lets the operations use 256-bit lanes where present (the default) or only the 128-bit lanes
// every x86-64 processor has; both give the same results (tests run both).
void allowWideLanes(bool allowed);
} // namespace colour_processing_detail

} // namespace orv
