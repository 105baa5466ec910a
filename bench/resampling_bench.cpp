// Binning, resampling, expansion and cropping of a 6000 × 4000 colour image (three 16-bit planes),
// beside OpenCV on the same CV_16UC1 samples, one call per plane, OpenCV's threads set to OpenMP's
// count (run with OMP_NUM_THREADS=n to choose it for both; on a machine shared with other work also
// OMP_WAIT_POLICY=passive):
//   - mean 2 × 2 binning (in place)      vs cv::resize INTER_AREA to half size;
//   - "Mean" resize to 4000 × 2667       vs cv::resize INTER_LINEAR to that size;
//   - 2 times (linear) to 11999 × 7999   vs cv::resize INTER_LINEAR to that size;
//   - 3 times (duplicate)                vs cv::resize INTER_NEAREST to three times the size;
//   - a crop to the middle 4000 × 2667   vs one memcpy of the kept bytes per plane.
// Planes are column-major, so OpenCV sees each as a W × H matrix (row r = column x − 1).
//
// Resize and expansion make new planes, as the editor does; the OpenCV calls write into a new
// matrix per call too. Both sides get fresh memory from the system for every result: blocks of a
// megabyte or more are mapped when made and unmapped when freed. Left to itself, the C library
// raises that limit once the first large block is freed and then keeps blocks of up to 32 MB in
// its heap, so that a run would measure the order of allocations and frees rather than the work:
// OpenCV, freeing each result matrix just before making the next of the same size, would get its
// memory back untouched, while our three planes, freed together, would return to the system and
// fault in again on the next call.
//
// Binning and the crop rewrite the planes in place: repeating them on the same planes costs the
// same every time (the values do not change the work), so nothing is restored between rounds.
// Before timing, duplication is checked to give exactly OpenCV's samples, and mean binning to
// differ only where a block's mean lies half-way (INTER_AREA at half size rounds halves up,
// binning to even).
//
// Each benchmark runs rounds alternating ours and the peer and reports "ratio" (our median over the
// peer's median) and "ratio best" (best round over best round, steadier on a busy machine).
// Targets: binning ≤ 1.5, resize ≤ 2, linear expansion ≤ 1.5, duplication ≤ 1.5, crop ≤ 1.2.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <omp.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/resampling.h"
#include "bench_support.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;
constexpr int ResizedW = 4000, ResizedH = 2667;
const orv::CropBox kCrop{1000, 667, 5000, 3334};

enum Case { MeanBinning, ResizeMean, ExpandLinear, ExpandDuplicate, Crop, CaseCount };
const char* const kCaseNames[] = {"mean binning 2x2", "resize mean to 4000 x 2667", "2 times linear",
                                  "3 times duplicate", "crop to 4000 x 2667"};

struct Image {
    std::array<orv::ImagePlane, 3> planes = orv::bench::noisyRampPlanes(W, H);
    std::array<orv::ImagePlane*, 3> list() { return {&planes[0], &planes[1], &planes[2]}; }
};

Image& image()
{
    static Image i;
    return i;
}

void runOurs(Case c)
{
    orv::NullProgress progress;
    auto list = image().list();
    const std::array<const orv::ImagePlane*, 3> sources{list[0], list[1], list[2]};
    switch (c) {
    case MeanBinning: orv::binPlanes(list, W, H, 2, orv::BinMethod::Mean, 0, progress); break;
    case ResizeMean: {
        auto out = orv::resizeMean(sources, W, H, ResizedW, ResizedH, 5, progress);
        benchmark::DoNotOptimize(out.data());
        break;
    }
    case ExpandLinear: {
        auto out = orv::expandLinear(sources, W, H, progress);
        benchmark::DoNotOptimize(out.data());
        break;
    }
    case ExpandDuplicate: {
        auto out = orv::expandDuplicate(sources, W, H, 3, progress);
        benchmark::DoNotOptimize(out.data());
        break;
    }
    case Crop: orv::cropPlanes(list, W, H, kCrop); break;
    default: break;
    }
}

#ifdef ORV_HAVE_OPENCV

cv::Mat asMat(orv::ImagePlane& p) { return orv::bench::matrixOver(p, W, H); }

// The peer's output size (OpenCV's width is our height).
cv::Size peerSize(Case c)
{
    switch (c) {
    case MeanBinning: return {H / 2, W / 2};
    case ResizeMean: return {ResizedH, ResizedW};
    case ExpandLinear: return {2 * H - 1, 2 * W - 1};
    case ExpandDuplicate: return {3 * H, 3 * W};
    default: return {};
    }
}

int peerInterpolation(Case c)
{
    switch (c) {
    case MeanBinning: return cv::INTER_AREA;
    case ExpandDuplicate: return cv::INTER_NEAREST;
    default: return cv::INTER_LINEAR;
    }
}

struct Peer {
    std::array<cv::Mat, 3> out;
    std::array<std::vector<std::uint16_t>, 3> kept;
    void run(Case c)
    {
        auto& p = image().planes;
        for (std::size_t k = 0; k < 3; ++k) {
            if (c == Crop) {
                // The kept block is one run of bytes per plane in our layout's best case.
                auto& dst = kept[k];
                dst.resize(static_cast<std::size_t>(kCrop.width()) * static_cast<std::size_t>(kCrop.height()));
                std::memcpy(dst.data(), p[k][kCrop.x1 + 1], dst.size() * sizeof(std::uint16_t));
                benchmark::DoNotOptimize(dst.data());
                continue;
            }
            out[k] = cv::Mat();
            cv::resize(asMat(p[k]), out[k], peerSize(c), 0, 0, peerInterpolation(c));
        }
    }
};

// Whether our result agrees with OpenCV's on the red plane: duplication exactly, binning except at
// the half-way means. Other cases are not compared.
bool agreesWithOpenCv(Case c)
{
    orv::NullProgress progress;
    orv::ImagePlane& red = image().planes[0];
    const orv::ImagePlane before = red.clone();
    Peer peer;
    peer.run(c);
    bool same = true;
    if (c == MeanBinning) {
        orv::ImagePlane* list[] = {&red};
        orv::binPlanes(list, W, H, 2, orv::BinMethod::Mean, 0, progress);
        for (int x = 1; x <= W / 2 && same; ++x)
            for (int y = 1; y <= H / 2 && same; ++y) {
                const unsigned s = unsigned(before[2 * x - 1][2 * y - 1]) + before[2 * x][2 * y - 1] +
                                   before[2 * x - 1][2 * y] + before[2 * x][2 * y];
                const int theirs = peer.out[0].at<std::uint16_t>(x - 1, y - 1);
                same = red[x][y] == theirs || (s % 4 == 2 && theirs == red[x][y] + 1);
            }
        red = before.clone();
    } else if (c == ExpandDuplicate) {
        const orv::ImagePlane* list[] = {&red};
        auto out = orv::expandDuplicate(list, W, H, 3, progress);
        same = cv::countNonZero(orv::bench::matrixOver(out[0], 3 * W, 3 * H) != peer.out[0]) == 0;
    }
    return same;
}

#endif

void BM_Resampling(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    static const bool freshMemory = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    benchmark::DoNotOptimize(freshMemory);
    image();
#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads threads(omp_get_max_threads());
    if (!agreesWithOpenCv(c)) {
        state.SkipWithError("result differs from OpenCV's");
        return;
    }
#endif
    for (auto _ : state) {
        runOurs(c);
        benchmark::ClobberMemory();
    }
    state.SetLabel(kCaseNames[c]);
    state.counters["threads"] = omp_get_max_threads();
#ifdef ORV_HAVE_OPENCV
    Peer peer;
    peer.run(c);
    orv::bench::compareSideBySide(state, [&] { runOurs(c); },
                                  {{c == Crop ? "memcpy" : "OpenCV", [&] { peer.run(c); }}});
#endif
}

} // namespace

BENCHMARK(BM_Resampling)->DenseRange(0, CaseCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
