// Many independent 1-D transforms of one size, spread over all threads: the rows and columns of
// the 2-D transforms.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/large_pages.h"
#include "filters/fft.h"

namespace orv {

// An array of doubles on a 64-byte boundary whose entries are left unset (clearing large arrays
// costs as much as filling them); large ones on large pages where the kernel agrees.
class AlignedDoubles {
public:
    AlignedDoubles() = default;
    explicit AlignedDoubles(std::size_t count) : data_(allocateLargeUninitialized<double>(count)) {}
    double* get() const { return data_.get(); }

private:
    std::unique_ptr<double[], FreeLargeBuffer> data_;
};

// Runs body(block, scratch) for blocks 0..blocks − 1 on all threads; scratch is the calling
// thread's own array of scratchDoubles doubles, allocated and cleared before the first block runs
// and then left as the thread's blocks leave it. Blocks are handed to whichever thread is free, so
// a thread the system holds back delays no other; a block's result must not depend on the thread
// that runs it. Blocks go out in groups of perThread blocks per thread; after each group
// done(blocksDone) runs on the calling thread (progress is reported there, never from a worker).
template <class Body, class Done>
void forEachBlock(int blocks, std::size_t scratchDoubles, Body body, Done done, int perThread = 8)
{
    if (blocks <= 0) return;
    const int threads = std::max(1, omp_get_max_threads());
    // Each thread's scratch starts on its own cache line.
    const std::size_t own = (scratchDoubles + 7) / 8 * 8;
    AlignedDoubles scratch(static_cast<std::size_t>(threads) * own);
    std::fill_n(scratch.get(), static_cast<std::size_t>(threads) * own, 0.0);
    // Enough blocks per thread that a group outweighs starting it, few enough for a lively gauge.
    const int group = perThread * threads;
    for (int firstBlock = 0; firstBlock < blocks; firstBlock += group) {
        const int lastBlock = std::min(blocks, firstBlock + group);
#pragma omp parallel num_threads(threads) if (threads > 1 && lastBlock - firstBlock > 1)
        {
            double* mine = scratch.get() + static_cast<std::size_t>(omp_get_thread_num()) * own;
#pragma omp for schedule(dynamic, 1)
            for (int block = firstBlock; block < lastBlock; ++block) body(block, mine);
        }
        done(lastBlock);
    }
}

// A block of consecutive lines first..first + count − 1 and the arrays they are transformed in:
// line first + k reads and writes entries k·stride .. k·stride + n − 1 of each array. Rows of
// blocks of the line store let a pass that reads or writes across planes touch eight adjacent
// entries at a time instead of one (a plane's columns lie thousands of bytes apart). The arrays
// start at zero and each entry is only ever used by lines at the same place of a block.
struct FftLineBlock {
    int first = 0;
    int count = 0;
    std::size_t stride = 0;
    double* reIn = nullptr;
    double* imIn = nullptr;
    double* reOut = nullptr;
    double* imOut = nullptr;
};

inline constexpr int kFftBlockLines = 8;

// A working array of columns × rows doubles, column-major, whose entries are written before they
// are read (left unset). Columns start on 64-byte boundaries and lie a whole number of cache
// lines plus one apart, never a power of two apart, so that writing across columns neither
// splits cache lines nor crowds one cache set.
class WorkColumns {
public:
    WorkColumns(int columns, int rows)
        : stride_((static_cast<std::size_t>(std::max(rows, 0)) + 7) / 8 * 8 + 8),
          data_(stride_ * static_cast<std::size_t>(std::max(columns, 0)))
    {
    }
    double* operator[](int column) { return data_.get() + static_cast<std::size_t>(column) * stride_; }
    const double* operator[](int column) const { return data_.get() + static_cast<std::size_t>(column) * stride_; }

private:
    std::size_t stride_;
    AlignedDoubles data_;
};

// Line k of a block: its four arrays.
struct FftLine {
    double* reIn;
    double* imIn;
    double* reOut;
    double* imOut;
};

inline FftLine lineOf(const FftLineBlock& b, int k)
{
    const std::size_t at = static_cast<std::size_t>(k) * b.stride;
    return {b.reIn + at, b.imIn + at, b.reOut + at, b.imOut + at};
}

// Stores the block's outputs across two planes: output u of line first + k goes to entry
// first + k of column u, for u = 0..n − 1.
inline void storeAcrossColumns(const FftLineBlock& b, int n, WorkColumns& re, WorkColumns& im)
{
    for (int u = 0; u < n; ++u) {
        double* r = re[u] + b.first;
        double* i = im[u] + b.first;
        for (int k = 0; k < b.count; ++k) {
            r[k] = b.reOut[static_cast<std::size_t>(k) * b.stride + u];
            i[k] = b.imOut[static_cast<std::size_t>(k) * b.stride + u];
        }
    }
}

// Transforms the block's lines 0..kFftBlockLines − 1 of n points (512, 1024 or 4096) from the
// inputs to the outputs side by side, in `wide` (2·n·kFftBlockLines doubles): each line's result
// is that of fftRoutine(n) on it alone. The lines past count are transformed too, and their
// outputs are left for nobody.
void transformBlock(int n, const FftLineBlock& b, double* wide);

// Transforms lines 0..count − 1 of n points (512, 1024 or 4096) in blocks of kFftBlockLines:
// load(block) fills the block's inputs, each line is transformed, store(block) takes the outputs.
// Each thread has arrays of its own and handles whole blocks, so a line's result does not depend
// on the number of threads or on which thread takes a block. done(linesDone) runs on the calling
// thread as forEachBlock's. The arrays are allocated before the first line is loaded.
template <class Load, class Store, class Done>
void transformLines(int n, int count, Load load, Store store, Done done)
{
    if (!fftRoutine(n) || count <= 0) return;
    // Rows of a block start 64 bytes apart in the cache's sets, not all in one.
    const std::size_t stride = static_cast<std::size_t>(n) + 8;
    const std::size_t perArray = stride * kFftBlockLines;
    const std::size_t wide = 2 * static_cast<std::size_t>(n) * kFftBlockLines;
    forEachBlock(
        (count + kFftBlockLines - 1) / kFftBlockLines, 4 * perArray + wide,
        [&](int block, double* base) {
            FftLineBlock b;
            b.stride = stride;
            b.reIn = base;
            b.imIn = base + perArray;
            b.reOut = base + 2 * perArray;
            b.imOut = base + 3 * perArray;
            b.first = block * kFftBlockLines;
            b.count = std::min(kFftBlockLines, count - b.first);
            load(static_cast<const FftLineBlock&>(b));
            transformBlock(n, b, base + 4 * perArray);
            store(static_cast<const FftLineBlock&>(b));
        },
        [&](int blocksDone) { done(std::min(count, blocksDone * kFftBlockLines)); });
}

// Transforms columns 0..count − 1 of re and im as lines: column c's first `rows` entries (zero
// beyond) are the input, and take(c, reOut, imOut) gets the output. done as transformLines.
template <class Take, class Done>
void transformColumns(int n, int count, const WorkColumns& re, const WorkColumns& im, int rows, Take take, Done done)
{
    transformLines(
        n, count,
        [&](const FftLineBlock& b) {
            for (int k = 0; k < b.count && rows > 0; ++k) {
                const FftLine line = lineOf(b, k);
                std::copy_n(re[b.first + k], rows, line.reIn);
                std::copy_n(im[b.first + k], rows, line.imIn);
            }
        },
        [&](const FftLineBlock& b) {
            for (int k = 0; k < b.count; ++k) {
                const FftLine line = lineOf(b, k);
                take(b.first + k, line.reOut, line.imOut);
            }
        },
        done);
}

} // namespace orv
