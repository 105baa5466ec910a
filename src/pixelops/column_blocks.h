// Running a per-pixel operation over the columns of its planes: blocks of whole columns spread
// over the cores, the progress of the loop the operation is defined with, and chunks of columns
// for partial sums that are merged in a fixed order.
//
// Planes are column-major, so a column is contiguous. Every helper here gives each column to
// exactly one iteration; an operation whose columns are independent therefore gets the same
// result on any number of threads.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/tone.h"

namespace orv {

// Below this many samples one thread does the work: starting threads would cost more.
inline constexpr std::int64_t kParallelMinSamples = 1 << 16;
// The progress is published between blocks of columns: at most this many blocks, each holding at
// least kBlockMinSamples samples, so that a busy machine does not wait at many thread barriers.
inline constexpr int kMaxColumnBlocks = 4;
inline constexpr std::int64_t kBlockMinSamples = 1 << 23;

// The plane holds x = 0..w and y = 0..h, and w, h are at least 1.
template <class T>
bool planeFits(const Plane<T>& p, int w, int h)
{
    return w >= 1 && h >= 1 && p.columns() > w && p.rows() > h;
}

// Whether w columns of `samplesPerColumn` samples are worth several threads.
inline bool runParallel(int w, std::int64_t samplesPerColumn)
{
    return omp_get_max_threads() > 1 && static_cast<std::int64_t>(w) * samplesPerColumn >= kParallelMinSamples;
}

// Runs body(x) for x = 1..w in blocks of whole columns and after(done) between blocks with the
// number of columns finished. Within a block the columns run in parallel: every column is read
// and written by one iteration only, so the result does not depend on the number of threads.
template <class Body, class After>
void forColumnBlocks(int w, std::int64_t samplesPerColumn, Body&& body, After&& after)
{
    const bool parallel = runParallel(w, samplesPerColumn);
    const std::int64_t samples = static_cast<std::int64_t>(w) * samplesPerColumn;
    const int blocks =
        static_cast<int>(std::clamp<std::int64_t>(samples / kBlockMinSamples, 1, std::min(w, kMaxColumnBlocks)));
    for (int b = 0; b < blocks; ++b) {
        const int x0 = 1 + static_cast<int>(static_cast<std::int64_t>(w) * b / blocks);
        const int x1 = 1 + static_cast<int>(static_cast<std::int64_t>(w) * (b + 1) / blocks);
#pragma omp parallel for schedule(static) if (parallel)
        for (int x = x0; x < x1; ++x) body(x);
        after(x1 - 1);
    }
}

// The progress of the outer loop an operation is defined with, while the work itself runs by
// columns: when `done` of the w columns are finished, every outer line up to the same share is
// reported, so the gauge passes through exactly the values of the defined loop.
class LineProgress {
public:
    LineProgress(Progress& progress, ToneProgress kind, int w, int h)
        : progress_(progress), lines_(kind == ToneProgress::Columns ? w : (kind == ToneProgress::Rows ? h : 0)),
          columns_(w)
    {
    }
    void start()
    {
        if (lines_ > 0) progress_.reset();
    }
    void columnsDone(int done)
    {
        if (lines_ <= 0) return;
        const std::int64_t upTo = static_cast<std::int64_t>(lines_) * done / columns_;
        while (reported_ < upTo) progress_.setFraction(static_cast<long double>(++reported_), lines_);
    }
    void finish()
    {
        if (lines_ <= 0) return;
        columnsDone(columns_);
        progress_.reset();
    }

private:
    Progress& progress_;
    int lines_;
    int columns_;
    std::int64_t reported_ = 0;
};

// Chunks of columns for partial results (sums, counts) that are merged serially in chunk order:
// one chunk per thread at most, chunk c holding columns chunkStart(c) .. chunkStart(c + 1) − 1.
inline int chunkCount(int w) { return std::max(1, std::min(w, omp_get_max_threads())); }
inline int chunkStart(int w, int chunks, int c) { return 1 + static_cast<int>(static_cast<std::int64_t>(w) * c / chunks); }

} // namespace orv
