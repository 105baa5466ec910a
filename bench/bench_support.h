// Side-by-side timing shared by the benchmarks that compare an Orvantica operation with OpenCV.
//
// Rounds alternate our operation and every peer variant, so that both see the same load on a
// shared machine; each benchmark reports the medians of its rounds and the ratio of our time to
// the fastest peer variant's: "ratio" from the medians, "ratio best" from the best round of each
// (steadier when other work shares the machine).
#pragma once

#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "core/plane.h"
#include "document/preview_overlay.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace orv::bench {

// A fully selected w × h plane with the storage of an image plane: `original` as made from
// sample(x, y), and `plane`, the copy a benchmark filters.
struct BenchImage {
    orv::ImagePlane original;
    orv::ImagePlane plane;
    orv::MaskPlane selection;
    BenchImage(int w, int h, const std::function<std::uint16_t(int x, int y)>& sample)
        : original(w + 1, h + 1), selection(w + 1, h + 1)
    {
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) original[x][y] = sample(x, y);
        selection.fill(255);
        plane = original.clone();
    }
};

// Three w × h planes with the storage of image planes: a different slanted ramp in each, with
// noise 0..4095 from a fixed seed (the colour image of the geometry and resampling benchmarks).
inline std::array<orv::ImagePlane, 3> noisyRampPlanes(int w, int h)
{
    std::array<orv::ImagePlane, 3> planes;
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> noise(0, 4095);
    for (int k = 0; k < 3; ++k) {
        orv::ImagePlane& p = planes[static_cast<std::size_t>(k)];
        p.allocate(w + 1, h + 1);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y)
                p[x][y] = static_cast<std::uint16_t>((x * (7 + k) + y * 13 + noise(gen)) & 0xFFFF);
    }
    return planes;
}

// A peer variant: a name for its counter and one run.
struct PeerRun {
    std::string name;
    std::function<void()> run;
};

// `rounds` rounds of ours and then every peer; sets the counters "ours ms", "peer <name> ms",
// "ratio" and "ratio best" of `state`. `prepare`, when given, runs untimed before each run of
// ours (an operation that works in place restores its input there).
inline void compareSideBySide(benchmark::State& state, const std::function<void()>& ours,
                              const std::vector<PeerRun>& peers, int rounds = 15,
                              const std::function<void()>& prepare = {})
{
    std::vector<double> own;
    std::vector<std::vector<double>> times(peers.size());
    for (int round = 0; round < rounds; ++round) {
        if (prepare) prepare();
        own.push_back(secondsOf(ours));
        for (std::size_t i = 0; i < peers.size(); ++i) times[i].push_back(secondsOf(peers[i].run));
    }
    double fastestPeer = 1e300, bestPeer = 1e300;
    for (std::size_t i = 0; i < peers.size(); ++i) {
        const double m = median(times[i]);
        state.counters["peer " + peers[i].name + " ms"] = m * 1e3;
        fastestPeer = std::min(fastestPeer, m);
        bestPeer = std::min(bestPeer, best(times[i]));
    }
    state.counters["ours ms"] = median(own) * 1e3;
    state.counters["ratio"] = median(own) / fastestPeer;
    state.counters["ratio best"] = best(own) / bestPeer;
}

// The plain peer of a table operation on samples: every sample of columns 1..w, entries 1..h of
// each plane through one 65536-entry table, on all cores or on one.
inline void plainTablePass(std::initializer_list<orv::ImagePlane*> planes, const std::uint16_t* table, int w, int h,
                           bool parallel)
{
    for (orv::ImagePlane* p : planes) {
        // Each column is written by one iteration only.
#pragma omp parallel for schedule(static) if (parallel)
        for (int x = 1; x <= w; ++x) {
            std::uint16_t* col = (*p)[x];
            for (int y = 1; y <= h; ++y) col[y] = table[col[y]];
        }
    }
}

// The plain peer of a live preview: one 256-entry table per byte, from the preview's three byte
// tables into PreviewBitmap (all of the same size), on all cores or on one.
inline void plainPreviewPass(const std::uint8_t* table, bool parallel)
{
    std::uint8_t* bits = PreviewBitmap.bits();
    const qsizetype stride = PreviewBitmap.bytesPerLine();
    const int w = PreviewBitmap.width(), h = PreviewBitmap.height();
    // Each row is written by one iteration only.
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) {
        std::uint8_t* px = bits + stride * y;
        const std::uint8_t* r = PreviewRed.row(y);
        const std::uint8_t* g = PreviewGreen.row(y);
        const std::uint8_t* b = PreviewBlue.row(y);
        for (int x = 0; x < w; ++x) {
            px[4 * x] = table[b[x]];
            px[4 * x + 1] = table[g[x]];
            px[4 * x + 2] = table[r[x]];
        }
    }
}

#ifdef ORV_HAVE_OPENCV

// OpenCV's own thread count for a scope: its threads serve only whole-image calls; calls made
// from OpenMP bands run single-threaded.
class OpenCvThreads {
public:
    explicit OpenCvThreads(int count) : saved_(cv::getNumThreads()) { cv::setNumThreads(count); }
    ~OpenCvThreads() { cv::setNumThreads(saved_); }
    OpenCvThreads(const OpenCvThreads&) = delete;
    OpenCvThreads& operator=(const OpenCvThreads&) = delete;

private:
    int saved_;
};

// Samples 1..w × 1..h of a plane as OpenCV sees a column-major plane: a w × h matrix whose row x
// holds column x of the image.
inline cv::Mat matrixOver(orv::ImagePlane& plane, int w, int h)
{
    const cv::Mat whole(w + 1, h + 1, CV_16U, plane.data());
    return whole(cv::Rect(1, 1, h, w));
}

// Row bands of `src` filtered into `dst` (already of its size and type) on all cores by OpenMP:
// filter(srcBand, dstBand). Each band sees its neighbours beyond its edges.
template <class Filter>
void inRowBands(const cv::Mat& src, cv::Mat& dst, Filter filter)
{
    const int bands = omp_get_max_threads() * 4;
#pragma omp parallel for schedule(dynamic, 1)
    for (int b = 0; b < bands; ++b) {
        const int r0 = src.rows * b / bands, r1 = src.rows * (b + 1) / bands;
        cv::Mat out = dst.rowRange(r0, r1);
        filter(src.rowRange(r0, r1), out);
    }
}

#endif

} // namespace orv::bench
