// Gamma and brightness on a fully selected 6000 × 4000 colour image, beside one plain table pass
// over the same 72 million samples (col[y] = table[col[y]]), run on the same number of threads.
// Each operation reports `ratio`: its best time per run over the plain pass's best time;
// `ratio_serial` compares with a single-threaded plain pass. A feathered selection (every weight 0..255 across
// the image) shows the cost of partial weights; the colour CDF adds three histograms. The gamma
// step of the one-click shortcuts treats the red plane alone and is compared with a plain table pass
// over that one plane (24 million samples).

#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/tone.h"

namespace {

constexpr int W = 6000, H = 4000;

struct Image {
    orv::ImagePlane red{W + 1, H + 1}, green{W + 1, H + 1}, blue{W + 1, H + 1};
    orv::MaskPlane full{W + 1, H + 1}, feathered{W + 1, H + 1};
    std::vector<std::uint16_t> table = std::vector<std::uint16_t>(65536);
    Image()
    {
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                red[x][y] = static_cast<std::uint16_t>((x * 31 + y * 17) & 0xFFFF);
                green[x][y] = static_cast<std::uint16_t>((x * 7 + y * 131) & 0xFFFF);
                blue[x][y] = static_cast<std::uint16_t>((x * y) & 0xFFFF);
                full[x][y] = 255;
                feathered[x][y] = static_cast<std::uint8_t>((x + y) % 256);
            }
        for (int v = 0; v < 65536; ++v) table[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(65535 - v);
    }
    orv::TonePlanes planes() { return orv::TonePlanes::colour(red, green, blue); }
};

Image& image()
{
    static Image i;
    return i;
}

void plainPass(Image& im, bool parallel, int planes)
{
    if (planes == 1)
        orv::bench::plainTablePass({&im.red}, im.table.data(), W, H, parallel);
    else
        orv::bench::plainTablePass({&im.red, &im.green, &im.blue}, im.table.data(), W, H, parallel);
}

template <class F>
double bestSeconds(F&& f, int runs)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The plain pass's best time over three planes or one, measured once per thread setting.
double peerSeconds(bool parallel, int planes = 3)
{
    static const double serial = bestSeconds([] { plainPass(image(), false, 3); }, 7);
    static const double threaded = bestSeconds([] { plainPass(image(), true, 3); }, 7);
    static const double serialOne = bestSeconds([] { plainPass(image(), false, 1); }, 7);
    static const double threadedOne = bestSeconds([] { plainPass(image(), true, 1); }, 7);
    if (planes == 1) return parallel ? threadedOne : serialOne;
    return parallel ? threaded : serial;
}

void BM_PlainTablePass(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    peerSeconds(parallel);  // builds the image outside the timed loop
    for (auto _ : state) {
        plainPass(image(), parallel, static_cast<int>(state.range(1)));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1) * W * H);
    state.counters["threads"] = parallel ? omp_get_max_threads() : 1;
}

template <class Op>
void runOperation(benchmark::State& state, Op&& op, int planes = 3)
{
    peerSeconds(true, planes);  // builds the image and measures the peer outside the timed loop
    op();               // first touch of the tables and thread start-up
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        op();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::ClobberMemory();
    }
    const double perRun = best;
    state.SetItemsProcessed(state.iterations() * planes * W * H);
    state.counters["threads"] = omp_get_max_threads();
    state.counters["ratio"] = perRun / peerSeconds(true, planes);
    state.counters["ratio_serial"] = perRun / peerSeconds(false, planes);
}

void BM_Gamma(benchmark::State& state)
{
    Image& im = image();
    orv::NullProgress progress;
    runOperation(state, [&] {
        orv::applyGamma(im.planes(), im.full, W, H, 0.909L, orv::ToneProgress::Columns, progress);
    });
}

void BM_Brightness(benchmark::State& state)
{
    Image& im = image();
    orv::NullProgress progress;
    int sign = 1;
    runOperation(state, [&] {
        orv::applyBrightness(im.planes(), im.full, W, H, 650 * sign, orv::ToneProgress::Columns, progress);
        sign = -sign;
    });
}

void BM_GammaFeathered(benchmark::State& state)
{
    Image& im = image();
    orv::NullProgress progress;
    runOperation(state, [&] {
        orv::applyGamma(im.planes(), im.feathered, W, H, 0.909L, orv::ToneProgress::Columns, progress);
    });
}

// CDF equalisation of the three planes: a histogram per plane, then its table pass.
void BM_EqualiseColour(benchmark::State& state)
{
    Image& im = image();
    orv::NullProgress progress;
    runOperation(state, [&] { orv::equaliseColourPlanes(im.red, im.green, im.blue, im.full, W, H, progress); });
}

// The gamma step on the red plane alone, "Gamma (-)" and "Gamma(+)" in turn so the samples stay
// spread; the table of 65536 powers is built in every run, as the button does.
void gammaSteps(benchmark::State& state, const orv::MaskPlane& mask)
{
    Image& im = image();
    orv::NullProgress progress;
    bool darker = true;
    runOperation(
        state,
        [&] {
            orv::gammaStep(im.red, mask, W, H, darker ? orv::kGammaStepDarker : orv::kGammaStepBrighter, progress);
            darker = !darker;
        },
        1);
}

void BM_GammaStep(benchmark::State& state) { gammaSteps(state, image().full); }
void BM_GammaStepFeathered(benchmark::State& state) { gammaSteps(state, image().feathered); }

} // namespace

BENCHMARK(BM_PlainTablePass)->Args({0, 3})->Args({1, 3})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GammaFeathered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EqualiseColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GammaStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GammaStepFeathered)->Unit(benchmark::kMillisecond)->UseRealTime();
