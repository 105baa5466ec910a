// Inner loops of the neighbourhood filters (filters/neighbourhood_filters.h): runs of outputs down
// one column, several outputs at a time.
//
// The rank filters compare 16-bit samples with vector minimum and maximum, which is exact. The
// bilateral loop computes every lane with the same double operations in the same order as the
// scalar loop (separate multiplies and adds, never fused; IEEE division; the vector conversion to
// an integer rounds halves to even in the default rounding mode, as the scalar rounding does), so
// all instruction sets give identical results. The loops exist for AVX-512, AVX2 and any x86-64,
// chosen at run time.
#pragma once

#include <cstdint>
#include <span>

#include "core/plane.h"
#include "core/progress.h"
#include "filters/convolution_kernel.h"
#include "filters/neighbourhood_filters.h"

namespace orv::neighbourhood_detail {

using convolution_detail::Isa;
using convolution_detail::Tuning;

// The rank filter of `count` outputs down one column: columns[k] (k = 0..2) points at the first
// output's row of columns x − 1, x and x + 1, valid one row beyond both ends. The results are
// blended by sel into out, which holds the old samples.
void rankRun(Isa isa, RankFilter kind, const std::uint16_t* const* columns, int count, const std::uint8_t* sel,
             std::uint16_t* out);

// One column of bilateral smoothing.
struct BilateralColumn {
    int radius = 1;
    int planes = 1;  // 1, or 3 weighed by their luminance
    // The value a of each output before the first iteration.
    const std::uint16_t* reference = nullptr;
    // Columns x − r..x + r of the compared values (the samples, or the luminance), each at the
    // first output's row and valid r rows beyond both ends.
    const std::uint16_t* const* value = nullptr;
    // The same columns of the samples of each plane (for one plane, the compared values).
    const std::uint16_t* const* samples[3] = {};
    // The range weights, or null when every weight is 1.
    const double* table = nullptr;
    const std::uint8_t* selection = nullptr;
    // Each plane's column at the first output: the old samples, overwritten by the results.
    std::uint16_t* out[3] = {};
};
void bilateralRun(Isa isa, const BilateralColumn& column, int count);

// The operations with their work division and instruction set chosen by `tuning`.
bool bilateralSmoothTuned(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width, int height,
                          int radius, int iterations, std::int32_t decay, Progress& progress, const Tuning& tuning);
bool rankFilterTuned(ImagePlane& plane, const MaskPlane& selection, int width, int height, RankFilter kind,
                     Progress& progress, const Tuning& tuning);

} // namespace orv::neighbourhood_detail
