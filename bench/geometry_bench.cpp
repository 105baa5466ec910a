// Mirrors, quarter turns and free rotation of a 6000 × 4000 colour image (three 16-bit planes),
// beside OpenCV on the same CV_16UC1 samples: cv::flip, cv::rotate and cv::warpAffine with
// BORDER_CONSTANT 0, one call per plane, OpenCV's threads set to OpenMP's count (run with
// OMP_NUM_THREADS=n to choose it for both). On a machine shared with other work, also set
// OMP_WAIT_POLICY=passive: otherwise OpenMP's idle threads spin while OpenCV's (TBB) run in the
// alternating rounds, and each side's idle threads slow the other down.
//
// Planes are column-major, so OpenCV sees each as a W × H matrix (row r = column x − 1): a
// left-right mirror is cv::flip code 0, a top-bottom mirror code 1, and the quarter turns keep
// their names. Before timing, the flips and turns are checked to give exactly OpenCV's samples, and
// nearest free rotation to agree with INTER_NEAREST on nearly every pixel (ties and OpenCV's
// fixed-point positions account for the rest).
//
// Each benchmark runs rounds alternating ours and OpenCV's and reports "ratio" (our median over
// OpenCV's median) and "ratio best" (best round over best round, steadier on a busy machine).
// Targets: flips ≤ 1.2, quarter turns ≤ 1.5, rotation by 7° nearest ≤ 2 and bilinear ≤ 3. Our
// quarter turns include allocating their new planes (the editor's plane is replaced); OpenCV
// writes into matrices allocated once.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/geometry.h"
#include "bench_support.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;
constexpr double kAngle = 7.0;

enum Case { FlipLeftRight, FlipTopBottom, TurnLeft, TurnRight, RotateNearest, RotateBilinear, CaseCount };
const char* const kCaseNames[] = {"flip horizontal", "flip vertical", "turn -90", "turn 90", "rotate 7 nearest",
                                  "rotate 7 bilinear"};

struct Image {
    std::array<orv::ImagePlane, 3> planes = orv::bench::noisyRampPlanes(W, H);
};

Image& image()
{
    static Image i;
    return i;
}

void runOurs(Case c)
{
    orv::NullProgress progress;
    auto& p = image().planes;
    switch (c) {
    case FlipLeftRight:
    case FlipTopBottom:
        for (orv::ImagePlane& plane : p) orv::flipPlane(plane, W, H, c == FlipLeftRight, progress);
        break;
    case TurnLeft:
    case TurnRight:
        for (orv::ImagePlane& plane : p) {
            orv::ImagePlane turned = orv::turnPlane(plane, W, H, c == TurnRight, progress);
            benchmark::DoNotOptimize(turned.data());
        }
        break;
    case RotateNearest:
    case RotateBilinear:
        orv::rotateFree(p[0], p[1], p[2], W, H, kAngle, c == RotateBilinear);
        break;
    default:
        break;
    }
}

#ifdef ORV_HAVE_OPENCV

cv::Mat asMat(orv::ImagePlane& p) { return orv::bench::matrixOver(p, W, H); }

// The inverse map of free rotation in OpenCV's (column, row) = (y − 1, x − 1) coordinates:
// row X = c·i − s·j + (Cx − Cx·c + Cy·s), column Y = s·i + c·j + (Cy − Cx·s − Cy·c).
cv::Mat rotationMap()
{
    const double t = kAngle * 0.017453292519943295769, c = std::cos(t), s = std::sin(t);
    const double cx = W / 2, cy = H / 2;
    return (cv::Mat_<double>(2, 3) << c, s, cy - cx * s - cy * c, -s, c, cx - cx * c + cy * s);
}

struct Peer {
    std::array<cv::Mat, 3> out;
    cv::Mat map = rotationMap();
    void run(Case c)
    {
        auto& p = image().planes;
        for (int k = 0; k < 3; ++k) {
            const cv::Mat src = asMat(p[static_cast<std::size_t>(k)]);
            cv::Mat& dst = out[static_cast<std::size_t>(k)];
            switch (c) {
            case FlipLeftRight: cv::flip(src, dst, 0); break;
            case FlipTopBottom: cv::flip(src, dst, 1); break;
            case TurnLeft: cv::rotate(src, dst, cv::ROTATE_90_COUNTERCLOCKWISE); break;
            case TurnRight: cv::rotate(src, dst, cv::ROTATE_90_CLOCKWISE); break;
            case RotateNearest:
            case RotateBilinear:
                cv::warpAffine(src, dst, map, src.size(),
                               (c == RotateNearest ? cv::INTER_NEAREST : cv::INTER_LINEAR) | cv::WARP_INVERSE_MAP,
                               cv::BORDER_CONSTANT, cv::Scalar(0));
                break;
            default: break;
            }
        }
    }
};

// Share of the red plane's samples where our result equals OpenCV's, from the same input.
double agreement(Case c)
{
    orv::NullProgress progress;
    orv::ImagePlane& red = image().planes[0];
    const orv::ImagePlane before = red.clone();
    Peer peer;
    peer.run(c);
    cv::Mat ours;
    orv::ImagePlane turned;
    if (c == TurnLeft || c == TurnRight) {
        turned = orv::turnPlane(red, W, H, c == TurnRight, progress);
        ours = orv::bench::matrixOver(turned, H, W);
    } else {
        if (c == FlipLeftRight || c == FlipTopBottom) orv::flipPlane(red, W, H, c == FlipLeftRight, progress);
        orv::ImagePlane g = before.clone(), b = before.clone();
        if (c == RotateNearest || c == RotateBilinear) orv::rotateFree(red, g, b, W, H, kAngle, c == RotateBilinear);
        ours = asMat(red);
    }
    const double share = 1.0 - static_cast<double>(cv::countNonZero(ours != peer.out[0])) / (double(W) * H);
    red = before.clone();
    return share;
}

#endif

void BM_Geometry(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    image();
#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads threads(omp_get_max_threads());
    const double share = agreement(c);
    const double needed = c == RotateNearest ? 0.99 : (c == RotateBilinear ? 0.0 : 1.0);
    if (share < needed) {
        state.SkipWithError("result differs from OpenCV's");
        return;
    }
    state.counters["same as OpenCV"] = share;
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
    orv::bench::compareSideBySide(state, [&] { runOurs(c); }, {{"OpenCV", [&] { peer.run(c); }}});
#endif
}

} // namespace

BENCHMARK(BM_Geometry)->DenseRange(0, CaseCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
