// Contrast curves beside plain table passes over the same data, measured in one run.
//
// Apply: three curve tables on a fully selected 6000 × 4000 colour image, against one plain
// 65536-entry table pass over the same 72 million samples (col[y] = table[col[y]]). `ratio`
// compares with the plain pass on the same number of threads, `ratio_serial` with a
// single-threaded one.
//
// Preview: a 1920 × 1080 view of that image at 1:1, building the three blend tables B[m][r] and
// painting every screen pixel from its bytes and selection weight, against a plain 256-entry table
// pass over the same bytes (three byte planes into the 32-bit bitmap, one table per channel).
//
// The table build (3 × 65536 extended-precision curve evaluations, done when a node moves) is
// measured on its own.

#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "document/preview_overlay.h"
#include "pixelops/contrast_curves.h"
#include "pixelops/tone.h"

namespace {

constexpr int W = 6000, H = 4000;
constexpr int ViewW = 1920, ViewH = 1080;

struct Data {
    orv::ImagePlane red{W + 1, H + 1}, green{W + 1, H + 1}, blue{W + 1, H + 1};
    orv::MaskPlane full{W + 1, H + 1}, feathered{W + 1, H + 1};
    std::vector<std::uint16_t> plainTable = std::vector<std::uint16_t>(65536);
    std::array<orv::CurveTable16, 3> curve16;
    std::array<orv::CurveTable8, 3> curve8{};
    QImage view{ViewW, ViewH, QImage::Format_RGB32};
    TScreenBytes r, g, b;
    std::array<std::uint8_t, 256> plain8{};
    Data()
    {
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                red[x][y] = static_cast<std::uint16_t>((x * 31 + y * 17) & 0xFFFF);
                green[x][y] = static_cast<std::uint16_t>((x * 7 + y * 131) & 0xFFFF);
                blue[x][y] = static_cast<std::uint16_t>((x * y) & 0xFFFF);
                full[x][y] = 255;
                feathered[x][y] = static_cast<std::uint8_t>((x + y) % 256);
            }
        for (int v = 0; v < 65536; ++v) plainTable[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(65535 - v);
        const orv::CurveSliders sliders[] = {{255, 228, 82, 0, 121}, {236, 193, 125, 86, 0}, {173, 169, 107, 0, 0}};
        for (std::size_t c = 0; c < 3; ++c) orv::fillCurveTables(orv::curveOrdinates(sliders[c]), curve16[c], curve8[c]);
        for (int y = 0; y < ViewH; ++y) {
            auto* line = reinterpret_cast<QRgb*>(view.scanLine(y));
            for (int x = 0; x < ViewW; ++x) line[x] = qRgb((x * 3 + y) & 255, (x + y * 5) & 255, (x * y) & 255);
        }
        orv::preparePreview(view);
        for (int v = 0; v < 256; ++v) plain8[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(255 - v);
    }
    orv::TonePlanes planes() { return orv::TonePlanes::colour(red, green, blue); }
};

Data& data()
{
    static Data d;
    return d;
}

// ---- Peers ----------------------------------------------------------------------------------------

void plainSamplePass(Data& d, bool parallel)
{
    orv::bench::plainTablePass({&d.red, &d.green, &d.blue}, d.plainTable.data(), W, H, parallel);
}

void plainBytePass(Data& d, bool parallel) { orv::bench::plainPreviewPass(d.plain8.data(), parallel); }

template <class F>
double seconds(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs the operation under the benchmark's clock, then times it alternately with its peer (on the
// same number of threads and on one thread), so that both see the same machine; the ratios are
// the best times over each other.
template <class Op, class Peer>
void runAgainst(benchmark::State& state, Op&& op, Peer&& peer, long long items)
{
    op();  // first touch and thread start-up
    for (auto _ : state) {
        op();
        benchmark::ClobberMemory();
    }
    double best = 1e9, peerThreaded = 1e9, peerSerial = 1e9;
    for (int round = 0; round < 15; ++round) {
        best = std::min(best, seconds(op));
        peerThreaded = std::min(peerThreaded, seconds([&] { peer(true); }));
        peerSerial = std::min(peerSerial, seconds([&] { peer(false); }));
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["threads"] = omp_get_max_threads();
    state.counters["best_ms"] = best * 1e3;
    state.counters["ratio"] = best / peerThreaded;
    state.counters["ratio_serial"] = best / peerSerial;
}

// ---- Benchmarks -----------------------------------------------------------------------------------

void BM_PlainSampleTablePass(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    plainSamplePass(data(), parallel);
    for (auto _ : state) {
        plainSamplePass(data(), parallel);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3LL * W * H);
    state.counters["threads"] = parallel ? omp_get_max_threads() : 1;
}

void applyWith(const orv::MaskPlane& mask)
{
    Data& d = data();
    orv::NullProgress progress;
    orv::applySampleTables(d.planes(), mask, W, H, {d.curve16[0].data(), d.curve16[1].data(), d.curve16[2].data()},
                           orv::ToneProgress::Columns, progress);
}

void BM_ApplyCurves(benchmark::State& state)
{
    runAgainst(state, [] { applyWith(data().full); }, [](bool p) { plainSamplePass(data(), p); }, 3LL * W * H);
}

void BM_ApplyCurvesFeathered(benchmark::State& state)
{
    runAgainst(state, [] { applyWith(data().feathered); }, [](bool p) { plainSamplePass(data(), p); }, 3LL * W * H);
}

void BM_PlainByteTablePass(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    plainBytePass(data(), parallel);
    for (auto _ : state) {
        plainBytePass(data(), parallel);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3LL * ViewW * ViewH);
    state.counters["threads"] = parallel ? omp_get_max_threads() : 1;
}

void previewWith(const orv::MaskPlane& mask)
{
    Data& d = data();
    const orv::PreviewMapping mapping = orv::previewMapping(ViewW, ViewH, 1.0L, 100, 200, W, H, mask);
    const orv::PreviewBlend br(d.curve8[0]), bg(d.curve8[1]), bb(d.curve8[2]);
    orv::previewContrastCurves(PreviewBitmap, PreviewRed, PreviewGreen, PreviewBlue, mapping, mask, {&br, &bg, &bb},
                               true);
}

void BM_PreviewCurves(benchmark::State& state)
{
    runAgainst(state, [] { previewWith(data().full); }, [](bool p) { plainBytePass(data(), p); }, 3LL * ViewW * ViewH);
}

void BM_PreviewCurvesFeathered(benchmark::State& state)
{
    runAgainst(state, [] { previewWith(data().feathered); }, [](bool p) { plainBytePass(data(), p); }, 3LL * ViewW * ViewH);
}

void BM_CurveTables(benchmark::State& state)
{
    Data& d = data();
    orv::CurveTable16 t16;
    orv::CurveTable8 t8{};
    const orv::CurveNodes y = orv::curveOrdinates({255, 228, 82, 0, 121});
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) orv::fillCurveTables(y, t16, t8);
        benchmark::DoNotOptimize(t16.data());
    }
    (void)d;
    state.counters["threads"] = omp_get_max_threads();
}

} // namespace

BENCHMARK(BM_PlainSampleTablePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyCurves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyCurvesFeathered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainByteTablePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewCurves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewCurvesFeathered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurveTables)->Unit(benchmark::kMillisecond)->UseRealTime();
