// One statistics-window tick over a 1000 × 1000 square (sample size 1000) of a 1200 × 1200
// single-plane image, beside a plain two-pass loop over the same samples (Σv, then Σ(v − mean)²
// in double). The cursor alternates between two neighbouring image points so that every tick
// measures the square anew. "ratio" is the tick's median time over the plain loop's, measured in
// alternating rounds; the target is at most 1.5. Single-threaded, as the tick is.

#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_support.h"
#include "bench_windows.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/windows/statistics_window.h"
#include "frame/forms.h"

namespace {

constexpr int imageSide = 1200, squareSide = 1000;

// The window set with the image loaded, the statistics window shown at sample size 1000 and a
// 200 × 200 view whose point (100, 100) is image point (600, 600).
void prepareEditor()
{
    if (!orv::bench::createWindowsOnce()) return;
    orv::ImagePlane& red = Form11->RedPlane;
    red.allocate(imageSide + 1, imageSide + 1);
    for (int x = 1; x <= imageSide; ++x)
        for (int y = 1; y <= imageSide; ++y)
            red[x][y] = static_cast<std::uint16_t>((x * 37 + y * 11 + 4099) * 2654435761u >> 16);
    Form11->RedLoaded = true;
    Form11->ChannelSize[1] = {imageSide, imageSide};
    Form11->ImageWidth = Form11->ImageHeight = imageSide;
    Form11->LayerPlane.shareFrom(red);
    Form11->ActiveChannel = "red";
    Form11->Image1->setMinimumSize(1, 1);
    Form11->Image1->resize(200, 200);
    Form11->TrackBar1->setValue(10);
    Form11->ViewShiftX = Form11->ViewShiftY = 500;
    Form16->Timer1->stop();
    Form16->SpinEdit1->setValue(squareSide);
    Form16->Show();
}

// The plain loop: rows y − 500 .. y + 499 from the top are plane rows 102 .. 1101 of columns
// 100 .. 1099 (for the point (600, 600)).
double plainTwoPass(const orv::ImagePlane& plane)
{
    std::uint64_t sum = 0;
    for (int x = 100; x < 100 + squareSide; ++x) {
        const std::uint16_t* column = plane[x] + 102;
        for (int i = 0; i < squareSide; ++i) sum += column[i];
    }
    const double mean = static_cast<double>(sum) / (double(squareSide) * squareSide);
    double deviations = 0;
    for (int x = 100; x < 100 + squareSide; ++x) {
        const std::uint16_t* column = plane[x] + 102;
        for (int i = 0; i < squareSide; ++i) {
            const double d = column[i] - mean;
            deviations += d * d;
        }
    }
    benchmark::DoNotOptimize(deviations);
    return deviations;
}

void BM_StatisticsTick(benchmark::State& state)
{
    prepareEditor();
    // The side alternates across runs too, so that no run starts where the last one ended.
    static int side = 0;
    orv::setViewCursorSource([] { return QPoint(100 + side, 100); });
    const auto tick = [] {
        side ^= 1;  // a neighbouring point: the square is measured again
        Form16->Timer1Timer();
    };
    const std::uint64_t before = Form16->samplesRead();
    for (auto _ : state) tick();
    if (Form16->samplesRead() - before != std::uint64_t(state.iterations()) * squareSide * squareSide) {
        state.SkipWithError("a tick did not measure the whole square");
        return;
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(squareSide) * squareSide);
    orv::bench::compareSideBySide(state, tick, {{"two-pass", [] { plainTwoPass(Form11->LayerPlane); }}}, 31);
    orv::setViewCursorSource({});
}

} // namespace

BENCHMARK(BM_StatisticsTick)->Unit(benchmark::kMillisecond)->UseRealTime();
