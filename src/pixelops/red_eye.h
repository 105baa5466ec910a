// Red-eye reduction on the three colour planes, and the colour read-out of the red-eye window.
//
// Planes hold x = 1..w, y = 1..h, y = 1 the bottom row. Positions picked on the view count rows
// from the top as offsets t = 0..h − 1: offset t is plane row h − t, the row the view draws there.
//
// A pixel is red when R / 1.5 ≥ G and R > 0. Its red-eye luminance Y = 0.241 R + 0.691 G +
// 0.068 B is evaluated in extended precision and kept as a double. Pulling the pixel towards
// grey by a factor a turns each channel v into |Y + (v − Y) × a|, in extended precision, rounded
// halves to even and limited to 0..65535: a = 0 gives the grey Y, a = 1 keeps the pixel. Pixels
// that are not red keep their values. Nothing here uses the selection.
//
// The reductions return false, changing nothing and reporting no progress, when w or h is below
// 1 or a plane is smaller than (w + 1) × (h + 1). Results do not depend on the number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// The red-eye luminance of a pixel, as kept: a double.
double redEyeLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b);

// The pixel (r, g, b) pulled towards its grey by `a`, by the definition above.
std::array<std::uint16_t, 3> pullTowardsGrey(std::uint16_t r, std::uint16_t g, std::uint16_t b, long double a);

// The means of R, G and B over the read-out box of side s at view position (column, top offset):
// k = round(s / 2), offsets topOffset − k .. topOffset + k − 1 within 0..h − 1 (plane rows
// h − offset) and columns column − k .. column + k − 1 within 1..w. Nothing when the box holds no
// pixel of the image (it lies off the image, or s = 1 gives an empty box) or a plane is too small.
std::optional<std::array<long double, 3>> redEyeReadout(const ImagePlane& red, const ImagePlane& green,
                                                        const ImagePlane& blue, int w, int h, std::int64_t column,
                                                        std::int64_t topOffset, int s);

// The strength curve of the red-eye window: 1 − (2r / (√2 × s))^(factor / 10), for radius r of a
// box of side s.
double redEyeStrength(int r, int s, int factor);

// Manual reduction around the pixel at (centreColumn, centreTop): with k = round(s / 2), every
// pixel of offsets centreTop − k .. centreTop + k within 0..h − 1 and columns centreColumn − k ..
// centreColumn + k within 1..w, at distance d from the centre, is pulled with
// a = (2d / (√2 × s))^(factor / 10) × G / (R / 1.5) when red (the centre turns grey, the pull
// weakens outwards). Progress 0, then per offset of the box, then 0.
bool reduceRedEye(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, std::int64_t centreColumn,
                  std::int64_t centreTop, int s, int factor, Progress& progress);

// Automatic reduction over columns 2..w − 1 and plane rows 1..h − 2: every red pixel is pulled
// with a = 1.5 G / R. Progress 0, round(100 × column / w) after each column, then 0.
bool reduceRedEyeAuto(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, Progress& progress);

} // namespace orv
