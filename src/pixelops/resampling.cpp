#include "pixelops/resampling.h"

#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/column_blocks.h"
#include "core/large_pages.h"
#include "core/rounding.h"

namespace orv {

namespace {

// round(s / d), halves to even, d > 0.
inline std::uint64_t divideHalfEven(std::uint64_t s, std::uint64_t d)
{
    const std::uint64_t q = s / d;
    const std::uint64_t r = s - q * d;
    return q + (std::uint64_t(2 * r > d) | (std::uint64_t(2 * r == d) & q & 1u));
}

// round(s / 2) and round(s / 4), halves to even.
inline std::uint16_t halfOf(std::uint32_t s) { return static_cast<std::uint16_t>((s + ((s >> 1) & 1u)) >> 1); }
inline std::uint16_t quarterOf(std::uint32_t s) { return static_cast<std::uint16_t>((s + 1u + ((s >> 2) & 1u)) >> 2); }

// The planes of a list that do not share storage with an earlier one: a plane listed twice must be
// rewritten in place only once.
std::vector<ImagePlane*> distinctPlanes(PlaneList planes)
{
    std::vector<ImagePlane*> distinct;
    for (ImagePlane* p : planes) {
        if (!p) continue;
        bool seen = false;
        for (const ImagePlane* q : distinct) seen = seen || q == p || q->sharesWith(*p);
        if (!seen) distinct.push_back(p);
    }
    return distinct;
}

template <class List>
bool allCover(const List& planes, int w, int h)
{
    if (planes.empty()) return false;
    for (const ImagePlane* p : planes)
        if (!p || !p->covers(w, h)) return false;
    return true;
}

// New planes of (w + 1) × (h + 1) for results that fill columns 1..w, entries 0..h: column 0 (no
// sample) is cleared here, entry 0 of each other column by the loop that fills it, so that the
// memory of every column is first touched by the thread that fills it, on large pages where the
// kernel grants them.
std::vector<ImagePlane> resultPlanes(std::size_t count, int w, int h)
{
    std::vector<ImagePlane> planes(count);
    for (ImagePlane& p : planes) {
        p.allocateUninitialized(w + 1, h + 1);
        preferLargePages(p);
        std::fill_n(p[0], h + 1, std::uint16_t(0));
    }
    return planes;
}

// ---- Binning ----

// Rules whose block result depends only on one combination of all samples, so each block can be
// combined first across its n columns (a contiguous pass per row) and then along its n rows.
struct SumRule {
    using Row = std::uint64_t;
    using Total = std::uint64_t;  // n² · 65535 < 2^64 for every n an image allows
    static constexpr Row start = 0;
    static Row leaf(std::uint16_t v) { return v; }
    static Row join(Row a, Row b) { return a + b; }
    static Total add(Total t, Row r) { return t + r; }
};
struct SquareRule {
    using Row = std::uint64_t;  // n · 65535² < 2^64
    using Total = unsigned __int128;
    static constexpr Row start = 0;
    static Row leaf(std::uint16_t v) { return static_cast<Row>(v) * v; }
    static Row join(Row a, Row b) { return a + b; }
    static Total add(Total t, Row r) { return t + r; }
};
// The smallest (or largest) sample: starts at 65535 (or 0) and takes every smaller (larger) one.
template <bool Largest>
struct ExtremeRule {
    using Row = std::uint64_t;
    using Total = std::uint64_t;
    static constexpr Row start = Largest ? 0 : 65535;
    static Row leaf(std::uint16_t v) { return v; }
    static Row join(Row a, Row b) { return Largest ? std::max(a, b) : std::min(a, b); }
    static Total add(Total t, Row r) { return join(t, r); }
};

// Output column X of one plane by a separable rule, into `out` (rows 1..H′ as out[0..H′ − 1]):
// `rows` (n · H′ entries) first holds each row's combination across the block's n columns; every
// output sample then combines n consecutive entries.
template <class Rule, class Finish>
void binColumnSeparable(const ImagePlane& p, int X, int n, int outRows, typename Rule::Row* rows,
                        std::uint16_t* out, Finish finish)
{
    const int count = n * outRows;
    const int first = n * (X - 1) + 1;
    std::fill_n(rows, count, Rule::start);
    for (int k = 0; k < n; ++k) {
        const std::uint16_t* c = p[first + k] + 1;
        for (int r = 0; r < count; ++r) rows[r] = Rule::join(rows[r], Rule::leaf(c[r]));
    }
    for (int Y = 0; Y < outRows; ++Y) {
        const typename Rule::Row* block = rows + static_cast<std::ptrdiff_t>(n) * Y;
        typename Rule::Total total = block[0];
        for (int j = 1; j < n; ++j) total = Rule::add(total, block[j]);
        out[Y] = finish(total);
    }
}

// The mean of 2 × 2 blocks, output column X into `out`, which is neither of its sources.
void meanColumnTwo(const ImagePlane& p, int X, int outRows, std::uint16_t* __restrict out)
{
    const std::uint16_t* __restrict a = p[2 * X - 1] + 1;
    const std::uint16_t* __restrict b = p[2 * X] + 1;
    int Y = 0;
#if defined(__SSE2__)
    // Eight results from sixteen rows of both columns: each 32-bit lane holds one row pair, whose two
    // samples are its low and high halves; the four sums stay below 2^18.
    const __m128i low = _mm_set1_epi32(0xFFFF);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    auto load = [](const std::uint16_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); };
    auto pairs = [&](__m128i v) { return _mm_add_epi32(_mm_and_si128(v, low), _mm_srli_epi32(v, 16)); };
    // (s + 1 + ((s >> 2) & 1)) >> 2, less the bias that lets a signed pack keep 0..65535.
    auto quarter = [&](__m128i s) {
        const __m128i odd = _mm_and_si128(_mm_srli_epi32(s, 2), one);
        return _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(s, one), odd), 2), bias);
    };
    for (; Y + 8 <= outRows; Y += 8) {
        const __m128i first = _mm_add_epi32(pairs(load(a + 2 * Y)), pairs(load(b + 2 * Y)));
        const __m128i second = _mm_add_epi32(pairs(load(a + 2 * Y + 8)), pairs(load(b + 2 * Y + 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + Y),
                         _mm_xor_si128(_mm_packs_epi32(quarter(first), quarter(second)), flip));
    }
#endif
    for (; Y < outRows; ++Y) {
        const std::uint32_t s = std::uint32_t(a[2 * Y]) + a[2 * Y + 1] + b[2 * Y] + b[2 * Y + 1];
        out[Y] = quarterOf(s);
    }
}

// v¹⁰ by repeated squaring in extended precision.
inline long double tenthPower(std::uint16_t v)
{
    const long double v2 = static_cast<long double>(v) * v;
    const long double v4 = v2 * v2;
    const long double v8 = v4 * v4;
    return v8 * v2;
}

void rm10Column(const ImagePlane& p, int X, int n, int outRows, std::uint16_t* out)
{
    const int first = n * (X - 1) + 1;
    const long double count = static_cast<long double>(n) * n;
    for (int Y = 0; Y < outRows; ++Y) {
        long double sum = 1.0L;
        for (int k = 0; k < n; ++k) {
            const std::uint16_t* c = p[first + k] + 1 + static_cast<std::ptrdiff_t>(n) * Y;
            for (int j = 0; j < n; ++j) sum += tenthPower(c[j]);
        }
        out[Y] = roundToSample(std::pow(sum / count, 0.1L));
    }
}

void medianColumn(const ImagePlane& p, int X, int n, int outRows, std::uint16_t* samples, std::uint16_t* out)
{
    const int first = n * (X - 1) + 1;
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    const std::size_t rank = (count + 1) / 2 - 1;
    for (int Y = 0; Y < outRows; ++Y) {
        std::uint16_t* s = samples;
        for (int k = 0; k < n; ++k, s += n)
            std::copy_n(p[first + k] + 1 + static_cast<std::ptrdiff_t>(n) * Y, n, s);
        std::nth_element(samples, samples + rank, samples + count);
        out[Y] = samples[rank];
    }
}

} // namespace

bool binPlanes(PlaneList planes, int w, int h, int n, BinMethod method, std::uint64_t rmsStart, Progress& progress)
{
    if (n < 2 || w < n || h < n) return false;
    const std::vector<ImagePlane*> list = distinctPlanes(planes);
    if (!allCover(list, w, h)) return false;
    const int outColumns = w / n;
    const int outRows = h / n;
    const std::int64_t samplesPerColumn = static_cast<std::int64_t>(n) * h * static_cast<std::int64_t>(list.size());
    const int threads = runParallel(outColumns, samplesPerColumn) ? omp_get_max_threads() : 1;
    const std::uint64_t blockSize = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n);

    // The result of output column X belongs at column X, which output column ⌈X / n⌉ reads. Columns
    // from `direct` on read only source columns beyond every output column, so their results go
    // straight to their place once the columns before them were read; those before go to `early`
    // first. Every column is then computed by one iteration reading samples nothing has changed, so
    // the result does not depend on the number of threads. All working space exists before the first
    // sample changes.
    const int direct = std::min(outColumns + 1, (outColumns - 1) / n + 2);
    std::vector<ImagePlane> early(list.size());
    for (ImagePlane& e : early) e.allocateUninitialized(direct, outRows);
    const bool separable = method != BinMethod::Rm10 && method != BinMethod::Median;
    std::vector<std::vector<std::uint64_t>> rowSpace(separable ? threads : 0);
    for (auto& r : rowSpace) r.resize(static_cast<std::size_t>(n) * outRows);
    std::vector<std::vector<std::uint16_t>> medianSpace(method == BinMethod::Median ? threads : 0);
    for (auto& m : medianSpace) m.resize(blockSize);

    const long double rmsCount = static_cast<long double>(blockSize);
    auto binColumn = [&](const ImagePlane& p, int X, std::uint16_t* out) {
        const std::size_t thread = static_cast<std::size_t>(omp_get_thread_num());
        switch (method) {
        case BinMethod::Mean:
            if (n == 2)
                meanColumnTwo(p, X, outRows, out);
            else
                binColumnSeparable<SumRule>(p, X, n, outRows, rowSpace[thread].data(), out, [&](std::uint64_t s) {
                    return static_cast<std::uint16_t>(divideHalfEven(s, blockSize));
                });
            break;
        case BinMethod::Rms:
            binColumnSeparable<SquareRule>(p, X, n, outRows, rowSpace[thread].data(), out, [&](unsigned __int128 s) {
                const long double total = static_cast<long double>(rmsStart) + static_cast<long double>(s);
                return roundToSample(std::sqrt(total / rmsCount));
            });
            break;
        case BinMethod::Min:
            binColumnSeparable<ExtremeRule<false>>(p, X, n, outRows, rowSpace[thread].data(), out,
                                        [](std::uint64_t v) { return static_cast<std::uint16_t>(v); });
            break;
        case BinMethod::Max:
            binColumnSeparable<ExtremeRule<true>>(p, X, n, outRows, rowSpace[thread].data(), out,
                                        [](std::uint64_t v) { return static_cast<std::uint16_t>(v); });
            break;
        case BinMethod::Rm10: rm10Column(p, X, n, outRows, out); break;
        case BinMethod::Median: medianColumn(p, X, n, outRows, medianSpace[thread].data(), out); break;
        }
    };
    LineShareProgress lines(progress, 0, outRows - 1, outRows, outColumns);
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        direct - 1, samplesPerColumn,
        [&](int X) {
            for (std::size_t p = 0; p < list.size(); ++p) binColumn(*list[p], X, early[p][X]);
        },
        [&](int done) { lines.columnsDone(done); });
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        outColumns - direct + 1, samplesPerColumn,
        [&](int i) {
            const int X = direct - 1 + i;
            for (ImagePlane* p : list) binColumn(*p, X, (*p)[X] + 1);
        },
        [&](int done) { lines.columnsDone(direct - 1 + done); });
    const std::size_t columnBytes = static_cast<std::size_t>(outRows) * sizeof(std::uint16_t);
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        direct - 1, static_cast<std::int64_t>(outRows) * static_cast<std::int64_t>(list.size()),
        [&](int X) {
            for (std::size_t p = 0; p < list.size(); ++p) std::memcpy((*list[p])[X] + 1, early[p][X], columnBytes);
        },
        [](int) {});
    progress.reset();
    return true;
}

// ---- Cropping ----

CropBox clampCropBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int w, int h)
{
    const std::int64_t W = std::max(w, 0), H = std::max(h, 0);
    x1 = std::clamp<std::int64_t>(x1, 0, W);
    x2 = std::clamp<std::int64_t>(x2, 0, W);
    y1 = std::clamp<std::int64_t>(y1, 0, H);
    y2 = std::clamp<std::int64_t>(y2, 0, H);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return {static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1), static_cast<std::int32_t>(x2),
            static_cast<std::int32_t>(y2)};
}

bool cropPlanes(PlaneList planes, int w, int h, CropBox box)
{
    if (box != clampCropBox(box.x1, box.y1, box.x2, box.y2, w, h) || box.width() < 1 || box.height() < 1)
        return false;
    const std::vector<ImagePlane*> list = distinctPlanes(planes);
    if (!allCover(list, w, h)) return false;
    const int newW = box.width(), newH = box.height();
    const std::ptrdiff_t rowShift = h - box.y2;
    const std::size_t bytes = static_cast<std::size_t>(newH) * sizeof(std::uint16_t);
    auto move = [&](int j) {
        for (ImagePlane* p : list) {
            std::uint16_t* to = (*p)[j] + 1;
            const std::uint16_t* from = (*p)[box.x1 + j] + 1 + rowShift;
            if (to != from) std::memmove(to, from, bytes);
        }
    };
    // Column j takes column x1 + j ≥ j. In increasing j no column is written before it was read; nor
    // within a block of x1 columns (all of them when x1 = 0, each column then moving within itself),
    // whose columns therefore may move in parallel, the blocks one after the other.
    const int block = box.x1 == 0 ? newW : box.x1;
    const std::int64_t blockSamples = static_cast<std::int64_t>(block) * newH * static_cast<std::int64_t>(list.size());
    if (!runParallel(block, blockSamples / block) || blockSamples < kParallelMinSamples) {
        for (int j = 1; j <= newW; ++j) move(j);
        return true;
    }
    for (int first = 1; first <= newW; first += block) {
        const int end = std::min(newW + 1, first + block);
#pragma omp parallel for schedule(dynamic, parallelRun(end - first))
        for (int j = first; j < end; ++j) move(j);
    }
    return true;
}

std::optional<CropBox> selectionBoundingBox(const MaskPlane& mask, int w, int h)
{
    const int columns = std::min(w, mask.columns() - 1);
    const int rows = std::min(h, mask.rows() - 1);
    int xmin = INT_MAX, xmax = 0, ymin = INT_MAX, ymax = 0;
    for (int x = 1; x <= columns; ++x) {
        const std::uint8_t* c = mask[x];
        int first = 1;
        while (first <= rows && c[first] == 0) ++first;
        if (first > rows) continue;
        int last = rows;
        while (c[last] == 0) --last;
        xmin = std::min(xmin, x);
        xmax = x;
        ymin = std::min(ymin, first);
        ymax = std::max(ymax, last);
    }
    if (xmax == 0) return std::nullopt;
    return CropBox{xmin - 1, h - ymax, xmax, h - ymin + 1};
}

// ---- Resampling and expansion ----

namespace {

// Source positions round(step·i) for i = 1..count, step = extent / count held as a double, the
// product in extended precision, clamped into 1..extent. Entry 0 is unused.
std::vector<int> sourcePositions(int extent, int count)
{
    const double step = static_cast<double>(extent) / static_cast<double>(count);
    std::vector<int> positions(static_cast<std::size_t>(count) + 1, 1);
    for (int i = 1; i <= count; ++i)
        positions[static_cast<std::size_t>(i)] = static_cast<int>(
            std::clamp<std::int64_t>(roundHalfEven(static_cast<long double>(step) * i), 1, extent));
    return positions;
}

// values[Y] = round((4k·c[Y] + (10 − k)·(left[Y] + right[Y] + c[Y − 1] + c[Y + 1])) / 40) for
// Y = 2..h − 1: the "Mean" value at every inner row of one source column, computed for whole columns
// so that it runs on vectors (with the wider ones where the processor has them); the output rows then
// pick theirs. In single precision every term and sum is an integer below 2^24, so the numerator is
// exact; its quotient by 40 is correctly rounded, and since it is either a half exactly or at least
// 1/40 from one, rounding it to the nearest integer, halves to even, gives the exact result.
__attribute__((target_clones("avx2", "default"))) void resampledColumn(
    const std::uint16_t* __restrict c, const std::uint16_t* __restrict left, const std::uint16_t* __restrict right,
    int h, float centreWeight, float neighbourWeight, std::uint16_t* __restrict values)
{
    for (int Y = 2; Y <= h - 1; ++Y) {
        const float around = (float(left[Y]) + float(right[Y])) + (float(c[Y - 1]) + float(c[Y + 1]));
        const float numerator = centreWeight * float(c[Y]) + neighbourWeight * around;
        values[Y] = static_cast<std::uint16_t>(static_cast<int>(std::nearbyintf(numerator / 40.0f)));
    }
}

} // namespace

std::vector<ImagePlane> resizeMean(ConstPlaneList sources, int w, int h, int newW, int newH, int sharpness,
                                   Progress& progress)
{
    if (newW < 1 || newH < 1 || !allCover(sources, w, h)) return {};
    const int k = std::clamp(sharpness, 0, 10);
    const float centreWeight = static_cast<float>(4 * k), neighbourWeight = static_cast<float>(10 - k);
    const std::vector<int> xs = sourcePositions(w, newW);
    const std::vector<int> ys = sourcePositions(h, newH);
    // Output rows firstInner..endInner − 1 read source rows 2..h − 1 (positions never decrease).
    int firstInner = 1;
    while (firstInner <= newH && ys[static_cast<std::size_t>(firstInner)] < 2) ++firstInner;
    int endInner = firstInner;
    while (endInner <= newH && ys[static_cast<std::size_t>(endInner)] <= h - 1) ++endInner;

    std::vector<ImagePlane> result = resultPlanes(sources.size(), newW, newH);
    const std::size_t planes = sources.size();
    const std::int64_t perColumn = static_cast<std::int64_t>(std::max(newH, h)) * static_cast<std::int64_t>(planes);
    // Each thread keeps the inner values of the source column it used last, one column of every plane:
    // enlarging reads the same source column for several output columns.
    struct alignas(64) ThreadColumns {
        std::vector<std::uint16_t> values;
        int column = 0;
    };
    const int threads = runParallel(newW, perColumn) ? omp_get_max_threads() : 1;
    const std::size_t columnLength = static_cast<std::size_t>(h) + 1;
    std::vector<ThreadColumns> space(static_cast<std::size_t>(threads));
    for (ThreadColumns& t : space) t.values.resize(planes * columnLength);

    const int* Ys = ys.data();
    LineShareProgress lines(progress, 1, newW, newW, newW);
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        newW, perColumn,
        [&](int i) {
            const int X = xs[static_cast<std::size_t>(i)];
            ThreadColumns& mine = space[static_cast<std::size_t>(omp_get_thread_num())];
            const bool inner = X >= 2 && X <= w - 1;
            if (inner && mine.column != X) {
                for (std::size_t p = 0; p < planes; ++p) {
                    const ImagePlane& src = *sources[p];
                    resampledColumn(src[X], src[X - 1], src[X + 1], h, centreWeight, neighbourWeight,
                                    mine.values.data() + p * columnLength);
                }
                mine.column = X;
            }
            for (std::size_t p = 0; p < planes; ++p) {
                const std::uint16_t* c = (*sources[p])[X];
                const std::uint16_t* values = mine.values.data() + p * columnLength;
                std::uint16_t* out = result[p][i];
                out[0] = 0;
                if (!inner) {
                    for (int j = 1; j <= newH; ++j) out[j] = c[Ys[j]];
                    continue;
                }
                for (int j = 1; j < firstInner; ++j) out[j] = c[Ys[j]];
                for (int j = firstInner; j < endInner; ++j) out[j] = values[Ys[j]];
                for (int j = endInner; j <= newH; ++j) out[j] = c[Ys[j]];
            }
        },
        [&](int done) { lines.columnsDone(done); });
    progress.reset();
    return result;
}

std::vector<ImagePlane> expandLinear(ConstPlaneList sources, int w, int h, Progress& progress)
{
    const WideSize size = linearExpansionSize(w, h);
    if (!allCover(sources, w, h) || size.width > INT_MAX || size.height > INT_MAX) return {};
    const int newW = static_cast<int>(size.width), newH = static_cast<int>(size.height);
    std::vector<ImagePlane> result = resultPlanes(sources.size(), newW, newH);
    LineShareProgress lines(progress, 1, newH, newH, w);
    // Source column x gives new columns 2x − 1 and 2x: each new column is written by one iteration.
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        w, 2 * static_cast<std::int64_t>(newH) * static_cast<std::int64_t>(sources.size()),
        [&](int x) {
            for (std::size_t p = 0; p < sources.size(); ++p) {
                const std::uint16_t* a = (*sources[p])[x];
                std::uint16_t* on = result[p][2 * x - 1];
                on[0] = 0;
                for (int y = 1; y < h; ++y) {
                    on[2 * y - 1] = a[y];
                    on[2 * y] = halfOf(std::uint32_t(a[y]) + a[y + 1]);
                }
                on[2 * h - 1] = a[h];
                if (x == w) continue;
                const std::uint16_t* b = (*sources[p])[x + 1];
                std::uint16_t* between = result[p][2 * x];
                between[0] = 0;
                for (int y = 1; y < h; ++y) {
                    const std::uint32_t row = std::uint32_t(a[y]) + b[y];
                    between[2 * y - 1] = halfOf(row);
                    between[2 * y] = quarterOf(row + a[y + 1] + b[y + 1]);
                }
                between[2 * h - 1] = halfOf(std::uint32_t(a[h]) + b[h]);
            }
        },
        [&](int done) { lines.columnsDone(done); });
    progress.reset();
    return result;
}

std::vector<ImagePlane> expandDuplicate(ConstPlaneList sources, int w, int h, int n, Progress& progress)
{
    const WideSize size = duplicateExpansionSize(w, h, n);
    if (n < 1 || !allCover(sources, w, h) || size.width > INT_MAX || size.height > INT_MAX) return {};
    const int newW = static_cast<int>(size.width), newH = static_cast<int>(size.height);
    std::vector<ImagePlane> result = resultPlanes(sources.size(), newW, newH);
    LineShareProgress lines(progress, 1, h, h, w);
    const std::size_t columnBytes = static_cast<std::size_t>(newH + 1) * sizeof(std::uint16_t);
    // Source column x gives new columns n(x − 1) + 1..nx: the first is filled, the others copy it.
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        w, static_cast<std::int64_t>(n) * newH * static_cast<std::int64_t>(sources.size()),
        [&](int x) {
            for (std::size_t p = 0; p < sources.size(); ++p) {
                const std::uint16_t* a = (*sources[p])[x];
                const int firstColumn = n * (x - 1) + 1;
                std::uint16_t* out = result[p][firstColumn];
                out[0] = 0;
                if (n == 1) {
                    std::memcpy(out + 1, a + 1, static_cast<std::size_t>(h) * sizeof(std::uint16_t));
                    continue;
                }
                for (int y = 1; y <= h; ++y) std::fill_n(out + static_cast<std::ptrdiff_t>(n) * (y - 1) + 1, n, a[y]);
                for (int c = 1; c < n; ++c) std::memcpy(result[p][firstColumn + c], out, columnBytes);
            }
        },
        [&](int done) { lines.columnsDone(done); });
    progress.reset();
    return result;
}

// ---- Sizes ----

WideSize linearExpansionSize(std::int64_t w, std::int64_t h) { return {2 * w - 1, 2 * h - 1}; }

WideSize duplicateExpansionSize(std::int64_t w, std::int64_t h, std::int64_t n) { return {n * w, n * h}; }

std::int64_t shrinkFactor(std::int64_t w, std::int64_t h, std::int64_t newW, std::int64_t newH)
{
    if (newW < 1 || newH < 1) return 0;
    return std::min(w / newW, h / newH);
}

CropBox centredCrop(std::int32_t w, std::int32_t h, std::int32_t newW, std::int32_t newH)
{
    const std::int32_t dx = (w - newW) / 2, dy = (h - newH) / 2;
    return {dx + (w - newW) % 2, dy + (h - newH) % 2, w - dx, h - dy};
}

namespace {
std::int64_t toSize(long double v)
{
    if (!(v >= 0.0L)) return 0;
    if (v >= static_cast<long double>(INT32_MAX)) return INT32_MAX;
    return roundHalfEven(v);
}
} // namespace

std::int64_t widthForHeight(std::int64_t height, double ratio)
{
    return toSize(static_cast<long double>(height) * static_cast<long double>(ratio));
}

std::int64_t heightForWidth(std::int64_t width, double ratio)
{
    if (!(ratio > 0)) return 0;
    return toSize(static_cast<long double>(width) / static_cast<long double>(ratio));
}

// ---- Print calculator ----

const std::array<PrintFormat, 10>& printFormats()
{
    static const std::array<PrintFormat, 10> formats{{
        {"9 x 13 cm", 9, 13},
        {"10 x 13.6 cm", 10, 13.6},
        {"10 x 15 cm", 10, 15},
        {"10 x 25 cm", 10, 25},
        {"13 x 18 cm", 13, 18},
        {"15 x 21 cm", 15, 21},
        {"21 x 25 cm", 21, 25},
        {"21 x 30 cm", 21, 30},
        {"25 x 30 cm", 25, 30},
        {"25 x 38 cm", 25, 38},
    }};
    return formats;
}

std::int64_t printPixels(double centimetres, int ppi)
{
    return roundHalfEven(static_cast<long double>(centimetres) / 2.54L * ppi);
}

} // namespace orv
