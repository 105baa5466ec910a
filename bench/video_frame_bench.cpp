// One video capture tick on a 1920 × 1080 frame: "Uniform", "CDF", the "Grayscale" palette with a
// gamma curve, motion detection against the previous frame and the overlays (information line,
// frame rate, centre cross), beside OpenCV doing the same passes: minMaxLoc and LUT, calcHist
// and LUT, LUT and cvtColor, absdiff, threshold and countNonZero, putText and line. Both sides
// start each run from a copy of the grabbed frame; frames alternate between two pictures so that
// motion detection always finds a change. Counters: "ours ms", "peer opencv ms", "ratio".
// At 25 frames per second a tick has 40 ms; the aim is at most 20 ms on two threads.

#include <benchmark/benchmark.h>

#include <QImage>

#include <omp.h>

#include <cstring>
#include <random>

#include "acquisition/frame_processor.h"
#include "bench_support.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 1920, H = 1080;

QImage scene(int seed)
{
    QImage f(W, H, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < H; ++y) {
        auto* p = reinterpret_cast<QRgb*>(f.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const int n = int(rng() % 24);
            p[x] = qRgb(30 + (x * 150) / W + n, 20 + (y * 180) / H + n, 60 + ((x + y) % 97) + n);
        }
    }
    // A bright object that moves between the two pictures.
    for (int y = 400; y < 600; ++y)
        for (int x = 300 + seed * 200; x < 500 + seed * 200; ++x) f.setPixel(x, y, qRgb(240, 230, 220));
    return f;
}

struct Frames {
    QImage pictures[2] = {scene(0), scene(1)};
};

Frames& frames()
{
    static Frames f;
    return f;
}

orv::FrameSettings tickSettings()
{
    orv::FrameSettings s;
    s.uniform = true;
    s.cdf = true;
    s.gamma = 20;
    s.palette = orv::FramePalette::Grayscale;
    s.motion = true;
    s.threshold = 20;
    return s;
}

orv::OverlaySettings overlays()
{
    orv::OverlaySettings o;
    o.showInfo = true;
    o.infoText = QStringLiteral("12:00:00  19.07.2006   G:1.40  HiOpt ");
    o.showFps = true;
    o.fpsText = QStringLiteral("25.00 fps");
    o.centerMark = true;
    return o;
}

void BM_VideoTick(benchmark::State& state)
{
    const int threads = int(state.range(0));
    omp_set_num_threads(threads);
    const orv::FrameSettings settings = tickSettings();
    const orv::OverlaySettings overlay = overlays();
    orv::FrameProcessor processor;
    processor.setFrameSize(W, H);
    QImage work(W, H, QImage::Format_RGB32);
    int turn = 0;
    const auto ours = [&] {
        const QImage& in = frames().pictures[turn++ & 1];
        std::memcpy(work.bits(), in.constBits(), std::size_t(in.sizeInBytes()));
        const orv::FrameTickResult r = processor.tick(work, settings);
        benchmark::DoNotOptimize(r.changedPixels);
        orv::drawFrameOverlays(work, overlay);
    };
    ours();  // the first frame sets the motion reference

    std::vector<orv::bench::PeerRun> peers;
#ifdef ORV_HAVE_OPENCV
    orv::bench::OpenCvThreads cvThreads(threads);
    cv::Mat frame(H, W, CV_8UC4), reference(H, W, CV_8UC4), grey, diff, mask, lut(1, 256, CV_8UC4);
    int peerTurn = 0;
    std::vector<cv::Mat> channels;
    peers.push_back({"opencv", [&] {
                         const QImage& in = frames().pictures[peerTurn++ & 1];
                         std::memcpy(frame.data, in.constBits(), std::size_t(in.sizeInBytes()));
                         // "Uniform": the range of each channel, one table per channel.
                         cv::split(frame, channels);
                         for (int c = 0; c < 3; ++c) {
                             double lo = 0, hi = 0;
                             cv::minMaxLoc(channels[c], &lo, &hi);
                             for (int v = 0; v < 256; ++v)
                                 lut.at<cv::Vec4b>(v)[c] = cv::saturate_cast<uchar>(hi > lo ? (v - lo) * 255 / (hi - lo) : 0);
                         }
                         cv::LUT(frame, lut, frame);
                         // "CDF" below scan line 0.
                         for (int c = 0; c < 3; ++c) {
                             cv::Mat hist;
                             const int histSize = 256, chan = c;
                             const float range[] = {0, 256};
                             const float* ranges[] = {range};
                             cv::calcHist(&frame, 1, &chan, cv::Mat(), hist, 1, &histSize, ranges);
                             double cumulative = 0;
                             for (int v = 0; v < 256; ++v) {
                                 cumulative += hist.at<float>(v);
                                 lut.at<cv::Vec4b>(v)[c] = cv::saturate_cast<uchar>(cumulative * 255 / (W * H));
                             }
                         }
                         cv::Mat lines = frame.rowRange(1, H);
                         cv::LUT(lines, lut, lines);
                         // Gamma, then grey.
                         for (int v = 0; v < 256; ++v) {
                             const double x = v / 255.0, g = 1.4;
                             const uchar o = cv::saturate_cast<uchar>(((1 - g) * x * x + g * x) * 255);
                             lut.at<cv::Vec4b>(v) = cv::Vec4b(o, o, o, 255);
                         }
                         cv::LUT(frame, lut, frame);
                         cv::cvtColor(frame, grey, cv::COLOR_BGRA2GRAY);
                         cv::cvtColor(grey, frame, cv::COLOR_GRAY2BGRA);
                         // Motion.
                         cv::absdiff(frame, reference, diff);
                         cv::threshold(diff, mask, 20, 255, cv::THRESH_BINARY);
                         benchmark::DoNotOptimize(cv::countNonZero(mask.reshape(1)));
                         frame.copyTo(reference);
                         // Overlays.
                         cv::rectangle(frame, cv::Rect(10, 10, 420, 22), cv::Scalar(0, 0, 0, 255), cv::FILLED);
                         cv::putText(frame, "12:00:00  19.07.2006   G:1.40  HiOpt ", cv::Point(10, 28),
                                     cv::FONT_HERSHEY_SIMPLEX, 0.6, cv::Scalar(0, 225, 0, 255));
                         cv::rectangle(frame, cv::Rect(10, H - 30, 120, 22), cv::Scalar(0, 0, 0, 255), cv::FILLED);
                         cv::putText(frame, "25.00 fps", cv::Point(10, H - 12), cv::FONT_HERSHEY_SIMPLEX, 0.6,
                                     cv::Scalar(0, 225, 0, 255));
                         cv::line(frame, cv::Point(W / 2 - 10, H / 2), cv::Point(W / 2 + 10, H / 2),
                                  cv::Scalar(0, 0, 255, 255));
                         cv::line(frame, cv::Point(W / 2, H / 2 - 10), cv::Point(W / 2, H / 2 + 10),
                                  cv::Scalar(0, 0, 255, 255));
                     }});
    peers.back().run();
#endif
    for (auto _ : state) {
        if (peers.empty()) {
            ours();
            continue;
        }
        orv::bench::compareSideBySide(state, ours, peers, 21);
    }
    state.counters["threads"] = threads;
}

} // namespace

BENCHMARK(BM_VideoTick)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
