// The scattergram of the "Scattergram" window: how often each level of one colour channel occurs
// together with each absolute difference between two channels, and its 256 × 256 picture.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

#include "core/plane.h"

namespace orv {

// The channel pair: "Red - Green", "Red - Blue", "Blue - Green". The level is blue's with
// "Blue - Green" and red's otherwise.
enum class ScatterPair { RedGreen, RedBlue, BlueGreen };

// Counts [level][difference], 0..255 each.
using ScatterTable = std::array<std::array<long double, 256>, 256>;

// Counts the interior pixels x = 2..W − 1, y = 2..H − 1 (the outermost rows and columns are
// skipped): with r, g, b = round(sample / 257) of the three planes, counts[level][d] += 1 with
// d = |r − g|, |r − b| or |b − g| for the pair. Threads count separate tables, added afterwards.
// The planes must hold W × H samples; with fewer than three rows or columns every count is 0.
void countScattergram(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue, int width, int height,
                      ScatterPair pair, ScatterTable& counts);

// 1 / the largest count, or 0 when every count is 0 (the picture is then black).
long double scattergramScale(const ScatterTable& counts);

// The gamma of the slider at `position` with maximum `maximum`: (maximum + 1 − position) / 100,
// held as a double.
double scattergramGamma(int position, int maximum);

struct ScatterPalette {
    const std::array<std::uint8_t, 256>* red = nullptr;  // pseudo colours; nullptr for grey
    const std::array<std::uint8_t, 256>* green = nullptr;
    const std::array<std::uint8_t, 256>* blue = nullptr;
    bool pseudo() const { return red && green && blue; }
};

enum class ScatterYAxis { Left, Right };

struct ScatterDecorations {
    bool xAxis = false;
    bool yAxis = false;
    ScatterYAxis yAxisSide = ScatterYAxis::Left;
    bool grid = false;
};

// Paints the 256 × 256 picture (made RGB32 of that size when it is not): pixel (d, 255 − ℓ) gets
// v = round((counts[ℓ][d]·scale)^gamma · 255) (extended precision, halves to even) as grey
// (v, v, v) or as the palette's colour v. Then, in this order: the grid (grey lines at 63, 127
// and 190 both ways), the X axis (the bottom row, ticks and the labels "16384", "32768",
// "49151"), the Y axis on the left (column 1) or the right (column 255) with its ticks and labels;
// lines white, labels in Liberation Sans 9 without a background, light blue (204, 204, 255) on
// grey and white on pseudo colours.
void paintScattergram(QImage& picture, const ScatterTable& counts, long double scale, double gamma,
                      const ScatterPalette& palette, const ScatterDecorations& decorations);

} // namespace orv
