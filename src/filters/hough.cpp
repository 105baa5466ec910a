#include "filters/hough.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "core/rounding.h"

namespace orv {

namespace {

// The sizes of one run: N + 1 angle columns of 2D + 1 sums (entry 0 unused, entry ρ + D).
struct HoughGeometry {
    int columns = 0;         // N + 1
    std::int64_t bound = 0;  // D
    std::size_t sums = 0;    // 2D + 1
};

std::optional<HoughGeometry> geometryOf(const ImagePlane& plane, int width, int height, int angleSteps, int periods)
{
    if (width < 1 || height < 1 || angleSteps < 1 || periods < 1 || !plane.covers(width, height)) return std::nullopt;
    HoughGeometry g;
    g.bound = houghDistanceBound(width, height);
    // The result plane has N + 2 columns of 2D + 1 samples, each count a 32-bit size.
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    if (std::int64_t{angleSteps} + 2 > largest || 2 * g.bound + 1 > largest) return std::nullopt;
    g.columns = angleSteps + 1;
    g.sums = static_cast<std::size_t>(2 * g.bound + 1);
    return g;
}

// cos θ and sin θ of every angle θ = k·step, step = P·π / N, in extended precision and rounded to
// double.
struct AngleTables {
    std::vector<long double> cosExtended, sinExtended;
    std::vector<double> cosDouble, sinDouble;
};

AngleTables angleTables(int angleSteps, int periods)
{
    AngleTables t;
    const long double step = periods * std::numbers::pi_v<long double> / angleSteps;
    for (int k = 0; k <= angleSteps; ++k) {
        const long double theta = k * step;
        t.cosExtended.push_back(std::cos(theta));
        t.sinExtended.push_back(std::sin(theta));
        t.cosDouble.push_back(static_cast<double>(t.cosExtended.back()));
        t.sinDouble.push_back(static_cast<double>(t.sinExtended.back()));
    }
    return t;
}

// The plane of a finished accumulator: sample (c, r) = round(A[c − 1][r]·65535 / max), halves to
// even in extended precision; all 0 when max is 0.
HoughImage scaledImage(const std::vector<std::uint64_t>& sums, const HoughGeometry& g, bool parallel)
{
    std::uint64_t max = 0;
#pragma omp parallel for schedule(static) reduction(max : max) if (parallel)
    for (std::size_t i = 0; i < sums.size(); ++i) max = std::max(max, sums[i]);

    HoughImage image;
    image.width = g.columns;
    image.height = static_cast<std::int32_t>(2 * g.bound);
    image.plane.allocateUninitialized(g.columns + 1, static_cast<int>(g.sums));
    std::fill_n(image.plane[0], g.sums, std::uint16_t{0});
    const long double scale = max == 0 ? 0.0L : 65535.0L / static_cast<long double>(max);
    // Each column is written by one iteration only.
#pragma omp parallel for schedule(static) if (parallel)
    for (int c = 1; c <= g.columns; ++c) {
        const std::uint64_t* a = sums.data() + static_cast<std::size_t>(c - 1) * g.sums;
        std::uint16_t* out = image.plane[c];
        out[0] = 0;
        for (std::size_t r = 1; r < g.sums; ++r) out[r] = roundToSample(static_cast<long double>(a[r]) * scale);
    }
    return image;
}

// ---- Votes ------------------------------------------------------------------------------------------

// The image is voted tile by tile: a tile's pixels lie within a small disc, so for one angle their
// distances fall into a short run of sums, which stays in cache.
constexpr int kTileSide = 128;

// The non-zero pixels of one tile: their places from the tile's first column x0 and row y0 (exact
// in single precision) and their samples.
struct TilePoints {
    int x0;
    int y0;
    float* dx;
    float* dy;
    std::uint16_t* value;
    std::size_t count;
};

// 1.5·2^52: (v + this) − this is v rounded to an integer, halves to even, for |v| < 2^51.
constexpr double kRoundingShift = 6755399441055744.0;
// Marks a distance that lies within a hair of a half.
constexpr std::int32_t kNearHalf = std::numeric_limits<std::int32_t>::min();
// Points whose cells are worked out at a time.
constexpr std::size_t kCellRun = 512;

// The cells ρ + D of n points for one angle: ρ = x·cos θ + y·sin θ in double differs from the
// extended-precision value by less than (x + y)·2^−51, so its rounding is that of the extended
// value unless ρ lies within that of a half: a cell whose ρ is more than `halfLessBand` from the
// nearest integer is marked kNearHalf. A straight loop that the compiler vectorises; the same
// double arithmetic in every instruction set.
__attribute__((target_clones("avx2", "default"))) void cellsOf(double x0, double y0, const float* dx, const float* dy,
                                                                std::size_t n, double c, double s, double halfLessBand,
                                                                std::int32_t bound, std::int32_t* cells)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double x = x0 + static_cast<double>(dx[i]), y = y0 + static_cast<double>(dy[i]);
        const double rho = x * c + y * s;
        const double rounded = (rho + kRoundingShift) - kRoundingShift;
        const std::int32_t cell = static_cast<std::int32_t>(rounded) + bound;
        cells[i] = std::fabs(rho - rounded) > halfLessBand ? kNearHalf : cell;
    }
}

// Adds the tile's samples to the sums of one angle; `cells` is scratch for kCellRun entries.
void voteTile(const TilePoints& tile, const double c, const double s, long double cExt, long double sExt,
              double tieBand, std::int64_t bound, std::uint64_t* sums, std::int32_t* cells)
{
    const auto rows = static_cast<std::uint32_t>(2 * bound);
    for (std::size_t i0 = 0; i0 < tile.count; i0 += kCellRun) {
        const std::size_t n = std::min(kCellRun, tile.count - i0);
        cellsOf(tile.x0, tile.y0, tile.dx + i0, tile.dy + i0, n, c, s, 0.5 - tieBand, static_cast<std::int32_t>(bound),
                cells);
        for (std::size_t i = 0; i < n; ++i) {
            std::int32_t cell = cells[i];
            if (cell == kNearHalf) {
                const std::int64_t x = tile.x0 + static_cast<std::int64_t>(tile.dx[i0 + i]);
                const std::int64_t y = tile.y0 + static_cast<std::int64_t>(tile.dy[i0 + i]);
                const long double exact = static_cast<long double>(x) * cExt + static_cast<long double>(y) * sExt;
                cell = static_cast<std::int32_t>(roundHalfEven(exact) + bound);
            }
            // −D < ρ ≤ D: cells 1..2D.
            if (static_cast<std::uint32_t>(cell - 1) < rows) sums[cell] += tile.value[i0 + i];
        }
    }
}

} // namespace

std::int64_t houghDistanceBound(std::int64_t width, std::int64_t height)
{
    return roundHalfEven(std::sqrt(static_cast<long double>(height * height + width * width)));
}

HoughImage houghTransform(const ImagePlane& plane, int width, int height, int angleSteps, int periods,
                          Progress& progress)
{
    return hough_detail::houghTransform(plane, width, height, angleSteps, periods, 0.0, progress);
}

HoughImage hough_detail::houghTransform(const ImagePlane& plane, int width, int height, int angleSteps, int periods,
                                        double tieBand, Progress& progress)
{
    const std::optional<HoughGeometry> g = geometryOf(plane, width, height, angleSteps, periods);
    if (!g) return {};
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(g->columns) * g->sums, 0);
    const AngleTables angles = angleTables(angleSteps, periods);
    const int tilesAcross = (width + kTileSide - 1) / kTileSide;
    // A band's non-zero pixels, tile after tile, each tile in room for all of its pixels.
    constexpr std::size_t tileRoom = std::size_t{kTileSide} * kTileSide;
    const std::size_t room = static_cast<std::size_t>(tilesAcross) * tileRoom;
    std::vector<float> pointX(room), pointY(room);  // dx, dy
    std::vector<std::uint16_t> pointValue(room);
    std::vector<TilePoints> tiles(static_cast<std::size_t>(tilesAcross));
    for (std::size_t t = 0; t < tiles.size(); ++t)
        tiles[t] = {1 + static_cast<int>(t) * kTileSide, 1, pointX.data() + t * tileRoom, pointY.data() + t * tileRoom,
                    pointValue.data() + t * tileRoom, 0};
    // Twice the largest error of the double ρ, and no less than 10^−9.
    tieBand = std::max({tieBand, 1e-9, std::ldexp(static_cast<double>(width) + height, -50)});

    const bool parallel = static_cast<std::int64_t>(width) * height * g->columns >= (std::int64_t{1} << 22);
    const int threads = parallel ? std::max(1, omp_get_max_threads()) : 1;
    // Runs of angles, a few per thread, so that a thread held up elsewhere delays no one.
    const int angleRun = std::max(1, g->columns / (4 * threads));
    const int angleRuns = (g->columns + angleRun - 1) / angleRun;
    std::vector<std::int32_t> scratch(static_cast<std::size_t>(threads) * kCellRun);

    for (int y0 = 1; y0 <= height; y0 += kTileSide) {
        const int y1 = std::min(height, y0 + kTileSide - 1);
#pragma omp parallel num_threads(threads) if (parallel)
        {
            // The band's non-zero pixels, tile by tile: each tile is filled by one iteration.
#pragma omp for schedule(dynamic, 1)
            for (int t = 0; t < tilesAcross; ++t) {
                TilePoints& tile = tiles[static_cast<std::size_t>(t)];
                const int x0 = tile.x0, x1 = std::min(width, x0 + kTileSide - 1);
                tile.y0 = y0;
                std::size_t n = 0;
                for (int x = x0; x <= x1; ++x) {
                    const std::uint16_t* column = plane[x];
                    for (int y = y0; y <= y1; ++y)
                        if (column[y] != 0) {
                            tile.dx[n] = static_cast<float>(x - x0);
                            tile.dy[n] = static_cast<float>(y - y0);
                            tile.value[n++] = column[y];
                        }
                }
                tile.count = n;
            }
            std::int32_t* cells = scratch.data() + static_cast<std::size_t>(omp_get_thread_num()) * kCellRun;
            // Each angle's sums are added to by one iteration only, and integer sums do not depend
            // on their order.
#pragma omp for schedule(dynamic, 1)
            for (int run = 0; run < angleRuns; ++run) {
                const int k0 = run * angleRun, k1 = std::min(g->columns, k0 + angleRun);
                for (const TilePoints& tile : tiles) {
                    if (tile.count == 0) continue;
                    for (int k = k0; k < k1; ++k) {
                        const auto kk = static_cast<std::size_t>(k);
                        voteTile(tile, angles.cosDouble[kk], angles.sinDouble[kk], angles.cosExtended[kk],
                                 angles.sinExtended[kk], tieBand, g->bound, sums.data() + kk * g->sums, cells);
                    }
                }
            }
        }
        progress.setFraction(y1, height);
    }
    return scaledImage(sums, *g, parallel);
}

HoughImage houghTransformReference(const ImagePlane& plane, int width, int height, int angleSteps, int periods)
{
    const std::optional<HoughGeometry> g = geometryOf(plane, width, height, angleSteps, periods);
    if (!g) return {};
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(g->columns) * g->sums, 0);
    const AngleTables angles = angleTables(angleSteps, periods);
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            for (int k = 0; k <= angleSteps; ++k) {
                const auto kk = static_cast<std::size_t>(k);
                const std::int64_t rho = roundHalfEven(static_cast<long double>(x) * angles.cosExtended[kk] +
                                                       static_cast<long double>(y) * angles.sinExtended[kk]);
                if (-g->bound < rho && rho <= g->bound) sums[kk * g->sums + static_cast<std::size_t>(rho + g->bound)] += plane[x][y];
            }
    return scaledImage(sums, *g, false);
}

} // namespace orv
