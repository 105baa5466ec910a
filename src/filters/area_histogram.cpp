/*
 * Counts each sample of the cells spotCells picks around the centre into bin sample / 504, column
 * by column; an empty cell set leaves every bin 0.
 */
#include "filters/area_histogram.h"

#include "filters/spot_statistics.h"

namespace orv {

AreaHistogram areaHistogram(const ImagePlane& plane, int w, int h, ImagePoint centre, int half)
{
    AreaHistogram bins{};
    const SpotCells cells = spotCells(plane, w, h, centre, half);
    if (cells.empty()) return bins;
    for (std::int64_t l = cells.l0; l <= cells.l1; ++l) {
        const std::uint16_t* column = plane[static_cast<int>(l)];
        // 65535 / 504 = 130, so the largest sample lands in the last of the 131 bins.
        for (std::int64_t r = cells.r0; r <= cells.r1; ++r) ++bins[column[r] / kAreaHistogramBinWidth];
    }
    return bins;
}

} // namespace orv
