// Hot-pixel removal and gradient removal (tiles of 2) on a fully selected 6000 × 4000 sky plane,
// side by side with OpenCV: the hot pixels beside a 3 × 3 dilate (the neighbourhood maximum the
// scan compares with), the gradient beside resize with INTER_AREA to half size (the 2 × 2 means
// the tiles take), both on one thread. Each round copies the sky into the working plane untimed
// before each call, then times our correction and the peer on it in turn; "ratio" is the median
// of ours over the peer's median, "ratio best" the best round of each. A second run of each pair uses all threads (ours through OpenMP,
// OpenCV through its own), reported as "ratio threads".
//
// Before timing, the hot-pixel result is compared with a plain in-place scan over the whole
// plane, and the gradient with the same correction run on one thread against all threads.
//
// On a machine shared with other work, run with OMP_WAIT_POLICY=passive: threads that spin at
// OpenMP barriers while others are descheduled make every threaded figure meaningless.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench_timing.h"
#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/calibration.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int W = 6000, H = 4000;

struct Data {
    orv::ImagePlane sky{W + 1, H + 1};
    orv::ImagePlane work{W + 1, H + 1};
    orv::MaskPlane full{W + 1, H + 1};
    Data()
    {
        // A sky background with a gradient and noise, stars of a few pixels, and hot pixels
        // (one in ten thousand samples), some beside each other.
        std::mt19937 gen(4107);
        for (int x = 1; x <= W; ++x) {
            std::uint16_t* col = sky[x];
            for (int y = 1; y <= H; ++y) col[y] = static_cast<std::uint16_t>(1200 + x / 10 + y / 20 + gen() % 300);
        }
        for (int i = 0; i < 3000; ++i) {
            const int x = 3 + static_cast<int>(gen() % (W - 5)), y = 3 + static_cast<int>(gen() % (H - 5));
            const int peak = 8000 + static_cast<int>(gen() % 50000);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    sky[x + dx][y + dy] = static_cast<std::uint16_t>(dx || dy ? peak / 3 : peak);
        }
        for (int i = 0; i < W * H / 10000; ++i) {
            const int x = 2 + static_cast<int>(gen() % (W - 3)), y = 2 + static_cast<int>(gen() % (H - 3));
            sky[x][y] = static_cast<std::uint16_t>(30000 + gen() % 35536);
            if (i % 4 == 0) sky[x + 1][y] = static_cast<std::uint16_t>(25000 + gen() % 10000);
        }
        full.fill(255);
        restore();
    }
    void restore() { std::memcpy(work.data(), sky.data(), sky.size() * sizeof(std::uint16_t)); }
};

Data& data()
{
    static Data d;
    return d;
}

using orv::bench::best;
using orv::bench::median;
using orv::bench::OmpThreads;
using orv::bench::secondsOf;

void hotPixels(orv::ImagePlane& p) { orv::removeHotPixels(p, data().full, W, H, orv::kHotPixelThreshold); }

void gradient(orv::ImagePlane& p)
{
    orv::NullProgress none;
    orv::removeGradient(p, data().full, W, H, orv::kGradientTileSize, orv::kGradientCeiling, none);
}

// The in-place scan as written: rows 2..H − 1, columns 2..W − 1, neighbours as they stand.
void plainHotPixelScan(orv::ImagePlane& p)
{
    for (int y = 2; y < H; ++y)
        for (int x = 2; x < W; ++x) {
            const int c = p[x][y];
            bool all = true;
            for (int dx = -1; dx <= 1 && all; ++dx)
                for (int dy = -1; dy <= 1 && all; ++dy)
                    if ((dx || dy) && !(c - p[x + dx][y + dy] > orv::kHotPixelThreshold)) all = false;
            if (all) p[x][y] = 0;
        }
}

bool sameAs(const orv::ImagePlane& a, const orv::ImagePlane& b)
{
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(std::uint16_t)) == 0;
}

bool hotPixelsVerified()
{
    static const bool ok = [] {
        Data& d = data();
        orv::ImagePlane plain = d.sky.clone();
        plainHotPixelScan(plain);
        d.restore();
        hotPixels(d.work);
        return sameAs(d.work, plain) && !sameAs(plain, d.sky);
    }();
    return ok;
}

bool gradientVerified()
{
    static const bool ok = [] {
        Data& d = data();
        orv::ImagePlane one = d.sky.clone();
        {
            OmpThreads threads(1);
            gradient(one);
        }
        d.restore();
        gradient(d.work);
        return sameAs(d.work, one) && !sameAs(one, d.sky);
    }();
    return ok;
}

#ifdef ORV_HAVE_OPENCV

// The working plane's samples as OpenCV sees them: W rows (x) of H columns (y).
cv::Mat peerSource()
{
    const cv::Mat whole(W + 1, H + 1, CV_16U, data().work.data());
    return whole(cv::Rect(1, 1, H, W));
}

class OpenCvThreads {
public:
    explicit OpenCvThreads(int count) : saved_(cv::getNumThreads()) { cv::setNumThreads(count); }
    ~OpenCvThreads() { cv::setNumThreads(saved_); }

private:
    int saved_;
};

// Rounds alternating ours and the peer, each on `threads` threads, into the state's counters.
void sideBySide(benchmark::State& state, const std::function<void(orv::ImagePlane&)>& ours,
                const std::function<void()>& peer, int threads, const char* suffix)
{
    OmpThreads omp(threads);
    OpenCvThreads cvThreads(threads);
    std::vector<double> mine, theirs;
    // Each call starts from the same state: the sky just copied into the working plane, which
    // both sides read.
    for (int round = 0; round < 11; ++round) {
        data().restore();
        mine.push_back(secondsOf([&] { ours(data().work); }));
        data().restore();
        theirs.push_back(secondsOf(peer));
    }
    const std::string s(suffix);
    state.counters["ours ms" + s] = median(mine) * 1e3;
    state.counters["peer ms" + s] = median(theirs) * 1e3;
    state.counters["ratio" + s] = median(mine) / median(theirs);
    if (s.empty()) state.counters["ratio best"] = best(mine) / best(theirs);
}

#endif

// The benchmark of one correction: skipped when its check fails, else timed alone on one thread,
// then side by side with the peer.
void runBeside(benchmark::State& state, bool verified, const char* failure,
               const std::function<void(orv::ImagePlane&)>& ours, const std::function<void()>& peer)
{
    if (!verified) {
        state.SkipWithError(failure);
        return;
    }
    {
        OmpThreads threads(1);
        for (auto _ : state) {
            state.PauseTiming();
            data().restore();
            state.ResumeTiming();
            ours(data().work);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
#ifdef ORV_HAVE_OPENCV
    sideBySide(state, ours, peer, 1, "");
    sideBySide(state, ours, peer, omp_get_num_procs(), " threads");
#else
    (void)peer;
#endif
}

void BM_HotPixels(benchmark::State& state)
{
    std::function<void()> peer;
#ifdef ORV_HAVE_OPENCV
    const cv::Mat src = peerSource();
    cv::Mat dst(src.size(), CV_16U);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    peer = [&] { cv::dilate(src, dst, kernel); };
#endif
    runBeside(state, hotPixelsVerified(), "result differs from the plain in-place scan", hotPixels, peer);
}

void BM_Gradient(benchmark::State& state)
{
    std::function<void()> peer;
#ifdef ORV_HAVE_OPENCV
    const cv::Mat src = peerSource();
    cv::Mat dst(src.rows / 2, src.cols / 2, CV_16U);
    peer = [&] { cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_AREA); };
#endif
    runBeside(state, gradientVerified(), "result depends on the number of threads", gradient, peer);
}

} // namespace

BENCHMARK(BM_HotPixels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gradient)->Unit(benchmark::kMillisecond)->UseRealTime();
