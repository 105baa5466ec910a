#include "pixelops/colour_space.h"

#include <omp.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "core/column_blocks.h"
#include "core/fast_rounding.h"

namespace orv {

namespace {

// ---- The transforms as defined ---------------------------------------------------------------

constexpr long double kUnit = 1.0L / 65535.0L;
constexpr long double kIScale = 55006.714789323484975L;  // 65535 / 1.1914
constexpr long double kQScale = 62702.118295413230257L;  // 65535 / 1.04518
constexpr long double kIOffset = 0.5957L;
constexpr long double kQOffset = 0.52259L;

// Input j is normalised to the double a_j = v × inScale[j] − inOffset[j]; output k is
// round((M[k][1]·a1 + M[k][2]·a2 + M[k][3]·a3 + outOffset[k]) × outScale[k]), clamped.
struct Definition {
    double m[3][3];
    long double inScale[3];
    long double inOffset[3];
    long double outOffset[3];
    long double outScale[3];
};

// The CIE 1931 RGB–XYZ matrix without its normalisation by 1/0.17697, and its inverse.
constexpr Definition kRgbToXyz{{{0.49, 0.31, 0.2}, {0.17697, 0.8124, 0.01063}, {0.0, 0.01, 0.99}},
                               {kUnit, kUnit, kUnit},
                               {0.0L, 0.0L, 0.0L},
                               {0.0L, 0.0L, 0.0L},
                               {65535.0L, 65535.0L, 65535.0L}};
constexpr Definition kXyzToRgb{{{2.36461, -0.89654, -0.46807}, {-0.51517, 1.42641, 0.08876}, {0.0052, -0.01441, 1.0092}},
                               {kUnit, kUnit, kUnit},
                               {0.0L, 0.0L, 0.0L},
                               {0.0L, 0.0L, 0.0L},
                               {65535.0L, 65535.0L, 65535.0L}};
// The NTSC YIQ matrix and its inverse; I and Q are stored shifted by their largest negative value
// and scaled onto 0..65535.
constexpr Definition kRgbToYiq{
    {{0.299, 0.587, 0.114}, {0.595716, -0.274453, -0.321263}, {0.211456, -0.522591, 0.311135}},
    {kUnit, kUnit, kUnit},
    {0.0L, 0.0L, 0.0L},
    {0.0L, kIOffset, kQOffset},
    {65535.0L, kIScale, kQScale}};
constexpr Definition kYiqToRgb{{{1.0, 0.956295719758948, 0.621024416465261},
                                {1.0, -0.27212209931851, -0.647380596825695},
                                {1.0, -1.106989016736491, 1.704614998364648}},
                               {kUnit, 1.0L / kIScale, 1.0L / kQScale},
                               {0.0L, kIOffset, kQOffset},
                               {0.0L, 0.0L, 0.0L},
                               {65535.0L, 65535.0L, 65535.0L}};

const Definition& definitionOf(ColourSpaceTransform t)
{
    switch (t) {
    case ColourSpaceTransform::RGBtoXYZ:
        return kRgbToXyz;
    case ColourSpaceTransform::XYZtoRGB:
        return kXyzToRgb;
    case ColourSpaceTransform::RGBtoYIQ:
        return kRgbToYiq;
    default:
        return kYiqToRgb;
    }
}

// Output k of a pixel by the definition.
std::uint16_t exactOutput(const Definition& d, int k, std::uint16_t v1, std::uint16_t v2, std::uint16_t v3)
{
    const std::uint16_t v[3] = {v1, v2, v3};
    double a[3];
    for (int j = 0; j < 3; ++j) a[j] = static_cast<double>(v[j] * d.inScale[j] - d.inOffset[j]);
    const long double s = static_cast<long double>(d.m[k][0]) * a[0] + static_cast<long double>(d.m[k][1]) * a[1] +
                          static_cast<long double>(d.m[k][2]) * a[2];
    return clampSample(roundHalfEven((s + d.outOffset[k]) * d.outScale[k]));
}

// ---- The fast path -----------------------------------------------------------------------------
//
// Each output is an affine function of the three samples, x_k = A[k][1]·v1 + A[k][2]·v2 +
// A[k][3]·v3 + B[k], evaluated in double with the coefficients folded together in extended
// precision. Its distance from the value the definition computes is below 6 units of 2^-53 of
// the sum M of the magnitudes of the terms (the definition rounds each a to a double, one unit;
// the fast path rounds its coefficients, one unit, its three products, one, and its three sums,
// three), and M is at most 3.1e5 here: under 2.1e-10. Where
// x lies further than 1e-9 from a half both round to the same integer; the outputs closer to a
// half are recomputed by the definition. Real halves are common: the decimal rows make X and Z
// a half in about one pixel of a hundred and Y of YIQ in one of a thousand, and a grey pixel's I
// and Q are exactly 32767.5.

struct Affine {
    double a[3][3];
    double b[3];
};

Affine affineOf(const Definition& d)
{
    Affine f{};
    for (int k = 0; k < 3; ++k) {
        long double offset = d.outOffset[k];
        for (int j = 0; j < 3; ++j) {
            f.a[k][j] = static_cast<double>(static_cast<long double>(d.m[k][j]) * d.inScale[j] * d.outScale[k]);
            offset -= static_cast<long double>(d.m[k][j]) * d.inOffset[j];
        }
        f.b[k] = static_cast<double>(offset * d.outScale[k]);
    }
    return f;
}

// One column of n pixels: the fast outputs into o1..o3, rounded and clamped, and in near[i] a bit
// k for each output k of pixel i that lies within 1e-9 of a half. Returns whether any does.
// Compiled for several instruction sets below; each computes the same IEEE double operations in
// the same order, so the results do not depend on the CPU.
[[gnu::always_inline]] inline bool affineColumnBody(const Affine& f, const std::uint16_t* __restrict p1,
                                                    const std::uint16_t* __restrict p2,
                                                    const std::uint16_t* __restrict p3, std::uint16_t* __restrict o1,
                                                    std::uint16_t* __restrict o2, std::uint16_t* __restrict o3,
                                                    std::uint16_t* __restrict near, int n)
{
    const double a00 = f.a[0][0], a01 = f.a[0][1], a02 = f.a[0][2], b0 = f.b[0];
    const double a10 = f.a[1][0], a11 = f.a[1][1], a12 = f.a[1][2], b1 = f.b[1];
    const double a20 = f.a[2][0], a21 = f.a[2][1], a22 = f.a[2][2], b2 = f.b[2];
    unsigned any = 0;
    for (int i = 0; i < n; ++i) {
        const double v1 = p1[i], v2 = p2[i], v3 = p3[i];
        const double x0 = a00 * v1 + a01 * v2 + a02 * v3 + b0;
        const double x1 = a10 * v1 + a11 * v2 + a12 * v3 + b1;
        const double x2 = a20 * v1 + a21 * v2 + a22 * v3 + b2;
        const double r0 = roundByBias(x0);
        const double r1 = roundByBias(x1);
        const double r2 = roundByBias(x2);
        const unsigned flags =
            (nearHalf(x0, r0) ? 1u : 0u) | (nearHalf(x1, r1) ? 2u : 0u) | (nearHalf(x2, r2) ? 4u : 0u);
        near[i] = static_cast<std::uint16_t>(flags);
        any |= flags;
        // The rounded values are whole and far inside the 32-bit range; clamped as integers.
        std::int32_t i0 = static_cast<std::int32_t>(r0), i1 = static_cast<std::int32_t>(r1),
                     i2 = static_cast<std::int32_t>(r2);
        i0 = i0 < 0 ? 0 : (i0 > 65535 ? 65535 : i0);
        i1 = i1 < 0 ? 0 : (i1 > 65535 ? 65535 : i1);
        i2 = i2 < 0 ? 0 : (i2 > 65535 ? 65535 : i2);
        o1[i] = static_cast<std::uint16_t>(i0);
        o2[i] = static_cast<std::uint16_t>(i1);
        o3[i] = static_cast<std::uint16_t>(i2);
    }
    return any != 0;
}

using ColumnKernel = bool (*)(const Affine&, const std::uint16_t*, const std::uint16_t*, const std::uint16_t*,
                              std::uint16_t*, std::uint16_t*, std::uint16_t*, std::uint16_t*, int);

#define ORV_COLUMN_KERNEL(name, attributes)                                                                          \
    attributes bool name(const Affine& f, const std::uint16_t* p1, const std::uint16_t* p2, const std::uint16_t* p3, \
                         std::uint16_t* o1, std::uint16_t* o2, std::uint16_t* o3, std::uint16_t* near, int n)       \
    {                                                                                                                \
        return affineColumnBody(f, p1, p2, p3, o1, o2, o3, near, n);                                                 \
    }
// Eight lanes per vector where the CPU has them: twice the width the compilers pick by default.
#if defined(__clang__)
#define ORV_WIDE_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), min_vector_width(512)))
#else
#define ORV_WIDE_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,prefer-vector-width=512")))
#endif
ORV_COLUMN_KERNEL(affineColumnAvx512, ORV_WIDE_AVX512)
ORV_COLUMN_KERNEL(affineColumnAvx2, __attribute__((target("avx2"))))
ORV_COLUMN_KERNEL(affineColumnBaseline, )
#undef ORV_COLUMN_KERNEL
#undef ORV_WIDE_AVX512

ColumnKernel affineColumn()
{
    static const ColumnKernel kernel = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
            return &affineColumnAvx512;
        if (__builtin_cpu_supports("avx2")) return &affineColumnAvx2;
        return &affineColumnBaseline;
    }();
    return kernel;
}

void matrixTransform(ImagePlane& p1, ImagePlane& p2, ImagePlane& p3, int w, int h, const Definition& d)
{
    const Affine f = affineOf(d);
    const ColumnKernel kernel = affineColumn();
    const bool parallel = runParallel(w, 3 * static_cast<std::int64_t>(h));
    const std::size_t n = static_cast<std::size_t>(h);
    // Each column is read and written by one iteration only, and its outputs depend on its own
    // samples alone, so the result is the same on any number of threads and in any order; small
    // dynamic chunks keep all threads busy when other work shares the cores.
#pragma omp parallel if (parallel)
    {
        std::vector<std::uint16_t> out(4 * n);
        std::uint16_t* o1 = out.data();
        std::uint16_t* o2 = o1 + n;
        std::uint16_t* o3 = o2 + n;
        std::uint16_t* near = o3 + n;
#pragma omp for schedule(dynamic, 16)
        for (int x = 1; x <= w; ++x) {
            std::uint16_t* c1 = p1[x] + 1;
            std::uint16_t* c2 = p2[x] + 1;
            std::uint16_t* c3 = p3[x] + 1;
            if (kernel(f, c1, c2, c3, o1, o2, o3, near, h)) {
                // Outputs near a half take the definition.
                std::uint16_t* o[3] = {o1, o2, o3};
                for (std::size_t i = 0; i < n; ++i) {
                    if (!near[i]) continue;
                    for (int k = 0; k < 3; ++k)
                        if (near[i] & (1u << k)) o[k][i] = exactOutput(d, k, c1[i], c2[i], c3[i]);
                }
            }
            // All three inputs of a pixel are read before any output is stored; the stores keep
            // the order of the planes, should two of them share their storage.
            std::memcpy(c1, o1, n * sizeof(std::uint16_t));
            std::memcpy(c2, o2, n * sizeof(std::uint16_t));
            std::memcpy(c3, o3, n * sizeof(std::uint16_t));
        }
    }
}

void complement(ImagePlane& p1, ImagePlane& p2, ImagePlane& p3, int w, int h)
{
    // A storage shared by two planes is complemented once: the pixel's outputs are all 65535 − v
    // of the same old sample.
    ImagePlane* planes[3] = {&p1, &p2, &p3};
    for (int i = 0; i < 3; ++i) {
        ImagePlane& p = *planes[i];
        bool seen = false;
        for (int j = 0; j < i; ++j) seen = seen || p.sharesWith(*planes[j]);
        if (seen) continue;
        // Each column is written by one iteration only.
#pragma omp parallel for schedule(dynamic, parallelRun(w)) if (runParallel(w, h))
        for (int x = 1; x <= w; ++x) {
            std::uint16_t* col = p[x];
            for (int y = 1; y <= h; ++y) col[y] = static_cast<std::uint16_t>(65535 - col[y]);
        }
    }
}

} // namespace

std::array<std::uint16_t, 3> transformPixel(ColourSpaceTransform t, std::uint16_t v1, std::uint16_t v2,
                                            std::uint16_t v3)
{
    if (t == ColourSpaceTransform::Complement)
        return {static_cast<std::uint16_t>(65535 - v1), static_cast<std::uint16_t>(65535 - v2),
                static_cast<std::uint16_t>(65535 - v3)};
    const Definition& d = definitionOf(t);
    return {exactOutput(d, 0, v1, v2, v3), exactOutput(d, 1, v1, v2, v3), exactOutput(d, 2, v1, v2, v3)};
}

bool transformColourSpace(ImagePlane& p1, ImagePlane& p2, ImagePlane& p3, int w, int h, ColourSpaceTransform t)
{
    if (!p1.covers(w, h) || !p2.covers(w, h) || !p3.covers(w, h)) return false;
    if (t == ColourSpaceTransform::Complement)
        complement(p1, p2, p3, w, h);
    else
        matrixTransform(p1, p2, p3, w, h, definitionOf(t));
    return true;
}

} // namespace orv
