// Convolution of a fully selected 6000 × 4000 16-bit plane with 3 × 3 and 5 × 5 masks, beside
// OpenCV's filter2D on the same samples (edge replication), both on all cores.
//
// Each Orvantica benchmark first checks that its result is bit-identical to the serial loop, then
// runs rounds alternating with the filter2D variants and reports the ratio of its time to the
// fastest variant's: "ratio" from the medians of the rounds, "ratio best" from the best round of
// each (steadier when other work shares the machine). The target is ≤ 1.0 for 3 × 3 and ≤ 1.2
// for 5 × 5. The variants in the ratio cut the image into row bands filtered on all cores by
// OpenMP, the threading both sides then share, with 16-bit or float output. filter2D threads
// only parts of its own work; one call over the whole image with OpenCV's own threads is
// measured on its own (BM_filter2D, variants 2 and 3), not alternated: its idle threads would
// compete with OpenMP's. The plane is column-major, so OpenCV sees it as a W × H matrix with the
// mask transposed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include <omp.h>

#include "core/plane.h"
#include "core/progress.h"
#include "filters/convolution.h"
#include "side_by_side.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

struct MaskCase {
    const char* name;
    std::vector<double> mask;
};

const MaskCase& maskCase(int i)
{
    static const std::vector<MaskCase> cases = {
        {"gaussian3x3", {1, 2, 1, 2, 4, 2, 1, 2, 1}},
        {"isotropic3x3", {-1, 0, 1, -std::sqrt(2.0), 0, std::sqrt(2.0), -1, 0, 1}},
        {"mean5x5", std::vector<double>(25, 1.0)},
        {"smartSharpening5x5", {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1}},
    };
    return cases[static_cast<std::size_t>(i)];
}

struct Data {
    orv::ImagePlane original{W + 1, H + 1};
    orv::ImagePlane plane{W + 1, H + 1};
    orv::MaskPlane selection{W + 1, H + 1};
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

void runOrvantica(orv::ImagePlane& plane, const MaskCase& mc)
{
    orv::NullProgress progress;
    orv::ImagePlane* planes[] = {&plane};
    orv::convolveImage(planes, data().selection, W, H, mc.mask, 0.0, 1.0, orv::ConvolutionProgress::Columns,
                       progress);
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
    orv::convolveImageReference(planes, data().selection, W, H, mc.mask, 0.0, 1.0,
                                orv::ConvolutionProgress::Columns, progress);
    known = std::equal(fast.data(), fast.data() + fast.size(), slow.data()) ? 1 : 0;
    return known == 1;
}

using orv::bench::best;
using orv::bench::median;
using orv::bench::secondsOf;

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
    Data& d = data();
    Peer p;
    const cv::Mat whole(W + 1, H + 1, CV_16U, d.original.data());
    p.src = whole(cv::Rect(1, 1, H, W));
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

// Row bands of the source filtered in parallel; each band sees its neighbours beyond its edges.
void filter2DBands(Peer& p, int depth)
{
    cv::Mat& dst = p.dst(depth);
    dst.create(p.src.size(), depth);
    const int bands = omp_get_max_threads() * 4;
#pragma omp parallel for schedule(dynamic, 1)
    for (int b = 0; b < bands; ++b) {
        const int r0 = p.src.rows * b / bands, r1 = p.src.rows * (b + 1) / bands;
        cv::Mat out = dst.rowRange(r0, r1);
        cv::filter2D(p.src.rowRange(r0, r1), out, depth, p.kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    }
}

// OpenCV's own threads serve only the whole-image calls; the band runs call it single-threaded.
class OpenCvThreads {
public:
    explicit OpenCvThreads(int count) : saved_(cv::getNumThreads()) { cv::setNumThreads(count); }
    ~OpenCvThreads() { cv::setNumThreads(saved_); }

private:
    int saved_;
};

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
    OpenCvThreads threads(which < 2 ? 1 : cv::getNumberOfCPUs());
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
    Data& d = data();
    for (auto _ : state) {
        runOrvantica(d.plane, mc);
        benchmark::ClobberMemory();
    }
    state.SetLabel(mc.name);
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);

#ifdef ORV_HAVE_OPENCV
    // Side by side: rounds alternating our filter and every peer variant; medians per variant.
    Peer p = makePeer(mc);
    OpenCvThreads threads(1);
    std::vector<double> ours;
    std::vector<std::vector<double>> peers(std::size(peerVariants));
    for (int round = 0; round < 15; ++round) {
        ours.push_back(secondsOf([&] { runOrvantica(d.plane, mc); }));
        for (std::size_t i = 0; i < std::size(peerVariants); ++i)
            peers[i].push_back(secondsOf([&] { peerVariants[i].run(p, peerVariants[i].depth); }));
    }
    double fastestPeer = 1e300, bestPeer = 1e300;
    for (std::size_t i = 0; i < peers.size(); ++i) {
        const double m = median(peers[i]);
        state.counters[std::string("peer ") + peerVariants[i].name + " ms"] = m * 1e3;
        fastestPeer = std::min(fastestPeer, m);
        bestPeer = std::min(bestPeer, best(peers[i]));
    }
    state.counters["ours ms"] = median(ours) * 1e3;
    state.counters["ratio"] = median(ours) / fastestPeer;
    state.counters["ratio best"] = best(ours) / bestPeer;
#endif
}

} // namespace

BENCHMARK(BM_Orvantica)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ORV_HAVE_OPENCV
BENCHMARK(BM_filter2D)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
