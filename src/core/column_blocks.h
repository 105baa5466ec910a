// Column loops over image planes, split across cores, with progress between blocks of columns.
//
// Planes are stored by columns, so an operation whose every column is read and written by one
// iteration only may run its columns on any number of threads and still give the same result.
// The progress cannot be published from inside a parallel loop: the columns are therefore run in
// a few blocks, and the caller is told after each block how many columns are done.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>

namespace orv {

namespace column_blocks_detail {
// Below this many samples one thread does the work: starting threads would cost more.
inline constexpr std::int64_t kParallelMinSamples = 1 << 16;
// At most this many blocks, each holding at least kBlockMinSamples samples, so that a busy
// machine does not wait at many thread barriers.
inline constexpr int kMaxBlocks = 4;
inline constexpr std::int64_t kBlockMinSamples = 1 << 23;
} // namespace column_blocks_detail

// True when w columns of samplesPerColumn samples are worth splitting across threads.
inline bool columnsInParallel(int w, std::int64_t samplesPerColumn)
{
    return omp_get_max_threads() > 1 &&
           static_cast<std::int64_t>(w) * samplesPerColumn >= column_blocks_detail::kParallelMinSamples;
}

// Runs body(x) for x = 1..w in blocks of whole columns and after(done) between blocks with the
// number of columns finished. Within a block the columns run in parallel: every column must be
// read and written by one iteration only, so that the result does not depend on the number of
// threads.
template <class Body, class After>
void forColumnBlocks(int w, std::int64_t samplesPerColumn, Body&& body, After&& after)
{
    using namespace column_blocks_detail;
    const bool parallel = columnsInParallel(w, samplesPerColumn);
    const std::int64_t samples = static_cast<std::int64_t>(w) * samplesPerColumn;
    const int blocks = static_cast<int>(std::clamp<std::int64_t>(samples / kBlockMinSamples, 1, std::min(w, kMaxBlocks)));
    for (int b = 0; b < blocks; ++b) {
        const int x0 = 1 + static_cast<int>(static_cast<std::int64_t>(w) * b / blocks);
        const int x1 = 1 + static_cast<int>(static_cast<std::int64_t>(w) * (b + 1) / blocks);
#pragma omp parallel for schedule(static) if (parallel)
        for (int x = x0; x < x1; ++x) body(x);
        after(x1 - 1);
    }
}

} // namespace orv
