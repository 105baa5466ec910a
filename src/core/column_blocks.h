// Work over the columns of a plane, split into a few blocks whose columns run in parallel, with
// progress reported between blocks in the terms of the loop an operation is defined with.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>

#include "core/parallel.h"
#include "core/progress.h"

namespace orv {

namespace column_blocks_detail {
// At most this many blocks, each holding at least kBlockMinSamples samples, so that a busy
// machine does not wait at many thread barriers.
inline constexpr int kMaxBlocks = 4;
inline constexpr std::int64_t kBlockMinSamples = 1 << 23;
} // namespace column_blocks_detail

// Whether `columns` columns of `samplesPerColumn` samples are worth several threads.
inline bool runParallel(int columns, std::int64_t samplesPerColumn)
{
    return worthThreads(static_cast<std::int64_t>(columns) * samplesPerColumn);
}

// How the columns of a block are handed to the threads: in runs of consecutive columns, several
// per thread, or one column at a time (worth its small cost where each column takes long). Either
// way a thread that other work on the machine slows down holds up the others by one run at most.
enum class ColumnSchedule { Runs, OneAtATime };

// Runs body(x) for x = 1..columns in blocks of whole columns and after(done) between blocks with
// the number of columns finished. Within a block the columns run in parallel: a body must read
// and write only what its own column owns, so the result does not depend on the number of threads
// nor on the schedule.
template <ColumnSchedule Schedule = ColumnSchedule::Runs, class Body, class After>
void forColumnBlocks(int columns, std::int64_t samplesPerColumn, Body&& body, After&& after)
{
    using namespace column_blocks_detail;
    if (columns < 1) return;
    const bool parallel = runParallel(columns, samplesPerColumn);
    const std::int64_t samples = static_cast<std::int64_t>(columns) * samplesPerColumn;
    const int blocks =
        static_cast<int>(std::clamp<std::int64_t>(samples / kBlockMinSamples, 1, std::min(columns, kMaxBlocks)));
    for (int b = 0; b < blocks; ++b) {
        const int x0 = 1 + static_cast<int>(static_cast<std::int64_t>(columns) * b / blocks);
        const int x1 = 1 + static_cast<int>(static_cast<std::int64_t>(columns) * (b + 1) / blocks);
        if constexpr (Schedule == ColumnSchedule::Runs) {
            const int run = parallelRun(x1 - x0);
#pragma omp parallel for schedule(dynamic, run) if (parallel)
            for (int x = x0; x < x1; ++x) body(x);
        } else {
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
            for (int x = x0; x < x1; ++x) body(x);
        }
        after(x1 - 1);
    }
}

// The progress of an outer loop over lines first..last, while the work itself runs by columns:
// when `done` of the columns are finished, every line up to the same share is reported as
// round(100·line / denominator), so the gauge passes through exactly the values of the defined
// loop. A denominator of 0 counts as done (100).
class LineShareProgress {
public:
    LineShareProgress(Progress& progress, std::int64_t firstLine, std::int64_t lastLine, std::int64_t denominator,
                      int columns)
        : progress_(progress), first_(firstLine), lines_(std::max<std::int64_t>(0, lastLine - firstLine + 1)),
          denominator_(denominator), columns_(columns)
    {
    }
    void columnsDone(int done)
    {
        if (lines_ <= 0 || columns_ <= 0) return;
        const std::int64_t upTo = lines_ * done / columns_;
        for (; reported_ < upTo; ++reported_)
            progress_.setFraction(static_cast<long double>(first_ + reported_), static_cast<long double>(denominator_));
    }
    // Reports the lines not reported yet.
    void finish() { columnsDone(columns_); }

private:
    Progress& progress_;
    std::int64_t first_;
    std::int64_t lines_;
    std::int64_t denominator_;
    int columns_;
    std::int64_t reported_ = 0;
};

} // namespace orv
