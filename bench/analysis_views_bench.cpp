// The histogram window's refill (the editor's drawhist) on a 6000 × 4000 colour image, and the 3D
// view's drawing (Zoom 10, lines off and on) of its red plane, each beside a plain summing pass
// over the same samples on all cores, measured in alternating rounds. "ratio" is the window's
// median time over the plain pass's; the targets are at most 1.5 for drawhist, 3 for the
// drawing without lines and 8 with lines.
//
// On a machine shared with other work, run with OMP_WAIT_POLICY=passive: threads that spin at
// OpenMP barriers while others are descheduled make every threaded figure meaningless.

#include <QCheckBox>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "bench_support.h"
#include "bench_windows.h"
#include "document/windows/editor_window.h"
#include "filters/windows/histogram_window.h"
#include "filters/windows/view_3d_window.h"
#include "frame/forms.h"

namespace {

constexpr int imageWidth = 6000, imageHeight = 4000;

// The window set with the colour image loaded (red, green and blue ramps with noise).
void prepareEditor()
{
    if (!orv::bench::createWindowsOnce()) return;
    std::array<orv::ImagePlane, 3> planes = orv::bench::noisyRampPlanes(imageWidth, imageHeight);
    Form11->RedPlane = std::move(planes[0]);
    Form11->GreenPlane = std::move(planes[1]);
    Form11->BluePlane = std::move(planes[2]);
    for (int c = 1; c <= 3; ++c) Form11->ChannelSize[static_cast<std::size_t>(c)] = {imageWidth, imageHeight};
    Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
    Form11->ImageWidth = imageWidth;
    Form11->ImageHeight = imageHeight;
    Form11->ColorSpace = "RGB";
    Form11->undoSnapshot = [] {};
}

void colourMode()
{
    Form11->ActiveChannel = "rgb";
    Form11->CompositeView = true;
    Form11->LayerPlane.allocate(imageWidth + 10, imageHeight + 10);
}

// The red plane shown alone: the 3D view draws the edited plane.
void redShown()
{
    Form11->ActiveChannel = "red";
    Form11->CompositeView = false;
    Form11->LayerPlane.shareFrom(Form11->RedPlane);
}

// Σ v over samples x = 1..W, y = 1..H of each plane, on all cores.
void plainSum(std::initializer_list<const orv::ImagePlane*> planes)
{
    std::uint64_t total = 0;
    for (const orv::ImagePlane* p : planes) {
#pragma omp parallel for schedule(static) reduction(+ : total)
        for (int x = 1; x <= imageWidth; ++x) {
            const std::uint16_t* column = (*p)[x] + 1;
            std::uint64_t s = 0;
            for (int y = 0; y < imageHeight; ++y) s += column[y];
            total += s;
        }
    }
    benchmark::DoNotOptimize(total);
}

void BM_Drawhist(benchmark::State& state)
{
    prepareEditor();
    colourMode();
    Form12->Show();
    const auto refill = [] { Form11->drawhist(); };
    for (auto _ : state) refill();
    state.SetItemsProcessed(state.iterations() * std::int64_t(imageWidth) * imageHeight * 3);
    const TForm11& doc = *Form11;
    orv::bench::compareSideBySide(
        state, refill, {{"sum", [&doc] { plainSum({&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane}); }}}, 15);
    Form12->Hide();
}

// Argument: 0 lines off, 1 lines on.
void BM_Draw3d(benchmark::State& state)
{
    prepareEditor();
    redShown();
    Form43->Show();
    Form43->CheckBox1->setChecked(state.range(0) != 0);
    Form43->Defaultsettings1Click();  // Zoom 10, Angle −10, the image's middle in view
    const auto draw = [] { Form43->draw3d(); };
    for (auto _ : state) draw();
    state.SetItemsProcessed(state.iterations() * std::int64_t(imageWidth) * imageHeight);
    const TForm11& doc = *Form11;
    orv::bench::compareSideBySide(state, draw, {{"sum", [&doc] { plainSum({&doc.LayerPlane}); }}}, 15);
    Form43->Hide();
}

} // namespace

BENCHMARK(BM_Drawhist)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw3d)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
