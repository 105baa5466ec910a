#include "pixelops/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/column_blocks.h"
#include "core/large_pages.h"
#include "core/rounding.h"

namespace orv {

namespace {

// Side of the square tiles of a quarter turn: 64 × 64 samples of each plane (8 KiB) stay in the
// first-level cache while a tile is moved.
constexpr int kTile = 64;

constexpr long double kRadiansPerDegree = 0.017453292519943295769L;

// Runs body(u) for u = 1..units by blocks of columns while the gauge goes through the values of a
// loop over `lines` lines, round(100·line / lines) after each, from 0 and back to 0.
template <class Body>
void byBlocksWithLineGauge(int units, std::int64_t samplesPerUnit, int lines, Progress& progress, Body&& body)
{
    LineShareProgress gauge(progress, 1, lines, lines, std::max(units, 1));
    progress.reset();
    forColumnBlocks(units, samplesPerUnit, body, [&](int done) { gauge.columnsDone(done); });
    gauge.finish();
    progress.reset();
}

// Zeroes index 0 of both levels of a plane whose other entries are all written.
void clearIndexZero(ImagePlane& plane)
{
    std::fill_n(plane[0], plane.rows(), std::uint16_t(0));
    for (int x = 1; x < plane.columns(); ++x) plane[x][0] = 0;
}

// One strip of kTile new columns of a quarter turn, moved tile by tile.
template <bool Clockwise>
void turnStrip(const ImagePlane& source, ImagePlane& out, int w, int h, int strip)
{
    const int x0 = (strip - 1) * kTile + 1;
    const int x1 = std::min(strip * kTile, h);
    for (int y0 = 1; y0 <= w; y0 += kTile) {
        const int y1 = std::min(y0 + kTile - 1, w);
        for (int nx = x0; nx <= x1; ++nx) {
            std::uint16_t* col = out[nx];
            // Counter-clockwise: new[x′][y′] = old[y′][h + 1 − x′]; clockwise: old[w + 1 − y′][x′].
            const int row = Clockwise ? nx : h + 1 - nx;
            for (int ny = y0; ny <= y1; ++ny) col[ny] = source[Clockwise ? w + 1 - ny : ny][row];
        }
    }
}

// ---- Free rotation --------------------------------------------------------------------------------
//
// The result is defined in extended precision: the positions X, Y of geometry.h, the nearest sample
// at round(X), round(Y), the bilinear mix of exactBilinear. Most pixels take a path in double
// precision that provably gives the same result: the double positions lie within kPositionError of
// the extended ones, so rounding or flooring them gives the same whole numbers unless a position
// lies within kPositionMargin of a tie or of a whole number, and the double bilinear value lies
// within kValueError of the extended one, so it rounds the same unless it lies within kValueMargin
// of a tie. Pixels near those cases take the extended path. The error bounds hold while every
// position term stays below kFastLimit in size.

// Below 2^22 a double position carries at most three roundings of 2^22·2^−53 each, so
// kPositionError < 1.5e-9; the four bilinear weights then move by less than 4·kPositionError in
// all, so kValueError < 65535·4·kPositionError + 1e-10 < 4e-4.
constexpr long double kFastLimit = 0x1p22L;
constexpr double kPositionMargin = 1e-6;
constexpr double kValueMargin = 1e-3;

// Free rotation works on destination tiles of kRotateColumns × kRotateRows pixels: the source
// samples one tile reads lie in a small rotated square, which stays in the caches for the tile.
constexpr int kRotateColumns = 64;
constexpr int kRotateRows = 128;

// A copy of a plane made on all threads (each column copied by its own iteration).
ImagePlane parallelClone(const ImagePlane& plane)
{
    ImagePlane copy;
    copy.allocateUninitialized(plane.columns(), plane.rows());
    preferLargePages(copy);
    const int rows = plane.rows();
#pragma omp parallel for schedule(dynamic, parallelRun(plane.columns())) if (runParallel(plane.columns(), rows))
    for (int x = 0; x < plane.columns(); ++x) std::copy_n(plane[x], rows, copy[x]);
    return copy;
}

// The samples of one plane before the turn: sample (x, y) is base[x·stride + y].
struct SourcePlane {
    const std::uint16_t* base;
    std::ptrdiff_t stride;
    std::uint16_t at(int x, int y) const { return base[x * stride + y]; }
};

// One free rotation: the planes written, the samples before the turn, and the position terms.
struct Rotation {
    int w = 0, h = 0;
    bool fast = false;  // the double path may be taken
    std::array<ImagePlane*, 3> out{};
    std::array<ImagePlane, 3> in;
    // X = colX[i] − rowS[j] and Y = colY[i] + rowC[j], with colX[i] = Cx + (i − Cx)·c,
    // colY[i] = Cy + (i − Cx)·s, rowS[j] = (j − Cy)·s and rowC[j] = (j − Cy)·c; the same terms
    // rounded to double for the fast path.
    std::vector<long double> colX, colY, rowS, rowC;
    std::vector<double> colXd, colYd, rowSd, rowCd;
};

// Nearest whole number of v, halves to even.
inline int nearestInt(double v)
{
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return static_cast<int>(std::lrint(v));
#endif
}

// round(v) for a double position v, when no tie lies within kPositionMargin of v.
inline bool fastNearest(double v, int& rounded)
{
    rounded = nearestInt(v);
    return 0.5 - std::fabs(v - rounded) > kPositionMargin;
}

// The bilinear mix of the four samples around the 0-based position (X, Y) inside the image, in
// extended precision, rounded halves to even.
std::uint16_t exactBilinear(const SourcePlane& s, int w, int h, long double X, long double Y)
{
    // The cell's lower-left corner (fx, fy) and the position's offsets in it; X − round(X) is exact.
    int fx = static_cast<int>(roundHalfEven(X));
    long double ax = X - fx;
    if (ax < 0.0L) {
        --fx;
        ax += 1.0L;
    }
    int fy = static_cast<int>(roundHalfEven(Y));
    long double ay = Y - fy;
    if (ay < 0.0L) {
        --fy;
        ay += 1.0L;
    }
    const long double bx = 1.0L - ax, by = 1.0L - ay;
    // Sample indexes count from 1; on the last column or row the far neighbour has weight 0 and is
    // read from the same line.
    const int x0 = fx + 1, x1 = std::min(fx + 2, w);
    const int y0 = fy + 1, y1 = std::min(fy + 2, h);
    const long double lower = bx * s.at(x0, y0) + ax * s.at(x1, y0);
    const long double upper = bx * s.at(x0, y1) + ax * s.at(x1, y1);
    return static_cast<std::uint16_t>(std::min<std::int64_t>(roundHalfEven(by * lower + ay * upper), 65535));
}

// The same mix from double offsets ax, ay in the cell whose lower-left sample is (x0, y0) (1-based),
// or −1 when the value lies too near a tie to be rounded from double precision.
inline int fastBilinear(const SourcePlane& s, int x0, int y0, double ax, double ay)
{
    const std::uint16_t* c0 = s.base + x0 * s.stride + y0;
    const std::uint16_t* c1 = c0 + s.stride;
    const double bx = 1.0 - ax, by = 1.0 - ay;
    const double v = by * (bx * c0[0] + ax * c1[0]) + ay * (bx * c0[1] + ax * c1[1]);
    const int r = nearestInt(v);
    return 0.5 - std::fabs(v - r) > kValueMargin ? r : -1;
}

// The rows j of [j0, j1) where `holds` is true, for a condition that changes at most once along j.
template <class Holds>
std::pair<int, int> rowsWhere(int j0, int j1, Holds&& holds)
{
    const bool first = holds(j0);
    if (first == holds(j1 - 1)) return first ? std::pair{j0, j1} : std::pair{j0, j0};
    int same = j0, changed = j1 - 1;  // holds(same) == first, holds(changed) != first
    while (changed - same > 1) {
        const int mid = same + (changed - same) / 2;
        (holds(mid) == first ? same : changed) = mid;
    }
    return first ? std::pair{j0, changed} : std::pair{changed, j1};
}

// Destination columns i0..i1 − 1 and rows j0..j1 − 1 (0-based offsets) of free rotation.
template <bool Interpolate>
void rotateTile(Rotation& r, int i0, int i1, int j0, int j1)
{
    const long double right = r.w - 1, top = r.h - 1;
    const int w = r.w, h = r.h;
    std::array<SourcePlane, 3> src{};
    for (std::size_t k = 0; k < 3; ++k) src[k] = {r.in[k].data(), r.in[k].rows()};
    const long double* rowS = r.rowS.data();
    const long double* rowC = r.rowC.data();
    const double* rowSd = r.rowSd.data();
    const double* rowCd = r.rowCd.data();
    for (int i = i0; i < i1; ++i) {
        const long double colX = r.colX[static_cast<std::size_t>(i)], colY = r.colY[static_cast<std::size_t>(i)];
        const auto sourceX = [&](int j) { return colX - rowS[j]; };
        const auto sourceY = [&](int j) { return colY + rowC[j]; };
        // Along a column X and Y each move one way only ((j − Cy)·s and (j − Cy)·c are monotonic,
        // and so are the rounded sums), so each bound holds on one run of rows: the rows whose
        // source lies inside are the overlap of four runs, found by bisection.
        std::pair<int, int> inside{j0, j1};
        const auto narrow = [&](std::pair<int, int> run) {
            inside = {std::max(inside.first, run.first), std::min(inside.second, run.second)};
        };
        if constexpr (Interpolate) {
            narrow(rowsWhere(j0, j1, [&](int j) { return sourceX(j) >= 0.0L; }));
            narrow(rowsWhere(j0, j1, [&](int j) { return sourceX(j) <= right; }));
        } else {
            // The nearest sample rounds X before its range test (rounding keeps the order).
            narrow(rowsWhere(j0, j1, [&](int j) { return roundHalfEven(sourceX(j)) >= 0.0L; }));
            narrow(rowsWhere(j0, j1, [&](int j) { return roundHalfEven(sourceX(j)) <= right; }));
        }
        narrow(rowsWhere(j0, j1, [&](int j) { return sourceY(j) >= 0.0L; }));
        narrow(rowsWhere(j0, j1, [&](int j) { return sourceY(j) <= top; }));
        const int first = inside.first, last = std::max(inside.first, inside.second);

        std::uint16_t* const d0 = (*r.out[0])[i + 1] + 1;
        std::uint16_t* const d1 = (*r.out[1])[i + 1] + 1;
        std::uint16_t* const d2 = (*r.out[2])[i + 1] + 1;
        for (std::uint16_t* d : {d0, d1, d2}) {
            std::fill(d + j0, d + first, std::uint16_t(0));
            std::fill(d + last, d + j1, std::uint16_t(0));
        }
        const double colXd = r.fast ? r.colXd[static_cast<std::size_t>(i)] : 0.0;
        const double colYd = r.fast ? r.colYd[static_cast<std::size_t>(i)] : 0.0;
        for (int j = first; j < last; ++j) {
            if constexpr (!Interpolate) {
                int sx = 0, sy = 0;
                if (!(r.fast && fastNearest(colXd - rowSd[j], sx) && fastNearest(colYd + rowCd[j], sy))) {
                    sx = static_cast<int>(roundHalfEven(sourceX(j)));
                    sy = static_cast<int>(roundHalfEven(sourceY(j)));
                }
                // Sample indexes count from 1.
                d0[j] = src[0].at(sx + 1, sy + 1);
                d1[j] = src[1].at(sx + 1, sy + 1);
                d2[j] = src[2].at(sx + 1, sy + 1);
            } else {
                if (r.fast) {
                    const double xd = colXd - rowSd[j], yd = colYd + rowCd[j];
                    // X, Y ≥ −kPositionError here, so truncation floors every position the test
                    // below lets through (they lie clear of whole numbers, hence inside a cell).
                    const int fx = static_cast<int>(xd), fy = static_cast<int>(yd);
                    const double ax = xd - fx, ay = yd - fy;
                    if (ax > kPositionMargin && ax < 1.0 - kPositionMargin && ay > kPositionMargin &&
                        ay < 1.0 - kPositionMargin) {
                        const int v0 = fastBilinear(src[0], fx + 1, fy + 1, ax, ay);
                        const int v1 = fastBilinear(src[1], fx + 1, fy + 1, ax, ay);
                        const int v2 = fastBilinear(src[2], fx + 1, fy + 1, ax, ay);
                        if ((v0 | v1 | v2) >= 0) {
                            d0[j] = static_cast<std::uint16_t>(v0);
                            d1[j] = static_cast<std::uint16_t>(v1);
                            d2[j] = static_cast<std::uint16_t>(v2);
                            continue;
                        }
                    }
                }
                const long double X = sourceX(j), Y = sourceY(j);
                d0[j] = exactBilinear(src[0], w, h, X, Y);
                d1[j] = exactBilinear(src[1], w, h, X, Y);
                d2[j] = exactBilinear(src[2], w, h, X, Y);
            }
        }
    }
}

} // namespace

bool flipPlane(ImagePlane& plane, int w, int h, bool horizontal, Progress& progress)
{
    if (!plane.covers(w, h)) return false;
    if (horizontal) {
        // Column pair x, w + 1 − x is swapped by iteration x alone.
        byBlocksWithLineGauge(w / 2, 2LL * h, h, progress, [&](int x) {
            std::swap_ranges(plane[x] + 1, plane[x] + 1 + h, plane[w + 1 - x] + 1);
        });
    } else {
        // Each column is reversed by its own iteration.
        byBlocksWithLineGauge(w, h, h, progress, [&](int x) { std::reverse(plane[x] + 1, plane[x] + 1 + h); });
    }
    return true;
}

ImagePlane turnPlane(const ImagePlane& source, int w, int h, bool clockwise, Progress& progress)
{
    ImagePlane out;
    if (!source.covers(w, h)) return out;
    out.allocateUninitialized(h + 1, w + 1);
    preferLargePages(out);
    clearIndexZero(out);
    // The units are strips of kTile new columns; each strip is written by its own iteration.
    const int strips = (h + kTile - 1) / kTile;
    const std::int64_t perStrip = static_cast<std::int64_t>(kTile) * w;
    if (clockwise)
        byBlocksWithLineGauge(strips, perStrip, h, progress, [&](int s) { turnStrip<true>(source, out, w, h, s); });
    else
        byBlocksWithLineGauge(strips, perStrip, h, progress, [&](int s) { turnStrip<false>(source, out, w, h, s); });
    return out;
}

bool rotateFree(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, double angle, bool interpolate)
{
    if (!red.covers(w, h) || !green.covers(w, h) || !blue.covers(w, h)) return false;
    const long double theta = angle * kRadiansPerDegree;
    const long double c = std::cos(theta), s = std::sin(theta);
    const int cx = w / 2, cy = h / 2;
    Rotation r;
    r.w = w;
    r.h = h;
    r.out = {&red, &green, &blue};
    // All three copies are taken before any plane is written, so planes that share their samples
    // are turned once.
    r.in = {parallelClone(red), parallelClone(green), parallelClone(blue)};
    const auto terms = [](std::vector<long double>& a, std::vector<long double>& b, int n, auto&& f) {
        a.resize(static_cast<std::size_t>(n));
        b.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) f(k, a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]);
    };
    terms(r.colX, r.colY, w, [&](int i, long double& x, long double& y) {
        x = cx + (i - cx) * c;
        y = cy + (i - cx) * s;
    });
    terms(r.rowS, r.rowC, h, [&](int j, long double& x, long double& y) {
        x = (j - cy) * s;
        y = (j - cy) * c;
    });
    r.fast = true;
    for (const auto* v : {&r.colX, &r.colY, &r.rowS, &r.rowC})
        for (const long double t : *v) r.fast = r.fast && std::fabs(t) < kFastLimit;
    const auto toDouble = [](const std::vector<long double>& v) { return std::vector<double>(v.begin(), v.end()); };
    r.colXd = toDouble(r.colX);
    r.colYd = toDouble(r.colY);
    r.rowSd = toDouble(r.rowS);
    r.rowCd = toDouble(r.rowC);
    // Each band of destination columns is written by its own iteration, from the copies.
    const int bands = (w + kRotateColumns - 1) / kRotateColumns;
#pragma omp parallel for schedule(dynamic, 1) if (runParallel(w, 3LL * h))
    for (int band = 0; band < bands; ++band) {
        const int i0 = band * kRotateColumns, i1 = std::min(i0 + kRotateColumns, w);
        for (int j0 = 0; j0 < h; j0 += kRotateRows) {
            const int j1 = std::min(j0 + kRotateRows, h);
            if (interpolate)
                rotateTile<true>(r, i0, i1, j0, j1);
            else
                rotateTile<false>(r, i0, i1, j0, j1);
        }
    }
    return true;
}

} // namespace orv
