// The editor's redraw of a 1920 × 1080 view of a 6000 × 4000 colour image at zoom 1 and 2.5,
// beside one plain pass that maps the same number of samples (three per view pixel) through a
// 65536-entry table into a 32-bit buffer. The redraw benchmark reports its time as a ratio to
// that plain pass, measured side by side in the same iterations.

#include <QSlider>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_windows.h"
#include "document/display_table.h"
#include "document/editor_module.h"
#include "document/windows/bitmap_view.h"
#include "frame/forms.h"

namespace {

constexpr int imageWidth = 6000, imageHeight = 4000;
constexpr int viewWidth = 1920, viewHeight = 1080;
constexpr std::size_t viewPixels = std::size_t(viewWidth) * viewHeight;

// The window set with a colour image of 6000 × 4000 loaded and a 1920 × 1080 view.
void prepareEditor()
{
    if (orv::bench::createWindowsOnce()) orv::bench::loadBenchColourImage(imageWidth, imageHeight, viewWidth, viewHeight);
}

// Three sample arrays of one view's size, a table and a 32-bit output: the plain pass.
struct PlainPass {
    std::vector<std::uint16_t> red, green, blue;
    std::vector<std::uint32_t> out = std::vector<std::uint32_t>(viewPixels);
    orv::DisplayTable table{0, 65535, orv::displayScale(0, 65535)};

    PlainPass()
    {
        for (auto* v : {&red, &green, &blue}) v->resize(viewPixels);
        for (std::size_t i = 0; i < viewPixels; ++i) {
            red[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
            green[i] = static_cast<std::uint16_t>((i + 7) * 2654435761u >> 16);
            blue[i] = static_cast<std::uint16_t>((i + 13) * 2654435761u >> 16);
        }
    }

    void run()
    {
        const std::uint8_t* t = table.data();
        for (std::size_t i = 0; i < viewPixels; ++i)
            out[i] = 0xFF000000u | (std::uint32_t(t[red[i]]) << 16) | (std::uint32_t(t[green[i]]) << 8) |
                     t[blue[i]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
};

PlainPass& plainPass()
{
    static PlainPass p;
    return p;
}

void BM_PlainTablePass(benchmark::State& state)
{
    PlainPass& p = plainPass();
    for (auto _ : state) p.run();
    state.SetItemsProcessed(state.iterations() * std::int64_t(viewPixels) * 3);
}

// Argument: the zoom slider position (10 = 1:1, 25 = 2.5). Each iteration redraws and then runs
// the plain pass, so both meet the same machine load; "ratio" is the redraw's total time over
// the plain passes' total time, "best_ratio" the ratio of the fastest of each.
void BM_Drawimage(benchmark::State& state)
{
    prepareEditor();
    PlainPass& plain = plainPass();
    Form11->TrackBar1->setValue(static_cast<int>(state.range(0)));
    Form11->ViewShiftX = 0;
    Form11->ViewShiftY = 0;
    double drawTotal = 0, plainTotal = 0, drawBest = 1e9, plainBest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Form11->CommitOnDraw = false;  // a view-only redraw, as zooming does
        Form11->drawimage();
        benchmark::DoNotOptimize(ViewBitmap.constBits());
        const auto drawn = std::chrono::steady_clock::now();
        plain.run();
        const auto end = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(drawn - start).count();
        const double p = std::chrono::duration<double>(end - drawn).count();
        drawTotal += d;
        plainTotal += p;
        drawBest = std::min(drawBest, d);
        plainBest = std::min(plainBest, p);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(viewPixels) * 3);
    state.counters["draw_ms"] = drawTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters["plain_ms"] = plainTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ratio"] = drawTotal / plainTotal;
    state.counters["best_ratio"] = drawBest / plainBest;
}

} // namespace

BENCHMARK(BM_PlainTablePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drawimage)->ArgName("zoom")->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
