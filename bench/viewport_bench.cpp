// "Auto" of the display window on a 6000 × 4000 colour image: the smallest and largest rounded
// luminance, in one pass over the three planes, beside a plain pass that takes the minimum and
// maximum of each of the same three planes. Both run in every iteration, so they meet the same
// machine load; "ratio" is Auto's total time over the plain passes' total time, "best_ratio" the
// ratio of the fastest of each. The single-channel scan is measured the same way against a plain
// pass over its one plane.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "bench_windows.h"
#include "core/plane.h"
#include "core/progress.h"
#include "document/viewport.h"

namespace {

constexpr int imageWidth = 6000, imageHeight = 4000;

struct Planes {
    orv::ImagePlane red, green, blue;
    Planes()
    {
        orv::bench::fillBenchPlane(red, imageWidth, imageHeight, 1);
        orv::bench::fillBenchPlane(green, imageWidth, imageHeight, 2);
        orv::bench::fillBenchPlane(blue, imageWidth, imageHeight, 3);
    }
};

Planes& planes()
{
    static Planes p;
    return p;
}

// The minimum and maximum of each of `count` planes over the image, in one pass: the planes'
// columns are read side by side, as the luminance scan reads them.
template <int count>
void plainMinMax(const orv::ImagePlane* const (&ps)[count])
{
    std::uint16_t lo[count], hi[count];
    std::fill_n(lo, count, std::uint16_t{65535});
    std::fill_n(hi, count, std::uint16_t{0});
    for (int x = 1; x <= imageWidth; ++x)
        for (int k = 0; k < count; ++k) {
            const std::uint16_t* column = (*ps[k])[x];
            std::uint16_t l = lo[k], h = hi[k];
            for (int y = 1; y <= imageHeight; ++y) {
                l = std::min(l, column[y]);
                h = std::max(h, column[y]);
            }
            lo[k] = l;
            hi[k] = h;
        }
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(hi);
}

template <class Scan, class Plain>
void sideBySide(benchmark::State& state, Scan scan, Plain plain)
{
    double scanTotal = 0, plainTotal = 0, scanBest = 1e9, plainBest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scan();
        const auto scanned = std::chrono::steady_clock::now();
        plain();
        const auto end = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(scanned - start).count();
        const double p = std::chrono::duration<double>(end - scanned).count();
        scanTotal += s;
        plainTotal += p;
        scanBest = std::min(scanBest, s);
        plainBest = std::min(plainBest, p);
    }
    state.counters["auto_ms"] = scanTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters["plain_ms"] = plainTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ratio"] = scanTotal / plainTotal;
    state.counters["best_ratio"] = scanBest / plainBest;
}

void BM_AutoColour(benchmark::State& state)
{
    Planes& p = planes();
    sideBySide(
        state,
        [&] {
            orv::NullProgress progress;
            benchmark::DoNotOptimize(
                orv::luminanceValueRange(p.red, p.green, p.blue, imageWidth, imageHeight, progress));
        },
        [&] {
            const orv::ImagePlane* const ps[] = {&p.red, &p.green, &p.blue};
            plainMinMax(ps);
        });
}

void BM_AutoSingleChannel(benchmark::State& state)
{
    Planes& p = planes();
    sideBySide(
        state,
        [&] {
            orv::NullProgress progress;
            benchmark::DoNotOptimize(orv::planeValueRange(p.red, imageWidth, imageHeight, progress));
        },
        [&] {
            const orv::ImagePlane* const ps[] = {&p.red};
            plainMinMax(ps);
        });
}

} // namespace

BENCHMARK(BM_AutoColour)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AutoSingleChannel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
