// The scattergram of a 6000 × 4000 colour image ("Red - Green": counting the interior, the scale and
// the 256 × 256 picture at the default gamma) beside a plain pass over the three planes (the sum of
// the samples), both on all cores (target: ratio ≤ 2), then both on one thread.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <QImage>

#include <array>
#include <cstdint>

#include "bench_support.h"
#include "core/plane.h"
#include "filters/scattergram.h"

namespace {

constexpr int W = 6000, H = 4000;

std::array<orv::ImagePlane, 3>& image()
{
    static std::array<orv::ImagePlane, 3> planes = orv::bench::noisyRampPlanes(W, H);
    return planes;
}

void ours()
{
    static orv::ScatterTable counts;
    static QImage picture;
    const auto& p = image();
    orv::countScattergram(p[0], p[1], p[2], W, H, orv::ScatterPair::RedGreen, counts);
    orv::paintScattergram(picture, counts, orv::scattergramScale(counts), orv::scattergramGamma(40, 100), {}, {});
    benchmark::DoNotOptimize(picture.constBits());
}

// Every sample of the three planes read once into one sum (a column's sum fits 32 bits).
void plainPass()
{
    const auto& p = image();
    std::uint64_t total = 0;
#pragma omp parallel for schedule(static) reduction(+ : total)
    for (int x = 1; x <= W; ++x) {
        std::uint32_t sum = 0;
        for (const orv::ImagePlane& plane : p) {
            const std::uint16_t* column = plane[x];
            for (int y = 1; y <= H; ++y) sum += column[y];
        }
        total += sum;
    }
    benchmark::DoNotOptimize(total);
}

void BM_Scattergram(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    orv::bench::OmpThreads scope(threads > 0 ? threads : omp_get_max_threads());
    image();
    for (auto _ : state) ours();
    state.SetLabel(threads > 0 ? "one thread, 6000 x 4000 colour" : "all cores, 6000 x 4000 colour");
    state.counters["threads"] = omp_get_max_threads();
    state.SetItemsProcessed(state.iterations() * std::int64_t{W} * H);
    orv::bench::compareSideBySide(state, ours, {{"plain pass", plainPass}}, 15);
}

} // namespace

// 0: all cores, 1: one thread.
BENCHMARK(BM_Scattergram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
