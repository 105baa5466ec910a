// The Hough transform at 0.5° (361 angle columns) of a 4000 × 3000 edge image in which 10 % of the
// pixels are non-zero, beside OpenCV's cv::HoughLines on the binary form of the same image (ρ step
// 1, θ step 0.5°, 360 angles over 0..π, a threshold high enough that it reports only the few
// strongest lines). Ours on all cores (target: ratio ≤ 1.0), then on one thread. OpenCV's standard
// transform runs on one thread whatever its thread count.
//
// Both vote W·H·10 %·(angles) times; OpenCV adds 1 per vote to 32-bit counters and then searches
// the accumulator for peaks, ours adds the sample to 64-bit sums (in double precision, taken again
// in extended precision near halves) and then scales them into the 16-bit result plane.
//
// Before timing, the fast transform is checked against the plain extended-precision loop on a
// 240 × 180 crop.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "filters/hough.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 4000, H = 3000;
constexpr int kSteps = 360;

// Edges: a few hundred straight segments of random length and direction, plus scattered single
// pixels, until 10 % of the image is non-zero; edge strengths 1000..65535.
orv::ImagePlane& edgeImage()
{
    static orv::ImagePlane plane = [] {
        orv::ImagePlane p(W + 1, H + 1);
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::uniform_int_distribution<int> strength(1000, 65535);
        const std::int64_t wanted = std::int64_t{W} * H / 10;
        std::int64_t set = 0;
        auto mark = [&](int x, int y) {
            if (x < 1 || y < 1 || x > W || y > H || p[x][y] != 0) return;
            p[x][y] = static_cast<std::uint16_t>(strength(gen));
            ++set;
        };
        // Segments give 70 % of the edge pixels, isolated pixels the rest.
        while (set < wanted * 7 / 10) {
            const double x0 = unit(gen) * W, y0 = unit(gen) * H, angle = unit(gen) * M_PI, length = 50 + unit(gen) * 1500;
            for (double t = 0; t < length; t += 0.7) mark(int(x0 + t * std::cos(angle)), int(y0 + t * std::sin(angle)));
        }
        while (set < wanted) mark(1 + int(unit(gen) * W), 1 + int(unit(gen) * H));
        return p;
    }();
    return plane;
}

// The fast transform equals the plain loop on a crop.
bool identicalOnACrop()
{
    constexpr int w = 240, h = 180;
    orv::NullProgress progress;
    const orv::HoughImage fast = orv::houghTransform(edgeImage(), w, h, kSteps, 1, progress);
    const orv::HoughImage plain = orv::houghTransformReference(edgeImage(), w, h, kSteps, 1);
    if (fast.width != plain.width || fast.height != plain.height) return false;
    for (int c = 1; c <= fast.width; ++c)
        for (int r = 1; r <= fast.height; ++r)
            if (fast.plane[c][r] != plain.plane[c][r]) return false;
    return true;
}

void ours()
{
    orv::NullProgress progress;
    const orv::HoughImage t = orv::houghTransform(edgeImage(), W, H, kSteps, 1, progress);
    benchmark::DoNotOptimize(t.plane.data());
}

#ifdef ORV_HAVE_OPENCV

// The binary form: H rows of W bytes, row 0 the top row, 255 where the sample is not 0.
const cv::Mat& binaryImage()
{
    static cv::Mat m = [] {
        cv::Mat b(H, W, CV_8U);
        const orv::ImagePlane& p = edgeImage();
        for (int y = 1; y <= H; ++y) {
            auto* row = b.ptr<std::uint8_t>(H - y);
            for (int x = 1; x <= W; ++x) row[x - 1] = p[x][y] != 0 ? 255 : 0;
        }
        return b;
    }();
    return m;
}

void peer()
{
    std::vector<cv::Vec2f> lines;
    cv::HoughLines(binaryImage(), lines, 1, CV_PI / kSteps, 1200, 0, 0, 0, CV_PI);
    benchmark::DoNotOptimize(lines.data());
}

#endif

void BM_HoughTransform(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    if (!identicalOnACrop()) {
        state.SkipWithError("the fast transform differs from the plain loop");
        return;
    }
    orv::bench::OmpThreads scope(threads > 0 ? threads : omp_get_max_threads());
    for (auto _ : state) ours();
    state.SetLabel(threads > 0 ? "one thread, 0.5 deg., 4000 x 3000, 10 % edges" : "all cores, 0.5 deg., 4000 x 3000, 10 % edges");
    state.counters["threads"] = omp_get_max_threads();
    state.SetItemsProcessed(state.iterations() * std::int64_t{W} * H / 10 * (kSteps + 1));
#ifdef ORV_HAVE_OPENCV
    binaryImage();
    orv::bench::compareSideBySide(state, ours, {{"HoughLines", peer}}, 7);
#endif
}

} // namespace

// 0: all cores, 1: one thread.
BENCHMARK(BM_HoughTransform)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
