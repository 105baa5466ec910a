// The editor's viewport and display window: zoom, fit, centre, pan, wheel, overview click, the
// shift and ADU fields, the deferred redraw, "Linear" and "Auto". None of them may take an undo
// snapshot.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <random>

#include "core/progress.h"
#include "document/editor_module.h"
#include "document/view_render.h"
#include "document/viewport.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/viewport_controls.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"

using namespace orv::test;

namespace {

// ---- The arithmetic ----------------------------------------------------------------------------

TEST(ViewportMath, KeepCentreZoom)
{
    const struct {
        double last;
        int position;  // new zoom position
        int vw, vh;
        orv::ViewShift from, to;
    } rows[] = {
        {1.0, 20, 783, 710, {0, 0}, {-391, -355}},  // 1:1 → 2:1 moves the shifts by half the view
        {2.0, 10, 783, 710, {-391, -355}, {0, 0}},
        {1.0, 9, 783, 710, {0, 0}, {39, 36}},      // 39.1 → 39; 35.5000…007 → 36
        {1.0, 5, 778, 710, {7, 7}, {201, 185}},    // 194.5 → 194 and 177.5 → 178: halves to even
        {1.0, 10, 783, 710, {5, -5}, {5, -5}},     // no change of zoom, no move
        {1.0, 20, 1, 0, {0, 0}, {0, 0}},           // 1 div 2 = 0
    };
    for (const auto& r : rows)
        EXPECT_EQ(orv::keepCentreShift(r.from, r.last, orv::zoomFactor(r.position), r.vw, r.vh), r.to)
            << r.last << " → " << r.position;
}

TEST(ViewportMath, CentreFitWheelGaugeAndOverview)
{
    // Centre: round(W / 2 − round((view div 2) × z)).
    EXPECT_EQ(orv::centredShift(2000, 1000, 783, 710, 1.0L), (orv::ViewShift{609, 145}));
    EXPECT_EQ(orv::centredShift(3, 5, 4, 4, 1.0L), (orv::ViewShift{0, 0}));  // −0.5 → 0, 0.5 → 0
    EXPECT_EQ(orv::centredShift(7, 1, 4, 4, 1.0L), (orv::ViewShift{2, -2}));  // 1.5 → 2, −1.5 → −2
    EXPECT_EQ(orv::centredShift(100, 100, 11, 11, 2.5L), (orv::ViewShift{38, 38}));  // round(12.5) = 12

    // Fit: round(extent × 10 / view), clamped to 1..40.
    EXPECT_EQ(orv::fitPosition(2000, 783), 26);
    EXPECT_EQ(orv::fitPosition(1000000, 100), 40);
    EXPECT_EQ(orv::fitPosition(10, 1000), 1);
    EXPECT_EQ(orv::fitPosition(0, 500), 1);
    EXPECT_EQ(orv::fitPosition(25, 100), 2);  // 2.5 → 2
    EXPECT_EQ(orv::fitPosition(35, 100), 4);  // 3.5 → 4

    // Wheel: away from the user (positive delta) zooms in, the slider clamps.
    EXPECT_EQ(orv::wheelZoomPosition(10, 2, 120), 8);
    EXPECT_EQ(orv::wheelZoomPosition(10, 2, -120), 12);
    EXPECT_EQ(orv::wheelZoomPosition(2, 5, 15), 1);
    EXPECT_EQ(orv::wheelZoomPosition(39, 40, -1), 40);
    EXPECT_EQ(orv::wheelZoomPosition(10, 2, 0), 10);

    // Gauge: round(position × 100 / 40).
    EXPECT_EQ(orv::zoomGaugePercent(10), 25);
    EXPECT_EQ(orv::zoomGaugePercent(1), 2);  // 2.5 → 2
    EXPECT_EQ(orv::zoomGaugePercent(3), 8);  // 7.5 → 8
    EXPECT_EQ(orv::zoomGaugePercent(40), 100);

    // Overview click: the clicked point becomes the view's middle.
    EXPECT_EQ(orv::overviewClickShift(450, 338, 225, 169, 100, 50, 783, 710, 1.0L), (orv::ViewShift{-191, -255}));
    EXPECT_EQ(orv::overviewClickShift(450, 338, 225, 169, 225, 169, 40, 30, 2.0L), (orv::ViewShift{410, 308}));

    // Shifts saturate instead of wrapping.
    EXPECT_EQ(orv::centreHereShift({INT32_MAX - 5, 0}, 1000, 0, 10, 10, 4.0L).x, INT32_MAX);
}

// A 6-column pixel table with S = 30R + 59G + 11B ending in 50: both rounding outcomes occur
// for one S (values from numpy's x87 long double: (0, 5, 5) → 3, (1, 3, 13) → 4,
// (0, 0, 50) → 6, (2, 7, 7) → 5).
TEST(ViewportMath, LuminanceRangeEqualsThePixelByPixelScan)
{
    EXPECT_EQ(orv::autoLuminance(0, 5, 5), 3);
    EXPECT_EQ(orv::autoLuminance(1, 3, 13), 4);
    EXPECT_EQ(orv::autoLuminance(0, 0, 50), 6);
    EXPECT_EQ(orv::autoLuminance(2, 7, 7), 5);

    auto check = [](orv::ImagePlane& r, orv::ImagePlane& g, orv::ImagePlane& b, int w, int h, const char* what) {
        orv::ValueRange expected;
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                const std::int64_t l = orv::autoLuminance(r[x][y], g[x][y], b[x][y]);
                expected.min = std::min(expected.min, l);
                expected.max = std::max(expected.max, l);
            }
        orv::NullProgress progress;
        EXPECT_EQ(orv::luminanceValueRange(r, g, b, w, h, progress), expected) << what;
    };

    // Random images, and the halfway pixels placed so that the first column seen gives the
    // other outcome than a later one.
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        const int w = 6, h = 5;
        auto noise = [&](int, int) { return static_cast<std::uint16_t>(100 + random() % 65000); };
        orv::ImagePlane r = makePlane(w, h, noise), g = makePlane(w, h, noise), b = makePlane(w, h, noise);
        check(r, g, b, w, h, "random");
        const int a = 1 + round, c = 6 - round;
        auto put = [&](int x, int y, std::uint16_t rv, std::uint16_t gv, std::uint16_t bv) {
            r[x][y] = rv;
            g[x][y] = gv;
            b[x][y] = bv;
        };
        put(a, 2, 1, 3, 13);
        put(c, 4, 0, 5, 5);
        check(r, g, b, w, h, "halfway minimum");
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) put(x, y, static_cast<std::uint16_t>(random() % 3), 0, 0);
        put(a, 1, 2, 7, 7);
        put(c, 5, 0, 0, 50);
        check(r, g, b, w, h, "halfway maximum");
    }

    // Empty scans keep 70000 and 0; sizes beyond a plane's storage are cut to it.
    orv::ImagePlane small = makePlane(2, 2, [](int x, int y) { return static_cast<std::uint16_t>(x * 10 + y); });
    orv::ImagePlane none;
    orv::NullProgress progress;
    EXPECT_EQ(orv::planeValueRange(none, 5, 5, progress), (orv::ValueRange{70000, 0}));
    EXPECT_EQ(orv::planeValueRange(small, 0, 2, progress), (orv::ValueRange{70000, 0}));
    EXPECT_EQ(orv::planeValueRange(small, 9, 9, progress), (orv::ValueRange{11, 22}));
    EXPECT_EQ(orv::luminanceValueRange(small, small, none, 2, 2, progress), (orv::ValueRange{70000, 0}));
}

// ---- The handlers ------------------------------------------------------------------------------

class Viewport : public EditorViewTest {
protected:
    void SetUp() override
    {
        EditorViewTest::SetUp();
        setViewSize(783, 710);
        Form11->TrackBar1->setValue(10);
        Form11->ZoomPending = false;
        Form11->LastZoom = 1.0;
        Form11->CheckBox9->setChecked(true);
        Form11->Button5->setEnabled(true);
        Form11->Timer2->stop();
        Form11->RedrawPending = false;
        Form85->CheckBox1->setChecked(true);
        Form85->SpinEdit1->setValue(2);
        QApplication::setWheelScrollLines(3);
        Form14->Hide();
        Form16->PointPicked = false;
        // 2000 × 10, sample = 257 × ((7x + 3y) mod 256): grey (7x + 3y) mod 256 in the full window.
        loadSinglePlane(2000, 10,
                        [](int x, int y) { return static_cast<std::uint16_t>(257 * ((7 * x + 3 * y) % 256)); });
        Form11->CommitOnDraw = true;
        markView();
    }
    void TearDown() override
    {
        EXPECT_EQ(snapshots, 0) << "viewport handlers must not take undo snapshots";
        Form11->Timer2->stop();
        Form11->RedrawPending = false;
        setViewSize(40, 30);
        EditorViewTest::TearDown();
    }
    // Paints the view magenta: a redraw paints over it.
    static void markView() { ViewBitmap.fill(0xFFFF00FFu); }
    static bool redrawn() { return viewPixel(0, 0) != 0xFF00FFu; }
    static orv::ViewShift shift() { return {Form11->ViewShiftX, Form11->ViewShiftY}; }
    static int position() { return Form11->TrackBar1->value(); }
};

TEST_F(Viewport, ZoomStepsStopAtTheEndsAndKeepTheCentre)
{
    // The view is 783 × 710: the shifts move by round(Δz × 391) and round(Δz × 355).
    struct Step {
        int from;
        void (TForm11::*handler)();
        int to;
        bool redraws;
        orv::ViewShift shift;
    };
    const Step steps[] = {
        {1, &TForm11::Zoomin1Click, 1, false, {0, 0}},
        {40, &TForm11::Zoomout1Click, 40, false, {0, 0}},
        {10, &TForm11::Button2Click, 10, false, {0, 0}},
        {10, &TForm11::Zoomin2Click, 9, true, {39, 36}},     // 39.1 and 35.5 (a hair above)
        {10, &TForm11::Zoomout2Click, 11, true, {-39, -36}},
        {26, &TForm11::N111Click, 10, true, {626, 568}},     // 625.6 and 568
    };
    for (const Step& s : steps) {
        Form11->TrackBar1->setValue(s.from);
        Form11->LastZoom = s.from / 10.0;
        Form11->ViewShiftX = Form11->ViewShiftY = 0;
        markView();
        (Form11->*s.handler)();
        EXPECT_EQ(position(), s.to) << s.from;
        EXPECT_EQ(redrawn(), s.redraws) << s.from;
        EXPECT_EQ(shift(), s.shift) << s.from;
        EXPECT_EQ(Form11->LastZoom, s.to / 10.0) << s.from;
        EXPECT_EQ(Form11->vqGauge1->progress(), orv::zoomGaugePercent(s.to)) << s.from;
    }
    // The hidden items carry Page Up, Page Down and C.
    EXPECT_EQ(Form11->Zoomin1->shortcut(), QKeySequence(Qt::Key_PageUp));
    EXPECT_EQ(Form11->Zoomout1->shortcut(), QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(Form11->Centering1->shortcut(), QKeySequence(Qt::Key_C));
}

TEST_F(Viewport, ZoomBarZoomsOnReleaseKeepingTheCentre)
{
    // Dragging changes only the gauge; the release applies the zoom.
    Form11->TrackBar1->setValue(20);
    EXPECT_FALSE(redrawn());
    EXPECT_EQ(Form11->vqGauge1->progress(), 50);
    EXPECT_EQ(shift(), (orv::ViewShift{0, 0}));
    emit Form11->TrackBar1->released();
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(shift(), (orv::ViewShift{-391, -355}));
    EXPECT_FALSE(Form11->ZoomPending);
    EXPECT_EQ(Form11->LastZoom, 2.0);

    // At the ends the release zooms at once.
    markView();
    Form11->TrackBar1->setValue(40);
    Form11->TrackBar1MouseUp();
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(shift(), (orv::ViewShift{-391 - 782, -355 - 710}));
    EXPECT_EQ(Form11->LastZoom, 4.0);

    // A release where the zoom did not change leaves the view alone.
    markView();
    emit Form11->TrackBar1->released();
    EXPECT_FALSE(redrawn());

    // The press sets the repeat interval by the position.
    Form11->TrackBar1MouseDown();
    EXPECT_EQ(Form11->TrackBar1->repeatInterval(), 50);
    Form11->TrackBar1->setValue(9);
    Form11->TrackBar1MouseDown();
    EXPECT_EQ(Form11->TrackBar1->repeatInterval(), 80);
}

TEST_F(Viewport, ZoomBarArrowsStepOnePositionAndRepeatWhileHeld)
{
    auto* bar = qobject_cast<QScrollBar*>(Form11->TrackBar1);
    ASSERT_NE(bar, nullptr) << "the zoom control is a scroll bar with arrow buttons";
    ASSERT_EQ(bar->orientation(), Qt::Horizontal);
    bar->resize(300, 18);
    const QPoint rightArrow(bar->width() - 3, bar->height() / 2);
    const QPoint leftArrow(2, bar->height() / 2);
    auto mouse = [bar](QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    };

    // A click on an arrow moves one position; the release zooms, keeping the centre.
    mouse(QEvent::MouseButtonPress, rightArrow);
    EXPECT_EQ(position(), 11);
    EXPECT_FALSE(redrawn());
    mouse(QEvent::MouseButtonRelease, rightArrow);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(Form11->LastZoom, 1.1);
    EXPECT_EQ(shift(), (orv::ViewShift{-39, -36}));
    mouse(QEvent::MouseButtonPress, leftArrow);
    mouse(QEvent::MouseButtonRelease, leftArrow);
    EXPECT_EQ(position(), 10);
    EXPECT_EQ(Form11->LastZoom, 1.0);
    EXPECT_EQ(shift(), (orv::ViewShift{0, 0}));

    // Held, the arrow repeats after the platform's delay; nothing is redrawn until the release.
    markView();
    mouse(QEvent::MouseButtonPress, rightArrow);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    const int held = position();
    EXPECT_GE(held, 13);
    EXPECT_FALSE(redrawn());
    mouse(QEvent::MouseButtonRelease, rightArrow);
    EXPECT_EQ(position(), held) << "the release stops the repeat";
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(Form11->LastZoom, held / 10.0);
}

TEST_F(Viewport, FitWidthOfAWideImage)
{
    Form11->ViewShiftX = 50;
    Form11->ViewShiftY = -4;
    Form11->Fitwidth1Click();
    EXPECT_EQ(position(), 26);
    EXPECT_EQ(shift(), (orv::ViewShift{0, 0}));
    EXPECT_EQ(Form11->LastZoom, 2.6);
    // View column 0 maps to image column 0: background. Column 1 shows image column 3, row 0
    // the top image row.
    EXPECT_EQ(viewPixel(0, 0), 0u);
    EXPECT_EQ(viewPixel(1, 0), (7u * 3 + 3 * 10) * 0x010101u);
    EXPECT_EQ(viewPixel(10, 1), (7u * 26 + 3 * 7) * 0x010101u);  // x = round(26), y = 10 − round(2.6)

    Form11->Fitheight1Click();
    EXPECT_EQ(position(), 1);  // round(10 × 10 / 710) = 0, clamped to 1
    EXPECT_EQ(Form11->LastZoom, 0.1);

    // A view without area has nothing to fit to.
    Form11->Image1->setMinimumSize(0, 0);
    Form11->Image1->resize(0, 710);
    Form11->TrackBar1->setValue(17);
    Form11->Button3Click();
    Form11->Button4Click();
    EXPECT_EQ(position(), 17);
}

TEST_F(Viewport, CentreAndCentreHere)
{
    Form11->TrackBar1->setValue(20);  // z = 2
    Form11->Center1Click();
    EXPECT_EQ(shift(), (orv::ViewShift{1000 - 782, 5 - 710}));
    EXPECT_EQ(Form11->LastZoom, 2.0);
    markView();
    Form11->Centering1Click();
    EXPECT_TRUE(redrawn());

    // "Center here" at the exact view centre changes nothing but redraws.
    Form11->TrackBar1->setValue(10);
    Form11->ViewShiftX = 12;
    Form11->ViewShiftY = 34;
    Form11->PopupMenu1Popup(QPoint(391, 355));
    markView();
    Form11->Centerhere1Click();
    EXPECT_EQ(shift(), (orv::ViewShift{12, 34}));
    EXPECT_TRUE(redrawn());

    // The pop-up point is signed: opened left of and above the view it does not wrap.
    Form11->PopupMenu1Popup(QPoint(-5, -7));
    EXPECT_EQ(Form11->PopupX, -5);
    Form11->Centerhere1Click();
    EXPECT_EQ(shift(), (orv::ViewShift{12 - 396, 34 - 362}));

    // The menu holds its items in order.
    QStringList captions;
    for (QAction* a : Form11->PopupMenu1->actions())
        if (!a->isSeparator() && a->isVisible()) captions << a->text();
    EXPECT_EQ(captions, QStringList({"Fit width", "Fit height", "Center", "Center here", "Center 3D view here",
                                     "Zoom in", "Zoom out", "Zoom 1:1"}));
    EXPECT_FALSE(Form11->Saveactivewindow1->isVisible());
}

TEST_F(Viewport, PanArrowsAndShiftFields)
{
    Form11->UpDown2Click(TUDBtnType::btNext);
    EXPECT_EQ(shift(), (orv::ViewShift{10, 0}));
    Form11->UpDown2Click(TUDBtnType::btPrev);
    Form11->UpDown2Click(TUDBtnType::btPrev);
    EXPECT_EQ(shift(), (orv::ViewShift{-10, 0}));
    Form11->UpDown1Click(TUDBtnType::btNext);  // up: rows further up, the shift falls
    EXPECT_EQ(shift(), (orv::ViewShift{-10, -10}));
    Form11->UpDown1Click(TUDBtnType::btPrev);
    Form11->UpDown1Click(TUDBtnType::btPrev);
    EXPECT_EQ(shift(), (orv::ViewShift{-10, 10}));
    EXPECT_EQ(Form11->SpinEdit2->value(), -10);  // the redraw shows the shifts
    emit Form11->UpDown2->clicked(TUDBtnType::btNext);
    EXPECT_EQ(Form11->ViewShiftX, 0);

    // Enter in the shift fields moves the view; other keys do nothing.
    Form11->SpinEdit2->setValue(-123);
    Form11->SpinEdit2KeyDown(Qt::Key_5);
    EXPECT_EQ(Form11->ViewShiftX, 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Form11->SpinEdit2, &enter);
    EXPECT_EQ(Form11->ViewShiftX, -123);
    Form11->SpinEdit3->setValue(77);
    Form11->SpinEdit3KeyDown(13);
    EXPECT_EQ(Form11->ViewShiftY, 77);
}

TEST_F(Viewport, WheelZoomsEverySecondEventWhenAllowed)
{
    // Wheel events over the view as the window system delivers them (spontaneous, so that the
    // view passes them on to the editor).
    auto wheel = [](QPoint angle) {
        const QPointF at(5, 5);
        QWheelEvent event(at, Form11->Image1->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(Form11->Image1, &event);  // sendEvent would make it synthetic
    };
    const QPoint away(0, 120), towards(0, -120), sideways(120, 0);

    Form85->CheckBox1->setChecked(false);
    wheel(away);
    wheel(away);
    EXPECT_EQ(position(), 10);
    EXPECT_EQ(Form11->WheelCount, 0);

    Form85->CheckBox1->setChecked(true);
    wheel(sideways);  // sideways scrolling is no wheel step
    EXPECT_EQ(Form11->WheelCount, 0);
    wheel(away);
    EXPECT_EQ(position(), 10);
    EXPECT_EQ(Form11->WheelCount, 1);
    EXPECT_FALSE(redrawn());
    wheel(away);
    EXPECT_EQ(position(), 8);
    EXPECT_EQ(Form11->WheelCount, 0);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(shift(), (orv::ViewShift{78, 71}));  // 0.2 × 391 = 78.2, 0.2 × 355 = 71

    // One scroll line per notch: every event acts; towards the user zooms out by the steps.
    QApplication::setWheelScrollLines(1);
    Form85->SpinEdit1->setValue(5);
    wheel(towards);
    EXPECT_EQ(position(), 13);
    EXPECT_EQ(shift(), (orv::ViewShift{78 - 195, 71 - 177}));  // Δz = 0.8 − 1.3 lies a hair above −0.5
    wheel(away);
    EXPECT_EQ(position(), 8);
}

TEST_F(Viewport, OverviewClickCentresOnThePoint)
{
    loadSinglePlane(450, 338, [](int, int) { return std::uint16_t{0}; });
    Form16->PointPicked = true;
    Form11->Image2MouseDown(Qt::RightButton, 100, 50);
    EXPECT_TRUE(Form16->PointPicked);
    Form11->Image2MouseDown(Qt::LeftButton, 226, 50);  // outside: the picked point goes all the same
    EXPECT_FALSE(Form16->PointPicked);
    EXPECT_EQ(shift(), (orv::ViewShift{0, 0}));
    EXPECT_FALSE(redrawn());
    Form11->Image2MouseDown(Qt::LeftButton, 100, 50);
    EXPECT_EQ(shift(), (orv::ViewShift{-191, -255}));
    EXPECT_TRUE(redrawn());
    Form11->Image2MouseDown(Qt::LeftButton, 225, 169);  // the far edges are inside
    EXPECT_EQ(shift(), (orv::ViewShift{450 - 391, 338 - 355}));

    // No image: nothing at all.
    Form11->ImageWidth = 0;
    Form16->PointPicked = true;
    Form11->Image2MouseDown(Qt::LeftButton, 10, 10);
    EXPECT_TRUE(Form16->PointPicked);
    Form16->PointPicked = false;
}

TEST_F(Viewport, OverviewMovesReachTheZoomWindowWhileItIsVisible)
{
    Form14->OverviewMouseX = Form14->OverviewMouseY = -1;
    Form11->Image2MouseMove(12, 34);
    EXPECT_EQ(Form14->OverviewMouseX, -1);
    Form14->Show();
    QMouseEvent move(QEvent::MouseMove, QPointF(56, 78), QPointF(56, 78), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form11->Image2, &move);
    EXPECT_EQ(Form14->OverviewMouseX, 56);
    EXPECT_EQ(Form14->OverviewMouseY, 78);
    Form14->Hide();
}

TEST_F(Viewport, DisplayWindowSlidersRedrawOnceAfterTheDelay)
{
    Form11->CheckBox9->setChecked(false);  // the window can be set: no redraw
    EXPECT_FALSE(redrawn());
    for (QWidget* w : std::initializer_list<QWidget*>{Form11->SpinEdit9, Form11->SpinEdit10, Form11->TrackBar3,
                                                      Form11->TrackBar5, Form11->Button5})
        EXPECT_TRUE(w->isEnabled());

    // Move, wait 300 ms, move again: one redraw on the real timer, 500 ms after the first move.
    QElapsedTimer clock;
    int redraws = 0;
    qint64 firstRedraw = -1;
    auto runUntil = [&](qint64 ms) {
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents();
            if (redrawn()) {
                if (redraws++ == 0) firstRedraw = clock.elapsed();
                markView();
            }
            QThread::msleep(1);
        }
    };
    clock.start();
    Form11->TrackBar3->setValue(1000);
    EXPECT_TRUE(Form11->RedrawPending);
    EXPECT_TRUE(Form11->Timer2->isActive());
    EXPECT_EQ(Form11->Timer2->interval(), 500);
    runUntil(300);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(Form11->SpinEdit9->value(), 0);
    Form11->TrackBar3->setValue(2000);
    Form11->TrackBar5->setValue(40000);
    EXPECT_LE(Form11->Timer2->remainingTime(), 250) << "a later move does not start the delay again";
    runUntil(1300);
    EXPECT_EQ(redraws, 1);
    EXPECT_GE(firstRedraw, 450);  // a coarse timer may fire 5 % early
    EXPECT_LT(firstRedraw, 775) << "the redraw comes 500 ms after the first move, not after the last";
    EXPECT_EQ(Form11->SpinEdit9->value(), 2000);
    EXPECT_EQ(Form11->SpinEdit10->value(), 40000);
    EXPECT_EQ(Form11->DisplayMin, 2000);
    EXPECT_EQ(Form11->DisplayMax, 40000);
    EXPECT_FALSE(Form11->RedrawPending);
    EXPECT_FALSE(Form11->Timer2->isActive());
    markView();
    Form11->Timer2Timer();
    EXPECT_FALSE(redrawn());

    // Enter in "max. ADU" sets its slider and redraws at once; the slider arms the timer again.
    Form11->SpinEdit10->setValue(30000);
    Form11->SpinEdit10KeyDown(13);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(Form11->TrackBar5->value(), 30000);
    EXPECT_EQ(Form11->DisplayMax, 30000);
    EXPECT_TRUE(Form11->Timer2->isActive());
    Form11->SpinEdit9->setValue(100);
    Form11->SpinEdit9KeyDown(13);
    EXPECT_EQ(Form11->TrackBar3->value(), 100);
    Form11->Timer2Timer();

    // "Linear" puts back the full window, disables the five controls and redraws.
    markView();
    Form11->CheckBox9->setChecked(true);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(Form11->SpinEdit9->value(), 0);
    EXPECT_EQ(Form11->SpinEdit10->value(), 65535);
    EXPECT_EQ(Form11->TrackBar3->value(), 0);
    EXPECT_EQ(Form11->TrackBar5->value(), 65535);
    EXPECT_EQ(Form11->DisplayMax, 65535);
    for (QWidget* w : std::initializer_list<QWidget*>{Form11->SpinEdit9, Form11->SpinEdit10, Form11->TrackBar3,
                                                      Form11->TrackBar5, Form11->Button5})
        EXPECT_FALSE(w->isEnabled());
}

TEST_F(Viewport, AutoSetsTheWindowFromTheSamples)
{
    // Single channel, samples rising from the first scanned to the last.
    loadSinglePlane(4, 3, [](int x, int y) { return static_cast<std::uint16_t>(1000 + 10 * x + y); });
    Form11->Button5Click();
    EXPECT_FALSE(redrawn()) << "Auto leaves the redraw to the deferred timer";
    EXPECT_EQ(Form11->SpinEdit9->value(), 1011);
    EXPECT_EQ(Form11->SpinEdit10->value(), 1043);
    EXPECT_EQ(Form11->TrackBar3->value(), 1011);
    EXPECT_EQ(Form11->TrackBar5->value(), 1043);
    EXPECT_TRUE(Form11->Timer2->isActive());
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    Form11->Timer2Timer();
    EXPECT_EQ(Form11->DisplayMin, 1011);
    EXPECT_TRUE(Form11->CheckBox9->isChecked()) << "Auto works while Linear stays checked";

    // Colour mode: the luminance of the three planes (f, f + 1, f + 2).
    loadColour(3, 2, [](int x, int y) { return static_cast<std::uint16_t>(100 * x + 1000 * y); });
    Form11->Button5Click();
    EXPECT_EQ(Form11->SpinEdit9->value(), orv::autoLuminance(1100, 1101, 1102));
    EXPECT_EQ(Form11->SpinEdit10->value(), orv::autoLuminance(2300, 2301, 2302));

    // An empty image: 70000 clamps to 65535, the maximum stays 0.
    Form11->ActiveChannel = "red";
    Form11->ImageWidth = Form11->ImageHeight = 0;
    Form11->Button5Click();
    EXPECT_EQ(Form11->SpinEdit9->value(), 65535);
    EXPECT_EQ(Form11->SpinEdit10->value(), 0);
    EXPECT_EQ(Form11->TrackBar3->value(), 65535);
    EXPECT_EQ(Form11->TrackBar5->value(), 0);
}

} // namespace
