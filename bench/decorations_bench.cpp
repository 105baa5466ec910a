// The outer frame of 100 pixels around a 6000 × 4000 colour image (three 16-bit planes, no
// smoothing), beside OpenCV's cv::copyMakeBorder with BORDER_CONSTANT on the same CV_16UC1
// samples, one call per plane, OpenCV's threads set to OpenMP's count (run with
// OMP_NUM_THREADS=n to choose it for both; on a machine shared with other work also set
// OMP_WAIT_POLICY=passive, see geometry_bench.cpp).
//
// Ours: the three enlarged planes, allocated anew each time as the editor replaces its planes,
// with the frame of 102 pixels painted at full opacity (case 0); case 1 adds the rest of the
// "Frame" window's pixel work, the masks of the new size with the selection moved into them.
// OpenCV writes the planes with the border in the frame's colour (BORDER_ISOLATED: the planes'
// unused index 0 lies just outside OpenCV's view of them), once into matrices it allocates anew
// each round and once into the matrices of the previous round. Before timing, our planes are
// checked to equal OpenCV's outside the two pixels of picture the frame also covers.
//
// "ratio" is against the faster peer (reused matrices); "ratio to new matrices" compares like with
// like: both write the framed image into memory fresh from the system, whose first touch (page
// faults) costs more than the copy itself. Target: ratio ≤ 2.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <array>
#include <cstdint>
#include <random>

#include "core/plane.h"
#include "core/progress.h"
#include "document/document_resize.h"
#include "document/editor_document.h"
#include "pixelops/decorations.h"
#include "bench_support.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000, S = 100;
const QColor kColour(255, 255, 255);

struct Image {
    std::array<orv::ImagePlane, 3> planes;
    orv::MaskPlane selection;
    Image() : selection(W + 1, H + 1)
    {
        std::mt19937 gen(3);
        std::uniform_int_distribution<int> noise(0, 4095);
        for (int k = 0; k < 3; ++k) {
            orv::ImagePlane& p = planes[static_cast<std::size_t>(k)];
            p.allocate(W + 1, H + 1);
            for (int x = 1; x <= W; ++x)
                for (int y = 1; y <= H; ++y)
                    p[x][y] = static_cast<std::uint16_t>((x * (7 + k) + y * 13 + noise(gen)) & 0xFFFF);
        }
        selection.fill(255);
    }
};

Image& image()
{
    static Image i;
    return i;
}

// The framed planes and masks of one run.
struct Framed {
    std::array<orv::ImagePlane, 3> planes;
    EditorDocument masks;
};

// The planes framed; with `masks` also the masks of the new size with the selection moved in.
void frameOurs(Framed& out, bool masks)
{
    orv::NullProgress progress;
    Image& in = image();
    out.planes = orv::outerFramePlanes({&in.planes[0], &in.planes[1], &in.planes[2]}, W, H, S, progress);
    if (masks) {
        out.masks.ImageWidth = W + 2 * S;
        out.masks.ImageHeight = H + 2 * S;
        orv::resetMasks(out.masks);
        orv::moveSelectionIntoFrame(in.selection, W, H, S, out.masks.SelectionMask);
    }
    orv::paintFrame({&out.planes[0], &out.planes[1], &out.planes[2]}, W + 2 * S, H + 2 * S,
                    orv::frameWidth(S, true, false), kColour, 100);
}

#ifdef ORV_HAVE_OPENCV

struct Peer {
    std::array<cv::Mat, 3> out;
    void run()
    {
        auto& p = image().planes;
        for (std::size_t k = 0; k < 3; ++k)
            cv::copyMakeBorder(orv::bench::matrixOver(p[k], W, H), out[k], S, S, S, S, cv::BORDER_CONSTANT | cv::BORDER_ISOLATED, cv::Scalar(65535));
    }
};

// Our framed planes equal OpenCV's except on the two pixels of picture inside the frame's edge.
bool sameAsOpenCv(Framed& ours, Peer& peer)
{
    const int w = W + 2 * S, h = H + 2 * S;
    for (std::size_t k = 0; k < 3; ++k) {
        cv::Mat mine = orv::bench::matrixOver(ours.planes[k], w, h).clone();
        cv::Mat theirs = peer.out[k].clone();
        const cv::Rect edge(S, S, h - 2 * S, w - 2 * S), inner(S + 2, S + 2, h - 2 * S - 4, w - 2 * S - 4);
        cv::Mat ring = cv::Mat::zeros(w, h, CV_8U);
        ring(edge).setTo(1);
        ring(inner).setTo(0);
        mine.setTo(0, ring);
        theirs.setTo(0, ring);
        if (cv::countNonZero(mine != theirs) != 0) return false;
    }
    return true;
}

#endif

// Case 0: the planes (what OpenCV is asked to do); case 1: the whole pixel work of the command,
// masks included.
void BM_OuterFrame(benchmark::State& state)
{
    const bool masks = state.range(0) == 1;
    image();
    Framed framed;
#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads threads(omp_get_max_threads());
    Peer peer;
    peer.run();
    frameOurs(framed, masks);
    if (!sameAsOpenCv(framed, peer)) {
        state.SkipWithError("result differs from OpenCV's");
        return;
    }
#endif
    for (auto _ : state) {
        frameOurs(framed, masks);
        benchmark::ClobberMemory();
    }
    state.SetLabel(masks ? "outer frame 100 on 6000 x 4000 colour, planes and masks"
                         : "outer frame 100 on 6000 x 4000 colour, planes");
    state.counters["threads"] = omp_get_max_threads();
#ifdef ORV_HAVE_OPENCV
    // OpenCV into matrices it allocates anew each round (the framed image is new memory, as ours
    // is), and into the matrices of the previous round.
    orv::bench::compareSideBySide(state, [&] { frameOurs(framed, masks); },
                                  {{"OpenCV new matrices", [] { Peer fresh; fresh.run(); }},
                                   {"OpenCV reused matrices", [&] { peer.run(); }}});
    state.counters["ratio to new matrices"] =
        state.counters["ours ms"] / state.counters["peer OpenCV new matrices ms"];
#endif
}

} // namespace

BENCHMARK(BM_OuterFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
