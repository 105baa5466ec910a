#include "pixelops/tone.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "core/blend.h"
#include "core/column_blocks.h"
#include "core/rounding.h"

namespace orv {

namespace {

constexpr int kValues = 65536;
// A partial weight gets a result table of its own when it occurs in at least this many samples:
// building the table costs one blend per sample value, a lookup is far cheaper than a blend.
constexpr std::uint64_t kWeightTableWorth = 2 * kValues;
// A result table of whole numbers up to this bound is blended in integer arithmetic (see
// blendWhole); a larger or fractional result takes the extended-precision blend.
constexpr long double kWholeLimit = 4294967295.0L;

// round(x) halves to even as a long double; through the inline integer conversion where x fits,
// which is much faster than the library's nearbyintl.
inline long double roundWhole(long double x)
{
    if (x > -0x1p62L && x < 0x1p62L) return static_cast<long double>(roundHalfEven(x));
    return roundHalfEvenValue(x);
}

bool inputsFit(const TonePlanes& planes, const MaskPlane& mask, int w, int h)
{
    if (planes.count < 1 || planes.count > 3) return false;
    for (int i = 0; i < planes.count; ++i) {
        const ImagePlane* p = planes.planes[static_cast<std::size_t>(i)];
        if (!p || !p->covers(w, h)) return false;
    }
    return mask.covers(w, h);
}

// ---- Progress ------------------------------------------------------------------------------------

// The progress of the outer loop an operation is defined with (see LineShareProgress); it shows 0
// before the first line and again at the end.
class LineProgress {
public:
    LineProgress(Progress& progress, ToneProgress kind, int w, int h)
        : progress_(progress), lines_(kind == ToneProgress::Columns ? w : (kind == ToneProgress::Rows ? h : 0)),
          share_(progress, 1, lines_, lines_, w)
    {
    }
    void start()
    {
        if (lines_ > 0) progress_.reset();
    }
    void columnsDone(int done) { share_.columnsDone(done); }
    void finish()
    {
        if (lines_ <= 0) return;
        share_.finish();
        progress_.reset();
    }

private:
    Progress& progress_;
    int lines_;
    LineShareProgress share_;
};

// ---- The mask ------------------------------------------------------------------------------------

enum class ColumnKind : std::uint8_t { Unselected, Selected, Mixed };

// How the selection covers each column, and how often each weight occurs in the mixed columns.
struct MaskLayout {
    std::vector<ColumnKind> kind;            // index 1..w
    std::array<std::uint64_t, 256> mixed{};  // weight counts of the mixed columns
    bool anyPartial = false;                 // a weight 1..254 occurs
    bool anySelected = false;                // a weight above 0 occurs
};

ColumnKind classifyColumn(const std::uint8_t* m, int h)
{
    unsigned all = 255, any = 0;
    for (int y = 1; y <= h; ++y) {
        all &= m[y];
        any |= m[y];
    }
    return all == 255 ? ColumnKind::Selected : (any == 0 ? ColumnKind::Unselected : ColumnKind::Mixed);
}

// Chunks of columns for work that keeps partial results per chunk: `perThread` chunks per thread,
// handed out one at a time, so that a thread slowed down by other work on the machine holds up
// the others by one chunk at most.
int chunkCount(int w, int perThread = 4) { return std::max(1, std::min(w, perThread * omp_get_max_threads())); }
int chunkStart(int w, int chunks, int c) { return 1 + static_cast<int>(static_cast<std::int64_t>(w) * c / chunks); }

MaskLayout analyseMask(const MaskPlane& mask, int w, int h)
{
    MaskLayout layout;
    layout.kind.assign(static_cast<std::size_t>(w) + 1, ColumnKind::Unselected);
    const int chunks = chunkCount(w);
    std::vector<std::array<std::uint64_t, 256>> counts(static_cast<std::size_t>(chunks));
    const bool parallel = runParallel(w, h);
    // Each chunk of columns writes its own kinds and its own counts; the counts are merged below.
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (int c = 0; c < chunks; ++c) {
        std::array<std::uint64_t, 256>& n = counts[static_cast<std::size_t>(c)];
        n.fill(0);
        for (int x = chunkStart(w, chunks, c); x < chunkStart(w, chunks, c + 1); ++x) {
            const std::uint8_t* m = mask[x];
            const ColumnKind kind = classifyColumn(m, h);
            layout.kind[static_cast<std::size_t>(x)] = kind;
            if (kind == ColumnKind::Mixed)
                for (int y = 1; y <= h; ++y) ++n[m[y]];
        }
    }
    for (const auto& n : counts)
        for (int m = 0; m < 256; ++m) layout.mixed[static_cast<std::size_t>(m)] += n[static_cast<std::size_t>(m)];
    for (int m = 1; m < 255; ++m)
        if (layout.mixed[static_cast<std::size_t>(m)]) layout.anyPartial = true;
    for (int x = 1; x <= w && !layout.anySelected; ++x)
        if (layout.kind[static_cast<std::size_t>(x)] != ColumnKind::Unselected) layout.anySelected = true;
    return layout;
}

// ---- Sample maps ---------------------------------------------------------------------------------

// The result f of an operation for every sample value, and its stored value at weight 255.
struct SampleMap {
    std::vector<long double> f = std::vector<long double>(kValues);
    std::vector<std::uint16_t> full = std::vector<std::uint16_t>(kValues);
    // f as integers when every f is a whole number in 0..kWholeLimit, else empty.
    std::vector<std::uint32_t> whole;
    // Every whole f is at most 65535.
    bool wholeSamples = false;

    // Fills f from fn(v).
    template <class Fn>
    static SampleMap build(Fn&& fn)
    {
        SampleMap map;
        // Every entry is computed on its own from v alone, so the table is the same on any
        // number of threads; the gamma power makes a serial build cost as much as the pass.
#pragma omp parallel for schedule(dynamic, parallelRun(kValues))
        for (int v = 0; v < kValues; ++v) map.f[static_cast<std::size_t>(v)] = fn(v);
        map.finish();
        return map;
    }
    static SampleMap fromTable(std::vector<long double> f)
    {
        SampleMap map;
        map.f = std::move(f);
        map.finish();
        return map;
    }

private:
    // Weight 255 stores round(f) clamped: m·k is exactly 1 there and (255 − m)·k exactly 0.
    void finish()
    {
        bool isWhole = true;
        for (int v = 0; v < kValues; ++v) {
            const long double fv = f[static_cast<std::size_t>(v)];
            full[static_cast<std::size_t>(v)] = roundToSample(fv);
            if (!(fv >= 0.0L && fv <= kWholeLimit && static_cast<long double>(static_cast<std::uint64_t>(fv)) == fv))
                isWhole = false;
        }
        if (!isWhole) return;
        whole.resize(kValues);
        wholeSamples = true;
        for (int v = 0; v < kValues; ++v) {
            whole[static_cast<std::size_t>(v)] = static_cast<std::uint32_t>(f[static_cast<std::size_t>(v)]);
            if (whole[static_cast<std::size_t>(v)] > 65535) wholeSamples = false;
        }
    }
};

// The blend of a whole result f at weight m in integer arithmetic. The blended value is
// N / 255 with N = m·f + (255 − m)·v; as 255 is odd its fraction j / 255 is never one half but
// at least 1/510 away from it, while the extended-precision evaluation of m·k·f + (255 − m)·k·v
// errs by less than 1e-9 for f below 2^32. Both therefore round to the same integer,
// floor((N + 127) / 255), which is then clamped.
inline std::uint16_t blendWhole(std::uint32_t m, std::uint32_t f, std::uint32_t v)
{
    const std::uint64_t n = static_cast<std::uint64_t>(m) * f + static_cast<std::uint64_t>(255 - m) * v;
    const std::uint64_t q = (n + 127) / 255;
    return static_cast<std::uint16_t>(q > 65535 ? 65535 : q);
}

// The stored value of sample v at weight m: round(m·k·f + (255 − m)·k·v), clamped.
inline std::uint16_t blendSample(const blend_detail::Weights& k, std::uint8_t m, long double f, std::uint16_t v)
{
    return roundToSample(k.a[m] * f + k.b[m] * static_cast<long double>(v));
}

// Result tables per weight: weight 255 uses the map's own table, frequent partial weights get one
// built here, the others (null) are blended per sample.
struct WeightTables {
    std::array<const std::uint16_t*, 256> table{};
    std::vector<std::uint16_t> storage;
};

WeightTables buildWeightTables(const SampleMap& map, const MaskLayout& layout, int planeCount)
{
    WeightTables t;
    t.table[255] = map.full.data();
    if (!map.whole.empty()) return t;  // whole results blend in integers, faster than a table
    std::vector<int> weights;
    for (int m = 1; m < 255; ++m)
        if (layout.mixed[static_cast<std::size_t>(m)] * static_cast<std::uint64_t>(planeCount) >= kWeightTableWorth)
            weights.push_back(m);
    if (weights.empty()) return t;
    t.storage.resize(weights.size() * kValues);
    const auto& k = blend_detail::kWeights();
    const std::int64_t n = static_cast<std::int64_t>(weights.size()) * kValues;
#pragma omp parallel for schedule(dynamic, parallelRun(n)) if (weights.size() > 1)
    for (std::int64_t i = 0; i < n; ++i) {
        const auto m = static_cast<std::uint8_t>(weights[static_cast<std::size_t>(i / kValues)]);
        const auto v = static_cast<std::uint16_t>(i % kValues);
        t.storage[static_cast<std::size_t>(i)] = blendSample(k, m, map.f[v], v);
    }
    for (std::size_t i = 0; i < weights.size(); ++i)
        t.table[static_cast<std::size_t>(weights[i])] = t.storage.data() + i * kValues;
    return t;
}

// Applies a map to one column of one plane.
void applyColumn(std::uint16_t* col, const std::uint8_t* m, ColumnKind kind, int h, const SampleMap& map,
                 const WeightTables& tables, const blend_detail::Weights& k)
{
    switch (kind) {
    case ColumnKind::Unselected:
        return;
    case ColumnKind::Selected: {
        const std::uint16_t* full = map.full.data();
        for (int y = 1; y <= h; ++y) col[y] = full[col[y]];
        return;
    }
    case ColumnKind::Mixed:
        if (map.wholeSamples) {
            const std::uint32_t* f = map.whole.data();
            for (int y = 1; y <= h; ++y) col[y] = blendKWhole(m[y], f[col[y]], col[y]);
            return;
        }
        if (!map.whole.empty()) {
            const std::uint32_t* f = map.whole.data();
            for (int y = 1; y <= h; ++y) col[y] = blendWhole(m[y], f[col[y]], col[y]);
            return;
        }
        for (int y = 1; y <= h; ++y) {
            const std::uint8_t w = m[y];
            if (w == 0) continue;
            const std::uint16_t v = col[y];
            if (const std::uint16_t* t = tables.table[w])
                col[y] = t[v];
            else
                col[y] = blendSample(k, w, map.f[v], v);
        }
        return;
    }
}

// Applies a map to every treated plane, weighted by the mask; `after` runs between column blocks.
// Without a layout (enough for whole results, which need no weight tables) each column is
// classified as it is treated, sparing a pass over the mask.
template <class After>
void applyMap(const TonePlanes& planes, const MaskPlane& mask, int w, int h, const MaskLayout* layout,
              const SampleMap& map, After&& after)
{
    WeightTables tables;
    if (layout)
        tables = buildWeightTables(map, *layout, planes.count);
    else
        tables.table[255] = map.full.data();
    const auto& k = blend_detail::kWeights();
    forColumnBlocks(
        w, static_cast<std::int64_t>(h) * planes.count,
        [&](int x) {
            const ColumnKind kind = layout ? layout->kind[static_cast<std::size_t>(x)] : classifyColumn(mask[x], h);
            for (int i = 0; i < planes.count; ++i)
                applyColumn((*planes.planes[static_cast<std::size_t>(i)])[x], mask[x], kind, h, map, tables, k);
        },
        after);
}

// The common run of an operation: the map over the planes with the progress of its outer loop.
void runMap(const TonePlanes& planes, const MaskPlane& mask, int w, int h, const SampleMap& map,
            ToneProgress lines, Progress& progress)
{
    MaskLayout layout;
    if (map.whole.empty()) layout = analyseMask(mask, w, h);
    LineProgress lp(progress, lines, w, h);
    lp.start();
    applyMap(planes, mask, w, h, map.whole.empty() ? &layout : nullptr, map,
             [&](int done) { lp.columnsDone(done); });
    lp.finish();
}

long double moreDarknessValue(int v)
{
    const std::int64_t square = static_cast<std::int64_t>(v) * v;
    return roundWhole(static_cast<long double>(square) / 65535.0L);
}

long double lessDarknessValue(int v) { return roundWhole(std::sqrt(65535.0L * v)); }

// round(65535 × (v / 65535)^g) in extended precision, above 65535 clamped.
long double gammaValueExtended(int v, long double g)
{
    const long double f = roundWhole(65535.0L * std::pow(static_cast<long double>(v) / 65535.0L, g));
    return f > 65535.0L ? 65535.0L : f;
}

// The same value, mostly through the much faster double-precision power. The double result d
// differs from the exact value by less than d·(4 + 16·|g|)·2^−52 (the rounding of v / 65535, of
// g, of the power and of the product, the power's error growing with |g·ln(v / 65535)| ≤ 12|g|);
// unless d lies that close to a half, both round to the same integer. Near a half, or where the
// bound does not hold, the extended evaluation decides.
long double gammaValue(int v, long double g)
{
    const double gd = static_cast<double>(g);
    if (std::fabs(gd) <= 64.0) {
        const double d = 65535.0 * std::pow(v / 65535.0, gd);
        if (std::isfinite(d) && d < 0x1p52) {
            const double tolerance = d * (4.0 + 16.0 * std::fabs(gd)) * 0x1p-52 + 1e-12;
            if (std::fabs(d - std::floor(d) - 0.5) > tolerance) {
                const long double f = static_cast<long double>(std::llrint(d));
                return f > 65535.0L ? 65535.0L : f;
            }
        }
    }
    return gammaValueExtended(v, g);
}

// ---- Stretch helpers -----------------------------------------------------------------------------

// f = s × (v − lo), s a double, the product in extended precision.
SampleMap scaledFromLow(double s, std::int64_t lo)
{
    return SampleMap::build([s, lo](int v) {
        return static_cast<long double>(s) * static_cast<long double>(v - lo);
    });
}

// ---- Histogram helpers ---------------------------------------------------------------------------

HistogramTables histogramTablesFor(const ImagePlane& plane, const MaskPlane& mask, int w, int h,
                                   const MaskLayout& layout)
{
    HistogramTables t;
    t.weight.assign(kValues, 0.0L);
    if (!layout.anyPartial) {
        // Every weight is 0 or 255, so m·k adds exactly 0 or 1 and the bins are exact counts,
        // which may be summed per chunk of columns in any order.
        const int chunks = chunkCount(w, 1);  // a table of every sample value per chunk
        std::vector<std::vector<std::uint64_t>> counts(static_cast<std::size_t>(chunks));
#pragma omp parallel for schedule(dynamic, 1) if (runParallel(w, h))
        for (int c = 0; c < chunks; ++c) {
            std::vector<std::uint64_t>& n = counts[static_cast<std::size_t>(c)];
            n.assign(kValues, 0);
            for (int x = chunkStart(w, chunks, c); x < chunkStart(w, chunks, c + 1); ++x) {
                const std::uint16_t* col = plane[x];
                const std::uint8_t* m = mask[x];
                switch (layout.kind[static_cast<std::size_t>(x)]) {
                case ColumnKind::Unselected:
                    break;
                case ColumnKind::Selected:
                    for (int y = 1; y <= h; ++y) ++n[col[y]];
                    break;
                case ColumnKind::Mixed:
                    for (int y = 1; y <= h; ++y)
                        if (m[y]) ++n[col[y]];
                    break;
                }
            }
        }
        std::vector<std::uint64_t> sum(kValues, 0);
        for (const auto& n : counts)
            for (int v = 0; v < kValues; ++v) sum[static_cast<std::size_t>(v)] += n[static_cast<std::size_t>(v)];
        for (int v = 0; v < kValues; ++v)
            t.weight[static_cast<std::size_t>(v)] = static_cast<long double>(sum[static_cast<std::size_t>(v)]);
    } else {
        // Partial weights: the bins accumulate m·k in extended precision, column by column,
        // bottom to top, so the rounding of the sums is the same on every run.
        const auto& k = blend_detail::kWeights();
        for (int x = 1; x <= w; ++x) {
            if (layout.kind[static_cast<std::size_t>(x)] == ColumnKind::Unselected) continue;
            const std::uint16_t* col = plane[x];
            const std::uint8_t* m = mask[x];
            for (int y = 1; y <= h; ++y)
                if (m[y]) t.weight[col[y]] += k.a[m[y]];
        }
    }
    double total = 0.0;
    for (int v = 0; v < kValues; ++v)
        total = static_cast<double>(static_cast<long double>(total) + t.weight[static_cast<std::size_t>(v)]);
    t.total = total;
    t.r = total > 0.0 ? static_cast<double>(1.0L / static_cast<long double>(total)) : 0.0;
    t.cumulative.assign(kValues, 0.0L);
    const long double r = t.r;
    t.cumulative[0] = t.weight[0] * r;
    for (int v = 1; v < kValues; ++v)
        t.cumulative[static_cast<std::size_t>(v)] =
            t.weight[static_cast<std::size_t>(v)] * r + t.cumulative[static_cast<std::size_t>(v - 1)];
    return t;
}

} // namespace

// ---- Per-sample operations ----------------------------------------------------------------------

bool applySampleTables(TonePlanes planes, const MaskPlane& mask, int w, int h,
                       const std::array<const std::uint16_t*, 3>& tables, ToneProgress progressLines,
                       Progress& progress)
{
    if (!inputsFit(planes, mask, w, h)) return false;
    for (int i = 0; i < planes.count; ++i)
        if (!tables[static_cast<std::size_t>(i)]) return false;
    LineProgress lp(progress, progressLines, w, h);
    lp.start();
    forColumnBlocks(
        w, static_cast<std::int64_t>(h) * planes.count,
        [&](int x) {
            const std::uint8_t* m = mask[x];
            const ColumnKind kind = classifyColumn(m, h);
            if (kind == ColumnKind::Unselected) return;
            for (int i = 0; i < planes.count; ++i) {
                std::uint16_t* col = (*planes.planes[static_cast<std::size_t>(i)])[x];
                const std::uint16_t* t = tables[static_cast<std::size_t>(i)];
                if (kind == ColumnKind::Selected)
                    for (int y = 1; y <= h; ++y) col[y] = t[col[y]];
                else
                    for (int y = 1; y <= h; ++y) col[y] = blendKWhole(m[y], t[col[y]], col[y]);
            }
        },
        [&](int done) { lp.columnsDone(done); });
    lp.finish();
    return true;
}

bool applyBrightness(TonePlanes planes, const MaskPlane& mask, int w, int h, std::int64_t d,
                     ToneProgress progressLines, Progress& progress)
{
    if (d == 0 || !inputsFit(planes, mask, w, h)) return false;
    const SampleMap map = SampleMap::build([d](int v) {
        return static_cast<long double>(clampSample(static_cast<std::int64_t>(v) + d));
    });
    runMap(planes, mask, w, h, map, progressLines, progress);
    return true;
}

long double gammaExponentForPosition(int position) { return (201 - position) / 100.0L; }

bool applyGamma(TonePlanes planes, const MaskPlane& mask, int w, int h, long double g,
                ToneProgress progressLines, Progress& progress)
{
    if (std::isnan(g) || !inputsFit(planes, mask, w, h)) return false;
    const SampleMap map = SampleMap::build([g](int v) { return gammaValue(v, g); });
    runMap(planes, mask, w, h, map, progressLines, progress);
    return true;
}

namespace {

// The stored value of every sample at weight 255 under exponent g.
std::vector<std::uint16_t> gammaTable(long double g)
{
    std::vector<std::uint16_t> table(kValues);
    // Every entry is computed on its own from v alone.
#pragma omp parallel for schedule(dynamic, parallelRun(kValues))
    for (int v = 0; v < kValues; ++v) table[static_cast<std::size_t>(v)] = roundToSample(gammaValue(v, g));
    return table;
}

} // namespace

bool gammaStep(ImagePlane& plane, const MaskPlane& mask, int w, int h, long double g, Progress& progress)
{
    if (std::isnan(g)) return false;
    // The buttons' two exponents keep their tables, built once: a click costs one pass over the plane.
    static const std::vector<std::uint16_t> darker = gammaTable(kGammaStepDarker);
    static const std::vector<std::uint16_t> brighter = gammaTable(kGammaStepBrighter);
    std::vector<std::uint16_t> other;
    const std::uint16_t* table = darker.data();
    if (g == kGammaStepBrighter)
        table = brighter.data();
    else if (g != kGammaStepDarker)
        table = (other = gammaTable(g)).data();
    return applySampleTables(TonePlanes::layer(plane), mask, w, h, {table, nullptr, nullptr}, ToneProgress::Rows,
                             progress);
}

bool applyContrast(TonePlanes planes, const MaskPlane& mask, int w, int h, double c, Progress& progress)
{
    if (!inputsFit(planes, mask, w, h)) return false;
    const SampleMap map = SampleMap::build([c](int v) {
        return static_cast<long double>(c) * static_cast<long double>(v - 32767) + 32767.0L;
    });
    runMap(planes, mask, w, h, map, ToneProgress::Columns, progress);
    return true;
}

bool applyNegative(TonePlanes planes, const MaskPlane& mask, int w, int h)
{
    if (!inputsFit(planes, mask, w, h)) return false;
    const SampleMap map = SampleMap::build([](int v) { return static_cast<long double>(65535 - v); });
    NullProgress none;
    runMap(planes, mask, w, h, map, ToneProgress::None, none);
    return true;
}

bool applyDarknessCurve(ImagePlane& plane, const MaskPlane& mask, int w, int h, bool more)
{
    const TonePlanes planes = TonePlanes::layer(plane);
    if (!inputsFit(planes, mask, w, h)) return false;
    const SampleMap map = more ? SampleMap::build(moreDarknessValue) : SampleMap::build(lessDarknessValue);
    NullProgress none;
    runMap(planes, mask, w, h, map, ToneProgress::None, none);
    return true;
}

bool applyReduceColours(TonePlanes planes, const MaskPlane& mask, int w, int h, int divisor, int step,
                        Progress& progress)
{
    if (divisor == 0 || !inputsFit(planes, mask, w, h)) return false;
    const SampleMap map = SampleMap::build([divisor, step](int v) {
        return roundWhole(static_cast<long double>(v) / divisor) * step;
    });
    runMap(planes, mask, w, h, map, ToneProgress::Rows, progress);
    return true;
}

// ---- Stretch ------------------------------------------------------------------------------------

StretchRange measureStretchRange(TonePlanes planes, const MaskPlane& mask, int w, int h)
{
    StretchRange range;
    if (!inputsFit(planes, mask, w, h)) return range;
    const MaskLayout layout = analyseMask(mask, w, h);
    // For one weight m the weighted value m·k·v rises with v, and rounding keeps that order, so
    // the extremes of round(m·k·v) follow from the extremes of v per weight.
    struct Extremes {
        std::array<int, 256> lo;
        std::array<int, 256> hi;
    };
    const int chunks = chunkCount(w);
    std::vector<Extremes> part(static_cast<std::size_t>(chunks));
#pragma omp parallel for schedule(dynamic, 1) if (runParallel(w, static_cast<std::int64_t>(h) * planes.count))
    for (int c = 0; c < chunks; ++c) {
        Extremes& e = part[static_cast<std::size_t>(c)];
        e.lo.fill(kValues);
        e.hi.fill(-1);
        for (int x = chunkStart(w, chunks, c); x < chunkStart(w, chunks, c + 1); ++x) {
            const std::uint8_t* m = mask[x];
            switch (layout.kind[static_cast<std::size_t>(x)]) {
            case ColumnKind::Unselected:
                e.lo[0] = 0;  // every weighted value is 0
                e.hi[0] = std::max(e.hi[0], 0);
                break;
            case ColumnKind::Selected:
                for (int i = 0; i < planes.count; ++i) {
                    const std::uint16_t* col = (*planes.planes[static_cast<std::size_t>(i)])[x];
                    int lo = e.lo[255], hi = e.hi[255];
                    for (int y = 1; y <= h; ++y) {
                        lo = std::min<int>(lo, col[y]);
                        hi = std::max<int>(hi, col[y]);
                    }
                    e.lo[255] = lo;
                    e.hi[255] = hi;
                }
                break;
            case ColumnKind::Mixed:
                for (int i = 0; i < planes.count; ++i) {
                    const std::uint16_t* col = (*planes.planes[static_cast<std::size_t>(i)])[x];
                    for (int y = 1; y <= h; ++y) {
                        e.lo[m[y]] = std::min<int>(e.lo[m[y]], col[y]);
                        e.hi[m[y]] = std::max<int>(e.hi[m[y]], col[y]);
                    }
                }
                break;
            }
        }
    }
    const auto& k = blend_detail::kWeights();
    std::int64_t lo = 132000, hi = 0;
    for (int m = 0; m < 256; ++m) {
        int vlo = kValues, vhi = -1;
        for (const Extremes& e : part) {
            vlo = std::min(vlo, e.lo[static_cast<std::size_t>(m)]);
            vhi = std::max(vhi, e.hi[static_cast<std::size_t>(m)]);
        }
        if (vhi < 0) continue;
        lo = std::min(lo, roundHalfEven(k.a[static_cast<std::size_t>(m)] * static_cast<long double>(vlo)));
        hi = std::max(hi, roundHalfEven(k.a[static_cast<std::size_t>(m)] * static_cast<long double>(vhi)));
    }
    range.lo = lo;
    range.hi = hi;
    return range;
}

bool applyStretch(TonePlanes planes, const MaskPlane& mask, int w, int h, Progress& progress)
{
    if (!inputsFit(planes, mask, w, h)) return false;
    const StretchRange range = measureStretchRange(planes, mask, w, h);
    if (range.hi == range.lo) return false;
    const double s = static_cast<double>(65535.0L / static_cast<long double>(range.hi - range.lo));
    runMap(planes, mask, w, h, scaledFromLow(s, range.lo), ToneProgress::Columns, progress);
    return true;
}

bool applyRangeCompression(TonePlanes planes, const MaskPlane& mask, int w, int h, std::int64_t d)
{
    if (!inputsFit(planes, mask, w, h)) return false;
    StretchRange range = measureStretchRange(planes, mask, w, h);
    range.hi -= d;
    range.lo += d;
    if (range.hi == range.lo) return false;
    const double s = static_cast<double>(static_cast<long double>(range.hi - range.lo) / 65535.0L);
    NullProgress none;
    runMap(planes, mask, w, h, scaledFromLow(s, range.lo), ToneProgress::None, none);
    return true;
}

// ---- Histogram shaping --------------------------------------------------------------------------

HistogramTables buildHistogramTables(const ImagePlane& plane, const MaskPlane& mask, int w, int h)
{
    if (!plane.covers(w, h) || !mask.covers(w, h)) {
        HistogramTables empty;
        empty.weight.assign(kValues, 0.0L);
        empty.cumulative.assign(kValues, 0.0L);
        return empty;
    }
    return histogramTablesFor(plane, mask, w, h, analyseMask(mask, w, h));
}

std::vector<long double> histogramShapeTable(const HistogramTables& tables, HistogramShape shape)
{
    if (!(tables.total > 0.0)) return {};
    const std::vector<long double>& p = tables.cumulative;
    std::vector<long double> f(kValues);
    switch (shape) {
    case HistogramShape::CDF:
        for (int v = 0; v < kValues; ++v)
            f[static_cast<std::size_t>(v)] = roundWhole(65535.0L * p[static_cast<std::size_t>(v)]);
        break;
    case HistogramShape::Rayleigh: {
        const long double oneMinusR = 1.0L - static_cast<long double>(tables.r);
        if (!(oneMinusR > 0.0L)) return {};
        const double sigma = static_cast<double>(1200.0L / std::log(1.0L / oneMinusR));
        for (int v = 0; v < kValues; ++v) {
            const long double pv = p[static_cast<std::size_t>(v)];
            f[static_cast<std::size_t>(v)] =
                pv < 1.0L ? roundWhole(std::sqrt(static_cast<long double>(sigma) * std::log(1.0L / (1.0L - pv))))
                          : 65535.0L;
        }
        break;
    }
    case HistogramShape::Exponential: {
        const long double oneMinusR = 1.0L - static_cast<long double>(tables.r);
        if (!(oneMinusR > 0.0L)) return {};
        const double lambda = static_cast<double>(-0.05L / std::log(oneMinusR));
        for (int v = 0; v < kValues; ++v) {
            const long double pv = p[static_cast<std::size_t>(v)];
            f[static_cast<std::size_t>(v)] =
                pv < 1.0L ? roundWhole(static_cast<long double>(lambda) * std::log(1.0L / (1.0L - pv)))
                          : 65535.0L;
        }
        break;
    }
    }
    return f;
}

bool applyHistogramShape(ImagePlane& plane, const MaskPlane& mask, int w, int h, HistogramShape shape,
                         Progress& progress)
{
    const TonePlanes planes = TonePlanes::layer(plane);
    if (!inputsFit(planes, mask, w, h)) return false;
    const MaskLayout layout = analyseMask(mask, w, h);
    if (!layout.anySelected) return false;
    std::vector<long double> f = histogramShapeTable(histogramTablesFor(plane, mask, w, h, layout), shape);
    if (f.empty()) return false;
    const SampleMap map = SampleMap::fromTable(std::move(f));
    LineProgress lp(progress, shape == HistogramShape::Exponential ? ToneProgress::Rows : ToneProgress::Columns, w, h);
    lp.start();
    applyMap(planes, mask, w, h, &layout, map, [&](int done) { lp.columnsDone(done); });
    lp.finish();
    return true;
}

bool equaliseColourPlanes(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w,
                          int h, Progress& progress)
{
    if (!inputsFit(TonePlanes::colour(red, green, blue), mask, w, h)) return false;
    const MaskLayout layout = analyseMask(mask, w, h);
    if (!layout.anySelected) return false;
    ImagePlane* planes[3] = {&red, &green, &blue};
    for (int i = 0; i < 3; ++i) {
        ImagePlane& plane = *planes[i];
        const SampleMap map =
            SampleMap::fromTable(histogramShapeTable(histogramTablesFor(plane, mask, w, h, layout), HistogramShape::CDF));
        progress.reset();
        int reported = 0;
        applyMap(TonePlanes::layer(plane), mask, w, h, &layout, map, [&](int done) {
            while (reported < done) {
                ++reported;
                progress.setPercent(roundHalfEven(100.0L * reported / (3.0L * w)) + 33 * i);
            }
        });
    }
    progress.reset();
    return true;
}

// ---- Darkness square ----------------------------------------------------------------------------

DarknessSquare darknessSquareAt(int zoomPosition, int pickedX, int pickedY, int viewShiftX, int viewShiftY,
                                int boxSize)
{
    const long double z = zoomPosition / 10.0L;
    DarknessSquare s;
    s.centreX = roundHalfEven(z * pickedX + viewShiftX);
    s.centreY = roundHalfEven(z * pickedY + viewShiftY);
    s.half = roundHalfEven(boxSize / 2.0L);
    return s;
}

bool applyDarknessSquare(ImagePlane& plane, int w, int h, const DarknessSquare& square, bool more,
                         Progress& progress)
{
    if (!plane.covers(w, h) || square.half < 0) return false;
    // Rows count from the top: row r is plane row h − r, so rows 0..h − 1 lie inside the image.
    const std::int64_t firstRow = square.centreY - square.half, lastRow = square.centreY + square.half;
    const std::int64_t r0 = std::max<std::int64_t>(firstRow, 0), r1 = std::min<std::int64_t>(lastRow, h - 1);
    const std::int64_t x0 = std::max<std::int64_t>(square.centreX - square.half, 1);
    const std::int64_t x1 = std::min<std::int64_t>(square.centreX + square.half, w);
    if (r0 > r1 || x0 > x1) return false;
    const long double lines = static_cast<long double>(lastRow - firstRow + 1);
    progress.reset();
    for (std::int64_t r = r0; r <= r1; ++r) {
        const int y = static_cast<int>(h - r);
        for (std::int64_t x = x0; x <= x1; ++x) {
            std::uint16_t& v = plane[static_cast<int>(x)][y];
            v = static_cast<std::uint16_t>(more ? moreDarknessValue(v) : lessDarknessValue(v));
        }
        progress.setFraction(static_cast<long double>(r - firstRow + 1), lines);
    }
    progress.reset();
    return true;
}

} // namespace orv
