#include "filters/histogram.h"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "core/parallel.h"

namespace orv {

namespace {

// Interleaved tables, so that a run of equal bars does not wait on its own increments.
constexpr int kLanes = 8;

struct PartialCounts {
    std::array<std::array<std::uint32_t, kHistogramBars>, kLanes> lanes{};
    std::uint64_t flushed[kHistogramBars] = {};

    void flush()
    {
        for (auto& lane : lanes)
            for (int b = 0; b < kHistogramBars; ++b) {
                flushed[b] += lane[static_cast<std::size_t>(b)];
                lane[static_cast<std::size_t>(b)] = 0;
            }
    }
};

void countColumn(const std::uint16_t* column, int h, PartialCounts& p)
{
    auto& l = p.lanes;
    int y = 0;
    for (; y + kLanes <= h; y += kLanes)
        for (int k = 0; k < kLanes; ++k) ++l[static_cast<std::size_t>(k)][column[y + k] / kHistogramBarWidth];
    for (; y < h; ++y) ++l[0][column[y] / kHistogramBarWidth];
}

} // namespace

HistogramCounts countHistogramBars(const ImagePlane& plane, int w, int h)
{
    HistogramCounts total{};
    if (!plane.covers(w, h)) return total;
    const std::int64_t samples = std::int64_t(w) * h;
    // A 32-bit lane holds 2^32 − 1 counts: flush before a thread's columns could reach that.
    const int columnsPerFlush = std::max(1, static_cast<int>((std::int64_t(1) << 31) / h));
    const int threads = threadsFor(samples);
    std::vector<PartialCounts> partial(static_cast<std::size_t>(threads));
    // Each thread counts whole columns into a table of its own; the tables are added afterwards,
    // and integer sums do not depend on their order.
#pragma omp parallel num_threads(threads) if (threads > 1)
    {
        PartialCounts& mine = partial[static_cast<std::size_t>(omp_get_thread_num())];
        int sinceFlush = 0;
#pragma omp for schedule(static)
        for (int x = 1; x <= w; ++x) {
            countColumn(plane[x] + 1, h, mine);
            if (++sinceFlush == columnsPerFlush) {
                mine.flush();
                sinceFlush = 0;
            }
        }
        mine.flush();
    }
    for (const PartialCounts& p : partial)
        for (int b = 0; b < kHistogramBars; ++b) total[static_cast<std::size_t>(b)] += p.flushed[b];
    return total;
}

HistogramHeights histogramHeights(const HistogramCounts& counts, bool normalize, int w, int h)
{
    HistogramHeights heights{};
    const std::int64_t pixels = std::int64_t(w) * h;
    const long double norm = pixels > 0 ? 100.0L / static_cast<long double>(pixels) : 0.0L;
    for (int b = 0; b < kHistogramBars; ++b) {
        const auto n = static_cast<long double>(counts[static_cast<std::size_t>(b)]);
        heights[static_cast<std::size_t>(b)] = static_cast<double>(normalize ? n * norm : n);
    }
    return heights;
}

} // namespace orv
