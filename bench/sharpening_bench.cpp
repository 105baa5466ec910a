// The unsharp mask and the glow on a fully selected 6000 × 4000 16-bit plane, beside OpenCV's
// filter2D with the same kernel in double precision (CV_64F) and edge replication, both on all
// cores: the unsharp mask with the Gaussian kernel at radius 5 (11 × 11, target ≤ 1.5) and with
// the Airy-disk kernel at radius 20 (41 × 41, target ≤ 3; filter2D switches to a DFT for kernels
// this large), and the glow with the 21 × 21 "Hyperbolic" kernel (target ≤ 2). Ours includes what
// it makes of the sums (the combine of the unsharp mask, the blend of the glow); the peer only
// convolves.
//
// Each Orvantica benchmark first checks on a 600 × 400 crop that the operation gives exactly the
// samples of the engine's serial loops, then alternates rounds with two peer variants
// (bench_support.h) and reports the ratio to the faster: row bands run on all cores by OpenMP with
// OpenCV single-threaded in each (there filter2D convolves directly), and one call over the whole
// image on OpenCV's own threads (there it convolves through a DFT, which is not exact and which
// the engine does not use). BM_Peer measures the whole-image call on its own. The plane is
// column-major, so OpenCV sees it as a W × H matrix (the kernels are symmetric, so they need no
// transposing). On a machine shared with other work, run with OMP_WAIT_POLICY=passive: OpenMP's
// idle threads would otherwise spin while OpenCV's (TBB) run the whole-image peer.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "filters/convolution.h"
#include "filters/glow.h"
#include "filters/unsharp.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

enum Case { UnsharpGaussian5, UnsharpAiry20, Glow21, CaseCount };
const char* const caseNames[] = {"unsharp mask, Gaussian r5 (11x11)", "unsharp mask, Airy disk r20 (41x41)",
                                 "glow 21x21, Hyperbolic"};

// A smooth field with 2 % noise and some structure, as in photographs.
orv::bench::BenchImage& data()
{
    static orv::bench::BenchImage d = [] {
        std::mt19937 gen(1);
        std::uniform_real_distribution<double> noise(0.98, 1.02);
        return orv::bench::BenchImage(W, H, [&](int x, int y) {
            const double structure = ((x / 40 + y / 40) % 2) ? 8000.0 : 0.0;
            return static_cast<std::uint16_t>((12000 + 6 * x + 4 * y + structure) * noise(gen));
        });
    }();
    return d;
}

std::vector<double> kernelOf(Case c)
{
    switch (c) {
    case UnsharpGaussian5:
        return orv::unsharpKernel(orv::UnsharpKernel::Gaussian, 5);
    case UnsharpAiry20:
        return orv::unsharpKernel(orv::UnsharpKernel::AiryDisk, 20);
    default:
        return orv::glowKernel(10, orv::GlowFade::Hyperbolic);
    }
}

// The case on w × h samples of `plane`, through the fast path or the serial loops.
bool runOrvantica(Case c, orv::ImagePlane& plane, int w, int h, bool serial)
{
    orv::NullProgress progress;
    const std::vector<double> kernel = kernelOf(c);
    if (c == Glow21) {
        const orv::GlowPlane planes[] = {{&plane, w, h}};
        return serial ? orv::glowReference(planes, data().selection, kernel, progress)
                      : orv::glow(planes, data().selection, kernel, progress);
    }
    orv::ImagePlane* planes[] = {&plane};
    return serial ? orv::unsharpMaskReference(planes, w, h, kernel, 20, progress)
                  : orv::unsharpMask(planes, w, h, kernel, 20, progress);
}

// The fast path gives the serial loops' samples on a 600 × 400 crop.
bool identicalToSerialLoops(Case c)
{
    constexpr int w = 600, h = 400;
    orv::ImagePlane fast = data().original.clone(), slow = data().original.clone();
    if (!runOrvantica(c, fast, w, h, false) || !runOrvantica(c, slow, w, h, true)) return false;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if (fast[x][y] != slow[x][y]) return false;
    return true;
}

#ifdef ORV_HAVE_OPENCV

struct Peer {
    cv::Mat src;  // W rows (x) × H columns (y), the plane's samples as doubles
    cv::Mat dst;
    cv::Mat kernel[CaseCount];
};

Peer& peer()
{
    static Peer p = [] {
        Peer q;
        orv::bench::matrixOver(data().original, W, H).convertTo(q.src, CV_64F);
        for (int c = 0; c < CaseCount; ++c) {
            const std::vector<double> k = kernelOf(static_cast<Case>(c));
            const int size = 2 * orv::maskRadius(k.size()) + 1;
            const double n = c == Glow21 ? orv::normalisationFactor(k) : 1.0;
            q.kernel[c] = cv::Mat(size, size, CV_64F);
            for (int i = 0; i < size * size; ++i) q.kernel[c].at<double>(i / size, i % size) = k[static_cast<std::size_t>(i)] * n;
        }
        return q;
    }();
    return p;
}

void peerCall(Case c, const cv::Mat& src, cv::Mat& dst)
{
    cv::filter2D(src, dst, CV_64F, peer().kernel[c], cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
}

void peerBands(Case c)
{
    Peer& p = peer();
    p.dst.create(p.src.size(), CV_64F);
    orv::bench::inRowBands(p.src, p.dst, [c](const cv::Mat& in, cv::Mat& out) { peerCall(c, in, out); });
}

// One call over the whole image on OpenCV's own threads (for kernels of this size filter2D
// convolves through a DFT).
void peerWhole(Case c)
{
    orv::bench::OpenCvThreads threads(cv::getNumberOfCPUs());
    peerCall(c, peer().src, peer().dst);
}

void BM_Peer(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    orv::bench::OpenCvThreads threads(cv::getNumberOfCPUs());
    Peer& p = peer();
    peerCall(c, p.src, p.dst);
    for (auto _ : state) {
        peerCall(c, p.src, p.dst);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(caseNames[c]) + ", filter2D CV_64F over the whole image on OpenCV's threads");
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

#endif

void BM_Orvantica(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    if (!identicalToSerialLoops(c)) {
        state.SkipWithError("the fast path differs from the serial loops");
        return;
    }
    orv::bench::BenchImage& d = data();
    auto ours = [&] { runOrvantica(c, d.plane, W, H, false); };
    // Each run starts from the same image (repeated sharpening would saturate it); the copy is
    // made before the timed run.
    auto restore = [&] { d.plane = d.original.clone(); };
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        state.ResumeTiming();
        ours();
        benchmark::ClobberMemory();
    }
    state.SetLabel(caseNames[c]);
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
    state.counters["threads"] = omp_get_max_threads();

#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads threads(1);
    orv::bench::compareSideBySide(state, ours,
                                  {{"filter2D 64F bands", [c] { peerBands(c); }},
                                   {"filter2D 64F whole", [c] { peerWhole(c); }}},
                                  7, restore);
#endif
}

} // namespace

BENCHMARK(BM_Orvantica)->DenseRange(0, CaseCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ORV_HAVE_OPENCV
BENCHMARK(BM_Peer)->DenseRange(0, CaseCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
