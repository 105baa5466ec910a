// RGB to XYZ and RGB to YIQ on a 6000 × 4000 16-bit colour image, beside OpenCV's cvtColor
// (COLOR_RGB2XYZ and COLOR_RGB2YCrCb on CV_16UC3, the same samples interleaved), on the same
// number of threads: all cores (OpenMP here, OpenCV's own pool there) and one.
//
// Each iteration is one round: the planes are restored from the original (not timed), the
// transform runs in place, then the peer converts into its own output. The counters give the
// medians of each side ("ours ms", "peer cvtColor ms") and "ratio" (median over median) and
// "ratio best" (best round over best round, steadier when other work shares the machine). Before the first round the whole-plane result is compared with the per-pixel
// definition on every pixel; "exact" is 1 when they agree. A grey image (R = G = B) puts every I
// and Q within 1e-9 of a half, so each of its pixels takes the extended-precision path: the
// "grey" rows show that cost.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "pixelops/colour_space.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

struct Image {
    orv::ImagePlane original[3];
    orv::ImagePlane work[3];
#ifdef ORV_HAVE_OPENCV
    cv::Mat interleaved;  // H rows × W columns, three channels
    cv::Mat converted;
#endif
    explicit Image(bool grey)
    {
        std::mt19937 gen(grey ? 2 : 1);
        for (auto& p : original) p.allocate(W + 1, H + 1);
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                const auto r = static_cast<std::uint16_t>(gen());
                original[0][x][y] = r;
                original[1][x][y] = grey ? r : static_cast<std::uint16_t>(gen());
                original[2][x][y] = grey ? r : static_cast<std::uint16_t>(gen());
            }
        for (int i = 0; i < 3; ++i) work[i] = original[i].clone();
#ifdef ORV_HAVE_OPENCV
        interleaved.create(H, W, CV_16UC3);
        for (int y = 1; y <= H; ++y) {
            auto* row = interleaved.ptr<std::uint16_t>(H - y);
            for (int x = 1; x <= W; ++x)
                for (int c = 0; c < 3; ++c) row[3 * (x - 1) + c] = original[c][x][y];
        }
#endif
    }
    void restore()
    {
        for (int i = 0; i < 3; ++i) std::memcpy(work[i].data(), original[i].data(), original[i].size() * 2);
    }
};

Image& image(bool grey)
{
    static Image colour(false);
    static Image greys(true);
    return grey ? greys : colour;
}

bool exact(Image& im, orv::ColourSpaceTransform t)
{
    im.restore();
    orv::transformColourSpace(im.work[0], im.work[1], im.work[2], W, H, t);
    for (int x = 1; x <= W; ++x)
        for (int y = 1; y <= H; ++y) {
            const auto want = orv::transformPixel(t, im.original[0][x][y], im.original[1][x][y], im.original[2][x][y]);
            if (want[0] != im.work[0][x][y] || want[1] != im.work[1][x][y] || want[2] != im.work[2][x][y])
                return false;
        }
    return true;
}

// range(0): 0 RGB to XYZ, 1 RGB to YIQ; range(1): threads (0 = all cores); range(2): grey image.
void BM_ColourSpace(benchmark::State& state)
{
    const bool yiq = state.range(0) == 1;
    const int threads = state.range(1) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(1));
    const bool grey = state.range(2) == 1;
    const orv::ColourSpaceTransform t = yiq ? orv::ColourSpaceTransform::RGBtoYIQ : orv::ColourSpaceTransform::RGBtoXYZ;
    Image& im = image(grey);
    const int savedOmp = omp_get_max_threads();
    omp_set_num_threads(threads);
    const bool same = exact(im, t);
    using orv::bench::secondsOf;
    auto ours = [&] { orv::transformColourSpace(im.work[0], im.work[1], im.work[2], W, H, t); };
#ifdef ORV_HAVE_OPENCV
    const orv::bench::OpenCvThreads cvThreads(threads == 1 ? 0 : threads);
    const int code = yiq ? cv::COLOR_RGB2YCrCb : cv::COLOR_RGB2XYZ;
    auto peer = [&] { cv::cvtColor(im.interleaved, im.converted, code); };
    peer();  // allocates the output once
#endif
    std::vector<double> own, other;
    for (auto _ : state) {
        im.restore();
        own.push_back(secondsOf(ours));
#ifdef ORV_HAVE_OPENCV
        other.push_back(secondsOf(peer));
#endif
        state.SetIterationTime(own.back());
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(savedOmp);
    using orv::bench::best;
    using orv::bench::median;
    state.counters["threads"] = threads;
    state.counters["exact"] = same ? 1 : 0;
    state.counters["ours ms"] = 1e3 * median(own);
#ifdef ORV_HAVE_OPENCV
    state.counters["peer cvtColor ms"] = 1e3 * median(other);
    state.counters["ratio"] = median(own) / median(other);
    state.counters["ratio best"] = best(own) / best(other);
#endif
    state.SetLabel(std::string(yiq ? "RGB to YIQ" : "RGB to XYZ") + (grey ? ", grey image" : ""));
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

} // namespace

BENCHMARK(BM_ColourSpace)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
