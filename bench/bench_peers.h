// Shared pieces of the benchmarks that measure an operation side by side with a peer.
#pragma once

#include <benchmark/benchmark.h>

#include <omp.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "document/preview_overlay.h"

namespace orv::bench {

template <class F>
double seconds(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs the operation under the benchmark's clock, then times it alternately with its peer (on the
// same number of threads and on one thread), so that both see the same machine; the ratios are
// the best times over each other. peer(parallel) runs the peer on all threads or on one.
template <class Op, class Peer>
void runAgainst(benchmark::State& state, Op&& op, Peer&& peer, long long items)
{
    op();  // first touch and thread start-up
    for (auto _ : state) {
        op();
        benchmark::ClobberMemory();
    }
    double best = 1e9, peerThreaded = 1e9, peerSerial = 1e9;
    for (int round = 0; round < 15; ++round) {
        best = std::min(best, seconds(op));
        peerThreaded = std::min(peerThreaded, seconds([&] { peer(true); }));
        peerSerial = std::min(peerSerial, seconds([&] { peer(false); }));
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["threads"] = omp_get_max_threads();
    state.counters["best_ms"] = best * 1e3;
    state.counters["ratio"] = best / peerThreaded;
    state.counters["ratio_serial"] = best / peerSerial;
}

// The plain peer of a preview: one 256-entry table per byte, from the three byte tables into the
// 32-bit bitmap `target` of their size.
inline void plainBytePass(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                          const TScreenBytes& blue, const std::uint8_t* table, bool parallel)
{
    std::uint8_t* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int w = target.width(), h = target.height();
    // Each row is written by one iteration only.
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) {
        std::uint8_t* px = bits + stride * y;
        const std::uint8_t* r = red.row(y);
        const std::uint8_t* g = green.row(y);
        const std::uint8_t* b = blue.row(y);
        for (int x = 0; x < w; ++x) {
            px[4 * x] = table[b[x]];
            px[4 * x + 1] = table[g[x]];
            px[4 * x + 2] = table[r[x]];
        }
    }
}

} // namespace orv::bench
