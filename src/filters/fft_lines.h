// Many independent 1-D transforms of one size, spread over all threads: the rows and columns of
// the 2-D transforms.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "filters/fft.h"

namespace orv {

// The arrays one line's transform works in, n points each. They start at zero.
struct FftLineBuffers {
    double* reIn;
    double* imIn;
    double* reOut;
    double* imOut;
};

// Transforms lines 0..count − 1 of n points (512, 1024 or 4096): load(line, buffers) fills the
// inputs, the transform runs, store(line, buffers) takes the outputs. Each thread has buffers of
// its own and handles a run of consecutive lines, so a line's result does not depend on the number
// of threads. Lines go out in groups; after each group done(linesDone) runs on the calling thread
// (progress is reported there, never from a worker). The buffers are allocated before the first
// line is loaded.
template <class Load, class Store, class Done>
void transformLines(int n, int count, Load load, Store store, Done done)
{
    const FftRoutine fft = fftRoutine(n);
    if (!fft || count <= 0) return;
    const int threads = std::max(1, omp_get_max_threads());
    const std::size_t stride = 4 * static_cast<std::size_t>(n);
    std::vector<double> scratch(static_cast<std::size_t>(threads) * stride);
    // Enough lines per thread that a group outweighs starting it, few enough for a lively gauge.
    const int group = 32 * threads;
    for (int first = 0; first < count; first += group) {
        const int last = std::min(count, first + group);
#pragma omp parallel num_threads(threads) if (threads > 1 && last - first > 1)
        {
            double* base = scratch.data() + static_cast<std::size_t>(omp_get_thread_num()) * stride;
            const FftLineBuffers b{base, base + n, base + 2 * n, base + 3 * n};
#pragma omp for schedule(static)
            for (int line = first; line < last; ++line) {
                load(line, b);
                fft(b.reIn, b.imIn, b.reOut, b.imOut);
                store(line, b);
            }
        }
        done(last);
    }
}

} // namespace orv
