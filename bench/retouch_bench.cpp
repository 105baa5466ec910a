// One tick of the retouch brushes' stroke timer on a 6000 × 4000 colour image in a 1920 × 1080
// view, run through the editor's own Timer1Timer (cursor read-out, the brush along the cursor's
// path, the refresh of the treated view pixels, the mask's thumbnail), each beside its peer in
// the same rounds:
//
//   BM_SharpenTick: a 400-pixel horizontal move at zoom position 10 (1:1) with "LoG" of radius 8,
//     beside OpenCV's filter2D (5 × 5, 16-bit) over the same band of the three planes
//     (416 × 17 samples each) plus one plain pass over the refreshed view rectangle (three
//     samples through the display table into 32-bit pixels). Target: ratio ≤ 2.
//   BM_MagnifiedPaintTick: a 100-pixel move at zoom position 1 (ten times magnified) with
//     "Custom brush" of radius 10, beside a plain pass over the refreshed view rectangle.
//     Target: ratio ≤ 1.5.
//
// Before each round of ours the band's samples and marks are put back (untimed), so every round
// treats the same pixels. Both run on one thread, as the brushes do.

#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench_support.h"
#include "bench_windows.h"
#include "core/rounding.h"
#include "document/display_table.h"
#include "document/editor_module.h"
#include "document/view_render.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "frame/forms.h"

#ifdef ORV_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int imageWidth = 6000, imageHeight = 4000;
constexpr int viewWidth = 1920, viewHeight = 1080;

QPoint benchCursor;

// The editor with a 6000 × 4000 colour image and a 1920 × 1080 view; the cursor is benchCursor.
void prepareEditor()
{
    if (!orv::bench::createWindowsOnce()) return;
    orv::bench::loadBenchColourImage(imageWidth, imageHeight, viewWidth, viewHeight);
    orv::setViewCursorSource([] { return benchCursor; });
}

// The image pixels a stroke may touch, kept so that each round starts from the same samples and
// an empty mask: columns x0..x1, rows y0..y1 of the three planes and of the mask.
struct Band {
    int x0, x1, y0, y1;
    std::vector<std::vector<std::uint16_t>> samples;

    Band(int firstX, int lastX, int firstY, int lastY) : x0(firstX), x1(lastX), y0(firstY), y1(lastY)
    {
        for (orv::ImagePlane* p : planes())
            for (int x = x0; x <= x1; ++x) samples.emplace_back((*p)[x] + y0, (*p)[x] + y1 + 1);
    }
    static std::vector<orv::ImagePlane*> planes() { return {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane}; }
    void restore() const
    {
        std::size_t i = 0;
        for (orv::ImagePlane* p : planes())
            for (int x = x0; x <= x1; ++x) std::copy(samples[i].begin(), samples[i].end(), (*p)[x] + y0), ++i;
        for (int x = x0; x <= x1; ++x) std::fill_n(Form11->RetouchMask[x] + y0, y1 - y0 + 1, std::uint8_t{0});
    }
};

// The plain peer over a view rectangle of n pixels: three arrays of the n samples it shows
// (gathered once, untimed) through the display table into n 32-bit pixels, as a redraw paints.
struct PlainViewPass {
    int columns = 0, rows = 0;
    orv::DisplayTable table{0, 65535, orv::displayScale(0, 65535)};
    std::vector<std::uint16_t> red, green, blue;
    std::vector<std::uint32_t> out;

    void run()
    {
        const std::uint8_t* t = table.data();
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = 0xFF000000u | (std::uint32_t(t[red[i]]) << 16) | (std::uint32_t(t[green[i]]) << 8) | t[blue[i]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
};

// The plain pass over the view columns and rows that show image columns x0..x1 and rows y0..y1.
PlainViewPass viewRectangleOf(int x0, int x1, int y0, int y1, long double z)
{
    std::vector<int> xs, ys;
    const std::int64_t top = std::int64_t(imageHeight) - Form11->ViewShiftY;
    for (int c = 0; c < viewWidth; ++c) {
        const std::int64_t x = orv::roundHalfEven(c * z) + Form11->ViewShiftX;
        if (x >= x0 && x <= x1) xs.push_back(static_cast<int>(x));
    }
    for (int r = 0; r < viewHeight; ++r) {
        const std::int64_t y = top - orv::roundHalfEven(r * z);
        if (y >= y0 && y <= y1) ys.push_back(static_cast<int>(y));
    }
    PlainViewPass p;
    p.columns = static_cast<int>(xs.size());
    p.rows = static_cast<int>(ys.size());
    for (int y : ys)
        for (int x : xs) {
            p.red.push_back(Form11->RedPlane[x][y]);
            p.green.push_back(Form11->GreenPlane[x][y]);
            p.blue.push_back(Form11->BluePlane[x][y]);
        }
    p.out.resize(p.red.size());
    return p;
}

// One tick of a stroke pressed at `from` with the cursor now at `to`.
void strokeTick(QPoint from, QPoint to)
{
    Form11->StrokeActive = true;
    Form11->StrokeX = from.x();
    Form11->StrokeY = from.y();
    benchCursor = to;
    Form11->Timer1Timer();
}

// The image area the tick treated: the marks of the band.
struct Marked {
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
};
Marked markedArea(const Band& band)
{
    Marked m;
    for (int x = band.x0; x <= band.x1; ++x)
        for (int y = band.y0; y <= band.y1; ++y)
            if (Form11->RetouchMask[x][y]) {
                m.x0 = std::min(m.x0, x), m.x1 = std::max(m.x1, x);
                m.y0 = std::min(m.y0, y), m.y1 = std::max(m.y1, y);
            }
    return m;
}

void setUpTool(int page, int zoomPosition)
{
    prepareEditor();
    Form11->TrackBar1->setValue(zoomPosition);
    Form11->ViewShiftX = 2000;
    Form11->ViewShiftY = 1500;
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    Form11->PageControl4->setCurrentIndex(page);
    Form11->ToolPage = static_cast<std::uint8_t>(page);
}

// One tick from `from` to `to` at zoom z, measured beside `peer` (run after the plain pass
// over the refreshed view rectangle unless it is empty), with the band put back before each
// round of ours.
void measureTick(benchmark::State& state, QPoint from, QPoint to, const Band& band, long double z,
                 const std::function<void(const Marked&)>& preparePeer = {}, const std::function<void()>& peer = {})
{
    band.restore();
    strokeTick(from, to);
    const Marked m = markedArea(band);
    PlainViewPass plain = viewRectangleOf(m.x0, m.x1, m.y0, m.y1, z);
    if (preparePeer) preparePeer(m);
    auto peers = [&] {
        if (peer) peer();
        plain.run();
    };
    for (auto _ : state)
        orv::bench::compareSideBySide(state, [&] { strokeTick(from, to); }, {{peer ? "filter2D+pass" : "pass", peers}},
                                      31, [&] { band.restore(); });
    state.counters["treated"] = double(m.x1 - m.x0 + 1) * (m.y1 - m.y0 + 1);
    state.counters["view px"] = double(plain.columns) * plain.rows;
}

void BM_SharpenTick(benchmark::State& state)
{
    setUpTool(4, 10);
    Form11->SpinEdit8->setValue(8);
    Form11->RadioButton6->setChecked(true);  // "LoG"
    // View row 500 is image row 4000 − 1500 − 500 = 2000.
    const Band band(2000 + 700 - 10, 2000 + 1100 + 10, 2000 - 10, 2000 + 10);
#ifdef ORV_HAVE_OPENCV
    // filter2D over the same band of each plane: OpenCV sees a plane as a matrix whose row x is
    // image column x, so the band is rows x0..x1 and columns y0..y1; the ROI's neighbours serve
    // as its border.
    cv::Mat kernel(5, 5, CV_32F, cv::Scalar(-1));
    kernel.at<float>(2, 2) = 50;
    std::vector<cv::Mat> sources, results(3);
    const orv::bench::OpenCvThreads oneThread(1);
    measureTick(
        state, QPoint(700, 500), QPoint(1100, 500), band, 1.0L,
        [&](const Marked& m) {
            for (orv::ImagePlane* p : Band::planes())
                sources.push_back(orv::bench::matrixOver(*p, imageWidth, imageHeight)(
                    cv::Rect(m.y0 - 1, m.x0 - 1, m.y1 - m.y0 + 1, m.x1 - m.x0 + 1)));
        },
        [&] {
            for (int i = 0; i < 3; ++i) cv::filter2D(sources[i], results[i], CV_16U, kernel);
        });
#else
    measureTick(state, QPoint(700, 500), QPoint(1100, 500), band, 1.0L);
#endif
}

void BM_MagnifiedPaintTick(benchmark::State& state)
{
    setUpTool(1, 1);
    Form11->RadioButton13->setChecked(true);  // "Custom brush"
    Form11->SpinEdit5->setValue(10);
    Form11->BrushColor = 0x4080C0;
    // View row 500 is image row 4000 − 1500 − trunc(50) = 2450.
    const Band band(2000 + 90 - 12, 2000 + 100 + 12, 2450 - 12, 2450 + 12);
    measureTick(state, QPoint(900, 500), QPoint(1000, 500), band, 0.1L);
}

} // namespace

BENCHMARK(BM_SharpenTick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MagnifiedPaintTick)->Unit(benchmark::kMillisecond)->Iterations(3);
