// The neighbourhood filters on a fully selected 6000 × 4000 16-bit plane, beside OpenCV on the
// same samples, both on all cores: the 3 × 3 median against cv::medianBlur (ksize 3), dilation
// and erosion against cv::dilate and cv::erode (3 × 3 rectangle), motion blur at radius 10 along
// rows and along columns against cv::blur (21 × 1 and 1 × 21), and one bilateral iteration at
// radius 5 against cv::bilateralFilter (d = 11) on a float copy, whose weights differ (Gaussian)
// but whose work is comparable. Targets: ≤ 1.5 for the first five, ≤ 3 for the bilateral filter.
//
// Each Orvantica benchmark first checks on a crop that every instruction set gives the samples of
// the scalar loops, then alternates rounds with the peer variants (bench_support.h). As in
// convolution_bench.cpp the peers in the ratio cut the image into row bands run on all cores by
// OpenMP with OpenCV single-threaded; one call over the whole image on OpenCV's own threads is
// measured on its own (BM_Peer), not alternated. The plane is column-major, so OpenCV sees it as a
// W × H matrix: the image's rows run down the matrix's columns.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "filters/convolution_kernel.h"
#include "filters/neighbourhood_filters.h"
#include "filters/neighbourhood_kernel.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;
constexpr int kBilateralDecay = 1800;  // Smoothness 1

// A smooth field with 2 % noise: neighbours of similar value, as in the images smoothed.
orv::bench::BenchImage& data()
{
    static orv::bench::BenchImage d = [] {
        std::mt19937 gen(1);
        std::uniform_real_distribution<double> noise(0.98, 1.02);
        return orv::bench::BenchImage(
            W, H, [&](int x, int y) { return static_cast<std::uint16_t>((20000 + 8 * x + 5 * y) * noise(gen)); });
    }();
    return d;
}

enum Case { Median, Dilation, Erosion, MotionRows, MotionColumns, Bilateral, CaseCount };
const char* const caseNames[] = {"median 3x3", "dilation 3x3", "erosion 3x3", "motion blur r10 along rows",
                                 "motion blur r10 along columns", "bilateral r5, one iteration"};

void runOrvantica(Case c, orv::ImagePlane& plane, int w, int h, orv::convolution_detail::Isa isa)
{
    orv::NullProgress progress;
    orv::convolution_detail::Tuning tuning;
    tuning.maxIsa = isa;
    const orv::MaskPlane& sel = data().selection;
    switch (c) {
    case Median:
    case Dilation:
    case Erosion: {
        const orv::RankFilter kinds[] = {orv::RankFilter::Median, orv::RankFilter::Dilation, orv::RankFilter::Erosion};
        orv::neighbourhood_detail::rankFilterTuned(plane, sel, w, h, kinds[c], progress, tuning);
        break;
    }
    case MotionRows:
    case MotionColumns:
        orv::motionBlur(plane, sel, w, h, 10, c == MotionRows ? 1 : 0, 0.0, 1.0, 1, progress);
        break;
    case Bilateral: {
        orv::ImagePlane* planes[] = {&plane};
        orv::neighbourhood_detail::bilateralSmoothTuned(planes, sel, w, h, 5, 1, kBilateralDecay, progress, tuning);
        break;
    }
    case CaseCount:
        break;
    }
}

// Every instruction set gives the scalar loops' samples on a 600 × 400 crop.
bool identicalToScalarLoops(Case c)
{
    using orv::convolution_detail::Isa;
    constexpr int w = 600, h = 400;
    orv::ImagePlane slow = data().original.clone();
    runOrvantica(c, slow, w, h, Isa::Generic);
    for (Isa isa : {Isa::Avx2, Isa::Avx512}) {
        orv::ImagePlane fast = data().original.clone();
        runOrvantica(c, fast, w, h, isa);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y)
                if (fast[x][y] != slow[x][y]) return false;
    }
    return true;
}

#ifdef ORV_HAVE_OPENCV

struct Peer {
    cv::Mat src;    // W rows (x) × H columns (y), over the plane's samples
    cv::Mat src32;  // the same as float, for the bilateral filter
    cv::Mat dst;
    cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
};

Peer& peer()
{
    static Peer p = [] {
        Peer q;
        q.src = orv::bench::matrixOver(data().original, W, H);
        q.src.convertTo(q.src32, CV_32F);
        return q;
    }();
    return p;
}

// The matrix a case reads: the samples, or their float copy for the bilateral filter.
const cv::Mat& peerSource(Case c) { return c == Bilateral ? peer().src32 : peer().src; }

// One OpenCV call for the case on a block of matrix rows (image columns).
void peerCall(Case c, const cv::Mat& src, cv::Mat& dst)
{
    const cv::Mat& k = peer().kernel;
    switch (c) {
    case Median:
        cv::medianBlur(src, dst, 3);
        break;
    case Dilation:
        cv::dilate(src, dst, k, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        break;
    case Erosion:
        cv::erode(src, dst, k, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        break;
    case MotionRows:  // along image rows: across matrix rows
        cv::blur(src, dst, cv::Size(1, 21), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        break;
    case MotionColumns:
        cv::blur(src, dst, cv::Size(21, 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        break;
    case Bilateral:
        cv::bilateralFilter(src, dst, 11, 2000.0, 5.0, cv::BORDER_REPLICATE);
        break;
    case CaseCount:
        break;
    }
}

// Row bands of the matrix filtered in parallel, OpenCV single-threaded in each.
void peerBands(Case c)
{
    Peer& p = peer();
    p.dst.create(p.src.size(), c == Bilateral ? CV_32F : CV_16U);
    orv::bench::inRowBands(peerSource(c), p.dst, [c](const cv::Mat& in, cv::Mat& out) { peerCall(c, in, out); });
}

void BM_Peer(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    orv::bench::OpenCvThreads threads(cv::getNumberOfCPUs());
    Peer& p = peer();
    peerCall(c, peerSource(c), p.dst);
    for (auto _ : state) {
        peerCall(c, peerSource(c), p.dst);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(caseNames[c]) + ", whole image on OpenCV's threads");
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

#endif

void BM_Orvantica(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    if (!identicalToScalarLoops(c)) {
        state.SkipWithError("an instruction set differs from the scalar loops");
        return;
    }
    orv::bench::BenchImage& d = data();
    const auto isa = orv::convolution_detail::bestIsa();
    // The bilateral filter starts from the same image every run (its cost depends a little on how
    // similar neighbours are); the copy is timed with it.
    auto ours = [&] {
        if (c == Bilateral) d.plane = d.original.clone();
        runOrvantica(c, d.plane, W, H, isa);
    };
    for (auto _ : state) {
        ours();
        benchmark::ClobberMemory();
    }
    state.SetLabel(caseNames[c]);
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
    state.counters["threads"] = omp_get_max_threads();

#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads threads(1);
    orv::bench::compareSideBySide(state, ours, {{"bands", [c] { peerBands(c); }}}, c == Bilateral ? 5 : 15);
#endif
}

} // namespace

BENCHMARK(BM_Orvantica)->DenseRange(0, CaseCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ORV_HAVE_OPENCV
BENCHMARK(BM_Peer)->DenseRange(0, CaseCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
