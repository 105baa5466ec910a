// Inner loops and work division of the convolution engine (filters/convolution.h).
//
// The mask is reduced to its non-zero taps, kept in the summation order (dx outer, dy inner).
// Skipping zero coefficients leaves every sum bit-identical: the sum starts at +0, so it is never
// −0, and adding ±0 to it changes nothing.
//
// A run of outputs down one column is computed several outputs at a time, each lane summing its
// own taps in the same order as the scalar loop with separate multiplies and adds (never fused),
// so the results are identical. When every coefficient times a power of two is a small integer,
// the sums are accumulated in 32-bit integers: every partial sum of the double loop is then
// exact, and the integer sum scaled by the power of two equals it bit for bit; when every tap has
// the same weight the samples are summed first and multiplied once. The loops exist
// for AVX-512, AVX2 and any x86-64, chosen at run time; the vector conversion to an integer
// rounds halves to even in the default rounding mode, as llrintl does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/blend.h"
#include "core/plane.h"
#include "core/progress.h"

#include "filters/convolution.h"

namespace orv::convolution_detail {

inline constexpr int kMaxTaps = 41 * 41;

// Instruction sets of the inner loops, chosen at run time; all give identical results.
enum class Isa { Generic, Avx2, Avx512 };

// The best set this CPU runs.
Isa bestIsa();

struct PreparedMask {
    int radius = 0;
    // Non-zero taps in summation order: offsets and coefficients.
    std::vector<int> dx;
    std::vector<int> dy;
    std::vector<double> weight;
    // weight × 2^e as integers, when every partial sum fits 32 bits (exactInteger).
    std::vector<std::int32_t> intWeight;
    bool exactInteger = false;
    // The integer weight every tap shares (the sum is taken first and multiplied once), or 0.
    std::int32_t commonWeight = 0;
    double intScale = 1.0;  // 2^−e
    double n = 1.0;
    double gain = 1.0;
    double offset = 0.0;
    // The blend takes the point halfway between the value and the old sample (ConvolutionStyle).
    bool halfway = false;
    Isa isa = Isa::Generic;
};

PreparedMask prepareMask(std::span<const double> mask, int radius, double offset, double gain,
                         Isa maxIsa = Isa::Avx512);

// The stored sample for the clamped value v.
inline std::uint16_t blendValue(const PreparedMask& pm, double v, std::uint8_t m, std::uint16_t old)
{
    if (pm.halfway) return static_cast<std::uint16_t>(blendFrac(m, 0.5L * v + 0.5L * old, old));
    return static_cast<std::uint16_t>(blendFrac(m, v, old));
}

// The filtered and blended sample of one pixel from its weighted sum s.
inline std::uint16_t finishPixel(const PreparedMask& pm, double s, std::uint8_t m, std::uint16_t old)
{
    double v = s * pm.n;
    v = v * pm.gain;
    v = v + pm.offset;
    if (!(v >= 0.0))
        v = 0.0;
    else if (v > 65535.0)
        v = 65535.0;
    return blendValue(pm, v, m, old);
}

// Computes `count` outputs down one column: output i sums taps[t][i] over the taps, blends with
// old[i] by sel[i] and goes to out[i] (out may be old itself). Masks with integer sums read the
// samples themselves; the others read them widened to double once, so that no tap converts
// them again.
// Points taps[t] at the sample tap t reads for the output `row` rows into a run whose columns[k]
// (k = 0..2r) point at that run's first row of column x − r + k.
template <class T>
void pointTaps(const PreparedMask& pm, const T* const* columns, int row, const T** taps)
{
    const std::size_t nt = pm.weight.size();
    for (std::size_t t = 0; t < nt; ++t) taps[t] = columns[pm.dx[t] + pm.radius] + pm.dy[t] + row;
}

void filterRun(const PreparedMask& pm, const std::uint16_t* const* taps, int count,
               const std::uint16_t* old, const std::uint8_t* sel, std::uint16_t* out);
void filterRun(const PreparedMask& pm, const double* const* taps, int count,
               const std::uint16_t* old, const std::uint8_t* sel, std::uint16_t* out);
// The weighted sums of `count` outputs down one column into sums[i], each summed exactly as
// filterRun sums it, without normalisation, clamp or blend.
void sumRun(const PreparedMask& pm, const std::uint16_t* const* taps, int count, double* sums);
void sumRun(const PreparedMask& pm, const double* const* taps, int count, double* sums);
// to[i] = from[i] for i < count.
void widen(Isa isa, const std::uint16_t* from, std::size_t count, double* to);


// How a whole-image convolution divides its work. Each phase (a block of columns or rows) is
// one parallel pass, and progress is published between phases; within a phase, bands of
// columns are filtered in parallel.
struct Tuning {
    std::int64_t phaseWork = std::int64_t{1} << 30;  // taps × samples per phase, at least
    int bandsPerThread = 4;
    int minBandWidth = 16;  // columns, at least the radius
    bool threads = true;
    std::int64_t threadWork = std::int64_t{1} << 20;  // taps × samples below which one thread works
    Isa maxIsa = Isa::Avx512;
};

bool convolveImageTuned(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                        int height, std::span<const double> mask, double offset, double gain,
                        const ConvolutionStyle& style, Progress& progress, const Tuning& tuning);
inline bool convolveImageTuned(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                               int height, std::span<const double> mask, double offset, double gain,
                               ConvolutionProgress order, Progress& progress, const Tuning& tuning)
{
    return convolveImageTuned(planes, selection, width, height, mask, offset, gain, ConvolutionStyle{order},
                              progress, tuning);
}

bool convolveSumsTuned(std::span<ImagePlane* const> planes, int width, int height, std::span<const double> mask,
                       ConvolutionBorder border, const ConvolutionSumWriter& write, const ConvolutionRowDone& rowDone,
                       const Tuning& tuning);

} // namespace orv::convolution_detail
