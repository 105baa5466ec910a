#include "pixelops/red_eye.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/column_blocks.h"
#include "core/fast_rounding.h"
#include "core/rounding.h"

namespace orv {

namespace {

bool planesCover(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue, int w, int h)
{
    return w >= 1 && h >= 1 && red.covers(w, h) && green.covers(w, h) && blue.covers(w, h);
}

// R / 1.5 ≥ G and R > 0. For samples below 2^16 the quotient R / 1.5 lies a third or more away
// from any whole number unless it is whole itself, so the comparison is 2R ≥ 3G exactly.
inline bool isRed(std::uint16_t r, std::uint16_t g) { return r > 0 && 2 * std::uint32_t(r) >= 3 * std::uint32_t(g); }

inline std::uint16_t pullChannel(std::uint16_t v, double y, long double a)
{
    const long double yl = y;
    return roundToSample(std::fabs(yl + (static_cast<long double>(v) - yl) * a));
}

// ---- The automatic reduction's fast path -------------------------------------------------------
//
// For a red pixel the pull a = 1.5 G / R lies in 0..1, so each new value Y (1 − a) + v a lies in
// 0..65535. Evaluated in double (Y from double constants, three products and two sums; a with one
// division; the pull with one difference, one product and one sum), it lies within 12 units of
// 2^-53 of 65535 of the definition's value: under 1e-10, far inside the margin of
// core/fast_rounding.h. Values near a half are left to the definition: a pixel with G = 0 turns
// into its grey Y, which is a half for one such pixel in a thousand.

// One column of n pixels in place: red pixels whose three values lie clear of a half are pulled,
// every other pixel is kept; near[i] is set for the red pixels left to the definition. Returns
// whether there is one. Compiled for several instruction sets; each computes the same IEEE
// double operations in the same order.
[[gnu::target_clones("avx512f", "avx2", "default")]] bool autoColumn(std::uint16_t* __restrict r,
                                                                     std::uint16_t* __restrict g,
                                                                     std::uint16_t* __restrict b,
                                                                     std::uint8_t* __restrict near, int n)
{
    unsigned any = 0;
    for (int i = 0; i < n; ++i) {
        // Branch-free, so that it vectorises: the tests are made on the integer samples and
        // combined bitwise; the division is made for every pixel (by at least 1) and other pixels
        // take a = 1, so every value stays in 0..65535 and converts; the new values replace the
        // old ones through a mask. The compiler does not move a division or a conversion into a
        // branch-free selection, as they may raise floating-point flags.
        const std::int32_t ri = r[i], gi = g[i], bi = b[i];
        const std::int32_t red = (ri != 0) & (2 * ri >= 3 * gi);
        const double R = ri, G = gi, B = bi;
        const double y = 0.241 * R + 0.691 * G + 0.068 * B;
        const double m = red;
        const double a = m * (1.5 * G / static_cast<double>(ri | !red)) + (1.0 - m);
        const double x0 = std::fabs(y + (R - y) * a);
        const double x1 = std::fabs(y + (G - y) * a);
        const double x2 = std::fabs(y + (B - y) * a);
        const double r0 = roundByBias(x0), r1 = roundByBias(x1), r2 = roundByBias(x2);
        const std::int32_t close = nearHalf(x0, r0) | nearHalf(x1, r1) | nearHalf(x2, r2);
        const std::int32_t left = red & close;
        near[i] = static_cast<std::uint8_t>(left);
        any |= static_cast<unsigned>(left);
        const std::int32_t keep = -(red & !close);  // all ones where the pixel is pulled
        const auto take = [keep](double v, std::int32_t old) {
            const std::int32_t o = static_cast<std::int32_t>(v);
            return static_cast<std::uint16_t>(((o > 65535 ? 65535 : o) & keep) | (old & ~keep));
        };
        r[i] = take(r0, ri);
        g[i] = take(r1, gi);
        b[i] = take(r2, bi);
    }
    return any != 0;
}

} // namespace

double redEyeLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return static_cast<double>(0.241L * r + 0.691L * g + 0.068L * b);
}

std::array<std::uint16_t, 3> pullTowardsGrey(std::uint16_t r, std::uint16_t g, std::uint16_t b, long double a)
{
    const double y = redEyeLuminance(r, g, b);
    return {pullChannel(r, y, a), pullChannel(g, y, a), pullChannel(b, y, a)};
}

std::optional<std::array<long double, 3>> redEyeReadout(const ImagePlane& red, const ImagePlane& green,
                                                        const ImagePlane& blue, int w, int h, std::int64_t column,
                                                        std::int64_t topOffset, int s)
{
    if (!planesCover(red, green, blue, w, h)) return std::nullopt;
    const std::int64_t k = roundHalfEven(s / 2.0L);
    const std::int64_t t0 = std::max<std::int64_t>(topOffset - k, 0);
    const std::int64_t t1 = std::min<std::int64_t>(topOffset + k - 1, h - 1);
    const std::int64_t x0 = std::max<std::int64_t>(column - k, 1);
    const std::int64_t x1 = std::min<std::int64_t>(column + k - 1, w);
    if (t0 > t1 || x0 > x1) return std::nullopt;
    // Whole sums are exact.
    std::uint64_t sums[3] = {0, 0, 0};
    const ImagePlane* planes[3] = {&red, &green, &blue};
    for (int c = 0; c < 3; ++c)
        for (std::int64_t x = x0; x <= x1; ++x) {
            const std::uint16_t* col = (*planes[c])[static_cast<int>(x)];
            for (std::int64_t t = t0; t <= t1; ++t) sums[c] += col[h - t];
        }
    const long double count = static_cast<long double>((t1 - t0 + 1) * (x1 - x0 + 1));
    return std::array<long double, 3>{sums[0] / count, sums[1] / count, sums[2] / count};
}

double redEyeStrength(int r, int s, int factor)
{
    const long double base = 2.0L * r / (std::sqrt(2.0L) * s);
    return static_cast<double>(1.0L - std::pow(base, factor / 10.0L));
}

bool reduceRedEye(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, std::int64_t centreColumn,
                  std::int64_t centreTop, int s, int factor, Progress& progress)
{
    if (!planesCover(red, green, blue, w, h)) return false;
    const std::int64_t k = roundHalfEven(s / 2.0L);
    const long double scale = std::sqrt(2.0L) * s;
    const long double exponent = factor / 10.0L;
    progress.reset();
    const std::int64_t first = centreTop - k, last = centreTop + k;
    for (std::int64_t t = std::max<std::int64_t>(first, 0); t <= std::min<std::int64_t>(last, h - 1); ++t) {
        const int y = static_cast<int>(h - t);
        for (std::int64_t c = std::max<std::int64_t>(centreColumn - k, 1); c <= std::min<std::int64_t>(centreColumn + k, w);
             ++c) {
            const int x = static_cast<int>(c);
            const std::uint16_t r = red[x][y], g = green[x][y], b = blue[x][y];
            if (!isRed(r, g)) continue;
            const long double dt = static_cast<long double>(t - centreTop), dc = static_cast<long double>(c - centreColumn);
            const long double base = 2.0L * std::sqrt(dt * dt + dc * dc) / scale;
            const long double a = std::pow(base, exponent) * g / (r / 1.5L);
            const std::array<std::uint16_t, 3> v = pullTowardsGrey(r, g, b, a);
            red[x][y] = v[0];
            green[x][y] = v[1];
            blue[x][y] = v[2];
        }
        progress.setFraction(static_cast<long double>(t - first + 1), static_cast<long double>(last - first + 1));
    }
    progress.reset();
    return true;
}

bool reduceRedEyeAuto(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, Progress& progress)
{
    if (!planesCover(red, green, blue, w, h)) return false;
    progress.reset();
    const int columns = w - 2, n = h - 2;
    if (columns >= 1 && n >= 1) {
        LineShareProgress perColumn(progress, 2, w - 1, w, columns);
        if (red.sharesWith(green) || red.sharesWith(blue) || green.sharesWith(blue)) {
            // Planes that share their samples take the definition pixel by pixel, storing red,
            // green and blue in turn.
            for (int x = 2; x < w; ++x) {
                for (int y = 1; y <= n; ++y) {
                    const std::uint16_t r = red[x][y], g = green[x][y], b = blue[x][y];
                    if (!isRed(r, g)) continue;
                    const std::array<std::uint16_t, 3> v = pullTowardsGrey(r, g, b, 1.5L * g / r);
                    red[x][y] = v[0];
                    green[x][y] = v[1];
                    blue[x][y] = v[2];
                }
                perColumn.columnsDone(x - 1);
            }
        } else {
            std::vector<std::vector<std::uint8_t>> near(static_cast<std::size_t>(std::max(1, omp_get_max_threads())));
            // Each column is read and written by one iteration only, and a pixel's values depend
            // on that pixel alone.
            forColumnBlocks<ColumnSchedule::OneAtATime>(
                columns, 3 * static_cast<std::int64_t>(n),
                [&](int i) {
                    const int x = i + 1;
                    std::vector<std::uint8_t>& flags = near[static_cast<std::size_t>(omp_get_thread_num())];
                    flags.resize(static_cast<std::size_t>(n));
                    std::uint16_t* r = red[x] + 1;
                    std::uint16_t* g = green[x] + 1;
                    std::uint16_t* b = blue[x] + 1;
                    if (!autoColumn(r, g, b, flags.data(), n)) return;
                    for (int j = 0; j < n; ++j) {
                        if (!flags[static_cast<std::size_t>(j)]) continue;
                        const std::array<std::uint16_t, 3> v = pullTowardsGrey(r[j], g[j], b[j], 1.5L * g[j] / r[j]);
                        r[j] = v[0];
                        g[j] = v[1];
                        b[j] = v[2];
                    }
                },
                [&](int done) { perColumn.columnsDone(done); });
        }
    }
    progress.reset();
    return true;
}

} // namespace orv
