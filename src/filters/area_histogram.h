// The histogram of the "Histogram (area)" window: the samples of the statistics square around the
// image point under the cursor (filters/spot_statistics.h), in 131 bins of 504 values.
#pragma once

#include <array>
#include <cstdint>

#include "core/plane.h"
#include "filters/cursor_point.h"

namespace orv {

inline constexpr int kAreaHistogramBins = 131;
inline constexpr int kAreaHistogramBinWidth = 504;

// Bin b counts the samples 504·b .. 504·b + 503 (bin 130 holds 65520..65535).
using AreaHistogram = std::array<std::uint64_t, kAreaHistogramBins>;

// The counts of the samples of the square of half side `half` around `centre` (rows counted from
// the top) that lie inside the w × h image; all 0 when none does, when half is 0 or when the plane
// does not hold w × h.
AreaHistogram areaHistogram(const ImagePlane& plane, int w, int h, ImagePoint centre, int half);

} // namespace orv
