// Colour balance and colour effects on the three colour planes: shifts towards a common level,
// grey, fog, sepia, old photography, pseudo colour and iso-luminance, decolorize, the grayscale
// conversions, and two operations on the edited plane (its copy into three colour planes and the
// marks of its brightness-weighted centres).
//
// Luminance is L = round(0.3·R + 0.59·G + 0.11·B) of a pixel's old values and its 8-bit form
// L8 = round((0.3·R + 0.59·G + 0.11·B) / 257), evaluated in extended precision, halves to even.
// Unless said otherwise an operation stores round(m·k·f + (255 − m)·k·v) for a result f computed
// from the pixel's old values (m its selection weight, k = 1/255 in extended precision), so a pixel
// of weight 0 keeps its colour. Every pixel is independent: the work runs by columns, on as many
// threads as are worth it, with the same result on any number.
//
// Operations on the colour planes return false, changing nothing, when w or h is below 1 or a
// plane or the mask is smaller than (w + 1) × (h + 1).
#pragma once

#include <array>
#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/tone.h"

namespace orv {

// round(0.3·r + 0.59·g + 0.11·b) and round((0.3·r + 0.59·g + 0.11·b) / 257).
std::uint16_t luminance(std::uint16_t r, std::uint16_t g, std::uint16_t b);
std::uint8_t luminance8(std::uint16_t r, std::uint16_t g, std::uint16_t b);

// ---- Shifts -------------------------------------------------------------------------------------

// Adds shift i to every sample of plane i over its own size: round(m·k·(v + d) + (255 − m)·k·v),
// clamped to 0..65535 after the blend; a plane whose shift is 0 is skipped. Progress: 0 first,
// then round(100·y / height) after each row of each shifted plane, 0 at the end.
bool shiftColours(TonePlanes rgb, const std::array<PlaneSize, 3>& sizes, const MaskPlane& mask,
                  const std::array<std::int64_t, 3>& shifts, Progress& progress);

// "Balance levels (mean)": the plane means (sums over every pixel, no mask) held as doubles, their
// mean as target, and the shifts round(target − mean) that bring each plane to it.
std::array<std::int64_t, 3> meanBalanceShifts(TonePlanes rgb, int w, int h);

// The most frequent sample value of a plane, the lowest one when several are equally frequent.
std::uint16_t mostFrequentSample(const ImagePlane& plane, int w, int h);

// "Balance levels (max value)": each plane's most frequent value as its reference, their mean as
// target (a double) and the shifts round(target − reference).
std::array<std::int64_t, 3> peakBalanceShifts(TonePlanes rgb, int w, int h);

// The fixed shifts of "Reddish colors" and "Blueish colors".
inline constexpr std::array<std::int64_t, 3> kReddishShifts{0, -1285, -2570};
inline constexpr std::array<std::int64_t, 3> kBlueishShifts{-2570, -1285, 0};

// ---- Per-pixel effects --------------------------------------------------------------------------

// The pseudo-colour table: display value i (0..255) shows red[i], green[i], blue[i].
struct PseudoPalette {
    const std::array<std::uint8_t, 256>* red = nullptr;
    const std::array<std::uint8_t, 256>* green = nullptr;
    const std::array<std::uint8_t, 256>* blue = nullptr;
};

// The blended effects of the "Color balance" list:
//   Grayscale:       all three planes := L
//   Fog:             v → min(v + 12850, 65535)
//   Sepia:           red := min(L + 11051, 65535), green := min(L + 5140, 65535), blue := min(L + 514, 65535)
//   OldPhotography:  red := L, green := L, blue := round(L × 0.81)
//   PseudoColour:    each plane := 257 × its palette entry at L8
//   IsoLuminance:    as PseudoColour where L8 mod 10 is 0, 1 or 9; other pixels keep their colour
enum class BalanceEffect { Grayscale, Fog, Sepia, OldPhotography, PseudoColour, IsoLuminance };
bool applyBalanceEffect(TonePlanes rgb, const MaskPlane& mask, int w, int h, BalanceEffect effect,
                        const PseudoPalette& palette = {});

// The colour Decolorize keeps. Its measure c (signed) is R − L, G − L, B − L, (65535 − R) − L,
// (65535 − G) − L or (65535 − B) − L.
enum class DecolorizeColour { Red, Green, Blue, Cyan, Magenta, Yellow };

// Turns every pixel whose measure c is below `threshold` grey (all planes := L, blended). With
// `singleChannel` the other pixels keep only the plane of their colour (red for Red and Cyan,
// green for Green and Magenta, blue for Blue and Yellow): the two others become
// round((255 − m)·k·v).
bool decolorize(TonePlanes rgb, const MaskPlane& mask, int w, int h, DecolorizeColour colour, bool singleChannel,
                std::int64_t threshold);

// The tint of the "Old photography" window for paper yellowing y: red := round((1 + y/50) × L),
// green := L, blue := round((1 − y/15) × L), each blended and clamped to 0..65535.
bool applyOldPhotography(TonePlanes rgb, const MaskPlane& mask, int w, int h, int yellowing);

// The contrast factor of the "Old photography" window for contrast deterioration c: 1 − c/20.
double oldPhotographyContrast(int deterioration);

// The methods of "Convert to grayscale": all three planes := g with g = L, max(R, G, B),
// min(R, G, B) or round(√(0.3·R² + 0.59·G² + 0.11·B²)); "Pale brown" is not grey: green := L,
// blue := max(L − 2000, 0), red := min(L + 3000, 65535).
enum class GrayscaleMethod { Luminance, Maximum, Minimum, Rms, PaleBrown };
bool convertToGrayscale(TonePlanes rgb, const MaskPlane& mask, int w, int h, GrayscaleMethod method);

// ---- The edited plane ---------------------------------------------------------------------------

// Gives red, green and blue fresh storage of (w + 1) × (h + 1) and copies x = 1..w, y = 1..h of
// `layer` into each (layer may share its storage with one of them). Progress per row, 0 at the
// end. False, changing nothing, when the layer is smaller than (w + 1) × (h + 1).
bool copyLayerToColourPlanes(const ImagePlane& layer, int w, int h, ImagePlane& red, ImagePlane& green,
                             ImagePlane& blue, Progress& progress);

// "Color weight center": each row is cut into n = round(w / 20) blocks of s = w div n columns, and
// in each block the sample at the brightness-weighted centre round(Σ k·v_k / Σ v_k) (k = 1..s; 1
// for a black block) is set to 65535; then the same along each column with n = round(h / 20). The
// centres are taken from the plane as it was before any mark. A direction with n = 0 (size 10 or
// less) is left alone. No mask. False when the plane is smaller than (w + 1) × (h + 1).
bool markWeightCentres(ImagePlane& layer, int w, int h);

} // namespace orv
