// Running an operation over whole columns on all threads, with the progress of the loop the
// operation is defined with.
//
// Planes are column-major, so the work runs by columns (or by any other unit that writes whole
// columns of the result), in a few blocks; the gauge is updated between blocks, never inside a
// parallel region. Every unit is written by exactly one iteration, so the result does not depend
// on the number of threads.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>

#include "core/progress.h"

namespace orv {

// Below this many samples one thread does the work: starting threads would cost more.
inline constexpr std::int64_t kParallelMinSamples = 1 << 16;
// At most this many blocks per run, each holding at least kBlockMinSamples samples, so that a busy
// machine does not wait at many thread barriers.
inline constexpr int kMaxColumnBlocks = 4;
inline constexpr std::int64_t kBlockMinSamples = 1 << 23;

// True when `units` units of `samplesPerUnit` samples are worth splitting across threads.
inline bool runParallel(int units, std::int64_t samplesPerUnit)
{
    return omp_get_max_threads() > 1 && static_cast<std::int64_t>(units) * samplesPerUnit >= kParallelMinSamples;
}

// Runs body(u) for u = 1..units in blocks of consecutive units and after(done) between blocks
// with the number of units finished. Within a block the units run in parallel.
template <class Body, class After>
void forColumnBlocks(int units, std::int64_t samplesPerUnit, Body&& body, After&& after)
{
    if (units < 1) return;
    const bool parallel = runParallel(units, samplesPerUnit);
    const std::int64_t samples = static_cast<std::int64_t>(units) * samplesPerUnit;
    const int blocks =
        static_cast<int>(std::clamp<std::int64_t>(samples / kBlockMinSamples, 1, std::min(units, kMaxColumnBlocks)));
    for (int b = 0; b < blocks; ++b) {
        const int u0 = 1 + static_cast<int>(static_cast<std::int64_t>(units) * b / blocks);
        const int u1 = 1 + static_cast<int>(static_cast<std::int64_t>(units) * (b + 1) / blocks);
#pragma omp parallel for schedule(static) if (parallel)
        for (int u = u0; u < u1; ++u) body(u);
        after(u1 - 1);
    }
}

// The progress of the loop an operation is defined with (`lines` lines: rows, columns, new
// columns), while the work itself runs over `units` in another order: when `done` of the units
// are finished, every line up to the same share is reported, so the gauge passes through exactly
// the values it would show after each line, round(100 · line / lines). No lines report nothing.
class LineProgress {
public:
    LineProgress(Progress& progress, int lines, int units) : progress_(progress), lines_(lines), units_(units) {}
    // The gauge at 0 before the first line.
    void start()
    {
        if (lines_ > 0) progress_.reset();
    }
    void unitsDone(int done)
    {
        if (lines_ <= 0) return;
        const std::int64_t upTo = units_ > 0 ? static_cast<std::int64_t>(lines_) * done / units_ : lines_;
        while (reported_ < upTo) progress_.setFraction(static_cast<long double>(++reported_), lines_);
    }
    // Every remaining line, then the gauge back at 0.
    void finish()
    {
        if (lines_ <= 0) return;
        unitsDone(units_);
        progress_.reset();
    }

private:
    Progress& progress_;
    int lines_;
    int units_;
    std::int64_t reported_ = 0;
};

} // namespace orv
