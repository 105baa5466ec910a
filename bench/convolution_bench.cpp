// Convolution of a fully selected 6000 × 4000 16-bit plane with 3 × 3 and 5 × 5 masks and with the
// star mask of the Savitzky-Golay window's "Smoothing [17x17]" (65 non-zero integer taps of 289,
// progress by rows as its Apply runs it), beside OpenCV's filter2D on the same samples (edge
// replication), both on all cores.
//
// Each Orvantica benchmark first checks that its result is bit-identical to the serial loop, then
// runs rounds alternating with the filter2D variants and reports the ratio of its time to the
// fastest variant's: "ratio" from the medians of the rounds, "ratio best" from the best round of
// each (steadier when other work shares the machine). The target is ≤ 1.0 for 3 × 3 and ≤ 1.2
// for 5 × 5, ≤ 1.0 for "Smoothing [17x17]". The variants in the ratio cut the image into row bands filtered on all cores by
// OpenMP, the threading both sides then share, with 16-bit or float output. filter2D threads
// only parts of its own work; one call over the whole image with OpenCV's own threads is
// measured on its own (BM_filter2D, variants 2 and 3), not alternated: its idle threads would
// compete with OpenMP's. The plane is column-major, so OpenCV sees it as a W × H matrix with the
// mask transposed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include <omp.h>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "filters/convolution.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

struct MaskCase {
    const char* name;
    std::vector<double> mask;
    orv::ConvolutionProgress order = orv::ConvolutionProgress::Columns;
};

const MaskCase& maskCase(int i)
{
    static const std::vector<MaskCase> cases = {
        {"gaussian3x3", {1, 2, 1, 2, 4, 2, 1, 2, 1}},
        {"isotropic3x3", {-1, 0, 1, -std::sqrt(2.0), 0, std::sqrt(2.0), -1, 0, 1}},
        {"mean5x5", std::vector<double>(25, 1.0)},
        {"smartSharpening5x5", {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1}},
        {"Smoothing [17x17]", orv::starMask(orv::savitzkyGolayCoefficients(2)), orv::ConvolutionProgress::Rows},
    };
    return cases[static_cast<std::size_t>(i)];
}

orv::bench::BenchImage& data()
{
    static orv::bench::BenchImage d = [] {
        std::mt19937 gen(1);
        std::uniform_int_distribution<int> sample(0, 65535);
        return orv::bench::BenchImage(W, H, [&](int, int) { return static_cast<std::uint16_t>(sample(gen)); });
    }();
    return d;
}

void runOrvantica(orv::ImagePlane& plane, const MaskCase& mc)
{
    orv::NullProgress progress;
    orv::ImagePlane* planes[] = {&plane};
    orv::convolveImage(planes, data().selection, W, H, mc.mask, 0.0, 1.0, mc.order, progress);
}

bool identicalToSerialLoop(const MaskCase& mc)
{
    static std::vector<int> checked(8, -1);
    int& known = checked[static_cast<std::size_t>(&mc - &maskCase(0))];
    if (known >= 0) return known == 1;
    orv::ImagePlane fast = data().original.clone();
    orv::ImagePlane slow = data().original.clone();
    runOrvantica(fast, mc);
    orv::NullProgress progress;
    orv::ImagePlane* planes[] = {&slow};
    orv::convolveImageReference(planes, data().selection, W, H, mc.mask, 0.0, 1.0, mc.order, progress);
    known = std::equal(fast.data(), fast.data() + fast.size(), slow.data()) ? 1 : 0;
    return known == 1;
}

#ifdef ORV_HAVE_OPENCV

struct Peer {
    cv::Mat src;     // W rows (x) × H columns (y), over the plane's samples
    cv::Mat kernel;  // the mask transposed, times n
    cv::Mat dst16;  // outputs kept per type, so that no call allocates
    cv::Mat dst32;
    cv::Mat& dst(int depth) { return depth == CV_16U ? dst16 : dst32; }
};

Peer makePeer(const MaskCase& mc)
{
    Peer p;
    p.src = orv::bench::matrixOver(data().original, W, H);
    const int size = 2 * orv::maskRadius(mc.mask.size()) + 1;
    const double n = orv::normalisationFactor(mc.mask);
    p.kernel = cv::Mat(size, size, CV_32F);
    for (int k = 0; k < size; ++k)
        for (int j = 0; j < size; ++j)
            p.kernel.at<float>(j, k) = static_cast<float>(mc.mask[static_cast<std::size_t>(k * size + j)] * n);
    return p;
}

void filter2DWhole(Peer& p, int depth)
{
    cv::filter2D(p.src, p.dst(depth), depth, p.kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
}

void filter2DBands(Peer& p, int depth)
{
    cv::Mat& dst = p.dst(depth);
    dst.create(p.src.size(), depth);
    orv::bench::inRowBands(p.src, dst, [&](const cv::Mat& in, cv::Mat& out) {
        cv::filter2D(in, out, depth, p.kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    });
}

struct PeerVariant {
    const char* name;
    void (*run)(Peer&, int);
    int depth;
};
const PeerVariant peerVariants[] = {
    {"16U bands", filter2DBands, CV_16U},
    {"32F bands", filter2DBands, CV_32F},
};
const PeerVariant wholeVariants[] = {
    {"16U whole", filter2DWhole, CV_16U},
    {"32F whole", filter2DWhole, CV_32F},
};

void BM_filter2D(benchmark::State& state)
{
    const MaskCase& mc = maskCase(static_cast<int>(state.range(0)));
    const int which = static_cast<int>(state.range(1));
    const PeerVariant& v = which < 2 ? peerVariants[which] : wholeVariants[which - 2];
    Peer p = makePeer(mc);
    orv::bench::OpenCvThreads threads(which < 2 ? 1 : cv::getNumberOfCPUs());
    v.run(p, v.depth);
    for (auto _ : state) {
        v.run(p, v.depth);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(mc.name) + ", " + v.name);
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

#endif

void BM_Orvantica(benchmark::State& state)
{
    const MaskCase& mc = maskCase(static_cast<int>(state.range(0)));
    if (!identicalToSerialLoop(mc)) {
        state.SkipWithError("result differs from the serial loop");
        return;
    }
    orv::bench::BenchImage& d = data();
    for (auto _ : state) {
        runOrvantica(d.plane, mc);
        benchmark::ClobberMemory();
    }
    state.SetLabel(mc.name);
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);

#ifdef ORV_HAVE_OPENCV
    // Side by side: rounds alternating our filter and every peer variant.
    Peer p = makePeer(mc);
    orv::bench::OpenCvThreads threads(1);
    std::vector<orv::bench::PeerRun> runs;
    for (const PeerVariant& v : peerVariants) runs.push_back({v.name, [&p, &v] { v.run(p, v.depth); }});
    orv::bench::compareSideBySide(state, [&] { runOrvantica(d.plane, mc); }, runs);
#endif
}

} // namespace

BENCHMARK(BM_Orvantica)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ORV_HAVE_OPENCV
BENCHMARK(BM_filter2D)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
