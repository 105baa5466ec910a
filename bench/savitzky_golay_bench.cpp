// "Smoothing [17x17]" of the Savitzky-Golay window on a fully selected 6000 × 4000 16-bit plane:
// the star mask of the 17 coefficients (65 non-zero integer taps of 289) through the convolution
// engine, as the window's Apply runs it, beside cv::filter2D with the same star kernel on the same
// samples, both on all cores. Target: ≤ 1.0.
//
// The benchmark first checks that its result is bit-identical to the engine's serial loop, then
// alternates rounds with the peer variants (bench_support.h): row bands run on all cores by
// OpenMP with OpenCV single-threaded, with 16-bit or float output. One filter2D call over the
// whole image on OpenCV's own threads is measured on its own (BM_filter2D). The plane is
// column-major, so OpenCV sees it as a W × H matrix with the kernel transposed.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "filters/convolution.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

struct Data {
    orv::ImagePlane original{W + 1, H + 1};
    orv::ImagePlane plane{W + 1, H + 1};
    orv::MaskPlane selection{W + 1, H + 1};
    std::vector<double> mask = orv::starMask(orv::savitzkyGolayCoefficients(2));
    Data()
    {
        std::mt19937 gen(1);
        std::uniform_int_distribution<int> sample(0, 65535);
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) original[x][y] = static_cast<std::uint16_t>(sample(gen));
        selection.fill(255);
        plane = original.clone();
    }
};

Data& data()
{
    static Data d;
    return d;
}

// As the window's Apply: the star mask, gain 1, offset 0, progress by rows.
void runOrvantica(orv::ImagePlane& plane)
{
    orv::NullProgress progress;
    orv::ImagePlane* planes[] = {&plane};
    orv::convolveImage(planes, data().selection, W, H, data().mask, 0.0, 1.0, orv::ConvolutionProgress::Rows, progress);
}

bool identicalToSerialLoop()
{
    orv::ImagePlane fast = data().original.clone();
    orv::ImagePlane slow = data().original.clone();
    runOrvantica(fast);
    orv::NullProgress progress;
    orv::ImagePlane* planes[] = {&slow};
    orv::convolveImageReference(planes, data().selection, W, H, data().mask, 0.0, 1.0, orv::ConvolutionProgress::Rows,
                                progress);
    return std::equal(fast.data(), fast.data() + fast.size(), slow.data());
}

#ifdef ORV_HAVE_OPENCV

struct Peer {
    cv::Mat src;     // W rows (x) × H columns (y), over the plane's samples
    cv::Mat kernel;  // the star transposed, times n
    cv::Mat dst16, dst32;
};

Peer& peer()
{
    static Peer p = [] {
        Peer q;
        const cv::Mat whole(W + 1, H + 1, CV_16U, data().original.data());
        q.src = whole(cv::Rect(1, 1, H, W));
        const std::vector<double>& mask = data().mask;
        const double n = orv::normalisationFactor(mask);
        q.kernel = cv::Mat(17, 17, CV_32F);
        for (int k = 0; k < 17; ++k)
            for (int j = 0; j < 17; ++j) q.kernel.at<float>(j, k) = static_cast<float>(mask[static_cast<std::size_t>(k * 17 + j)] * n);
        return q;
    }();
    return p;
}

void filter2DOn(const cv::Mat& src, cv::Mat& dst, int depth)
{
    cv::filter2D(src, dst, depth, peer().kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
}

void filter2DBands(int depth)
{
    Peer& p = peer();
    cv::Mat& dst = depth == CV_16U ? p.dst16 : p.dst32;
    dst.create(p.src.size(), depth);
    const int bands = omp_get_max_threads() * 4;
#pragma omp parallel for schedule(dynamic, 1)
    for (int b = 0; b < bands; ++b) {
        const int r0 = p.src.rows * b / bands, r1 = p.src.rows * (b + 1) / bands;
        cv::Mat out = dst.rowRange(r0, r1);
        filter2DOn(p.src.rowRange(r0, r1), out, depth);
    }
}

void BM_filter2D(benchmark::State& state)
{
    const int depth = state.range(0) == 0 ? CV_16U : CV_32F;
    orv::bench::OpenCvThreads threads(cv::getNumberOfCPUs());
    Peer& p = peer();
    cv::Mat& dst = depth == CV_16U ? p.dst16 : p.dst32;
    filter2DOn(p.src, dst, depth);
    for (auto _ : state) {
        filter2DOn(p.src, dst, depth);
        benchmark::ClobberMemory();
    }
    state.SetLabel(depth == CV_16U ? "16U whole image on OpenCV's threads" : "32F whole image on OpenCV's threads");
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

#endif

void BM_Orvantica(benchmark::State& state)
{
    if (!identicalToSerialLoop()) {
        state.SkipWithError("result differs from the serial loop");
        return;
    }
    Data& d = data();
    for (auto _ : state) {
        runOrvantica(d.plane);
        benchmark::ClobberMemory();
    }
    state.SetLabel("Smoothing [17x17]");
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
    state.counters["threads"] = omp_get_max_threads();

#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads threads(1);
    orv::bench::compareSideBySide(state, [&] { runOrvantica(d.plane); },
                                  {{"16U bands", [] { filter2DBands(CV_16U); }},
                                   {"32F bands", [] { filter2DBands(CV_32F); }}});
#endif
}

} // namespace

BENCHMARK(BM_Orvantica)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ORV_HAVE_OPENCV
BENCHMARK(BM_filter2D)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
