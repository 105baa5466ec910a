#include "pixelops/calibration.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

#include "core/blend.h"
#include "core/column_blocks.h"
#include "core/rounding.h"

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

bool columnSelected(const std::uint8_t* m, int h)
{
    unsigned all = 255;
    for (int y = 1; y <= h; ++y) all &= m[y];
    return all == 255;
}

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
#pragma omp parallel for schedule(static) if (parallel)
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

// Whether a sample of column b (neighbour columns a and c) in rows 2..h − 1 exceeds all eight
// neighbours of the plane as read by more than `lift` and lies below `below`; 0 ≤ lift ≤ 65535.
// Compiled for AVX2 too, chosen at run time; both give the same answer.
__attribute__((target_clones("avx2", "default"))) bool columnHasPeak(const std::uint16_t* a,
                                                                       const std::uint16_t* b,
                                                                       const std::uint16_t* c, int h,
                                                                       std::uint32_t lift, std::uint32_t below)
{
    unsigned any = 0;
    for (int y = 2; y < h; ++y) {
        std::uint32_t m = std::max(std::max(a[y - 1], a[y]), a[y + 1]);
        m = std::max<std::uint32_t>(m, std::max(std::max(c[y - 1], c[y]), c[y + 1]));
        m = std::max<std::uint32_t>(m, std::max(b[y - 1], b[y + 1]));
        const std::uint32_t v = b[y];
        any |= static_cast<unsigned>(v > m + lift) & static_cast<unsigned>(v < below);
    }
    return any != 0;
}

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
#pragma omp parallel for schedule(static) if (runParallel(w, h))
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
    const std::uint32_t lift = fast ? static_cast<std::uint32_t>(threshold) : 0;
    const std::uint32_t cap = static_cast<std::uint32_t>(std::min(below, 65536));
    std::vector<std::vector<std::int64_t>> found(static_cast<std::size_t>(std::max(1, omp_get_max_threads())));
#pragma omp parallel for schedule(static) if (runParallel(w, h))
    for (int x = 2; x < w; ++x) {
        if (fast && !columnHasPeak(plane[x - 1], plane[x], plane[x + 1], h, lift, cap)) continue;
        std::vector<std::int64_t>& mine = found[static_cast<std::size_t>(omp_get_thread_num())];
        for (int y = 2; y < h; ++y)
            if (qualifies(x, y)) mine.push_back(key(x, y));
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

// Remembers a tile's value for each sample count n and sum, for tiles of at most four samples,
// where the sum has few values and a tile's own arithmetic would cost more than its samples.
// Threads may fill an entry at the same time; they store the same value.
class TileValueMemo {
public:
    static constexpr std::int32_t kUnknown = std::numeric_limits<std::int32_t>::min();

    explicit TileValueMemo(int maxCount)
    {
        tables_.resize(static_cast<std::size_t>(maxCount) + 1);
        for (int n = 1; n <= maxCount; ++n)
            tables_[static_cast<std::size_t>(n)].assign(static_cast<std::size_t>(n) * 65535 + 1, kUnknown);
    }
    template <class Compute>
    std::int32_t get(std::uint32_t n, std::uint64_t sum, const Compute& compute)
    {
        std::atomic_ref<std::int32_t> slot(tables_[n][static_cast<std::size_t>(sum)]);
        std::int32_t value = slot.load(std::memory_order_relaxed);
        if (value == kUnknown) {
            value = compute(n, sum);
            slot.store(value, std::memory_order_relaxed);
        }
        return value;
    }

private:
    std::vector<std::vector<std::int32_t>> tables_;
};

struct TileScratch {
    std::vector<std::uint32_t> count;
    std::vector<std::uint64_t> sum;
    std::vector<std::int32_t> value;
};

// Runs a tile correction: for each tile, the count n and sum of its samples below `bound` give
// the tile's value tileValue(n, sum) (tiles with n = 0 are skipped); then each of those samples v
// of weight m becomes pixel(v, value, m). Tile columns run in parallel, each writing only its own
// columns. The gauge shows 0, then the tile rows' values as described in the header.
template <class TileValue, class Pixel>
void runTiles(ImagePlane& plane, const MaskPlane& mask, int w, int h, int s, std::uint32_t bound, Progress& progress,
              const TileValue& tileValue, const Pixel& pixel)
{
    const int nx = w / s, ny = h / s;
    // Tile columns holding at least one image column.
    const int tileColumns = nx + (w % s != 0 ? 1 : 0);
    const std::size_t tileRows = static_cast<std::size_t>(ny) + 1;
    std::optional<TileValueMemo> memo;
    if (s <= 2) memo.emplace(s * s);
    auto valueOf = [&](std::uint32_t n, std::uint64_t sum) {
        return memo ? memo->get(n, sum, tileValue) : tileValue(n, sum);
    };
    std::vector<TileScratch> scratch(static_cast<std::size_t>(std::max(1, omp_get_max_threads())));
    for (TileScratch& t : scratch) {
        t.count.resize(tileRows);
        t.sum.resize(tileRows);
        t.value.resize(tileRows);
    }

    progress.reset();
    LineShareProgress rows(progress, 0, ny, ny, tileColumns);
    forColumnBlocks(
        tileColumns, static_cast<std::int64_t>(s) * h,
        [&](int tileColumn) {
            TileScratch& t = scratch[static_cast<std::size_t>(omp_get_thread_num())];
            const int x0 = (tileColumn - 1) * s + 1, x1 = std::min(w, x0 + s - 1);
            std::fill(t.count.begin(), t.count.end(), 0u);
            std::fill(t.sum.begin(), t.sum.end(), 0u);
            bool selected = true;
            for (int x = x0; x <= x1; ++x) {
                const std::uint16_t* col = plane[x];
                for (std::size_t ty = 0; ty < tileRows; ++ty) {
                    const int ya = static_cast<int>(ty) * s + 1, yb = std::min(h, ya + s - 1);
                    std::uint32_t n = 0;
                    std::uint64_t sum = 0;
                    for (int y = ya; y <= yb; ++y) {
                        const std::uint32_t v = col[y];
                        const bool in = v < bound;
                        n += in;
                        sum += in ? v : 0;
                    }
                    t.count[ty] += n;
                    t.sum[ty] += sum;
                }
                selected = selected && columnSelected(mask[x], h);
            }
            for (std::size_t ty = 0; ty < tileRows; ++ty)
                if (t.count[ty]) t.value[ty] = valueOf(t.count[ty], t.sum[ty]);
            for (int x = x0; x <= x1; ++x) {
                std::uint16_t* col = plane[x];
                const std::uint8_t* m = mask[x];
                for (std::size_t ty = 0; ty < tileRows; ++ty) {
                    if (!t.count[ty]) continue;
                    const std::int32_t value = t.value[ty];
                    const int ya = static_cast<int>(ty) * s + 1, yb = std::min(h, ya + s - 1);
                    for (int y = ya; y <= yb; ++y) {
                        const std::uint16_t v = col[y];
                        if (v < bound) col[y] = pixel(v, value, selected ? std::uint8_t{255} : m[y]);
                    }
                }
            }
        },
        [&](int done) { rows.columnsDone(done); });
    rows.finish();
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
    const std::uint32_t bound = onlyBelow ? limit : 65536u;
    runTiles(
        plane, mask, w, h, s, bound, progress,
        [](std::uint32_t n, std::uint64_t sum) {
            return static_cast<std::int32_t>(roundHalfEven(static_cast<long double>(sum) / n));
        },
        [](std::uint16_t v, std::int32_t mean, std::uint8_t m) {
            return mean < v ? blended(m, v - mean, v) : zeroed(m, v);
        });
    return true;
}

bool removeGradient(ImagePlane& plane, const MaskPlane& mask, int w, int h, int s, double ceiling, Progress& progress)
{
    if (!plane.covers(w, h) || !mask.covers(w, h) || s < 1) return false;
    // Samples counted: v < min(ceiling, 65535), that is v < ⌈min(ceiling, 65535)⌉; NaN counts none.
    const double top = std::min(ceiling, 65535.0);
    const std::uint32_t bound = top > 0 ? static_cast<std::uint32_t>(std::ceil(top)) : 0u;

    std::uint64_t sum = 0, count = 0;
    // Whole sums and counts are exact in any order.
#pragma omp parallel for schedule(static) reduction(+ : sum, count) if (runParallel(w, h))
    for (int x = 1; x <= w; ++x) {
        const std::uint16_t* col = plane[x];
        std::uint64_t s1 = 0, n1 = 0;
        for (int y = 1; y <= h; ++y) {
            const std::uint32_t v = col[y];
            const bool in = v < bound;
            n1 += in;
            s1 += in ? v : 0;
        }
        sum += s1;
        count += n1;
    }
    const long double global = count ? static_cast<long double>(sum) / static_cast<long double>(count) : 0.0L;

    runTiles(
        plane, mask, w, h, s, bound, progress,
        [global](std::uint32_t n, std::uint64_t tileSum) {
            const long double mean = static_cast<long double>(tileSum) / n;
            return static_cast<std::int32_t>(roundHalfEven((global - mean) / n));
        },
        [](std::uint16_t v, std::int32_t d, std::uint8_t m) {
            return blended(m, std::clamp<std::int64_t>(static_cast<std::int64_t>(v) + d, 0, 65535), v);
        });
    progress.reset();
    return true;
}

// ---- Blooming ---------------------------------------------------------------------------------------------

std::int64_t bloomingStreakPixels(int percent, int h)
{
    return roundHalfEven(static_cast<long double>(percent) * h / 100.0L);
}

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
    const std::int64_t need = static_cast<std::int64_t>(percent) * h;  // streak·100 ≥ percent·h
    for (int x = 2; x <= w - 1; ++x) {
        if (static_cast<std::int64_t>(streak[static_cast<std::size_t>(x)]) * 100 >= need) {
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
