// The counts of the histogram window: 301 bars of 218 sample values each (bar b holds the values
// 218·b .. 218·b + 217, so bar 300 holds 65400..65535 only), and the heights the chart shows.
#pragma once

#include <array>
#include <cstdint>

#include "core/plane.h"

namespace orv {

inline constexpr int kHistogramBars = 301;
inline constexpr int kHistogramBarWidth = 218;

using HistogramCounts = std::array<std::uint64_t, kHistogramBars>;
using HistogramHeights = std::array<double, kHistogramBars>;

// Counts samples x = 1..w, y = 1..h of `plane` into the bars. A plane that does not hold w × h
// samples counts nothing.
HistogramCounts countHistogramBars(const ImagePlane& plane, int w, int h);

// The heights of the bars: the counts, or with `normalize` the percent of the w × h pixels
// (count · 100 / (w · h)).
HistogramHeights histogramHeights(const HistogramCounts& counts, bool normalize, int w, int h);

} // namespace orv
