#include "pixelops/threshold.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/blend.h"
#include "core/column_blocks.h"
#include "core/rounding.h"

namespace orv {

namespace {

// ---- Luminance ----------------------------------------------------------------------------------------
//
// Each luminance is a weighted sum whose exact value is an integer over 1000 (or 100): 299R + 587G
// + 114B fits 32 bits. Its extended-precision evaluation is within 1e-13 of that exact value, while
// a value that is not exactly half-way lies at least 1/257000 away from the half, so both round
// alike. Only exact halves, which the integers show, are rounded from the extended-precision
// evaluation itself.

inline std::uint32_t weighted1000(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return 299u * r + 587u * g + 114u * b;
}

inline long double extendedLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return 0.299L * r + 0.587L * g + 0.114L * b;
}

// round(n / D): the integer quotient away from a half; at a half (n = D·q + D/2) the rounded value
// of literal(), the extended-precision evaluation.
template <std::uint32_t D, class Literal>
inline std::uint32_t roundedQuotient(std::uint32_t n, Literal literal)
{
    const std::uint32_t s = n + D / 2;
    const std::uint32_t q = s / D;
    if (s != q * D) return q;
    return static_cast<std::uint32_t>(roundHalfEven(literal()));
}

inline std::uint8_t binOfPixel(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return static_cast<std::uint8_t>(roundedQuotient<257000>(
        weighted1000(r, g, b), [&] { return extendedLuminance(r, g, b) / 257.0L; }));
}

inline std::uint16_t localLuminanceOf(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return static_cast<std::uint16_t>(
        roundedQuotient<1000>(weighted1000(r, g, b), [&] { return extendedLuminance(r, g, b); }));
}

// ---- Luminance of column runs ------------------------------------------------------------------------
//
// The same values for `count` consecutive samples of a column: the integer quotients in vector
// steps, with a flag per sample at an exact half, then the flagged samples from the extended-
// precision evaluation.

#define ORV_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))

ORV_VECTOR_CLONES bool binQuotients(const std::uint16_t* __restrict r, const std::uint16_t* __restrict g,
                                    const std::uint16_t* __restrict b, int count, std::uint32_t* __restrict sums,
                                    std::uint8_t* __restrict bins, std::uint8_t* __restrict halves)
{
    std::uint8_t any = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t n = weighted1000(r[i], g[i], b[i]);
        const std::uint32_t s = n + 128500u;
        const std::uint32_t q = s / 257000u;
        sums[i] = n;
        bins[i] = static_cast<std::uint8_t>(q);
        halves[i] = s == q * 257000u;
        any |= halves[i];
    }
    return any;
}

// Calls fix(i) for every flagged i < count, eight flags at a time.
template <class Fix>
void forFlagged(const std::uint8_t* halves, int count, Fix fix)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, halves + i, 8);
        if (word)
            for (int j = i; j < i + 8; ++j)
                if (halves[j]) fix(j);
    }
    for (; i < count; ++i)
        if (halves[i]) fix(i);
}

// The weighted sums n = 299R + 587G + 114B and the estimate bins of `count` samples from r, g, b.
void binsOfRun(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b, int count, std::uint32_t* sums,
               std::uint8_t* bins, std::uint8_t* halves)
{
    if (binQuotients(r, g, b, count, sums, bins, halves))
        forFlagged(halves, count, [&](int i) { bins[i] = binOfPixel(r[i], g[i], b[i]); });
}

// Counts of the 256 bins. Spread, they are kept in four sets that take turns, so that a run of
// samples in one bin does not wait on its own increments; that pays where many samples are counted
// between two takes.
class BinCounts {
public:
    explicit BinCounts(bool spread = true) : ways_(spread ? 4 : 1) {}

    void add(const std::uint8_t* bins, int count)
    {
        int i = 0;
        if (ways_ == 4)
            for (; i + 4 <= count; i += 4) {
                ++sets_[0][bins[i]];
                ++sets_[1][bins[i + 1]];
                ++sets_[2][bins[i + 2]];
                ++sets_[3][bins[i + 3]];
            }
        for (; i < count; ++i) ++sets_[0][bins[i]];
    }

    // Adds the counts to `histogram`; they start again from 0.
    void moveTo(ThresholdHistogram& histogram)
    {
        fold();
        for (int j = 0; j < 256; ++j) histogram[j] += sets_[0][j];
        sets_[0].fill(0);
    }

    // The non-empty bins in ascending order with their counts; the counts start again from 0.
    int takeNonEmpty(std::array<std::uint8_t, 256>& bins, std::array<std::uint32_t, 256>& nonEmpty)
    {
        fold();
        std::array<std::uint32_t, 256>& total = sets_[0];
        std::array<std::uint8_t, 256> occupied;  // 1 for a non-empty bin, found in vector steps
        for (int j = 0; j < 256; ++j) occupied[j] = total[j] != 0;
        int k = 0;
        for (int i = 0; i < 256; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, occupied.data() + i, 8);
            for (; word; word &= word - 1) {
                const int j = i + __builtin_ctzll(word) / 8;
                bins[k] = static_cast<std::uint8_t>(j);
                nonEmpty[k++] = total[j];
                total[j] = 0;
            }
        }
        return k;
    }

private:
    // Adds the other sets into the first.
    void fold()
    {
        if (ways_ == 1) return;
        for (int j = 0; j < 256; ++j) sets_[0][j] += sets_[1][j] + sets_[2][j] + sets_[3][j];
        for (int w = 1; w < ways_; ++w) sets_[w].fill(0);
    }

    int ways_;
    std::array<std::array<std::uint32_t, 256>, 4> sets_{};
};

// The local luminance round(n / 1000) reaches a limit L where n > 1000·L − 500; at the half
// n = 1000·L − 500 the extended-precision luminance decides. `halfLimits` holds 1000·L − 500 for
// each sample's row.
ORV_VECTOR_CLONES bool anyAtHalfLimit(const std::uint32_t* __restrict sums, int count,
                                      const std::int32_t* __restrict halfLimits)
{
    bool any = false;
    for (int i = 0; i < count; ++i) any |= static_cast<std::int32_t>(sums[i]) == halfLimits[i];
    return any;
}

ORV_VECTOR_CLONES void writeAboveHalfLimit(std::uint16_t* __restrict r, std::uint16_t* __restrict g,
                                           std::uint16_t* __restrict b, int count,
                                           const std::uint32_t* __restrict sums,
                                           const std::int32_t* __restrict halfLimits)
{
    for (int i = 0; i < count; ++i) {
        const std::uint16_t v = static_cast<std::int32_t>(sums[i]) > halfLimits[i] ? 65535 : 0;
        r[i] = v;
        g[i] = v;
        b[i] = v;
    }
}

// Samples whose local luminance reaches their row's limit become 65535 in all three planes, the
// others 0. `limits` holds L for each sample's row.
void blackWhiteOfRun(std::uint16_t* r, std::uint16_t* g, std::uint16_t* b, int count, const std::uint32_t* sums,
                     const std::uint16_t* limits, const std::int32_t* halfLimits)
{
    if (!anyAtHalfLimit(sums, count, halfLimits)) {
        writeAboveHalfLimit(r, g, b, count, sums, halfLimits);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::int32_t>(sums[i]);
        const bool white = n == halfLimits[i] ? localLuminanceOf(r[i], g[i], b[i]) >= limits[i] : n > halfLimits[i];
        r[i] = g[i] = b[i] = white ? 65535 : 0;
    }
}

// ---- Search -----------------------------------------------------------------------------------------

// Histograms of at most this many pixels use the logarithm tables.
constexpr std::uint64_t kTablePixels = 1u << 16;

// Hb + Hw or |Hb − Hw|.
template <class T>
inline T criterion(ThresholdMethod method, T hb, T hw)
{
    return method == ThresholdMethod::KSW ? hb + hw : (hb > hw ? hb - hw : hw - hb);
}

} // namespace

std::uint8_t estimateBin(std::uint16_t r, std::uint16_t g, std::uint16_t b) { return binOfPixel(r, g, b); }

std::uint16_t localLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b) { return localLuminanceOf(r, g, b); }

std::uint16_t thresholdLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return static_cast<std::uint16_t>(roundedQuotient<100>(30u * r + 59u * g + 11u * b,
                                                           [&] { return 0.3L * r + 0.59L * g + 0.11L * b; }));
}

ThresholdSearch::ThresholdSearch(std::uint64_t maxPixels)
{
    if (maxPixels > kTablePixels) return;
    const std::size_t n = static_cast<std::size_t>(maxPixels) + 1;
    log10_.resize(n);
    countLog10_.resize(n);
    inverse_.resize(n);
    for (std::size_t c = 1; c < n; ++c) {
        log10_[c] = std::log10(static_cast<double>(c));
        countLog10_[c] = static_cast<double>(c) * log10_[c];
        inverse_[c] = 1.0 / static_cast<double>(c);
    }
}

double ThresholdSearch::log10Of(std::uint64_t c) const
{
    return c < log10_.size() ? log10_[c] : std::log10(static_cast<double>(c));
}

double ThresholdSearch::countLog10Of(std::uint64_t c) const
{
    return c < countLog10_.size() ? countLog10_[c] : static_cast<double>(c) * std::log10(static_cast<double>(c));
}

double ThresholdSearch::inverseOf(std::uint64_t c) const
{
    return c < inverse_.size() ? inverse_[c] : 1.0 / static_cast<double>(c);
}

int ThresholdSearch::bin(const ThresholdHistogram& counts, ThresholdMethod method) const
{
    std::array<std::uint8_t, 256> bins{};
    std::array<std::uint64_t, 256> nonEmpty{};
    int k = 0;
    std::uint64_t pixels = 0;
    for (int i = 0; i < 256; ++i)
        if (counts[i] != 0) {
            bins[k] = static_cast<std::uint8_t>(i);
            nonEmpty[k++] = counts[i];
            pixels += counts[i];
        }
    return binOf(bins.data(), nonEmpty.data(), k, pixels, method);
}

template <class Count>
int ThresholdSearch::binOf(const std::uint8_t* bins, const Count* counts, int k, std::uint64_t pixels,
                           ThresholdMethod method) const
{
    if (k <= 0) return 0;
    // Candidate j stands for t = bins[j]; j = −1 for t = 0 when bin 0 is empty (nothing at or below t).
    const int first = bins[0] > 0 ? -1 : 0;
    const bool ksw = method == ThresholdMethod::KSW;

    // Screening by the closed form over counts. Σ c·log10 c above each candidate, summed from the top.
    std::array<double, 257> above;
    double sum = 0.0;
    for (int j = k - 1; j >= first; --j) {
        above[static_cast<std::size_t>(j + 1)] = sum;
        if (j >= 0) sum += countLog10Of(counts[j]);
    }
    std::array<double, 257> screened;
    std::uint64_t below = 0;
    double belowSum = 0.0;
    double best = ksw ? -HUGE_VAL : HUGE_VAL;
    for (int j = first; j < k; ++j) {
        if (j >= 0) {
            below += counts[j];
            belowSum += countLog10Of(counts[j]);
        }
        const std::uint64_t rest = pixels - below;
        const double hb = below ? log10Of(below) - belowSum * inverseOf(below) : 0.0;
        const double hw = rest ? log10Of(rest) - above[static_cast<std::size_t>(j + 1)] * inverseOf(rest) : 0.0;
        const double e = criterion(method, hb, hw);
        screened[static_cast<std::size_t>(j + 1)] = e;
        best = ksw ? std::max(best, e) : std::min(best, e);
    }
    const double margin = 1e-9 * (1.0 + std::fabs(best));
    std::array<int, 257> candidates;
    int n = 0;
    for (int j = first; j < k; ++j) {
        const double e = screened[static_cast<std::size_t>(j + 1)];
        if (ksw ? e >= best - margin : e <= best + margin) candidates[static_cast<std::size_t>(n++)] = j;
    }
    auto binAt = [&](int j) { return j < 0 ? 0 : int{bins[j]}; };
    if (n == 1) return binAt(candidates[0]);

    // The defining sums, for the candidates in order: probabilities, running sums, Hb and Hw.
    std::array<long double, 256> p, running;
    long double sumP = 0.0L;
    for (int j = 0; j < k; ++j) {
        p[static_cast<std::size_t>(j)] = static_cast<long double>(counts[j]) / static_cast<long double>(pixels);
        sumP += p[static_cast<std::size_t>(j)];
        running[static_cast<std::size_t>(j)] = sumP;
    }
    long double bestExact = ksw ? -1e20L : 1e20L;
    int t = 0;
    for (int c = 0; c < n; ++c) {
        const int j = candidates[static_cast<std::size_t>(c)];
        const long double pt = j >= 0 ? running[static_cast<std::size_t>(j)] : 0.0L;
        long double hb = 0.0L, hw = 0.0L;
        if (pt != 0.0L)  // with P[t] = 0 every r is 1 and adds nothing
            for (int i = 0; i <= j; ++i) {
                const long double r = p[static_cast<std::size_t>(i)] / pt;
                if (r > 0.0L) hb -= r * log10l(r);
            }
        if (pt < 1.0L)  // with P[t] ≥ 1 every s is 1 and adds nothing
            for (int i = j + 1; i < k; ++i) {
                const long double s = p[static_cast<std::size_t>(i)] / (1.0L - pt);
                if (s > 0.0L) hw -= s * log10l(s);
            }
        const long double e = criterion(method, hb, hw);
        if (ksw ? !(e <= bestExact) : e < bestExact) {
            bestExact = e;
            t = binAt(j);
        }
    }
    return t;
}

template int ThresholdSearch::binOf<std::uint32_t>(const std::uint8_t*, const std::uint32_t*, int, std::uint64_t,
                                                    ThresholdMethod) const;
template int ThresholdSearch::binOf<std::uint64_t>(const std::uint8_t*, const std::uint64_t*, int, std::uint64_t,
                                                    ThresholdMethod) const;

namespace {

bool covered(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue, int w, int h)
{
    return red.covers(w, h) && green.covers(w, h) && blue.covers(w, h);
}

} // namespace

std::optional<std::int32_t> estimateThreshold(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue,
                                              int w, int h, ThresholdMethod method, Progress& progress)
{
    if (!covered(red, green, blue, w, h)) return std::nullopt;
    ThresholdHistogram counts{};
    // Per-thread counts added in integers: the sum does not depend on the split.
#pragma omp parallel if (runParallel(w, h))
    {
        ThresholdHistogram local{};
        BinCounts columnCounts;
        std::int64_t pending = 0;  // samples in columnCounts, kept below 2^32
        auto flush = [&] {
            columnCounts.moveTo(local);
            pending = 0;
        };
        std::vector<std::uint32_t> sums(static_cast<std::size_t>(h));
        std::vector<std::uint8_t> bins(static_cast<std::size_t>(h)), halves(static_cast<std::size_t>(h));
#pragma omp for schedule(static)
        for (int x = 1; x <= w; ++x) {
            binsOfRun(red[x] + 1, green[x] + 1, blue[x] + 1, h, sums.data(), bins.data(), halves.data());
            if (pending + h >= (std::int64_t{1} << 32)) flush();
            columnCounts.add(bins.data(), h);
            pending += h;
        }
        flush();
#pragma omp critical
        for (int i = 0; i < 256; ++i) counts[i] += local[i];
    }
    progress.setPercent(0);
    for (int t = 0; t <= 255; ++t) progress.setFraction(t, 255);  // the running sums
    const int t = ThresholdSearch().bin(counts, method);
    for (int s = 0; s <= 255; ++s) progress.setFraction(s, 255);  // the search
    progress.reset();
    return t * 257;
}

bool applyThreshold(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w, int h,
                    std::int32_t c)
{
    if (!covered(red, green, blue, w, h) || !mask.covers(w, h)) return false;
    forColumnBlocks(
        w, h,
        [&](int x) {
            std::uint16_t *r = red[x], *g = green[x], *b = blue[x];
            const std::uint8_t* weights = mask[x];
            for (int y = 1; y <= h; ++y) {
                const std::uint8_t m = weights[y];
                if (m == 0) continue;
                const std::int32_t white = thresholdLuminance(r[y], g[y], b[y]) < c ? 0 : 65535;
                if (m == 255) {
                    r[y] = g[y] = b[y] = static_cast<std::uint16_t>(white);
                    continue;
                }
                for (std::uint16_t* v : {r + y, g + y, b + y})
                    *v = static_cast<std::uint16_t>(blendFrac(m, white, *v));
            }
        },
        [](int) {});
    return true;
}

namespace {

// Tiles are handled a chunk of tile rows at a time, about this many image rows, so that the
// luminance runs are long enough for vector steps.
constexpr int kChunkRows = 1024;
// 16-bit samples in a cache line.
constexpr int kSamplesPerLine = 32;

// Per thread: the weighted sums and bins of a chunk (one run per column), the limits of its rows,
// and the flags of one column run.
struct TileScratch {
    std::vector<std::uint32_t> sums;
    std::vector<std::uint8_t> bins;
    std::vector<std::uint16_t> limits;
    std::vector<std::int32_t> halfLimits;
    std::vector<std::uint8_t> halves;
    BinCounts counts;
    std::array<std::uint8_t, 256> binList{};
    std::array<std::uint32_t, 256> countList{};
};

// The tiles of columns x0..x1 (one tile column).
void thresholdTileColumn(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int x0, int x1, int h, int size,
                         ThresholdMethod method, const ThresholdSearch& search, TileScratch& scratch)
{
    const int columns = x1 - x0 + 1;
    const int tilesPerChunk = std::max(1, kChunkRows / size);
    const int chunkRows = tilesPerChunk * size;
    const std::size_t chunkSamples = static_cast<std::size_t>(columns) * static_cast<std::size_t>(std::min(chunkRows, h));
    scratch.sums.resize(chunkSamples);
    scratch.bins.resize(chunkSamples);
    for (int y0 = 1; y0 <= h; y0 += chunkRows) {
        const int rows = std::min(chunkRows, h - y0 + 1);
        if (scratch.halves.size() < static_cast<std::size_t>(rows)) {
            scratch.limits.resize(static_cast<std::size_t>(rows));
            scratch.halfLimits.resize(static_cast<std::size_t>(rows));
            scratch.halves.resize(static_cast<std::size_t>(rows));
        }
        auto run = [&](int x) { return static_cast<std::size_t>(x - x0) * static_cast<std::size_t>(rows); };
        auto binsOf = [&](int x) { return scratch.bins.data() + run(x); };
        for (int x = x0; x <= x1; ++x) {
            // The next column's run lies on other pages: fetch it while this one is worked.
            if (x < x1)
                for (const ImagePlane* p : {&red, &green, &blue})
                    for (int r = 0; r < rows; r += kSamplesPerLine) __builtin_prefetch((*p)[x + 1] + y0 + r);
            binsOfRun(red[x] + y0, green[x] + y0, blue[x] + y0, rows, scratch.sums.data() + run(x), binsOf(x),
                      scratch.halves.data());
        }
        // Each tile's T, as the limit of its rows.
        for (int top = 0; top < rows; top += size) {
            const int end = std::min(top + size, rows);
            for (int x = x0; x <= x1; ++x) scratch.counts.add(binsOf(x) + top, end - top);
            const int k = scratch.counts.takeNonEmpty(scratch.binList, scratch.countList);
            const auto pixels = static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(end - top);
            const auto limit =
                static_cast<std::uint16_t>(search.binOf(scratch.binList.data(), scratch.countList.data(), k, pixels, method) * 257);
            std::fill(scratch.limits.begin() + top, scratch.limits.begin() + end, limit);
            std::fill(scratch.halfLimits.begin() + top, scratch.halfLimits.begin() + end, 1000 * limit - 500);
        }
        for (int x = x0; x <= x1; ++x) {
            std::uint16_t *r = red[x] + y0, *g = green[x] + y0, *b = blue[x] + y0;
            blackWhiteOfRun(r, g, b, rows, scratch.sums.data() + run(x), scratch.limits.data(),
                            scratch.halfLimits.data());
        }
    }
}

} // namespace

bool applyLocalThreshold(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, ThresholdMethod method,
                         std::int32_t binSize, Progress& progress)
{
    if (binSize < 1 || !covered(red, green, blue, w, h)) return false;
    // Any size above both sides gives one tile and no others; beyond max(w, h) + 1 nothing changes.
    const int size = static_cast<int>(std::min<std::int64_t>(binSize, std::int64_t{std::max(w, h)} + 1));
    const int nx = w / size;
    progress.setPercent(0);
    const ThresholdSearch search(static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(size));
    // One unit of work is a tile column (tile column tx is unit tx + 1): its tiles read and write
    // only their own pixels. The last unit is empty when the size divides the width.
    std::vector<TileScratch> scratch(static_cast<std::size_t>(omp_get_max_threads()));
    for (TileScratch& t : scratch) t.counts = BinCounts(size >= 32);
    forColumnBlocks(
        nx + 1, static_cast<std::int64_t>(std::min(size, w)) * h,
        [&](int unit) {
            const int x0 = (unit - 1) * size + 1;
            if (x0 > w) return;
            thresholdTileColumn(red, green, blue, x0, std::min(x0 + size - 1, w), h, size, method, search,
                                scratch[static_cast<std::size_t>(omp_get_thread_num())]);
        },
        [&](int done) { progress.setFraction(done - 1, nx); });
    return true;
}

} // namespace orv
