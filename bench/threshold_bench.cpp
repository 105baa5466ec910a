// Black and white and noise on a fully selected 6000 × 4000 colour image, beside OpenCV in one run.
//
// The local threshold with tiles of 10 and 100 runs beside cv::adaptiveThreshold
// (ADAPTIVE_THRESH_MEAN_C, blocks 11 and 101) on an 8-bit luminance made before timing, both on
// the same number of threads: one, and all cores (ours through OpenMP, OpenCV through its own
// threads). Targets: ratio ≤ 5 (tiles of 10) and ≤ 2 (tiles of 100). Noise ("color", size 1,
// probability 100, amount 10: ±1000) runs on one thread beside cv::randu into a CV_16SC3 matrix
// followed by a saturating cv::add into the CV_16UC3 image. Target: ratio ≤ 2.
//
// Ours works in place: the image is copied back untimed before each of our runs. Before timing,
// the local threshold run on one thread is compared with the run on all threads.
//
// On a machine shared with other work, run with OMP_WAIT_POLICY=passive.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "core/random.h"
#include "pixelops/noise.h"
#include "pixelops/threshold.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

// A sky-like colour image: a gradient, smooth structures, stars and noise, so that tiles hold
// from a few to a few dozen histogram bins.
struct ColourImage {
    orv::ImagePlane original[3];
    orv::ImagePlane plane[3];
    orv::MaskPlane full{W + 1, H + 1};
    ColourImage()
    {
        std::mt19937 gen(4123);
        std::normal_distribution<double> noise(0.0, 600.0);
        for (int c = 0; c < 3; ++c) original[c].allocate(W + 1, H + 1);
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                const double base = 6000.0 + 2.0 * x + 3.0 * y + 9000.0 * std::sin(x / 300.0) * std::cos(y / 200.0);
                for (int c = 0; c < 3; ++c) {
                    const double v = base * (0.8 + 0.2 * c) + noise(gen);
                    original[c][x][y] = static_cast<std::uint16_t>(std::clamp(v, 0.0, 65535.0));
                }
            }
        for (int i = 0; i < 20000; ++i) {
            const int x = 1 + static_cast<int>(gen() % W), y = 1 + static_cast<int>(gen() % H);
            for (int c = 0; c < 3; ++c) original[c][x][y] = static_cast<std::uint16_t>(40000 + gen() % 25536);
        }
        full.fill(255);
        restore();
    }
    void restore()
    {
        for (int c = 0; c < 3; ++c) {
            if (plane[c].empty()) plane[c].allocate(W + 1, H + 1);
            std::memcpy(plane[c].data(), original[c].data(), original[c].size() * sizeof(std::uint16_t));
        }
    }
};

ColourImage& data()
{
    static ColourImage d;
    return d;
}

using orv::bench::OmpThreads;

void localThreshold(int binSize)
{
    orv::NullProgress none;
    ColourImage& d = data();
    orv::applyLocalThreshold(d.plane[0], d.plane[1], d.plane[2], W, H, orv::ThresholdMethod::KSW, binSize, none);
}

// The local threshold gives the same image on one thread as on all.
bool threadsAgree(int binSize)
{
    ColourImage& d = data();
    d.restore();
    {
        OmpThreads one(1);
        localThreshold(binSize);
    }
    orv::ImagePlane single = d.plane[0].clone();
    d.restore();
    localThreshold(binSize);
    const bool same = std::memcmp(single.data(), d.plane[0].data(), single.size() * sizeof(std::uint16_t)) == 0;
    d.restore();
    return same;
}

void addColourNoise()
{
    ColourImage& d = data();
    orv::FastRandom random = orv::FastRandom::fromClock();
    orv::NullProgress none;
    const orv::NoiseParams params{orv::NoiseKind::Color, 10, 1, 100};
    orv::addNoise(d.plane[0], d.plane[1], d.plane[2], d.full, W, H, params, random, none);
}

#ifdef ORV_HAVE_OPENCV

struct Peer {
    cv::Mat luminance;  // 8-bit luminance, H rows × W columns
    cv::Mat binary;
    cv::Mat image;      // CV_16UC3 copy of the colour image
    cv::Mat noise;      // CV_16SC3
    cv::Mat noisy;
};

Peer& peer()
{
    static Peer p = [] {
        Peer q;
        ColourImage& d = data();
        q.luminance.create(H, W, CV_8U);
        q.image.create(H, W, CV_16UC3);
        for (int y = 1; y <= H; ++y)
            for (int x = 1; x <= W; ++x) {
                const std::uint16_t r = d.original[0][x][y], g = d.original[1][x][y], b = d.original[2][x][y];
                q.luminance.at<std::uint8_t>(H - y, x - 1) = orv::estimateBin(r, g, b);
                q.image.at<cv::Vec3w>(H - y, x - 1) = cv::Vec3w(r, g, b);
            }
        q.noise.create(H, W, CV_16SC3);
        return q;
    }();
    return p;
}

void adaptive(int block)
{
    Peer& p = peer();
    cv::adaptiveThreshold(p.luminance, p.binary, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, block, 0);
}

void randomAdd()
{
    Peer& p = peer();
    cv::randu(p.noise, cv::Scalar::all(-1000), cv::Scalar::all(1001));
    cv::add(p.image, p.noise, p.noisy, cv::noArray(), CV_16UC3);
}

#endif

void BM_LocalThreshold(benchmark::State& state)
{
    const int binSize = static_cast<int>(state.range(0));
    const int threads = state.range(1) ? omp_get_num_procs() : 1;
    if (!threadsAgree(binSize)) {
        state.SkipWithError("one thread and all threads differ");
        return;
    }
    OmpThreads omp(threads);
    for (auto _ : state) {
        state.PauseTiming();
        data().restore();
        state.ResumeTiming();
        localThreshold(binSize);
    }
    state.counters["threads"] = threads;
    state.SetLabel("tiles of " + std::to_string(binSize));
#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads cvThreads(threads);
    const int block = binSize + 1;
    orv::bench::compareSideBySide(
        state, [&] { localThreshold(binSize); },
        {{"adaptiveThreshold " + std::to_string(block), [block] { adaptive(block); }}}, 11, [] { data().restore(); });
#endif
}
BENCHMARK(BM_LocalThreshold)
    ->ArgsProduct({{10, 100}, {0, 1}})
    ->ArgNames({"B", "all threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_Noise(benchmark::State& state)
{
    OmpThreads omp(1);
    for (auto _ : state) {
        state.PauseTiming();
        data().restore();
        state.ResumeTiming();
        addColourNoise();
    }
    state.SetLabel("color, size 1, probability 100, one thread");
#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads cvThreads(1);
    orv::bench::compareSideBySide(state, addColourNoise, {{"randu + add", randomAdd}}, 11,
                                  [] { data().restore(); });
#endif
}
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
