// Exposure blending ("Logarithmic") and the automatic red-eye reduction on a 6000 × 4000 16-bit
// colour image, beside OpenCV on the same number of threads (all cores: OpenMP here, OpenCV's own
// pool there; and one):
//   - the blend beside cv::blendLinear on CV_32FC3 images with CV_32F weights, all made before
//     timing (the per-pixel weighted mean of two images, the nearest whole-image peer);
//   - the reduction beside cv::cvtColor(COLOR_RGB2XYZ) on CV_16UC3 (a per-pixel 3 × 3 colour
//     mix of the same samples, interleaved).
//
// Rounds alternate ours and the peer: the planes are restored from the original (not timed), our
// operation runs in place, then the peer into its own output. The counters give the medians of
// each side ("ours ms", "peer … ms"), "ratio" (median over median) and "ratio best" (best round
// over best round, steadier when other work shares the machine). Before the first round the
// whole-image result is compared with the per-pixel definition on every pixel; "exact" is 1 when
// they agree. The image is random, so about a third of its pixels are red: the reduction's
// harder case.
//
// On a machine shared with other work, run with OMP_WAIT_POLICY=passive.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <QImage>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/exposure_blend.h"
#include "pixelops/red_eye.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

struct Image {
    orv::ImagePlane original[3];
    orv::ImagePlane work[3];
    QImage second{W, H, QImage::Format_RGB888};
#ifdef ORV_HAVE_OPENCV
    cv::Mat interleaved;  // H rows × W columns, three 16-bit channels
    cv::Mat converted;
    cv::Mat first32, second32, weights1, weights2, blended;
#endif
    Image()
    {
        std::mt19937 gen(66);
        for (auto& p : original) p.allocate(W + 1, H + 1);
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y)
                for (auto& p : original) p[x][y] = static_cast<std::uint16_t>(gen());
        for (int r = 0; r < H; ++r) {
            uchar* row = second.scanLine(r);
            for (int i = 0; i < 3 * W; ++i) row[i] = static_cast<uchar>(gen());
        }
        for (int i = 0; i < 3; ++i) work[i] = original[i].clone();
#ifdef ORV_HAVE_OPENCV
        interleaved.create(H, W, CV_16UC3);
        first32.create(H, W, CV_32FC3);
        second32.create(H, W, CV_32FC3);
        weights1.create(H, W, CV_32F);
        weights2.create(H, W, CV_32F);
        for (int y = 1; y <= H; ++y) {
            auto* row = interleaved.ptr<std::uint16_t>(H - y);
            auto* f = first32.ptr<float>(H - y);
            auto* s = second32.ptr<float>(H - y);
            auto* w1 = weights1.ptr<float>(H - y);
            auto* w2 = weights2.ptr<float>(H - y);
            const uchar* picture = second.constScanLine(H - y);
            for (int x = 1; x <= W; ++x) {
                for (int c = 0; c < 3; ++c) {
                    row[3 * (x - 1) + c] = original[c][x][y];
                    f[3 * (x - 1) + c] = original[c][x][y];
                    s[3 * (x - 1) + c] = 257.0f * picture[3 * (x - 1) + c];
                }
                const double q = (0.3 * original[0][x][y] + 0.59 * original[1][x][y] + 0.11 * original[2][x][y]) / 65535;
                w2[x - 1] = static_cast<float>(std::log(q + 1));
                w1[x - 1] = 1.0f - w2[x - 1];
            }
        }
#endif
    }
    void restore()
    {
        for (int i = 0; i < 3; ++i) std::memcpy(work[i].data(), original[i].data(), original[i].size() * 2);
    }
};

Image& image()
{
    static Image im;
    return im;
}

void blendOurs(Image& im)
{
    orv::NullProgress none;
    orv::blendExposure(im.work[0], im.work[1], im.work[2], W, H, im.second, orv::ExposureWeight::Logarithmic, none);
}

void reduceOurs(Image& im)
{
    orv::NullProgress none;
    orv::reduceRedEyeAuto(im.work[0], im.work[1], im.work[2], W, H, none);
}

// The whole-image result against the per-pixel definition.
bool exact(Image& im, bool blend)
{
    im.restore();
    blend ? blendOurs(im) : reduceOurs(im);
    for (int x = 1; x <= W; ++x)
        for (int y = 1; y <= H; ++y) {
            const std::uint16_t r = im.original[0][x][y], g = im.original[1][x][y], b = im.original[2][x][y];
            std::array<std::uint16_t, 3> want{r, g, b};
            if (blend) {
                const uchar* p = im.second.constScanLine(H - y) + 3 * (x - 1);
                want = orv::blendExposurePixel(r, g, b, {p[0], p[1], p[2]}, orv::ExposureWeight::Logarithmic);
            } else if (x > 1 && x < W && y <= H - 2 && r > 0 && 2 * r >= 3 * g) {
                want = orv::pullTowardsGrey(r, g, b, 1.5L * g / r);
            }
            if (want[0] != im.work[0][x][y] || want[1] != im.work[1][x][y] || want[2] != im.work[2][x][y]) return false;
        }
    return true;
}

// range(0): 0 "Logarithmic" blending, 1 automatic red-eye reduction; range(1): threads (0 = all).
void BM_Exposure(benchmark::State& state)
{
    const bool blend = state.range(0) == 0;
    const int threads = state.range(1) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(1));
    Image& im = image();
    const int savedOmp = omp_get_max_threads();
    omp_set_num_threads(threads);
    const bool same = exact(im, blend);
    auto ours = [&] { blend ? blendOurs(im) : reduceOurs(im); };
    for (auto _ : state) {
        state.PauseTiming();
        im.restore();
        state.ResumeTiming();
        ours();
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
    state.counters["exact"] = same ? 1 : 0;
#ifdef ORV_HAVE_OPENCV
    const orv::bench::OpenCvThreads cvThreads(threads == 1 ? 0 : threads);
    auto peer = [&] {
        if (blend)
            cv::blendLinear(im.first32, im.second32, im.weights1, im.weights2, im.blended);
        else
            cv::cvtColor(im.interleaved, im.converted, cv::COLOR_RGB2XYZ);
    };
    peer();  // allocates the output once
    orv::bench::compareSideBySide(state, ours, {{blend ? "blendLinear" : "cvtColor", peer}}, 15, [&] { im.restore(); });
#endif
    omp_set_num_threads(savedOmp);
    state.SetLabel(blend ? "Logarithmic blending" : "automatic red-eye reduction");
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

} // namespace

BENCHMARK(BM_Exposure)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
