#include "pixelops/calibration.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <vector>

#include "core/blend.h"
#include "core/column_blocks.h"
#include "core/rounding.h"
#include "pixelops/calibration_kernels.h"

namespace orv {

namespace {

// The stored value of a zeroed sample: round((255 − m)·k·v).
inline std::uint16_t zeroed(std::uint8_t m, std::uint16_t v)
{
    if (m == 255) return 0;
    return clampSample(blendK(m, 0.0L, v));
}

// The stored value of a new value f (0..65535) for the sample v: round(m·k·f + (255 − m)·k·v).
inline std::uint16_t blended(std::uint8_t m, std::int64_t f, std::uint16_t v)
{
    if (m == 255) return static_cast<std::uint16_t>(f);
    return clampSample(blendK(m, static_cast<long double>(f), v));
}

using namespace calibration_kernels;

// ---- Frames ----------------------------------------------------------------------------------------

// Rows of a frame handled between two progress reports; each block runs its columns in parallel.
constexpr int kFrameRowBlock = 64;

// Runs value(v, c8) over the three planes, c8 the frame byte of the plane's channel at picture
// column x − 1 and picture row h − y. Progress per row (after each block of rows), then 0.
template <class Value>
FrameResult applyFrame(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, const QImage& frame,
                       Progress& progress, const Value& value)
{
    if (!red.covers(w, h) || !green.covers(w, h) || !blue.covers(w, h)) return FrameResult::PlanesTooSmall;
    if (frame.width() != w || frame.height() != h) return FrameResult::SizeDiffers;
    const QImage rgb = frame.format() == QImage::Format_RGB888 ? frame : frame.convertToFormat(QImage::Format_RGB888);
    std::vector<const uchar*> rows(static_cast<std::size_t>(h) + 1);
    for (int y = 1; y <= h; ++y) rows[static_cast<std::size_t>(y)] = rgb.constScanLine(h - y);
    ImagePlane* planes[3] = {&red, &green, &blue};

    progress.reset();
    const bool parallel = runParallel(w, static_cast<std::int64_t>(kFrameRowBlock) * 3);
    for (int y0 = 1; y0 <= h; y0 += kFrameRowBlock) {
        const int y1 = std::min(h, y0 + kFrameRowBlock - 1);
        // Each column of the block is read and written by one iteration only.
#pragma omp parallel for schedule(dynamic, parallelRun(w)) if (parallel)
        for (int x = 1; x <= w; ++x) {
            const std::size_t offset = static_cast<std::size_t>(x - 1) * 3;
            for (int c = 0; c < 3; ++c) {
                std::uint16_t* col = (*planes[c])[x];
                for (int y = y0; y <= y1; ++y) col[y] = value(col[y], rows[static_cast<std::size_t>(y)][offset + c]);
            }
        }
        for (int y = y0; y <= y1; ++y) progress.setFraction(y, h);
    }
    progress.reset();
    return FrameResult::Applied;
}

// ---- Isolated peaks ---------------------------------------------------------------------------------

// The largest of the eight neighbours of (x, y) as the plane stands.
inline std::int32_t neighbourMax(const ImagePlane& p, int x, int y)
{
    const std::uint16_t* a = p[x - 1];
    const std::uint16_t* b = p[x];
    const std::uint16_t* c = p[x + 1];
    std::uint16_t m = std::max({a[y - 1], a[y], a[y + 1], b[y - 1], b[y + 1], c[y - 1], c[y], c[y + 1]});
    return m;
}

} // namespace

// ---- Dark and flat frames ---------------------------------------------------------------------------

FrameResult subtractDarkFrame(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h,
                              const QImage& frame, Progress& progress)
{
    return applyFrame(red, green, blue, w, h, frame, progress, [](std::uint16_t v, uchar c8) {
        const std::int32_t dark = 257 * static_cast<std::int32_t>(c8);
        return static_cast<std::uint16_t>(std::max(static_cast<std::int32_t>(v) - dark, 0));
    });
}

FrameResult divideByFlatFrame(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h,
                              const QImage& frame, Progress& progress)
{
    return applyFrame(red, green, blue, w, h, frame, progress, [](std::uint16_t v, uchar c8) {
        if (c8 == 0) return v;
        const long double f = 257.0L * c8;
        // min(max(q, 0), 65535) before rounding: the bounds are whole, so clamping after is the same.
        return roundToSample(static_cast<long double>(v) / f * 65535.0L);
    });
}

// ---- Offset ---------------------------------------------------------------------------------------------

std::optional<std::uint16_t> planeMeanLevel(const ImagePlane& plane, int w, int h)
{
    if (!plane.covers(w, h)) return std::nullopt;
    // Whole sums are exact in any order.
    std::uint64_t sum = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum) if (runParallel(w, h))
    for (int x = 1; x <= w; ++x) {
        const std::uint16_t* col = plane[x];
        std::uint64_t s = 0;
        for (int y = 1; y <= h; ++y) s += col[y];
        sum += s;
    }
    const long double mean = static_cast<long double>(sum) / (static_cast<long double>(w) * h);
    return clampSample(roundHalfEven(mean));
}

bool zeroAtOrBelow(ImagePlane& plane, const MaskPlane& mask, int w, int h, std::uint16_t limit)
{
    if (!plane.covers(w, h) || !mask.covers(w, h)) return false;
    // Each column is read and written by one iteration only.
#pragma omp parallel for schedule(dynamic, parallelRun(w)) if (runParallel(w, h))
    for (int x = 1; x <= w; ++x) {
        std::uint16_t* col = plane[x];
        const std::uint8_t* m = mask[x];
        for (int y = 1; y <= h; ++y)
            if (col[y] <= limit) col[y] = zeroed(m[y], col[y]);
    }
    return true;
}

bool removeOffsetAuto(ImagePlane& plane, const MaskPlane& mask, int w, int h)
{
    if (!mask.covers(w, h)) return false;
    const std::optional<std::uint16_t> mean = planeMeanLevel(plane, w, h);
    return mean && zeroAtOrBelow(plane, mask, w, h, *mean);
}

// ---- Hot pixels and dust ------------------------------------------------------------------------------------

// The scan zeroes a sample only when it exceeds all its neighbours, and zeroing never raises a
// value. A sample whose earlier neighbours (left, and the row below) are unchanged when the scan
// reaches it is therefore judged exactly as on the untouched plane. So the untouched plane is
// searched first for the samples that qualify (a fast pass over whole columns); then, in scan
// order, those samples and the later neighbours of every sample changed so far are judged
// against the plane as it stands, which is what the in-place scan does.
bool removeIsolatedPeaks(ImagePlane& plane, const MaskPlane& mask, int w, int h, std::int32_t threshold,
                         std::int32_t below)
{
    if (!plane.covers(w, h) || !mask.covers(w, h)) return false;
    if (w < 3 || h < 3 || below <= 0 || threshold >= 65535) return true;

    const std::int64_t stride = static_cast<std::int64_t>(w) + 1;
    auto key = [stride](int x, int y) { return static_cast<std::int64_t>(y) * stride + x; };
    auto qualifies = [&](int x, int y) {
        const std::int32_t c = plane[x][y];
        return c < below && c - neighbourMax(plane, x, y) > threshold;
    };

    // Samples that qualify on the untouched plane, each column on its own.
    const bool fast = threshold >= 0;
    const std::uint16_t lift = fast ? static_cast<std::uint16_t>(threshold) : 0;
    const std::uint16_t top = static_cast<std::uint16_t>(std::min(below, 65536) - 1);
    const std::size_t threads = static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
    std::vector<std::vector<std::int64_t>> found(threads);
    std::vector<std::vector<std::uint16_t>> marks(threads);
#pragma omp parallel for schedule(static) if (runParallel(w, h))
    for (int x = 2; x < w; ++x) {
        const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
        std::vector<std::int64_t>& mine = found[t];
        if (!fast) {
            for (int y = 2; y < h; ++y)
                if (qualifies(x, y)) mine.push_back(key(x, y));
            continue;
        }
        std::vector<std::uint16_t>& flags = marks[t];
        flags.resize(static_cast<std::size_t>(h) + 1);
        if (!markPeaks(plane[x - 1], plane[x], plane[x + 1], h, lift, top, flags.data())) continue;
        for (int y = 2; y < h; ++y)
            if (flags[static_cast<std::size_t>(y)]) mine.push_back(key(x, y));
    }
    std::vector<std::int64_t> start;
    for (const auto& part : found) start.insert(start.end(), part.begin(), part.end());

    // Judged in scan order (row by row, left to right); a key may come up more than once.
    std::priority_queue<std::int64_t, std::vector<std::int64_t>, std::greater<>> queue(std::greater<>(),
                                                                                         std::move(start));
    std::int64_t last = -1;
    while (!queue.empty()) {
        const std::int64_t k = queue.top();
        queue.pop();
        if (k == last) continue;
        last = k;
        const int y = static_cast<int>(k / stride);
        const int x = static_cast<int>(k % stride);
        if (!qualifies(x, y)) continue;
        const std::uint16_t v = plane[x][y];
        const std::uint16_t nv = zeroed(mask[x][y], v);
        if (nv == v) continue;
        plane[x][y] = nv;
        if (x + 1 < w) queue.push(key(x + 1, y));
        if (y + 1 < h)
            for (int nx = std::max(2, x - 1); nx <= std::min(w - 1, x + 1); ++nx) queue.push(key(nx, y + 1));
    }
    return true;
}

bool removeHotPixels(ImagePlane& plane, const MaskPlane& mask, int w, int h, std::int32_t threshold)
{
    return removeIsolatedPeaks(plane, mask, w, h, threshold, 65536);
}

bool removeDust(ImagePlane& plane, const MaskPlane& mask, int w, int h)
{
    return removeIsolatedPeaks(plane, mask, w, h, 10, 64);
}

// ---- Tiles --------------------------------------------------------------------------------------------------

namespace {

// 32-bit row sums hold this many columns of 16-bit samples.
constexpr int kFoldColumns = 65536;

// Work space of one thread: per image row the count and sum of the tile column's samples below
// the bound (sums of up to kFoldColumns columns in 32 bits, folded into 64 bits beyond), per tile
// row the count, sum and value, and per image row its tile's value.
struct TileScratch {
    std::vector<std::uint32_t> rowCount;
    std::vector<std::uint32_t> rowSum;
    std::vector<std::uint64_t> rowSumWide;
    std::vector<std::uint32_t> count;
    std::vector<std::uint64_t> sum;
    std::vector<std::int32_t> value;
    std::vector<std::int32_t> flags;
    std::vector<std::int32_t> rowValue;
};

// How one tile correction computes and applies its tile values.
struct TileCorrection {
    // value[i] for the tiles i < tiles with count ≥ 1 (the others are not used); `flags` holds
    // `tiles` entries of work space.
    std::function<void(const std::uint32_t* count, const std::uint64_t* sum, int tiles, std::int32_t* value,
                       std::int32_t* flags)>
        values;
    // A fully selected column: each sample below the bound takes its new value.
    void (*selected)(std::uint16_t* col, int h, std::uint32_t bound, const std::int32_t* rowValue);
    // One sample below the bound of weight m.
    std::uint16_t (*weighted)(std::uint16_t v, std::int32_t value, std::uint8_t m);
    // Optionally, with tiles of 2 × 2: the whole correction of the pair of columns x and x + 1,
    // `flags` holding h / 2 + 1 entries of work space.
    std::function<void(int x, std::int32_t* flags)> pair;
};

// Runs a tile correction: for each tile, the count n and sum of its samples below `bound` give
// the tile's value; then each of those samples takes its new value, blended by its weight. Tile
// columns run in parallel, each writing only its own columns. The gauge shows 0, then the tile
// rows' values as described in the header.
void runTiles(ImagePlane& plane, const MaskPlane& mask, int w, int h, int s, std::uint32_t bound, Progress& progress,
              const TileCorrection& correction)
{
    const int nx = w / s, ny = h / s;
    // Tile columns holding at least one image column.
    const int tileColumns = nx + (w % s != 0 ? 1 : 0);
    const int tileRows = ny + 1;
    const std::size_t rows = static_cast<std::size_t>(h) + 1;
    const bool wide = std::min(s, w) > kFoldColumns;
    std::vector<TileScratch> scratch(static_cast<std::size_t>(std::max(1, omp_get_max_threads())));
    for (TileScratch& t : scratch) {
        t.rowCount.resize(rows);
        t.rowSum.resize(rows);
        if (wide) t.rowSumWide.resize(rows);
        t.count.resize(static_cast<std::size_t>(tileRows));
        t.sum.resize(static_cast<std::size_t>(tileRows));
        t.value.resize(static_cast<std::size_t>(tileRows));
        t.flags.resize(static_cast<std::size_t>(tileRows));
        t.rowValue.resize(rows);
    }

    progress.reset();
    LineShareProgress progressRows(progress, 0, ny, ny, tileColumns);
    forColumnBlocks(
        tileColumns, static_cast<std::int64_t>(s) * h,
        [&](int step) {
            // From the right: the columns a count over the whole plane read last are the likeliest
            // still cached.
            const int tileColumn = tileColumns + 1 - step;
            TileScratch& t = scratch[static_cast<std::size_t>(omp_get_thread_num())];
            const int x0 = (tileColumn - 1) * s + 1, x1 = std::min(w, x0 + s - 1);
            if (correction.pair && s == 2 && x1 == x0 + 1) {
                correction.pair(x0, t.flags.data());
                return;
            }

            // Per row, the count and sum over the tile column.
            for (int x = x0; x <= x1; ++x) {
                const bool first = (x - x0) % kFoldColumns == 0;
                if (wide && first)
                    for (std::size_t y = 1; y < rows; ++y) t.rowSumWide[y] = x > x0 ? t.rowSumWide[y] + t.rowSum[y] : 0;
                addColumn(plane[x], h, bound, first, t.rowCount.data(), t.rowSum.data());
            }
            if (wide)
                for (std::size_t y = 1; y < rows; ++y) t.rowSumWide[y] += t.rowSum[y];

            // Per tile row, the count and sum over the tile's rows, and the tile's value.
            for (int ty = 0; ty < tileRows; ++ty) {
                const int ya = ty * s + 1, yb = std::min(h, ya + s - 1);
                std::uint64_t n = 0, sum = 0;
                for (int y = ya; y <= yb; ++y) {
                    n += t.rowCount[static_cast<std::size_t>(y)];
                    sum += wide ? t.rowSumWide[static_cast<std::size_t>(y)] : t.rowSum[static_cast<std::size_t>(y)];
                }
                t.count[static_cast<std::size_t>(ty)] = static_cast<std::uint32_t>(n);
                t.sum[static_cast<std::size_t>(ty)] = sum;
            }
            correction.values(t.count.data(), t.sum.data(), tileRows, t.value.data(), t.flags.data());
            for (int ty = 0; ty < tileRows; ++ty) {
                const int ya = ty * s + 1, yb = std::min(h, ya + s - 1);
                std::fill(t.rowValue.begin() + ya, t.rowValue.begin() + yb + 1, t.value[static_cast<std::size_t>(ty)]);
            }

            for (int x = x0; x <= x1; ++x) {
                if (columnSelected(mask[x], h)) {
                    correction.selected(plane[x], h, bound, t.rowValue.data());
                    continue;
                }
                const std::uint8_t* m = mask[x];
                std::uint16_t* col = plane[x];
                for (int y = 1; y <= h; ++y)
                    if (col[y] < bound) col[y] = correction.weighted(col[y], t.rowValue[static_cast<std::size_t>(y)], m[y]);
            }
        },
        [&](int done) { progressRows.columnsDone(done); });
    progressRows.finish();
}

// round(S / n), the tile's mean, in extended precision.
std::int32_t tileMean(std::uint64_t n, std::uint64_t sum)
{
    return static_cast<std::int32_t>(roundHalfEven(static_cast<long double>(sum) / static_cast<long double>(n)));
}

// round((G − S / n) / n), the gradient's move of a tile, in extended precision.
std::int32_t tileMove(long double global, std::uint64_t n, std::uint64_t sum)
{
    const long double count = static_cast<long double>(n);
    const long double mean = static_cast<long double>(sum) / count;
    return static_cast<std::int32_t>(roundHalfEven((global - mean) / count));
}

std::uint16_t subtractedSample(std::uint16_t v, std::int32_t mean, std::uint8_t m)
{
    return mean < v ? blended(m, v - mean, v) : zeroed(m, v);
}

std::uint16_t shiftedSample(std::uint16_t v, std::int32_t d, std::uint8_t m)
{
    return blended(m, std::clamp<std::int64_t>(static_cast<std::int64_t>(v) + d, 0, 65535), v);
}

// The gradient on the tile of columns x and x + 1, rows y0..y1, in extended precision with the
// weights.
void gradientTile(ImagePlane& plane, const MaskPlane& mask, int x, int y0, int y1, std::uint32_t bound,
                  long double global)
{
    std::uint64_t n = 0, sum = 0;
    for (int c = x; c <= x + 1; ++c)
        for (int y = y0; y <= y1; ++y)
            if (plane[c][y] < bound) {
                ++n;
                sum += plane[c][y];
            }
    if (!n) return;
    const std::int32_t d = tileMove(global, n, sum);
    for (int c = x; c <= x + 1; ++c)
        for (int y = y0; y <= y1; ++y)
            if (plane[c][y] < bound) plane[c][y] = shiftedSample(plane[c][y], d, mask[c][y]);
}

} // namespace

int backgroundTileSize(int choice, int custom)
{
    switch (choice) {
    case 0: return 100;
    case 1: return 50;
    case 2: return 10;
    default: return custom > 0 ? custom : 100;
    }
}

bool removeBackground(ImagePlane& plane, const MaskPlane& mask, int w, int h, int s, std::uint16_t limit,
                      bool onlyBelow, Progress& progress)
{
    if (!plane.covers(w, h) || !mask.covers(w, h) || s < 1) return false;
    TileCorrection correction;
    correction.values = [](const std::uint32_t* count, const std::uint64_t* sum, int tiles, std::int32_t* value,
                           std::int32_t*) {
        for (int i = 0; i < tiles; ++i)
            if (count[i]) value[i] = tileMean(count[i], sum[i]);
    };
    correction.selected = subtractColumn;
    correction.weighted = subtractedSample;
    runTiles(plane, mask, w, h, s, onlyBelow ? limit : 65536u, progress, correction);
    return true;
}

bool removeGradient(ImagePlane& plane, const MaskPlane& mask, int w, int h, int s, double ceiling, Progress& progress)
{
    if (!plane.covers(w, h) || !mask.covers(w, h) || s < 1) return false;
    // Samples counted: v < min(ceiling, 65535), that is v < ⌈min(ceiling, 65535)⌉; NaN counts none.
    const double top = std::min(ceiling, 65535.0);
    const std::uint32_t bound = top > 0 ? static_cast<std::uint32_t>(std::ceil(top)) : 0u;

    // Whole sums and counts are exact in any order.
    std::uint64_t sum = 0, count = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum, count) if (runParallel(w, h))
    for (int x = 1; x <= w; ++x) countBelow(plane[x], h, bound, &count, &sum);
    const long double global = count ? static_cast<long double>(sum) / static_cast<long double>(count) : 0.0L;

    TileCorrection correction;
    // Tile sums below 2^31 allow the moves in double precision, checked where they could differ.
    const bool small = static_cast<std::int64_t>(s) * s * 65535 < (std::int64_t{1} << 31);
    correction.values = [global, small](const std::uint32_t* n, const std::uint64_t* tileSum, int tiles,
                                        std::int32_t* move, std::int32_t* nearHalf) {
        if (small) gradientMoves(n, tileSum, tiles, static_cast<double>(global), move, nearHalf);
        for (int i = 0; i < tiles; ++i)
            if (n[i] && (!small || nearHalf[i])) move[i] = tileMove(global, n[i], tileSum[i]);
    };
    correction.selected = shiftColumn;
    correction.weighted = shiftedSample;
    // Tiles of 2 × 2 on two columns in one pass; tiles with a weight below 255 and those the
    // double precision cannot settle take the extended formula.
    correction.pair = [&](int x, std::int32_t* nearHalf) {
        const int pairs = h / 2;
        bool anyNear = false;
        int i = 0;
        while (i < pairs) {
            const int stop = gradientPairs(plane[x], plane[x + 1], mask[x], mask[x + 1], i, pairs, bound,
                                           static_cast<double>(global), nearHalf, &anyNear);
            for (int k = i; k < stop; ++k)
                if (anyNear && nearHalf[k]) gradientTile(plane, mask, x, 2 * k + 1, 2 * k + 2, bound, global);
            if (stop < pairs) gradientTile(plane, mask, x, 2 * stop + 1, 2 * stop + 2, bound, global);
            i = stop + 1;
            anyNear = false;
        }
        if (h % 2) gradientTile(plane, mask, x, h, h, bound, global);
    };
    runTiles(plane, mask, w, h, s, bound, progress, correction);
    progress.reset();
    return true;
}

// ---- Blooming ---------------------------------------------------------------------------------------------

namespace {

// p / 100 × h in this order, in extended precision: the least streak length a treated column
// has. p / 100 is not exact, so the product may lie a little off p·h / 100.
long double bloomingLength(int percent, int h) { return static_cast<long double>(percent) / 100.0L * h; }

} // namespace

std::int64_t bloomingStreakPixels(int percent, int h) { return roundHalfEven(bloomingLength(percent, h)); }

bool removeBlooming(ImagePlane& plane, const MaskPlane& mask, int w, int h, int percent, std::uint16_t minValue,
                    Progress& progress)
{
    if (!plane.covers(w, h) || !mask.covers(w, h)) return false;

    // 1. The longest streak of samples ≥ minValue in each column.
    std::vector<std::int32_t> streak(static_cast<std::size_t>(w) + 1, 0);
    LineShareProgress measured(progress, 1, w, w, w);
    forColumnBlocks(
        w, h,
        [&](int x) {
            const std::uint16_t* col = plane[x];
            std::int32_t run = 0, longest = 0;
            for (int y = 1; y <= h; ++y) {
                run = col[y] >= minValue ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            streak[static_cast<std::size_t>(x)] = longest;
        },
        [&](int done) { measured.columnsDone(done); });
    measured.finish();
    progress.reset();

    // 2. Treated columns left to right: a column reads its left neighbour as already filled.
    const long double need = bloomingLength(percent, h);
    for (int x = 2; x <= w - 1; ++x) {
        if (streak[static_cast<std::size_t>(x)] >= need) {
            std::uint16_t* col = plane[x];
            const std::uint16_t* left = plane[x - 1];
            const std::uint16_t* right = plane[x + 1];
            const std::uint8_t* m = mask[x];
            for (int y = 1; y <= h; ++y) {
                const std::uint16_t v = col[y];
                if (v <= minValue) continue;
                if (left[y] < minValue)
                    col[y] = blended(m[y], left[y], v);
                else if (right[y] < minValue)
                    col[y] = blended(m[y], right[y], v);
            }
        }
        progress.setFraction(x, w - 1);
    }
    progress.reset();
    return true;
}

} // namespace orv
