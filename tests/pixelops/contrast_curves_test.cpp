// The "Contrast curves" window: curve tables, Apply, the live preview on the editor's view, the
// linked sliders, the timer, the presets and the number fields, driven through the handlers.

#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <random>

#include "document/editor_module.h"
#include "document/preview_overlay.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/preview_view.h"
#include "frame/forms.h"
#include "pixelops/contrast_curves.h"
#include "pixelops/pixelops_fixtures.h"
#include "pixelops/windows/contrast_curves_window.h"
#include "support/editor_test.h"

namespace orv {
namespace {

using test::Bytes;
using test::loadColour;
using test::loadSinglePlane;
using test::makeMask;
using test::makePlane;
using test::putMask;
using test::putRgb;
using test::putSamples;
using test::shownView;

// A folder of reference cases for curves_check.py.
class ReferenceCases : public test::ReferenceCases {
public:
    // Passes the check script's name and this case folder's name to the shared base, which
    // collects the cases and runs the script on them.
    explicit ReferenceCases(const QString& name) : test::ReferenceCases(QStringLiteral("curves_check.py"), name) {}
};

using Sliders15 = std::array<int, 15>;

// Each test starts from the Default preset with unlinked sliders and preview on, and counts
// redraws of the chart's first series.
class ContrastCurves : public test::PreviewWindowTest {
protected:
    // Form97 is shared by every test, so its checkboxes and sliders are reset here rather than
    // inherited from the test before.
    void SetUp() override
    {
        PreviewWindowTest::SetUp();
        // CheckBox1 links the three channels' sliders; it starts off so setSliders can give each
        // channel its own values.
        Form97->CheckBox1->setChecked(false);
        // CheckBox2 turns on the live preview; the timer test depends on it gating the preview.
        Form97->CheckBox2->setChecked(true);
        // The Shadows1 action is the menu's "Default" preset, so every test begins from the nodes
        // 255, 206, 128, 53, 0 on all three tabs.
        Form97->Shadows1Click();
        // Zeroed after the preset, which may itself redraw the chart, so a test counts only its
        // own redraws.
        redraws_ = 0;
        // One pointsReplaced on the red series marks one drawGraph; the linked-slider test expects
        // exactly one per move.
        QObject::connect(series(0), &QXYSeries::pointsReplaced, [this] { ++redraws_; });
    }
    // The window is hidden first so no preview outlives the test, then the counter connection is
    // dropped because its lambda captures this fixture while the chart lives on.
    void TearDown() override
    {
        Form97->Hide();
        // A null receiver and slot disconnect every connection to pointsReplaced on that series,
        // not only the one made in SetUp.
        QObject::disconnect(series(0), &QXYSeries::pointsReplaced, nullptr, nullptr);
        PreviewWindowTest::TearDown();
    }

    // Series c belongs to channel c: 0 red or luminance, 1 green, 2 blue, as the single-plane and
    // colour tab checks show.
    static QLineSeries* series(int c)
    {
        return qobject_cast<QLineSeries*>(Form97->Chart1->chart()->series().at(c));
    }
    // vqTrackBar is indexed from 1, so slider k goes to s[k - 1]; channel c's node j sits at k = c
    // × 5 + j + 1.
    static Sliders15 sliders()
    {
        Sliders15 s{};
        for (int k = 1; k <= 15; ++k) s[static_cast<std::size_t>(k - 1)] = Form97->vqTrackBar[static_cast<std::size_t>(k)]->value();
        return s;
    }
    // Each setValue runs the slider's handler; the callers leave the link off from SetUp, so every
    // channel keeps its own five values.
    static void setSliders(const Sliders15& s)
    {
        for (int k = 1; k <= 15; ++k) Form97->vqTrackBar[static_cast<std::size_t>(k)]->setValue(s[static_cast<std::size_t>(k - 1)]);
    }
    // Count of red-series redraws since the last reset.
    int redraws_ = 0;
};

// ---- Tables -------------------------------------------------------------------------------------

TEST_F(ContrastCurves, TablesFollowTheExtendedModelAndScipy)
{
    // A fixed seed keeps the four random slider sets, and with them the case files, the same on
    // every run.
    std::mt19937 rng(11);
    // Sliders hold 255 minus the node's output byte: 206 at x = 0.2 means 49. The list covers
    // presets, all-zero, all-full and alternating nodes.
    std::vector<CurveSliders> sets{{255, 206, 128, 53, 0}, {255, 255, 127, 0, 0}, {255, 228, 82, 0, 121},
                                   {236, 193, 125, 86, 0}, {173, 169, 107, 0, 0}, {255, 164, 0, 0, 0},
                                   {0, 0, 0, 0, 0},        {255, 255, 255, 255, 255}, {0, 255, 0, 255, 0}};
    for (int i = 0; i < 4; ++i) {
        CurveSliders s{};
        // Each of the five nodes gets a byte 0..255.
        for (int& v : s) v = static_cast<int>(rng() % 256);
        sets.push_back(s);
    }
    ReferenceCases cases(QStringLiteral("curve-tables"));
    int n = 0;
    for (const CurveSliders& s : sets) {
        // t16 is filled completely by fillCurveTables; t8 is zeroed so no unset byte reaches the
        // case file.
        CurveTable16 t16;
        CurveTable8 t8{};
        fillCurveTables(curveOrdinates(s), t16, t8);
        Bytes b;
        // One record: the five sliders, the 16-bit table, the 8-bit table, then the y of every
        // chart point, so the script can check the tables and the plotted curve together.
        b.put(s.data(), 5);
        b.put(t16.data(), t16.size());
        b.put(t8.data(), t8.size());
        for (const QPointF& p : curvePoints(curveOrdinates(s))) b.put(p.y());
        // Cases are named t0, t1, … in the order of sets.
        cases.add("tables", QStringLiteral("t%1").arg(n++), b);
    }
    // Runs curves_check.py on the folder and fails the test on a nonzero exit.
    cases.check();
}

TEST_F(ContrastCurves, DefaultPassesItsNodesAndSteepPresetsAreClipped)
{
    // Builds the red tables from the Default sliders left by SetUp.
    Form97->RecalcCoefficients();
    EXPECT_EQ(Form97->RedCurve16[0], 0);
    EXPECT_EQ(Form97->RedCurve16[65535], 65535);
    // 13107 is 0.2 × 65535; slider 206 gives 255 − 206 = 49, and 49 × 257 = 12593.
    EXPECT_EQ(Form97->RedCurve16[13107], 49 * 257);  // x = 0.2
    EXPECT_EQ(Form97->RedCurve8[0], 0);
    EXPECT_EQ(Form97->RedCurve8[255], 255);
    // drawGraph plots 256 points, one per input byte, with y scaled to 0..1.
    Form97->drawGraph();
    const QList<QPointF> chart = series(0)->points();
    ASSERT_EQ(chart.size(), 256);
    EXPECT_EQ(chart[0].y(), 0.0);
    // Point 51 is x = 51 / 255 = 0.2, the second node, so its y is 49 / 255.
    EXPECT_EQ(curveByte(chart[51].y()), 49);    // x = 0.2
    EXPECT_NEAR(chart[51].y(), 49 / 255.0, 1e-15);
    // Point 204 is x = 0.8; slider 53 gives 255 − 53 = 202.
    EXPECT_EQ(curveByte(chart[204].y()), 202);  // x = 0.8
    EXPECT_EQ(chart[255].y(), 1.0);

    // "Very hight contrast" leaves 0..1 between its nodes: the tables and the chart hold the
    // ends inside the range.
    Form97->Veryhightcontrast1Click();
    // Recomputed after the preset because the tables are not refilled by the preset alone here.
    Form97->RecalcCoefficients();
    Form97->drawGraph();
    int zerosInside = 0, fullsInside = 0;
    // The ends are skipped: they are nodes and hold 0 and 65535 in any case.
    for (int i = 1; i < 65535; ++i) {
        zerosInside += Form97->RedCurve16[static_cast<std::size_t>(i)] == 0;
        fullsInside += Form97->RedCurve16[static_cast<std::size_t>(i)] == 65535;
    }
    // More than 100 interior entries at each limit shows the overshoot is clamped, not wrapped.
    EXPECT_GT(zerosInside, 100);
    EXPECT_GT(fullsInside, 100);
    // Counts more than one point at 0 and at 1, so the chart is clamped the same way as the
    // tables.
    int chartZeros = 0, chartOnes = 0;
    for (const QPointF& p : series(0)->points()) {
        EXPECT_GE(p.y(), 0.0);
        EXPECT_LE(p.y(), 1.0);
        chartZeros += p.y() == 0.0;
        chartOnes += p.y() == 1.0;
    }
    EXPECT_GT(chartZeros, 1);
    EXPECT_GT(chartOnes, 1);
}

// ---- Apply --------------------------------------------------------------------------------------

TEST_F(ContrastCurves, ApplyBlendsEachPlaneThroughItsCurve)
{
    ReferenceCases cases(QStringLiteral("curve-apply"));
    // Five nodes for red, then green, then blue, each tab different so a plane sent through the
    // wrong curve would show.
    const Sliders15 colourSliders{250, 190, 140, 40, 10, 255, 255, 127, 0, 0, 200, 160, 128, 90, 30};

    // Colour: each plane through its own tab's curve.
    const int w = 23, h = 17;
    loadColour(w, h, 5);
    // Clones are taken before Apply because Apply rewrites the planes in place.
    const ImagePlane r0 = Form11->RedPlane.clone(), g0 = Form11->GreenPlane.clone(), b0 = Form11->BluePlane.clone();
    setSliders(colourSliders);
    // A nonzero gauge lets the test see Apply reset the progress bar to 0.
    Form11->Gauge1->setValue(37);
    // Button2 is Apply: it closes the window with mrOk and stops the timer.
    Form97->Button2Click();
    EXPECT_EQ(Form97->modalResult(), mrOk);
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    EXPECT_FALSE(Form97->Timer1->isActive());
    {
        Bytes b;
        // Header for the model: width, height and plane count 3.
        const std::int32_t head[] = {w, h, 3};
        b.put(head, 3);
        b.put(colourSliders.data(), 15);
        // The selection mask goes in because Apply blends each sample between old and curved
        // values by its mask weight.
        putMask(b, Form11->SelectionMask, w, h);
        for (const ImagePlane* p : {&r0, &g0, &b0}) putSamples(b, *p, w, h);
        for (const ImagePlane* p : {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane}) putSamples(b, *p, w, h);
        cases.add("apply", QStringLiteral("colour"), b);
    }

    // Single plane: only the first tab's curve, on LayerPlane.
    loadSinglePlane(w, h, 6);
    const ImagePlane l0 = Form11->LayerPlane.clone();
    setSliders(colourSliders);
    Form97->Button2Click();
    {
        Bytes b;
        // Plane count 1 tells the model to read one plane before and one after.
        const std::int32_t head[] = {w, h, 1};
        b.put(head, 3);
        b.put(colourSliders.data(), 15);
        putMask(b, Form11->SelectionMask, w, h);
        putSamples(b, l0, w, h);
        putSamples(b, Form11->LayerPlane, w, h);
        cases.add("apply", QStringLiteral("single"), b);
    }
    cases.check();
}

TEST_F(ContrastCurves, ApplyInColourModeNeedsCompletePlanesAndAMaskOfTheImagesSize)
{
    // Each entry spoils the 7 × 5 image one way: a green plane of another size with a matching
    // ChannelSize, or a mask only 3 columns wide.
    const std::function<void()> breaks[] = {
        [] {
            Form11->GreenPlane = makePlane(6, 5, [](int, int) { return std::uint16_t{1000}; });
            Form11->ChannelSize[2] = TPlaneSize{6, 5};
        },
        [] { Form11->SelectionMask = makeMask(3, 5); },
    };
    // A fresh image per entry so one break cannot hide the other.
    for (const auto& breakIt : breaks) {
        loadColour(7, 5, 9);
        breakIt();
        // Green is not compared, since the break replaced it.
        const ImagePlane r0 = Form11->RedPlane.clone(), b0 = Form11->BluePlane.clone();
        // The steep preset makes sure any Apply that did run would change samples.
        Form97->Veryhightcontrast1Click();
        Form97->Button2Click();
        // Every sample of red and blue must be unchanged: Apply refuses the whole image, not just
        // the bad plane.
        for (int x = 1; x <= 7; ++x)
            for (int y = 1; y <= 5; ++y) {
                ASSERT_EQ(Form11->RedPlane[x][y], r0[x][y]);
                ASSERT_EQ(Form11->BluePlane[x][y], b0[x][y]);
            }
    }
}

// ---- Preview ------------------------------------------------------------------------------------

TEST_F(ContrastCurves, PreviewRecomputesTheScreenBytesAndCloseShowsTheImageAgain)
{
    // Each row sets view size, zoom and shift, records the preview buffers and the shown view, and
    // checks the view returns to the original on Hide.
    ReferenceCases cases(QStringLiteral("curve-preview"));
    struct Case {
        const char* name;
        bool colour;
        int zoom;
        std::int32_t shiftX, shiftY;
        int viewW, viewH, imageW, imageH;
    };
    // The image lies inside the view, so some screen pixels are off the image; at zoom 13 and a
    // shift, rows and columns are skipped and the image is cut at two edges. The large views are
    // painted by several threads, with their upper parts fully selected.
    const Case rows[] = {{"colour", true, 10, 0, 0, 40, 30, 25, 20},
                         {"zoomed", true, 13, -4, 3, 40, 30, 25, 20},
                         {"single", false, 10, -3, -2, 40, 30, 25, 20},
                         {"large", true, 10, -20, 15, 300, 200, 260, 190},
                         {"magnified", true, 7, -20, 15, 300, 200, 260, 190}};
    const Sliders15 s{255, 228, 82, 0, 121, 236, 193, 125, 86, 0, 173, 169, 107, 0, 0};
    for (const Case& c : rows) {
        // The view is resized before loading so the image and its layout match the new size.
        Form11->Image1->resize(c.viewW, c.viewH);
        Form11->LinkColors();
        if (c.colour)
            loadColour(c.imageW, c.imageH, 21);
        else
            loadSinglePlane(c.imageW, c.imageH, 22);
        if (c.viewW > 40)  // the upper part fully selected: whole screen rows of weight 255
            for (int x = 1; x <= c.imageW; ++x)
                for (int y = c.imageH / 2; y <= c.imageH; ++y) Form11->SelectionMask[x][y] = 255;
        // Zoom is set through the slider.
        Form11->TrackBar1->setValue(c.zoom);
        Form11->ViewShiftX = c.shiftX;
        Form11->ViewShiftY = c.shiftY;
        Form11->CommitOnDraw = false;
        Form11->drawimage();
        // drawimage sets the shift fields; their handlers may move the view, so read it back.
        const std::int32_t shiftX = Form11->ViewShiftX, shiftY = Form11->ViewShiftY;
        // Kept to compare with the view after the window closes without Apply.
        const QImage original = ViewBitmap.copy();
        // Sliders set before Show so the first preview already uses them.
        setSliders(s);
        Form97->Show();  // prepares the buffers and previews at once
        ASSERT_TRUE(previewShown(*Form11->Image1)) << c.name;
        // Single-plane images relabel the first tab, disable the second and leave the green series
        // empty.
        if (!c.colour) {
            EXPECT_EQ(Form97->PageControl1->tabText(0), QStringLiteral("Luminance"));
            EXPECT_EQ(Form97->PageControl1->tabText(2), QStringLiteral("-"));
            EXPECT_FALSE(Form97->PageControl1->isTabEnabled(1));
            EXPECT_TRUE(series(1)->points().isEmpty());
        } else {
            EXPECT_EQ(Form97->PageControl1->tabText(1), QStringLiteral("Green"));
            EXPECT_TRUE(Form97->PageControl1->isTabEnabled(2));
            EXPECT_EQ(series(2)->points().size(), 256);
        }
        Bytes b;
        // Header of eight values, using the shift read back after drawimage rather than the one
        // set.
        const std::int32_t head[] = {c.viewW, c.viewH, c.zoom, shiftX, shiftY, c.imageW, c.imageH, c.colour ? 1 : 0};
        b.put(head, 8);
        b.put(s.data(), 15);
        putMask(b, Form11->SelectionMask, c.imageW, c.imageH);
        // PreviewRed, PreviewGreen and PreviewBlue hold one byte per screen pixel; each row gives
        // viewW bytes.
        for (const TScreenBytes* t : {&PreviewRed, &PreviewGreen, &PreviewBlue})
            for (int y = 0; y < c.viewH; ++y) b.put(t->row(y), static_cast<std::size_t>(c.viewW));
        // Both the unpreviewed screen and the shown preview go in, so the model can check the
        // blend of one into the other.
        putRgb(b, PreviewOriginal);
        putRgb(b, shownView());
        cases.add("preview", QString::fromLatin1(c.name), b);

        // Closing without Apply: the view shows the unchanged image again.
        Form97->Hide();
        // Hiding without Apply removes the preview and shows the saved bitmap again.
        EXPECT_FALSE(previewShown(*Form11->Image1)) << c.name;
        EXPECT_EQ(shownView(), original) << c.name;
    }
    cases.check();
}

// Button3 ("Original") ends the preview, Button1 brings it back, and a fresh drawimage ends it
// again.
TEST_F(ContrastCurves, OriginalAndTheNextRedrawEndThePreview)
{
    loadColour(25, 20, 3);
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    Form97->Veryhightcontrast1Click();
    Form97->Show();
    ASSERT_TRUE(previewShown(*Form11->Image1));
    // Original shows the unchanged image while the window stays open.
    Form97->Button3Click();
    EXPECT_FALSE(previewShown(*Form11->Image1));
    Form97->Button1Click();
    ASSERT_TRUE(previewShown(*Form11->Image1));
    Form11->CommitOnDraw = false;
    // Any later redraw of the editor replaces the preview.
    Form11->drawimage();
    EXPECT_FALSE(previewShown(*Form11->Image1));
}

// ---- Sliders, timer, presets, number fields -----------------------------------------------------

TEST_F(ContrastCurves, LinkedAndUnlinkedSliderMoves)
{
    loadColour(4, 4, 1);
    struct Move {
        bool link;
        int channel;
    };
    const Move moves[] = {{false, 0}, {false, 1}, {false, 2}, {true, 0}, {true, 1}, {true, 2}};
    for (const Move& m : moves) {
        // Every move starts from the Default preset, so want is built from known values.
        Form97->Shadows1Click();
        Form97->CheckBox1->setChecked(m.link);
        // Cleared so the test sees the move itself set it.
        Form97->CurvesChanged = false;
        redraws_ = 0;
        const Sliders15 before = sliders();
        // Slider index channel × 5 + 2 is the channel's second node, x = 0.2; in the 0-based
        // Sliders15 it is channel × 5 + 1.
        Form97->vqTrackBar[static_cast<std::size_t>(m.channel * 5 + 2)]->setValue(77);  // node 0.2
        Sliders15 want = before;
        // Linked: all three channels take 77 at that node; unlinked: only the moved channel does.
        for (int c = 0; c < 3; ++c)
            if (m.link || c == m.channel) want[static_cast<std::size_t>(c * 5 + 1)] = 77;
        EXPECT_EQ(sliders(), want) << m.link << ' ' << m.channel;
        // Even a green or blue move redraws the red series exactly once, so one move redraws the
        // chart once, linked or not.
        EXPECT_EQ(redraws_, 1) << m.link << ' ' << m.channel;
        EXPECT_TRUE(Form97->CurvesChanged);
    }
}

TEST_F(ContrastCurves, TimerTickCopiesTheSlidersAndPreviewsWhenAsked)
{
    loadColour(25, 20, 4);
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    Form97->Show();
    for (const bool preview : {true, false}) {
        // Each round starts with the preview ended so the tick alone can show it.
        Form97->Button3Click();
        Form97->CheckBox2->setChecked(preview);
        // With CurvesChanged false the tick neither copies nor previews.
        Form97->Timer1Timer();  // nothing changed: nothing happens
        EXPECT_FALSE(previewShown(*Form11->Image1));
        // Different values per round (11, then 12) make a change in both rounds; slider 9 is
        // green's fourth node.
        Form97->vqTrackBar[9]->setValue(preview ? 11 : 12);
        // The number field lags the slider until the tick copies it.
        EXPECT_NE(Form97->SpinEdit[9]->value(), Form97->vqTrackBar[9]->value());
        Form97->Timer1Timer();
        // The tick clears CurvesChanged after copying all fifteen sliders into the fields.
        EXPECT_FALSE(Form97->CurvesChanged);
        for (int k = 1; k <= 15; ++k)
            EXPECT_EQ(Form97->SpinEdit[static_cast<std::size_t>(k)]->value(), Form97->vqTrackBar[static_cast<std::size_t>(k)]->value());
        // The preview follows CheckBox2: shown after the tick only when preview is on.
        EXPECT_EQ(previewShown(*Form11->Image1), preview);
    }
}

TEST_F(ContrastCurves, PresetsSetAllFifteenNodesAndKeepTheLink)
{
    // Builds the fifteen sliders from one five-node set repeated on each channel.
    const auto same = [](int a, int b, int c, int d, int e) { return Sliders15{a, b, c, d, e, a, b, c, d, e, a, b, c, d, e}; };
    struct Row {
        const char* action;
        Sliders15 values;
    };
    const Row rows[] = {
        {"Shadows1", same(255, 206, 128, 53, 0)},
        {"HighContrast1", same(255, 212, 132, 39, 0)},
        {"Veryhightcontrast1", same(255, 255, 127, 0, 0)},
        {"HightcontrastShadows1", same(255, 228, 82, 0, 121)},
        {"Oldphotography1", {236, 193, 125, 86, 0, 255, 222, 128, 53, 0, 255, 206, 128, 53, 0}},
        {"Fog1", same(173, 169, 107, 0, 0)},
        {"Overexposure1", same(255, 164, 0, 0, 0)},
        {"Underexposure1", same(255, 255, 197, 60, 0)},
    };
    // The menu must list the presets in this order with these captions.
    const QStringList captions{"Default", "High contrast", "Very hight contrast", "Hight contrast + Shadows",
                               "Old photography", "Fog", "Overexposure", "Underexposure"};
    QStringList shown;
    for (QAction* a : Form97->presetsMenu->actions()) shown << a->text();
    EXPECT_EQ(shown, captions);
    // Run with the link off and on: a preset sets all fifteen nodes either way and leaves
    // CheckBox1 as it was.
    for (const bool link : {false, true}) {
        for (const Row& r : rows) {
            Form97->CheckBox1->setChecked(link);
            // Actions are found by object name, so a renamed action fails here instead of silently
            // skipping a row.
            QAction* a = Form97->findChild<QAction*>(QString::fromLatin1(r.action));
            ASSERT_NE(a, nullptr) << r.action;
            a->trigger();
            EXPECT_EQ(sliders(), r.values) << r.action;
            EXPECT_EQ(Form97->CheckBox1->isChecked(), link) << r.action;
        }
    }
}

TEST_F(ContrastCurves, EnterTakesTheTypedNodes)
{
    // Return is sent straight to the spin box, the same way a key press in the field would reach
    // its handler.
    auto pressEnter = [](QSpinBox* spin) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(spin, &press);
    };
    // Linked: the typed red value reaches all three channels, nothing else moves.
    Form97->CheckBox1->setChecked(true);
    // Built from the sliders before typing so only the expected nodes may move.
    Sliders15 want = sliders();
    Form97->SpinEdit[2]->setValue(99);
    pressEnter(Form97->SpinEdit[2]);
    // SpinEdit[2] is red's x = 0.2 node; linked, it lands in slots 1, 6 and 11.
    want[1] = want[6] = want[11] = 99;
    EXPECT_EQ(sliders(), want);

    // Unlinked: every field is taken as typed.
    Form97->CheckBox1->setChecked(false);
    // Field 4 is typed without Enter; the Enter on field 14 takes it too.
    Form97->SpinEdit[4]->setValue(10);
    Form97->SpinEdit[14]->setValue(20);
    pressEnter(Form97->SpinEdit[14]);
    // Unlinked, every slider ends equal to its field.
    for (int k = 1; k <= 15; ++k)
        EXPECT_EQ(Form97->vqTrackBar[static_cast<std::size_t>(k)]->value(), Form97->SpinEdit[static_cast<std::size_t>(k)]->value()) << k;
    EXPECT_EQ(Form97->vqTrackBar[4]->value(), 10);
    EXPECT_EQ(Form97->vqTrackBar[14]->value(), 20);
}

// ---- Reaching the window ------------------------------------------------------------------------

TEST_F(ContrastCurves, TheViewItemPressesTheToggleAndTheWindowReleasesIt)
{
    loadColour(25, 20, 2);
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    // ToolButton47 is the editor's toggle that stays pressed while the curves window is open.
    auto* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton47"));
    ASSERT_NE(toggle, nullptr);
    bool previewedWhileShown = false;
    // Replaces the modal loop: shows the window, records whether the preview and toggle are both
    // on, then closes it.
    test::scriptedUi().onModal = [&](Form& f) {
        f.show();
        previewedWhileShown = previewShown(*Form11->Image1) && toggle->isChecked();
        f.close();
        return f.modalResult();
    };
    // The menu item runs the window modally through the scripted UI.
    Form11->menuItem("Contrastcurves1")->trigger();
    // Exactly one modal run, and it is Form97.
    ASSERT_EQ(test::scriptedUi().modalRuns.size(), 1u);
    EXPECT_EQ(test::scriptedUi().modalRuns[0], QStringLiteral("Form97"));
    EXPECT_TRUE(previewedWhileShown);
    // After the window closes the toggle is released, the preview gone and the timer stopped.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(previewShown(*Form11->Image1));
    EXPECT_FALSE(Form97->Timer1->isActive());
}

} // namespace
} // namespace orv
