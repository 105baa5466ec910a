// The editor's mirror and quarter-turn commands and the "Free Rotate " window, driven through their
// handlers and menu items; the planes checked against numpy through FITS files.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>

#include <functional>
#include <random>
#include <vector>

#include "core/progress.h"
#include "document/windows/editor_window.h"
#include "formats/fits_codec.h"
#include "frame/forms.h"
#include "pixelops/geometry.h"
#include "pixelops/windows/free_rotate_window.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;

// Gives each sample a value that names its plane and position, e.g. code(2, 3, 4) = 2000 + 300 + 4
// = 2304. With x below 10 and y below 100, as in every plane checked through it, no two samples of
// a test share a value, so a check can tell which old sample landed where.
std::uint16_t code(int plane, int x, int y) { return static_cast<std::uint16_t>(1000 * plane + 100 * x + y); }

// Per-channel sizes, so the colour planes can differ from each other and from the image.
struct PlaneSizes {
    TPlaneSize red, green, blue;
};

class GeometryCommands : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Each command's undo snapshot only bumps a counter here, so tests can count snapshots
        // without touching the history.
        Form11->undoSnapshot = [this] { ++snapshots; };
        Form11->CommitOnDraw = true;  // as every load leaves it
        // QProgressBar emits valueChanged only when the value actually changes, so this records
        // the gauge's distinct steps in order, not every call that sets it.
        gauge = QObject::connect(Form11->Gauge1, &QProgressBar::valueChanged, [this](int v) { gaugeValues.push_back(v); });
    }
    void TearDown() override
    {
        QObject::disconnect(gauge);
        // Points undoSnapshot at Form20->SaveHistory2 again once the counting lambda is no longer
        // wanted.
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        EditorTest::TearDown();
    }

    // Three colour planes of the given sizes (sample code(plane, x, y)) in colour mode, the image
    // the size of the red one.
    static void loadColour(PlaneSizes sizes)
    {
        TForm11& e = *Form11;
        // Index 0 is left empty so that c runs 1..3 and matches the ChannelSize index of red,
        // green and blue.
        const TPlaneSize each[] = {{}, sizes.red, sizes.green, sizes.blue};
        TImagePlane* planes[] = {nullptr, &e.RedPlane, &e.GreenPlane, &e.BluePlane};
        for (int c = 1; c <= 3; ++c) {
            *planes[c] = makePlane(each[c].width, each[c].height, [c](int x, int y) { return code(c, x, y); });
            e.ChannelSize[static_cast<std::size_t>(c)] = each[c];
        }
        e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
        e.ImageWidth = sizes.red.width;
        e.ImageHeight = sizes.red.height;
        // Planes are indexed from 1, so a w × h picture needs w + 1 columns and h + 1 rows; the
        // tests check columns() and rows() against size + 1 for this reason.
        e.LayerPlane.allocate(sizes.red.width + 1, sizes.red.height + 1);
        e.SelectionMask = makeMask(sizes.red.width, sizes.red.height);
        // The retouch mask is filled with 0, while the selection mask keeps makeMask's default
        // fill.
        e.RetouchMask = makeMask(sizes.red.width, sizes.red.height, 0);
        e.ActiveChannel = "rgb";
        e.CompositeView = true;
    }
    // The red channel of a colour image shown alone: LayerPlane shares the red plane's samples.
    static void loadLayer(int w, int h)
    {
        loadColour({{w, h}, {w, h}, {w, h}});
        TForm11& e = *Form11;
        // After shareFrom the layer and the red plane share one set of samples, so the red channel
        // can be told to hold the layer's samples through sharesWith.
        e.LayerPlane.shareFrom(e.RedPlane);
        e.ActiveChannel = "red";
        e.CompositeView = false;
    }

    int snapshots = 0;
    std::vector<int> gaugeValues;
    QMetaObject::Connection gauge;
};

// Sample (x, y) of the picture after a command, from sample code(plane, ox, oy) before it.
using Origin = std::function<std::pair<int, int>(int x, int y)>;

// ASSERT_EQ inside a void helper returns only from expectPlane, at the first mismatch; the calling
// test goes on and reports the failure with the plane and position in the message.
void expectPlane(const TImagePlane& p, int plane, int w, int h, const Origin& origin)
{
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const auto [ox, oy] = origin(x, y);
            ASSERT_EQ(p[x][y], code(plane, ox, oy)) << "plane " << plane << " at " << x << ", " << y;
        }
}

// A 5 × 3 layer turned counter-clockwise becomes 3 × 5, with new[x][y] = old[y][3 + 1 − x]. For
// example, new (1, 1) comes from old (1, 3), code 1103.
TEST_F(GeometryCommands, LayerTurnsGiveTheImageItsNewSizeAndTheChannelTheTurnedPlane)
{
    loadLayer(5, 3);
    // After the turn the mask is reallocated to the new size, and (2, 2) reads 255 again.
    Form11->SelectionMask[2][2] = 0;  // a selection drawn before the turn does not survive it
    Form11->CCW90deg1Click();
    TForm11& e = *Form11;
    EXPECT_EQ(e.ImageWidth, 3);
    EXPECT_EQ(e.ImageHeight, 5);
    EXPECT_EQ(e.LayerPlane.columns(), 4);
    EXPECT_EQ(e.LayerPlane.rows(), 6);
    expectPlane(e.LayerPlane, 1, 3, 5, [](int x, int y) { return std::pair{y, 3 + 1 - x}; });
    // The redraw commits the turned plane to its channel; the other channels keep their size.
    EXPECT_TRUE(e.RedPlane.sharesWith(e.LayerPlane));
    // Only the layer's own channel, red, is resized; green keeps its 5 × 3.
    EXPECT_EQ(e.ChannelSize[1], (TPlaneSize{3, 5}));
    EXPECT_EQ(e.ChannelSize[2], (TPlaneSize{5, 3}));
    EXPECT_EQ(e.SelectionMask.columns(), 4);
    EXPECT_EQ(e.SelectionMask.rows(), 6);
    EXPECT_EQ(e.SelectionMask[2][2], 255);
    EXPECT_EQ(e.RetouchMask.columns(), 4);
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(e.CommitOnDraw);

    // Clockwise after counter-clockwise gives back the original picture, so every sample maps to
    // itself, and a second snapshot is taken.
    Form11->CWClockwise1Click();
    expectPlane(e.LayerPlane, 1, 5, 3, [](int x, int y) { return std::pair{x, y}; });
    EXPECT_EQ(e.ImageWidth, 5);
    EXPECT_EQ(snapshots, 2);
}

TEST_F(GeometryCommands, ColourTurnsTurnEachPlaneOverItsOwnSize)
{
    loadColour({{5, 3}, {4, 2}, {3, 6}});
    TForm11& e = *Form11;
    e.CWClockwise1Click();
    // Each plane swaps its own width and height, e.g. green 4 × 2 becomes 2 × 4, whatever the red
    // plane's size is.
    const TPlaneSize turned[] = {{}, {3, 5}, {2, 4}, {6, 3}};
    const TImagePlane* planes[] = {nullptr, &e.RedPlane, &e.GreenPlane, &e.BluePlane};
    for (int c = 1; c <= 3; ++c) {
        const TPlaneSize size = turned[c];
        EXPECT_EQ(e.ChannelSize[static_cast<std::size_t>(c)], size);
        EXPECT_EQ(planes[c]->columns(), size.width + 1);
        EXPECT_EQ(planes[c]->rows(), size.height + 1);
        // Clockwise: new[x′][y′] = old[w + 1 − y′][x′], w the plane's own width (its new height).
        expectPlane(*planes[c], c, size.width, size.height,
                    [&](int x, int y) { return std::pair{size.height + 1 - y, x}; });
    }
    EXPECT_EQ(snapshots, 1);
}

TEST_F(GeometryCommands, ColourTurnsGiveTheImageTheRedPlanesSizeAndLeaveTheLayerAlone)
{
    loadColour({{5, 3}, {5, 3}, {5, 3}});
    TForm11& e = *Form11;
    // The layer's sample pointer is kept so the test can show that a colour turn does not
    // reallocate LayerPlane, although the selection mask still takes the turned size.
    const std::uint16_t* layer = e.LayerPlane.data();
    e.CCW90deg1Click();
    EXPECT_EQ(e.ImageWidth, 3);
    EXPECT_EQ(e.ImageHeight, 5);
    EXPECT_TRUE(e.ActiveChannel == "rgb");
    EXPECT_EQ(e.LayerPlane.data(), layer);
    EXPECT_EQ(e.SelectionMask.columns(), 4);
    EXPECT_EQ(e.SelectionMask.rows(), 6);
    expectPlane(e.BluePlane, 3, 3, 5, [](int x, int y) { return std::pair{y, 3 + 1 - x}; });
    EXPECT_EQ(snapshots, 1);
}

TEST_F(GeometryCommands, FlipsMirrorEveryPlaneAndTakeAnUndoSnapshot)
{
    struct Case {
        const char* name;
        bool colour;
        std::function<void()> command;
        bool horizontal;
    };
    const Case cases[] = {
        {"colour horizontal", true, [] { Form11->Horizontal1Click(); }, true},
        {"colour vertical", true, [] { Form11->Vertical1Click(); }, false},
        {"layer horizontal", false, [] { Form11->Horizontal1Click(); }, true},
        {"layer vertical", false, [] { Form11->Vertical1Click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all four cases, so the counter is reset before each one.
        snapshots = 0;
        if (c.colour)
            loadColour({{5, 3}, {4, 2}, {3, 6}});
        else
            loadLayer(5, 3);
        c.command();
        const TForm11& e = *Form11;
        const TImagePlane* planes[] = {nullptr, &e.RedPlane, &e.GreenPlane, &e.BluePlane};
        // A layer case checks only the red plane, the one the layer shares; a colour case checks
        // all three.
        for (int p = 1; p <= (c.colour ? 3 : 1); ++p) {
            // Mirrors keep each plane's size, so the size read after the command is the size
            // before it.
            const TPlaneSize s = e.ChannelSize[static_cast<std::size_t>(p)];
            expectPlane(*planes[p], p, s.width, s.height, [&](int x, int y) {
                return c.horizontal ? std::pair{s.width + 1 - x, y} : std::pair{x, s.height + 1 - y};
            });
        }
        EXPECT_EQ(snapshots, 1);
        EXPECT_TRUE(e.CommitOnDraw);
    }
}

TEST_F(GeometryCommands, TheGaugeRunsOncePerPlaneAndRestsAtZero)
{
    loadColour({{5, 3}, {5, 3}, {5, 3}});
    Form11->Vertical1Click();
    // Each plane drives the gauge through three steps and back to 0. Two of three shows as 67, not
    // 66, so the percentage is rounded. The sequence repeats once per plane, three times in all.
    const std::vector<int> perPlane{33, 67, 100, 0};
    std::vector<int> expected;
    for (int c = 0; c < 3; ++c) expected.insert(expected.end(), perPlane.begin(), perPlane.end());
    EXPECT_EQ(gaugeValues, expected);

    gaugeValues.clear();
    // Turning 5 × 3 gives each plane 3 new columns, hence the same three steps as the mirror.
    Form11->CCW90deg1Click();  // new columns: 3 for each plane
    EXPECT_EQ(gaugeValues, expected);

    gaugeValues.clear();
    loadLayer(4, 2);
    Form11->CWClockwise1Click();
    // A 4 × 2 layer turned clockwise has 2 new columns: 1/2 → 50, then 100, then back to 0.
    EXPECT_EQ(gaugeValues, (std::vector<int>{50, 100, 0}));
}

TEST_F(GeometryCommands, OnlyPlanesOneToThreeAndModesZeroAndOneDoAnything)
{
    loadColour({{5, 3}, {5, 3}, {5, 3}});
    TForm11& e = *Form11;
    // Plane numbers outside 1..3 and a mode of 2 are passed straight to the low-level flip and
    // rotate, and every plane must stay as loaded.
    for (const std::uint8_t index : {0, 4, 255}) {
        e.flip(index, 0);
        e.rotate(index, 1);
    }
    e.flip(1, 2);
    e.rotate(2, 2);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(e.ChannelSize[static_cast<std::size_t>(c)], (TPlaneSize{5, 3}));
    expectPlane(e.RedPlane, 1, 5, 3, [](int x, int y) { return std::pair{x, y}; });
    expectPlane(e.GreenPlane, 2, 5, 3, [](int x, int y) { return std::pair{x, y}; });

    // One plane at a time, without a redraw.
    e.rotate(2, 0);
    EXPECT_EQ(e.ChannelSize[2], (TPlaneSize{3, 5}));
    expectPlane(e.GreenPlane, 2, 3, 5, [](int x, int y) { return std::pair{y, 3 + 1 - x}; });
    e.flip(3, 1);
    expectPlane(e.BluePlane, 3, 5, 3, [](int x, int y) { return std::pair{x, 3 + 1 - y}; });
    EXPECT_EQ(snapshots, 0);
}

TEST_F(GeometryCommands, AnEmptyImageIsOnlyRedrawn)
{
    TForm11& e = *Form11;
    e.ActiveChannel = "red";
    e.ImageWidth = 0;
    e.ImageHeight = 4;
    // A width of 0 with a height of 4; the layer keeps the 10 columns it has after this call,
    // showing that no command reallocates it.
    e.SetArraySize(0, 4);
    for (const auto command : {&TForm11::Horizontal1Click, &TForm11::Vertical1Click, &TForm11::CCW90deg1Click,
                               &TForm11::CWClockwise1Click})
        (e.*command)();
    EXPECT_EQ(e.ImageWidth, 0);
    EXPECT_EQ(e.ImageHeight, 4);
    EXPECT_EQ(e.LayerPlane.columns(), 10);
    // Each of the four commands still takes a snapshot, but the gauge never moves.
    EXPECT_EQ(snapshots, 4);
    EXPECT_TRUE(gaugeValues.empty());
}

TEST_F(GeometryCommands, MenuItemsRunTheCommandsAndFreeRotationOpensModally)
{
    loadColour({{5, 3}, {5, 3}, {5, 3}});
    TForm11& e = *Form11;
    // Menu items are looked up by object name and triggered like a user choosing them.
    e.menuItem("CCW90deg1")->trigger();
    EXPECT_EQ(e.ImageWidth, 3);
    e.menuItem("CWClockwise1")->trigger();
    e.menuItem("Horizontal1")->trigger();
    e.menuItem("Vertical1")->trigger();
    // Both mirrors together are a half turn.
    expectPlane(e.RedPlane, 1, 5, 3, [](int x, int y) { return std::pair{5 + 1 - x, 3 + 1 - y}; });
    EXPECT_EQ(snapshots, 4);

    // Free rotation is enabled only while locked. Triggering it runs Form87 modally, which the
    // scripted UI records by name, and UnLock1 disables the item again.
    e.Lock1();
    ASSERT_TRUE(e.Freerotate1->isEnabled());
    e.Freerotate1->trigger();
    ASSERT_FALSE(test::scriptedUi().modalRuns.empty());
    EXPECT_EQ(test::scriptedUi().modalRuns.back(), QStringLiteral("Form87"));
    e.UnLock1();
    EXPECT_FALSE(e.Freerotate1->isEnabled());
}

// ---- "Free Rotate " ---------------------------------------------------------------------------

class FreeRotateWindow : public GeometryCommands {
protected:
    void TearDown() override
    {
        // Form87 outlives each test, so the angle and the check box are put back to the starting
        // state that StartsAtZeroWithInterpolationAndKeepsAFullAngle expects.
        Form87->vqFloatSpinEdit1->setValue(0.0);
        Form87->CheckBox1->setChecked(true);
        GeometryCommands::TearDown();
    }
};

TEST_F(FreeRotateWindow, StartsAtZeroWithInterpolationAndKeepsAFullAngle)
{
    EXPECT_EQ(Form87->windowTitle(), QStringLiteral("Free Rotate "));
    EXPECT_EQ(Form87->vqFloatSpinEdit1->value(), 0.0);
    EXPECT_EQ(Form87->vqFloatSpinEdit1->singleStep(), 1.0);
    // The range is at least ±1e6, so an angle set by code is not clamped in practice.
    EXPECT_LE(Form87->vqFloatSpinEdit1->minimum(), -1e6);
    EXPECT_GE(Form87->vqFloatSpinEdit1->maximum(), 1e6);
    EXPECT_TRUE(Form87->CheckBox1->isChecked());
    EXPECT_EQ(Form87->CheckBox1->text(), QStringLiteral("Interpolation"));
    EXPECT_EQ(Form87->Button1->text(), QStringLiteral("Apply"));
    // A level angle set by code is kept, not cut to the decimals shown.
    Form87->vqFloatSpinEdit1->setValue(-1.2345678901234);
    EXPECT_DOUBLE_EQ(Form87->vqFloatSpinEdit1->value(), -1.2345678901234);
    EXPECT_EQ(Form87->vqFloatSpinEdit1->text(), QStringLiteral("-1.2345678901234"));
    Form87->vqFloatSpinEdit1->setValue(90.0);
    // Whole angles are shown without trailing decimals.
    EXPECT_EQ(Form87->vqFloatSpinEdit1->text(), QStringLiteral("90"));
}

TEST_F(FreeRotateWindow, ApplyTurnsTheColourPlanesWithoutAVisibleDialog)
{
    // "Level" sets the angle and runs Apply while the window is hidden.
    loadColour({{9, 7}, {9, 7}, {9, 7}});
    TForm11& e = *Form11;
    // The reference result comes from rotateFree on copies, with the same angle and with
    // interpolation off, to match the unchecked box.
    ImagePlane red = e.RedPlane.clone(), green = e.GreenPlane.clone(), blue = e.BluePlane.clone();
    rotateFree(red, green, blue, 9, 7, 12.5, false);
    Form87->vqFloatSpinEdit1->setValue(12.5);
    Form87->CheckBox1->setChecked(false);
    // The result is cleared first, so mrCancel afterwards can only have been set by Apply.
    Form87->setModalResult(mrNone);
    Form87->Button1Click();
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 7; ++y) {
            // Red and blue are compared sample by sample against the reference.
            ASSERT_EQ(e.RedPlane[x][y], red[x][y]);
            ASSERT_EQ(e.BluePlane[x][y], blue[x][y]);
        }
    EXPECT_EQ(Form87->modalResult(), mrCancel);
    EXPECT_FALSE(Form87->Visible());
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(test::scriptedUi().messages.empty());
}

TEST_F(FreeRotateWindow, IncompleteColourPlanesAreRefusedWithAMessage)
{
    struct Case {
        const char* name;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"single plane", [] {
             loadLayer(6, 4);
             // Only red is marked loaded.
             Form11->GreenLoaded = Form11->BlueLoaded = false;
         }},
        {"different sizes", [] { loadColour({{6, 4}, {6, 4}, {4, 6}}); }},
        {"plane smaller than its size", [] {
             loadColour({{6, 4}, {6, 4}, {6, 4}});
             // Blue's ChannelSize still says 6 × 4, but its plane has only 5 columns.
             Form11->BluePlane = makePlane(5, 4, [](int, int) { return std::uint16_t(1); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snapshots = 0;
        // Recorded messages are cleared for each case, so texts() holds only this case's refusal.
        test::scriptedUi().clear();
        c.load();
        const ImagePlane red = Form11->RedPlane.clone();
        Form87->vqFloatSpinEdit1->setValue(45.0);
        Form87->Button1Click();
        ASSERT_EQ(test::scriptedUi().texts(),
                  QStringList{QStringLiteral("R,G,B channels are not loaded or channels have different dimensions")});
        // A refused Apply leaves red as loaded, takes no snapshot and still sets mrCancel.
        expectPlane(Form11->RedPlane, 1, 6, 4, [](int x, int y) { return std::pair{x, y}; });
        EXPECT_EQ(snapshots, 0);
        EXPECT_EQ(Form87->modalResult(), mrCancel);
    }
}

// ---- Against numpy, through FITS files -----------------------------------------------------------

// Writes plane `p` of w × h as <folder>/<name>.fits (one plane, signed range).
void writePlane(const QString& folder, const QString& name, const TImagePlane& p, TPlaneSize size)
{
    // Progress is not reported while writing a test file.
    NullProgress none;
    const TImagePlane* planes[] = {&p};
    // A single plane is written (count 1) over the given width and height. The ASSERT returns only
    // from this helper.
    ASSERT_TRUE(fits::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".fits"), planes, 1, size.width,
                                size.height, fits::SampleRange::Signed, none)
                    .ok);
}

TEST_F(GeometryCommands, PlanesAgreeWithNumpy)
{
    // Each case writes a _before and an _after FITS file into this folder, plus a line "name
    // command" in cases.txt. geometry_check.py is then run on the folder and must exit with 0.
    const QString folder = test::referenceWorkFolder(QStringLiteral("geometry"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    TForm11& e = *Form11;

    // Mirrors and quarter turns, in single-channel mode (the editor's own writer) and in colour
    // mode with three plane sizes.
    struct Command {
        const char* name;
        void (TForm11::*run)();
    };
    const Command commands[] = {{"horizontal", &TForm11::Horizontal1Click},
                                {"vertical", &TForm11::Vertical1Click},
                                {"ccw", &TForm11::CCW90deg1Click},
                                {"cw", &TForm11::CWClockwise1Click}};
    for (const Command& c : commands) {
        const QString layer = QStringLiteral("layer_%1").arg(QLatin1String(c.name));
        loadLayer(5, 3);
        writePlane(folder, layer + QStringLiteral("_before"), e.LayerPlane, {5, 3});
        (e.*c.run)();
        // The single-channel result is written by the editor's own saveFITS, not by writePlane.
        ASSERT_TRUE(e.saveFITS(folder + QLatin1Char('/') + layer + QStringLiteral("_after.fits")));
        index << layer << ' ' << c.name << '\n';

        loadColour({{5, 3}, {4, 2}, {3, 6}});
        // These planes are indexed from 0, while ChannelSize is indexed from 1, hence p + 1 below.
        const TImagePlane* planes[] = {&e.RedPlane, &e.GreenPlane, &e.BluePlane};
        for (int p = 0; p < 3; ++p)
            writePlane(folder, QStringLiteral("colour%1_%2_before").arg(p).arg(QLatin1String(c.name)), *planes[p],
                       e.ChannelSize[static_cast<std::size_t>(p + 1)]);
        (e.*c.run)();
        for (int p = 0; p < 3; ++p) {
            const QString name = QStringLiteral("colour%1_%2").arg(p).arg(QLatin1String(c.name));
            writePlane(folder, name + QStringLiteral("_after"), *planes[p], e.ChannelSize[static_cast<std::size_t>(p + 1)]);
            index << name << ' ' << c.name << '\n';
        }
    }

    // Free rotation through the window, nearest and bilinear.
    struct Rotation {
        int w, h;
        double angle;
    };
    // A fixed seed makes the random red planes the same on every run, so any disagreement can be
    // reproduced.
    std::mt19937 rng(4);
    int n = 0;
    for (const Rotation r : {Rotation{9, 7, 30.0}, Rotation{40, 30, 7.0}, Rotation{31, 17, -53.3}, Rotation{16, 16, 45.0},
                             Rotation{12, 9, 0.0}, Rotation{2, 5, 71.0}})
        for (const bool interpolate : {false, true}) {
            // Equal sizes for all three planes let Apply accept the image, and only red is
            // replaced and compared.
            loadColour({{r.w, r.h}, {r.w, r.h}, {r.w, r.h}});
            e.RedPlane = makePlane(r.w, r.h, [&](int, int) { return static_cast<std::uint16_t>(rng()); });
            const QString name = QStringLiteral("rotate%1").arg(n++);
            writePlane(folder, name + QStringLiteral("_before"), e.RedPlane, {r.w, r.h});
            Form87->vqFloatSpinEdit1->setValue(r.angle);
            Form87->CheckBox1->setChecked(interpolate);
            Form87->Button1Click();
            writePlane(folder, name + QStringLiteral("_after"), e.RedPlane, {r.w, r.h});
            // Seventeen significant digits let the script read back exactly the double that was
            // used, such as -53.3.
            index << name << ' ' << (interpolate ? "bilinear " : "nearest ") << QString::number(r.angle, 'g', 17)
                  << '\n';
        }
    // Puts the window back to angle 0 with interpolation on for later tests.
    Form87->vqFloatSpinEdit1->setValue(0.0);
    Form87->CheckBox1->setChecked(true);
    indexFile.close();
    const auto result = test::runReferenceCheck(QStringLiteral("geometry_check.py"), {folder});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

} // namespace
} // namespace orv
