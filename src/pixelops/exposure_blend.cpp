#include "pixelops/exposure_blend.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/column_blocks.h"
#include "core/fast_rounding.h"
#include "core/rounding.h"

namespace orv {

namespace {

QImage asRgb(const QImage& picture)
{
    return picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
}

// ---- Exposure blending's fast path ------------------------------------------------------------------
//
// In double, q takes three products, two sums and a division (at most 6 units of 2^-53 off), and
// w = f(q) carries that error at most once (the condition numbers of ln(q + 1), √q, q^(1/4) and
// 1 / (q + 1) are at most 1 on 0..1) plus at most 8 units of its own evaluation (lnOnePlus below).
// Each new value (1 − w) v + w × 257 c is a sum of two terms of at most 65535, so it lies within
// about 18 units of 2^-53 of 131070 of the definition's value: under 3e-10, inside the margin of
// core/fast_rounding.h. Values near a half are left to the definition; "Hyperbolic" meets them on
// white pixels, where w is a half.
//
// The kernels are free of branches and of library calls, so that they vectorise (the file is
// compiled without errno from square roots, which changes no result).

constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kLnThreeHalves = 0.4054651081081644;

// ln(1 + q) for q in 0..1 and a little beyond, in plain double arithmetic and without a branch.
// x = 1 + q in [1, 2] is scaled by 2/3 to m in [2/3, 4/3], so ln x = ln 1.5 + ln m, and
// ln m = 2 atanh(s) with s = (m − 1) / (m + 1), |s| ≤ 0.2, summed as 2s (1 + s²/3 + … + s²⁰/21):
// the first term left out is below 1e-17. Absolute errors: m carries 2 units of 2^-53 (the
// rounded 2/3 and the product; m − 1 is then exact), its logarithm 3, the division, sum and
// products about 2, the constant and the last sum 1: under 8 units in all, on a result below 1.
inline double lnOnePlus(double q)
{
    const double m = (1.0 + q) * kTwoThirds;
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    double p = 1.0 / 21.0;
    p = p * z + 1.0 / 19.0;
    p = p * z + 1.0 / 17.0;
    p = p * z + 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z + 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z + 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z + 1.0 / 3.0;
    p = p * z + 1.0;
    return kLnThreeHalves + 2.0 * s * p;
}

// The picture is read in blocks of kTile columns by kRowChunk rows: each picture row gives a block
// one run of bytes, and a block touches few memory pages on either side (plane columns and
// picture rows lie pages apart). Each column of a block is then blended over its rows.
constexpr int kTile = 64;
constexpr int kRowChunk = 64;

// Per-thread scratch for one block.
struct BlockScratch {
    std::uint8_t bytes[kTile][3][kRowChunk];
    double weight[kRowChunk];
    std::uint8_t near[kRowChunk];
};

// The weights of one column of n pixels into `weight`.
[[gnu::target_clones("avx512f", "avx2", "default")]] void columnWeights(const std::uint16_t* __restrict r,
                                                                        const std::uint16_t* __restrict g,
                                                                        const std::uint16_t* __restrict b,
                                                                        double* __restrict weight, int n,
                                                                        ExposureWeight method)
{
    for (int i = 0; i < n; ++i) weight[i] = (0.3 * r[i] + 0.59 * g[i] + 0.11 * b[i]) * (1.0 / 65535.0);
    switch (method) {
    case ExposureWeight::Logarithmic:
        for (int i = 0; i < n; ++i) weight[i] = lnOnePlus(weight[i]);
        break;
    case ExposureWeight::SquareRoot:
        for (int i = 0; i < n; ++i) weight[i] = std::sqrt(weight[i]);
        break;
    case ExposureWeight::FourthRoot:
        for (int i = 0; i < n; ++i) weight[i] = std::sqrt(std::sqrt(weight[i]));
        break;
    case ExposureWeight::Hyperbolic:
        for (int i = 0; i < n; ++i) weight[i] = 1.0 / (weight[i] + 1.0);
        break;
    }
}

inline double blendTerm(double w, std::int32_t v, std::int32_t c) { return (1.0 - w) * v + w * (c * 257.0); }

// Blends one column in place: pixels whose three values lie clear of a half take them, the others
// are kept and marked in `near`. Returns whether one is marked. Every value lies in 0..65535 up
// to the error bound, so it converts; the new values replace the old ones through a mask (the
// compiler does not move a conversion into a branch-free selection).
[[gnu::target_clones("avx512f", "avx2", "default")]] bool blendColumn(std::uint16_t* __restrict r,
                                                                      std::uint16_t* __restrict g,
                                                                      std::uint16_t* __restrict b,
                                                                      const std::uint8_t* __restrict cr,
                                                                      const std::uint8_t* __restrict cg,
                                                                      const std::uint8_t* __restrict cb,
                                                                      const double* __restrict weight,
                                                                      std::uint8_t* __restrict near, int n)
{
    unsigned any = 0;
    for (int i = 0; i < n; ++i) {
        const double w = weight[i];
        const std::int32_t ri = r[i], gi = g[i], bi = b[i];
        const double x0 = blendTerm(w, ri, cr[i]), x1 = blendTerm(w, gi, cg[i]), x2 = blendTerm(w, bi, cb[i]);
        const double r0 = roundByBias(x0), r1 = roundByBias(x1), r2 = roundByBias(x2);
        const std::int32_t close = nearHalf(x0, r0) | nearHalf(x1, r1) | nearHalf(x2, r2);
        near[i] = static_cast<std::uint8_t>(close);
        any |= static_cast<unsigned>(close);
        const std::int32_t keep = close - 1;  // all ones where the new values are taken
        const auto take = [keep](double v, std::int32_t old) {
            std::int32_t o = static_cast<std::int32_t>(v);
            o = o < 0 ? 0 : (o > 65535 ? 65535 : o);
            return static_cast<std::uint16_t>((o & keep) | (old & ~keep));
        };
        r[i] = take(r0, ri);
        g[i] = take(r1, gi);
        b[i] = take(r2, bi);
    }
    return any != 0;
}

} // namespace

long double exposureWeight(ExposureWeight method, long double q)
{
    switch (method) {
    case ExposureWeight::Logarithmic:
        return std::log(q + 1.0L);
    case ExposureWeight::SquareRoot:
        return std::sqrt(q);
    case ExposureWeight::FourthRoot:
        return std::pow(q, 0.25L);
    case ExposureWeight::Hyperbolic:
        break;
    }
    return 1.0L / (q + 1.0L);
}

std::array<std::uint16_t, 3> blendExposurePixel(std::uint16_t r, std::uint16_t g, std::uint16_t b,
                                                std::array<std::uint8_t, 3> second, ExposureWeight method)
{
    const long double q = (0.3L * r + 0.59L * g + 0.11L * b) / 65535.0L;
    const long double w = exposureWeight(method, q);
    const std::uint16_t v[3] = {r, g, b};
    std::array<std::uint16_t, 3> out{};
    for (int c = 0; c < 3; ++c)
        out[static_cast<std::size_t>(c)] =
            roundToSample((1.0L - w) * v[c] + w * second[static_cast<std::size_t>(c)] * 257.0L);
    return out;
}

FrameResult blendExposure(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, const QImage& second,
                          ExposureWeight method, Progress& progress)
{
    if (w < 1 || h < 1 || !red.covers(w, h) || !green.covers(w, h) || !blue.covers(w, h))
        return FrameResult::PlanesTooSmall;
    if (second.width() != w || second.height() != h) return FrameResult::SizeDiffers;
    const QImage picture = asRgb(second);
    std::vector<const uchar*> rows(static_cast<std::size_t>(h) + 1);
    for (int y = 1; y <= h; ++y) rows[static_cast<std::size_t>(y)] = picture.constScanLine(h - y);
    const bool shared = red.sharesWith(green) || red.sharesWith(blue) || green.sharesWith(blue);

    progress.reset();
    LineShareProgress perRow(progress, 1, h, h, w);
    std::vector<BlockScratch> scratch(static_cast<std::size_t>(std::max(1, omp_get_max_threads())));
    const int tiles = (w + kTile - 1) / kTile;
    // Each tile of columns is read and written by one iteration only, and a pixel's values depend
    // on that pixel and its picture pixel alone.
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        tiles, 3 * kTile * static_cast<std::int64_t>(h),
        [&](int tile) {
            const int x0 = (tile - 1) * kTile + 1, columns = std::min(kTile, w - x0 + 1);
            if (shared) {
                // Planes sharing their samples take the definition, storing red, green and blue
                // in turn.
                for (int x = x0; x < x0 + columns; ++x)
                    for (int y = 1; y <= h; ++y) {
                        const uchar* p = rows[static_cast<std::size_t>(y)] + 3 * static_cast<std::size_t>(x - 1);
                        const auto v = blendExposurePixel(red[x][y], green[x][y], blue[x][y], {p[0], p[1], p[2]}, method);
                        red[x][y] = v[0];
                        green[x][y] = v[1];
                        blue[x][y] = v[2];
                    }
                return;
            }
            BlockScratch& s = scratch[static_cast<std::size_t>(omp_get_thread_num())];
            const std::size_t runBytes = 3 * static_cast<std::size_t>(columns);
            for (int y0 = 1; y0 <= h; y0 += kRowChunk) {
                const int count = std::min(kRowChunk, h - y0 + 1);
                // The next block's picture rows lie pages apart, where the processor does not
                // fetch ahead by itself: ask for them while this block is blended.
                for (int i = y0 + kRowChunk; i < std::min(h + 1, y0 + 2 * kRowChunk); ++i) {
                    const uchar* p = rows[static_cast<std::size_t>(i)] + 3 * static_cast<std::size_t>(x0 - 1);
                    for (std::size_t offset = 0; offset < runBytes; offset += 64) __builtin_prefetch(p + offset);
                    __builtin_prefetch(p + runBytes - 1);
                }
                for (int i = 0; i < count; ++i) {
                    const uchar* p = rows[static_cast<std::size_t>(y0 + i)] + 3 * static_cast<std::size_t>(x0 - 1);
                    for (int k = 0; k < columns; ++k, p += 3)
                        for (int channel = 0; channel < 3; ++channel) s.bytes[k][channel][i] = p[channel];
                }
                for (int k = 0; k < columns; ++k) {
                    const int x = x0 + k;
                    std::uint16_t* r = red[x] + y0;
                    std::uint16_t* g = green[x] + y0;
                    std::uint16_t* b = blue[x] + y0;
                    const std::uint8_t* cr = s.bytes[k][0];
                    const std::uint8_t* cg = s.bytes[k][1];
                    const std::uint8_t* cb = s.bytes[k][2];
                    columnWeights(r, g, b, s.weight, count, method);
                    if (!blendColumn(r, g, b, cr, cg, cb, s.weight, s.near, count)) continue;
                    for (int i = 0; i < count; ++i) {
                        if (!s.near[i]) continue;
                        const auto v = blendExposurePixel(r[i], g[i], b[i], {cr[i], cg[i], cb[i]}, method);
                        r[i] = v[0];
                        g[i] = v[1];
                        b[i] = v[2];
                    }
                }
            }
        },
        [&](int done) { perRow.columnsDone(std::min(w, done * kTile)); });
    progress.reset();
    return FrameResult::Applied;
}

QImage makeAnaglyph(const QImage& first, const QImage& second, std::int64_t dx, std::int64_t dy, bool redCyan,
                    Progress& progress)
{
    const int w = first.width(), h = first.height();
    if (w < 1 || h < 1 || second.width() != w || second.height() != h) return {};
    const QImage left = asRgb(first), right = asRgb(second);
    QImage out(w, h, QImage::Format_RGB888);
    if (out.isNull()) return {};
    out.fill(Qt::black);
    progress.reset();
    // Bands of columns, row by row within a band, so that the pictures are read along their rows.
    constexpr int kBand = 64;
    for (int a0 = 0; a0 < w; a0 += kBand) {
        const int a1 = std::min(w, a0 + kBand);
        // Columns a whose source column a + dx lies in 1..w − 1.
        const std::int64_t from = std::max<std::int64_t>(a0, 1 - dx), to = std::min<std::int64_t>(a1, w - dx);
        for (int r = 0; r < h; ++r) {
            const std::int64_t sr = r + dy;
            if (sr <= 0 || sr >= h || from >= to) continue;
            const uchar* l = left.constScanLine(r);
            const uchar* s = right.constScanLine(static_cast<int>(sr));
            uchar* o = out.scanLine(r);
            for (std::int64_t a = from; a < to; ++a) {
                const uchar blueByte = s[3 * (a + dx) + 2];
                o[3 * a] = l[3 * a];
                o[3 * a + 1] = redCyan ? blueByte : 0;
                o[3 * a + 2] = blueByte;
            }
        }
        for (int a = a0; a < a1; ++a) progress.setFraction(a, w - 1);
    }
    progress.reset();
    return out;
}

} // namespace orv
