// Operations with a second 8-bit picture: blending a shorter exposure of the same scene into the
// bright parts of the colour planes, and the red–cyan or red–blue anaglyph of two pictures.
//
// Planes hold x = 1..w, y = 1..h, y = 1 the bottom row; pictures are 8-bit RGB with row 0 at the
// top, so plane row y meets picture row h − y. Every rounding rounds halves to even. Nothing here
// uses the selection; results do not depend on the number of threads.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/calibration.h"

namespace orv {

// ---- Exposure blending ------------------------------------------------------------------------------

// How much of the second exposure a pixel of luminance q (0..1) takes.
enum class ExposureWeight {
    Logarithmic,  // ln(q + 1): 0 on black, ln 2 on white
    SquareRoot,   // √q
    FourthRoot,   // q^(1/4)
    Hyperbolic,   // 1 / (q + 1): 1 on black, 0.5 on white
};

// The weight w of `method` at q, in extended precision.
long double exposureWeight(ExposureWeight method, long double q);

// One pixel by the definition: q = (0.3 R + 0.59 G + 0.11 B) / 65535, w its weight, and each
// channel v with the second picture's byte c becomes round((1 − w) × v + w × c × 257), limited to
// 0..65535; every step in extended precision.
std::array<std::uint16_t, 3> blendExposurePixel(std::uint16_t r, std::uint16_t g, std::uint16_t b,
                                                std::array<std::uint8_t, 3> second, ExposureWeight method);

// Blends `second` (any format; read as 8-bit RGB) into the three colour planes, pixel (x, y)
// with picture pixel (x − 1, h − y). SizeDiffers, changing nothing, when the picture is not
// w × h. Progress round(100 × y / h) after each plane row y, then 0.
FrameResult blendExposure(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, const QImage& second,
                          ExposureWeight method, Progress& progress);

// ---- Anaglyph ---------------------------------------------------------------------------------------

// The anaglyph of two pictures of one size (any format; read as 8-bit RGB), as Format_RGB888:
// pixel (a, r) takes the first picture's red at (a, r) and the second picture's blue b at
// (a + dx, r + dy) when 0 < a + dx < width and 0 < r + dy < height, giving (red, b, b) for
// red–cyan and (red, 0, b) for red–blue; every other pixel is black. Progress
// round(100 × a / (width − 1)) after each column a, then 0. A null picture when the two differ
// in size or are empty.
QImage makeAnaglyph(const QImage& first, const QImage& second, std::int64_t dx, std::int64_t dy, bool redCyan,
                    Progress& progress);

} // namespace orv
