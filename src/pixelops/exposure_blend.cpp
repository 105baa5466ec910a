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
// 1 / (q + 1) are at most 1 on 0..1) plus two units of its own evaluation. Each new value
// (1 − w) v + w × 257 c is a sum of two terms of at most 65535, so it lies within about
// 12 units of 2^-53 of 131070 of the definition's value: under 2e-10, far inside the margin of
// core/fast_rounding.h. Values near a half are left to the definition; "Hyperbolic" meets them
// on white pixels, where w is a half.

// Per-thread scratch for one column of n pixels.
struct ColumnScratch {
    std::vector<double> weight;
    std::vector<std::uint8_t> bytes;  // red, green, blue runs of n bytes each
    std::vector<std::uint8_t> near;
    void size(int n)
    {
        weight.resize(static_cast<std::size_t>(n));
        bytes.resize(3 * static_cast<std::size_t>(n));
        near.resize(static_cast<std::size_t>(n));
    }
};

// The weights of one column of n pixels into `weight`.
[[gnu::target_clones("avx512f", "avx2", "default")]] void columnWeights(const std::uint16_t* __restrict r,
                                                                        const std::uint16_t* __restrict g,
                                                                        const std::uint16_t* __restrict b,
                                                                        double* __restrict weight, int n,
                                                                        ExposureWeight method)
{
    for (int i = 0; i < n; ++i) weight[i] = (0.3 * r[i] + 0.59 * g[i] + 0.11 * b[i]) / 65535.0;
    switch (method) {
    case ExposureWeight::Logarithmic:
        for (int i = 0; i < n; ++i) weight[i] = std::log(weight[i] + 1.0);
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

inline double blendTerm(double w, std::uint16_t v, std::uint8_t c) { return (1.0 - w) * v + w * (c * 257.0); }

inline std::uint16_t clampRounded(double v) { return static_cast<std::uint16_t>(std::min(std::max(v, 0.0), 65535.0)); }

// Blends one column in place: pixels whose three values lie clear of a half take them, the others
// are kept and marked in `near`. Returns whether one is marked.
[[gnu::target_clones("avx512f", "avx2", "default")]] bool blendColumn(std::uint16_t* __restrict r,
                                                                      std::uint16_t* __restrict g,
                                                                      std::uint16_t* __restrict b,
                                                                      const std::uint8_t* __restrict c,
                                                                      const double* __restrict weight,
                                                                      std::uint8_t* __restrict near, int n)
{
    const std::uint8_t* cr = c;
    const std::uint8_t* cg = c + n;
    const std::uint8_t* cb = c + 2 * static_cast<std::ptrdiff_t>(n);
    unsigned any = 0;
    for (int i = 0; i < n; ++i) {
        const double w = weight[i];
        const double x0 = blendTerm(w, r[i], cr[i]), x1 = blendTerm(w, g[i], cg[i]), x2 = blendTerm(w, b[i], cb[i]);
        const double r0 = roundByBias(x0), r1 = roundByBias(x1), r2 = roundByBias(x2);
        const bool close = nearHalf(x0, r0) || nearHalf(x1, r1) || nearHalf(x2, r2);
        const std::uint8_t left = close ? 1 : 0;
        near[i] = left;
        any |= left;
        r[i] = close ? r[i] : clampRounded(r0);
        g[i] = close ? g[i] : clampRounded(r1);
        b[i] = close ? b[i] : clampRounded(r2);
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
    std::vector<ColumnScratch> scratch(static_cast<std::size_t>(std::max(1, omp_get_max_threads())));
    // Each column is read and written by one iteration only, and a pixel's values depend on that
    // pixel and its picture pixel alone.
    forColumnBlocks(
        w, 3 * static_cast<std::int64_t>(h),
        [&](int x) {
            std::uint16_t* r = red[x] + 1;
            std::uint16_t* g = green[x] + 1;
            std::uint16_t* b = blue[x] + 1;
            const std::size_t offset = static_cast<std::size_t>(x - 1) * 3;
            if (shared) {
                // Planes sharing their samples take the definition, storing red, green and blue
                // in turn.
                for (int y = 1; y <= h; ++y) {
                    const uchar* p = rows[static_cast<std::size_t>(y)] + offset;
                    const auto v = blendExposurePixel(r[y - 1], g[y - 1], b[y - 1], {p[0], p[1], p[2]}, method);
                    r[y - 1] = v[0];
                    g[y - 1] = v[1];
                    b[y - 1] = v[2];
                }
                return;
            }
            ColumnScratch& s = scratch[static_cast<std::size_t>(omp_get_thread_num())];
            s.size(h);
            std::uint8_t* c = s.bytes.data();
            for (int y = 1; y <= h; ++y) {
                const uchar* p = rows[static_cast<std::size_t>(y)] + offset;
                c[y - 1] = p[0];
                c[h + y - 1] = p[1];
                c[2 * static_cast<std::size_t>(h) + y - 1] = p[2];
            }
            columnWeights(r, g, b, s.weight.data(), h, method);
            if (!blendColumn(r, g, b, c, s.weight.data(), s.near.data(), h)) return;
            for (int i = 0; i < h; ++i) {
                if (!s.near[static_cast<std::size_t>(i)]) continue;
                const auto v = blendExposurePixel(r[i], g[i], b[i], {c[i], c[h + i], c[2 * static_cast<std::size_t>(h) + i]},
                                                  method);
                r[i] = v[0];
                g[i] = v[1];
                b[i] = v[2];
            }
        },
        [&](int done) { perRow.columnsDone(done); });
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
