// Combining eight decoded 6000 × 4000 colour pictures with "Mean + Hist. optimization" (the sums,
// the stretch to 0..65535 and the three planes of the new image) beside a plain pass that adds
// the same bytes into 32-bit sums and does nothing else. Rounds alternate the two; "ratio" is
// the median of ours over the peer's median, "ratio best" the best round of each. Both run on
// one thread and then on all threads (OpenMP for both).
//
// Before timing, the combined planes are compared with the plain sums stretched by hand.
//
// Eight pictures sum to at most 8 × 255, so ours keeps 16-bit sums where the peer keeps 32-bit
// ones; both allocate fresh sums in every run, ours on large pages.
//
// On a machine shared with other work, run with OMP_WAIT_POLICY=passive.

#include <benchmark/benchmark.h>

#include <QImage>

#include <omp.h>

#include <memory>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/progress.h"
#include "scripting/image_combining.h"

namespace {

constexpr int W = 6000, H = 4000, kPictures = 8;
constexpr std::size_t kSamples = std::size_t(W) * H * 3;

// Eight pictures of a sky with stars and noise, each a little different.
const std::vector<QImage>& pictures()
{
    static const std::vector<QImage> list = [] {
        std::vector<QImage> out;
        std::mt19937 gen(7103);
        for (int k = 0; k < kPictures; ++k) {
            QImage p(W, H, QImage::Format_RGB888);
            for (int i = 0; i < H; ++i) {
                uchar* line = p.scanLine(i);
                for (int s = 0; s < 3 * W; ++s) line[s] = static_cast<uchar>(20 + (s / 3) / 200 + i / 100 + gen() % 24);
            }
            for (int star = 0; star < 2000; ++star) {
                uchar* q = p.scanLine(int(gen() % H)) + 3 * (gen() % W);
                q[0] = q[1] = q[2] = static_cast<uchar>(180 + gen() % 76);
            }
            out.push_back(std::move(p));
        }
        return out;
    }();
    return list;
}

orv::CombinedPlanes combine()
{
    orv::ImageCombiner combiner(orv::CombineMethod::MeanStretched, W, H, kPictures);
    orv::NullProgress rows;
    for (const QImage& p : pictures()) combiner.add(p, rows);
    return combiner.result();
}

// The peer: the same bytes added into 32-bit sums, the first picture setting them.
std::unique_ptr<std::uint32_t[]> plainSums()
{
    std::unique_ptr<std::uint32_t[]> sums(new std::uint32_t[kSamples]);
    std::uint32_t* a = sums.get();
    for (int k = 0; k < kPictures; ++k) {
        const uchar* s = pictures()[k].constBits();  // rows of 3 × W bytes, no padding (W × 3 % 4 = 0)
        if (k == 0) {
#pragma omp parallel for schedule(static)
            for (std::size_t i = 0; i < kSamples; ++i) a[i] = s[i];
        } else {
#pragma omp parallel for schedule(static)
            for (std::size_t i = 0; i < kSamples; ++i) a[i] += s[i];
        }
    }
    return sums;
}

bool verified()
{
    static const bool ok = [] {
        const orv::CombinedPlanes planes = combine();
        const std::unique_ptr<std::uint32_t[]> sums = plainSums();
        std::uint64_t m = 0;
        for (std::size_t i = 0; i < kSamples; ++i) m = std::max<std::uint64_t>(m, sums[i]);
        const orv::ImagePlane* p[] = {&planes.red, &planes.green, &planes.blue};
        // Column 0 and row 0 hold no sample.
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y <= H; ++y)
                if ((*p[c])[0][y] != 0) return false;
            for (int x = 0; x <= W; ++x)
                if ((*p[c])[x][0] != 0) return false;
        }
        for (int i = 0; i < H; ++i)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 3; ++c)
                    if ((*p[c])[x + 1][H - i] != sums[(std::size_t(i) * W + x) * 3 + c] * 65535 / m) return false;
        return true;
    }();
    return ok;
}

void BM_CombineMeanStretched(benchmark::State& state)
{
    static_assert(W * 3 % 4 == 0, "the peer reads the pictures as one run of bytes");
    if (!verified()) {
        state.SkipWithError("the combined planes differ from the plain sums stretched");
        return;
    }
    const int threads = state.range(0) == 0 ? omp_get_max_threads() : int(state.range(0));
    orv::bench::OmpThreads omp(threads);
    for (auto _ : state) {
        orv::bench::compareSideBySide(
            state, [] { benchmark::DoNotOptimize(combine()); },
            {{"uint32 sums", [] { benchmark::DoNotOptimize(plainSums()); }}}, 7);
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_CombineMeanStretched)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
