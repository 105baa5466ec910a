// The Hough transform: the "Hough transform" window against a numpy brute force and
// scikit-image's hough_line (tests/reference/analysis_windows_check.py), the fast transform
// against the plain loop, and what the window does to the document.

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "core/progress.h"
#include "core/rounding.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filters/analysis_cases.h"
#include "filters/filter_fixtures.h"
#include "filters/hough.h"
#include "filters/windows/hough_transform_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"

namespace orv {
namespace {

using test::loadLayer;
using test::makePlane;

class HoughWindow : public test::EditorTest {
protected:
    int snapshots = 0;

    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->undoSnapshot = [this] { ++snapshots; };
        Form69->RadioButton3->setChecked(true);
        Form69->SpinEdit1->setValue(1);
    }
    void TearDown() override
    {
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        Form69->Hide();
        Form69->RadioButton3->setChecked(true);
        Form69->SpinEdit1->setValue(1);
        EditorTest::TearDown();
    }

    // Loads the plane as the red channel shown alone, redrawn once (every redraw leaves
    // CommitOnDraw set for the next operation).
    void load(int w, int h, const std::function<std::uint16_t(int, int)>& f)
    {
        loadLayer(w, h, f);
        Form11->drawimage();
        snapshots = 0;
    }

    // "Apply" with precision button `precision` (0..3) and `periods`, the dialog shown first.
    static void apply(int precision, int periods)
    {
        QRadioButton* buttons[] = {Form69->RadioButton1, Form69->RadioButton2, Form69->RadioButton3, Form69->RadioButton4};
        buttons[precision]->setChecked(true);
        Form69->SpinEdit1->setValue(periods);
        Form69->Show();
        Form69->Button1Click();
    }
};

// A plane in which about one pixel in `every` holds a random sample and the rest 0.
ImagePlane sparsePlane(int w, int h, int every, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pick(0, every - 1), sample(1, 65535);
    return makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(pick(gen) == 0 ? sample(gen) : 0); });
}

// ---- Against numpy and scikit-image ---------------------------------------------------------------

// Through "Apply": one bright pixel at 1°, a 10 × 10 image at 5° (37 × 28), three periods, a random
// plane at 0.5°, 0.1° and 1° with five periods, and an all-black plane (zeros of the new size).
TEST_F(HoughWindow, AgreesWithNumpyBruteForce)
{
    test::AnalysisCases cases(QStringLiteral("hough"));
    std::mt19937 gen(5);
    const struct {
        const char* name;
        int w, h, precision, periods;
        std::function<std::uint16_t(int, int)> sample;
        int columns, rows;
    } table[] = {
        {"pixel", 9, 6, 1, 1, [](int x, int y) { return std::uint16_t(x == 4 && y == 3 ? 1000 : 0); }, 181, 22},
        {"ten", 10, 10, 0, 1, [](int x, int y) { return std::uint16_t(x * 1000 + y * 37); }, 37, 28},
        {"periods", 12, 8, 0, 3, [](int x, int y) { return std::uint16_t((x * 7919 + y * 104729) % 65536); }, 37, 28},
        {"random", 13, 7, 2, 1, [&gen](int, int) { return std::uint16_t(gen() & 0xFFFF); }, 361, 30},
        {"tenth", 6, 5, 3, 5, [](int x, int y) { return std::uint16_t(x == y ? 65535 : x * y); }, 1801, 16},
        {"five", 7, 3, 1, 5, [](int x, int y) { return std::uint16_t(x + 3 * y); }, 181, 16},
        {"black", 7, 5, 2, 1, [](int, int) { return std::uint16_t(0); }, 361, 18},
    };
    const int steps[] = {36, 180, 360, 1800};
    for (const auto& c : table) {
        load(c.w, c.h, c.sample);
        const QString input = cases.plane(Form11->LayerPlane, c.w, c.h);
        apply(c.precision, c.periods);
        ASSERT_EQ(Form11->ImageWidth, c.columns) << c.name;
        ASSERT_EQ(Form11->ImageHeight, c.rows) << c.name;
        const QString output = cases.plane(Form11->LayerPlane, c.columns, c.rows);
        cases.add({QStringLiteral("hough"), QString::fromLatin1(c.name), QString::number(c.w), QString::number(c.h),
                   QString::number(steps[c.precision]), QString::number(c.periods), input, output});
    }
    // A straight line (65535 on 0) at 0.5°: its strongest cell lies at scikit-image's normal angle.
    const int w = 80, h = 60;
    const ImagePlane line =
        makePlane(w, h, [](int x, int y) { return std::uint16_t(std::abs(y - (0.6 * x + 10)) < 0.5 ? 65535 : 0); });
    NullProgress progress;
    const HoughImage transform = houghTransform(line, w, h, 360, 1, progress);
    cases.add({QStringLiteral("lines"), QStringLiteral("line"), QString::number(w), QString::number(h),
               QStringLiteral("360"), cases.plane(line, w, h), cases.plane(transform.plane, transform.width, transform.height)});
    const auto r = cases.check();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// One bright pixel (x0, y0) gives every angle column exactly one cell of 65535, at the distance
// round(x0·cos θ + y0·sin θ): a single sinusoid.
TEST(Hough, OneBrightPixelIsOneSinusoid)
{
    const int w = 9, h = 6, x0 = 4, y0 = 3;
    const ImagePlane plane = makePlane(w, h, [](int x, int y) { return std::uint16_t(x == x0 && y == y0 ? 7 : 0); });
    NullProgress progress;
    const HoughImage t = houghTransform(plane, w, h, 180, 2, progress);
    ASSERT_EQ(t.width, 181);
    ASSERT_EQ(t.height, 22);
    const long double step = 2 * std::numbers::pi_v<long double> / 180;
    for (int c = 1; c <= t.width; ++c) {
        const long double theta = (c - 1) * step;
        const std::int64_t rho = roundHalfEven(x0 * std::cos(theta) + y0 * std::sin(theta));
        for (int r = 1; r <= t.height; ++r)
            ASSERT_EQ(t.plane[c][r], r == rho + 11 ? 65535 : 0) << "column " << c << " row " << r;
    }
}

// ---- The fast transform ---------------------------------------------------------------------------

// The tiled, threaded transform gives the plain loop's samples: images wider and higher than a tile,
// sparse and dense, every precision, one and several periods; also when every ρ near enough to a
// half is taken again in extended precision.
TEST(Hough, FastTransformEqualsThePlainLoop)
{
    const struct {
        int w, h, steps, periods, every;
        unsigned seed;
    } table[] = {
        {300, 200, 180, 2, 10, 1}, {130, 257, 360, 1, 1, 2}, {5, 400, 36, 5, 3, 3}, {70, 40, 1800, 1, 20, 4}, {1, 1, 36, 1, 1, 5},
    };
    for (const auto& c : table) {
        const ImagePlane plane = sparsePlane(c.w, c.h, c.every, c.seed);
        NullProgress progress;
        const HoughImage fast = houghTransform(plane, c.w, c.h, c.steps, c.periods, progress);
        const HoughImage plain = houghTransformReference(plane, c.w, c.h, c.steps, c.periods);
        ASSERT_EQ(fast.width, c.steps + 1);
        ASSERT_EQ(fast.height, 2 * houghDistanceBound(c.w, c.h));
        ASSERT_EQ(fast.width, plain.width);
        ASSERT_EQ(fast.height, plain.height);
        ASSERT_EQ(fast.plane.columns(), fast.width + 1);
        ASSERT_EQ(fast.plane.rows(), fast.height + 1);
        std::string where;
        EXPECT_TRUE(test::samePlanes(fast.plane, plain.plane, fast.width, fast.height, where))
            << c.w << " x " << c.h << " at " << c.steps << ": " << where;
        // Every ρ that is not a whole number taken again in extended precision.
        const HoughImage exact = hough_detail::houghTransform(plane, c.w, c.h, c.steps, c.periods, 0.5, progress);
        EXPECT_TRUE(test::samePlanes(exact.plane, plain.plane, fast.width, fast.height, where))
            << c.w << " x " << c.h << " at " << c.steps << ", every ρ in extended precision: " << where;
    }
}

// The gauge follows the bands of rows: round(y·100 / H) after the band ending at row y, 100 at the
// end. Sizes, steps and periods that do not fit give nothing.
TEST(Hough, ProgressAndRefusedArguments)
{
    const ImagePlane plane = sparsePlane(100, 300, 4, 9);
    RecordingProgress progress;
    houghTransform(plane, 100, 300, 36, 1, progress);
    EXPECT_EQ(progress.values, (std::vector<int>{43, 85, 100}));

    const struct {
        int w, h, steps, periods;
    } refused[] = {{0, 300, 36, 1}, {100, 0, 36, 1}, {101, 300, 36, 1}, {100, 301, 36, 1}, {100, 300, 0, 1}, {100, 300, 36, 0}};
    for (const auto& c : refused) {
        RecordingProgress none;
        const HoughImage t = houghTransform(plane, c.w, c.h, c.steps, c.periods, none);
        EXPECT_EQ(t.width, 0);
        EXPECT_TRUE(t.plane.empty());
        EXPECT_TRUE(none.values.empty());
        EXPECT_EQ(houghTransformReference(plane, c.w, c.h, c.steps, c.periods).width, 0);
    }
    EXPECT_EQ(houghDistanceBound(10, 10), 14);  // √200 = 14.14
    EXPECT_EQ(houghDistanceBound(3, 4), 5);
    EXPECT_EQ(houghDistanceBound(60000, 80000), 100000);  // squares beyond 32 bits
}

// ---- The window and the document ------------------------------------------------------------------

// "Apply" hides the dialog and gives the document the transform's size through the one resize step:
// masks of the new size (all selected, no brush marks), the channel committed at the new size, one
// undo snapshot. The controls keep what was chosen.
TEST_F(HoughWindow, ApplyResizesTheDocumentAndTakesOneSnapshot)
{
    Form11->menuItem("Houghtransform1")->trigger();
    EXPECT_TRUE(Form69->Visible());
    EXPECT_TRUE(Form69->RadioButton3->isChecked());
    EXPECT_EQ(Form69->SpinEdit1->value(), 1);
    Form69->SpinEdit1->setValue(9);
    EXPECT_EQ(Form69->SpinEdit1->value(), 5);

    load(10, 10, [](int x, int y) { return std::uint16_t(x * y); });
    Form11->SelectionMask[2][2] = 0;
    Form11->RetouchMask[3][3] = 1;
    apply(0, 2);
    EXPECT_FALSE(Form69->Visible());
    EXPECT_EQ(Form11->ImageWidth, 37);
    EXPECT_EQ(Form11->ImageHeight, 28);
    EXPECT_TRUE(Form11->LayerPlane.covers(37, 28));
    ASSERT_EQ(Form11->SelectionMask.columns(), 38);
    ASSERT_EQ(Form11->SelectionMask.rows(), 29);
    EXPECT_EQ(Form11->SelectionMask[2][2], 255);
    EXPECT_EQ(Form11->SelectionMask[37][28], 255);
    ASSERT_EQ(Form11->RetouchMask.columns(), 38);
    EXPECT_EQ(Form11->RetouchMask[3][3], 0);
    EXPECT_EQ(Form11->ChannelSize[1], (TPlaneSize{37, 28}));
    EXPECT_TRUE(Form11->RedPlane.sharesWith(Form11->LayerPlane));
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(Form69->RadioButton1->isChecked());
    EXPECT_EQ(Form69->SpinEdit1->value(), 2);
}

// In colour mode (which the menu does not offer) and without an image, "Apply" changes nothing.
TEST_F(HoughWindow, ColourModeAndAnEmptyDocumentAreLeftAlone)
{
    {
        const test::DocumentState empty = test::DocumentState::take();
        apply(2, 1);
        test::expectUnchanged(empty);
    }
    load(6, 4, [](int x, int y) { return std::uint16_t(100 * x + y); });
    Form11->GreenPlane = makePlane(6, 4, [](int, int) { return std::uint16_t(7); });
    Form11->BluePlane = makePlane(6, 4, [](int, int) { return std::uint16_t(9); });
    Form11->ChannelSize[2] = Form11->ChannelSize[3] = {6, 4};
    Form11->GreenLoaded = Form11->BlueLoaded = true;
    Form11->ActiveChannel = "rgb";
    EXPECT_FALSE(Form69->transformAvailable());
    const test::DocumentState colour = test::DocumentState::take();
    apply(2, 1);
    test::expectUnchanged(colour);
    EXPECT_EQ(snapshots, 0);
    EXPECT_TRUE(test::scriptedUi().texts().isEmpty());
}

} // namespace
} // namespace orv
