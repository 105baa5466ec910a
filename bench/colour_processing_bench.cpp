// Colour processing beside its peers, timed in alternating rounds (bench_support.h).
//
// Apply: a fully selected 6000 × 4000 colour image with saturation, brightness and tone curve all
// away from their defaults and no hue step, against OpenCV's cv::cvtColor(COLOR_RGB2XYZ) on the
// same samples held as one CV_16UC3 image (a weighted sum of the three values of every pixel), on
// the same number of threads: argument 0 all cores, 1 one core. Variants with the hue step and
// with a feathered selection show what those cost.
//
// Preview: a 1920 × 1080 view at 1:1 with the same sliders, against a plain 256-entry table pass
// over the same bytes (three byte planes into the 32-bit bitmap), on the same number of threads.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <vector>

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "document/preview_overlay.h"
#include "pixelops/colour_processing.h"

namespace {

constexpr int W = 6000, H = 4000;
constexpr int ViewW = 1920, ViewH = 1080;

orv::ColourProcessingParams benchSliders(int hue)
{
    orv::ColourProcessingParams p;
    p.brightness = {120, -40, 300};
    p.saturation = {140, 140, 75};
    p.gamma = 11;
    p.hue = hue;
    return p;
}

struct Data {
    orv::ImagePlane red{W + 1, H + 1}, green{W + 1, H + 1}, blue{W + 1, H + 1};
    orv::ImagePlane red0{W + 1, H + 1}, green0{W + 1, H + 1}, blue0{W + 1, H + 1};
    orv::MaskPlane full{W + 1, H + 1}, feathered{W + 1, H + 1};
    QImage view{ViewW, ViewH, QImage::Format_RGB32};
    std::vector<std::uint8_t> plain8 = std::vector<std::uint8_t>(256);
#ifdef ORV_HAVE_OPENCV
    cv::Mat rgb = cv::Mat(H, W, CV_16UC3), xyz = cv::Mat(H, W, CV_16UC3);
#endif
    Data()
    {
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                red0[x][y] = static_cast<std::uint16_t>((x * 31 + y * 17) & 0xFFFF);
                green0[x][y] = static_cast<std::uint16_t>((x * 7 + y * 131) & 0xFFFF);
                blue0[x][y] = static_cast<std::uint16_t>((x * y) & 0xFFFF);
                full[x][y] = 255;
                feathered[x][y] = static_cast<std::uint8_t>((x + y) % 256);
            }
#ifdef ORV_HAVE_OPENCV
        for (int y = 0; y < H; ++y) {
            auto* row = rgb.ptr<cv::Vec3w>(y);
            const int planeRow = H - y;  // plane rows count from the bottom
            for (int x = 0; x < W; ++x)
                row[x] = cv::Vec3w(red0[x + 1][planeRow], green0[x + 1][planeRow], blue0[x + 1][planeRow]);
        }
#endif
        for (int y = 0; y < ViewH; ++y) {
            auto* line = reinterpret_cast<QRgb*>(view.scanLine(y));
            for (int x = 0; x < ViewW; ++x) line[x] = qRgb((x * 3 + y) & 255, (x + y * 5) & 255, (x * y) & 255);
        }
        orv::preparePreview(view);
        for (int v = 0; v < 256; ++v) plain8[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(255 - v);
        restore();
    }
    // The samples as made at the start (each benchmark starts from them).
    void restore()
    {
        red = red0.clone();
        green = green0.clone();
        blue = blue0.clone();
    }
};

Data& data()
{
    static Data d;
    return d;
}

// ---- Benchmarks -----------------------------------------------------------------------------------

// Times `ours` under the benchmark's clock and then side by side with `peer`, both on the number
// of threads the argument gives (0: all cores, 1: one).
template <class Ours, class Peer>
void sideBySide(benchmark::State& state, const char* peerName, Ours ours, Peer peer, long long items)
{
    const int all = omp_get_max_threads();
    const int threads = state.range(0) == 1 ? 1 : all;
    omp_set_num_threads(threads);
#ifdef ORV_HAVE_OPENCV
    const orv::bench::OpenCvThreads cvThreads(threads);
#endif
    ours();  // first touch and thread start-up
    for (auto _ : state) {
        ours();
        benchmark::ClobberMemory();
    }
    orv::bench::compareSideBySide(state, ours, {{peerName, [&] { peer(threads > 1); }}});
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["threads"] = threads;
    omp_set_num_threads(all);
}

void cvtColorPass(bool)
{
#ifdef ORV_HAVE_OPENCV
    cv::cvtColor(data().rgb, data().xyz, cv::COLOR_RGB2XYZ);
#endif
}

void plainBytePass(bool parallel) { orv::bench::plainPreviewPass(data().plain8.data(), parallel); }

void applyWith(const orv::MaskPlane& mask, int hue)
{
    Data& d = data();
    orv::NullProgress progress;
    // Each run changes the planes in place; the samples stay spread over the range, so the runs
    // cost the same without restoring them in the timed region.
    orv::applyColourProcessing(d.red, d.green, d.blue, mask, W, H, benchSliders(hue), progress);
}

void applyAgainstCvtColor(benchmark::State& state, const orv::MaskPlane& mask, int hue)
{
#ifndef ORV_HAVE_OPENCV
    state.SkipWithError("OpenCV not found (scripts/setup --bench)");
    return;
#endif
    data().restore();
    sideBySide(state, "cvtColor", [&] { applyWith(mask, hue); }, cvtColorPass, 3LL * W * H);
}

void BM_ApplyColourProcessing(benchmark::State& state) { applyAgainstCvtColor(state, data().full, 0); }
void BM_ApplyColourProcessingHue(benchmark::State& state) { applyAgainstCvtColor(state, data().full, 24); }
void BM_ApplyColourProcessingFeathered(benchmark::State& state) { applyAgainstCvtColor(state, data().feathered, 0); }

void previewAgainstTable(benchmark::State& state, const orv::MaskPlane& mask, int hue)
{
    const orv::PreviewMapping mapping = orv::previewMapping(ViewW, ViewH, 1.0L, 100, 200, W, H, mask);
    sideBySide(
        state, "table",
        [&] {
            orv::previewColourProcessing(PreviewBitmap, PreviewRed, PreviewGreen, PreviewBlue, mapping, mask,
                                         benchSliders(hue));
        },
        plainBytePass, 3LL * ViewW * ViewH);
}

void BM_PreviewColourProcessing(benchmark::State& state) { previewAgainstTable(state, data().full, 0); }
void BM_PreviewColourProcessingHue(benchmark::State& state) { previewAgainstTable(state, data().full, 24); }
void BM_PreviewColourProcessingFeathered(benchmark::State& state) { previewAgainstTable(state, data().feathered, 0); }

} // namespace

BENCHMARK(BM_ApplyColourProcessing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyColourProcessingHue)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyColourProcessingFeathered)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewColourProcessing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewColourProcessingHue)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewColourProcessingFeathered)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
