// The filtering-masks window on the editor's document: its convolution routines, its list of
// built-in filters with Apply and pin, and the routines other windows call on it.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "document/undo_history.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filters/convolution.h"
#include "filters/windows/filtering_masks_window.h"
#include "filters/windows/savitzky_golay_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

using orv::ImagePlane;
using orv::test::makeMask;
using orv::test::makePlane;

namespace {

constexpr int W = 9, H = 6;

std::uint16_t sample(int x, int y, int seed) { return static_cast<std::uint16_t>((x * 7919 + y * 104729 + seed * 31) % 65536); }

class FilteringMasks : public orv::test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        TForm11& doc = *Form11;
        doc.ImageWidth = W;
        doc.ImageHeight = H;
        doc.LayerPlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 0); });
        doc.RedPlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 1); });
        doc.GreenPlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 2); });
        doc.BluePlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 3); });
        for (int c = 1; c <= 3; ++c) doc.ChannelSize[c] = {W, H};
        doc.RedLoaded = doc.GreenLoaded = doc.BlueLoaded = true;
        doc.SelectionMask = makeMask(W, H);
        doc.ActiveChannel = "red";
        Form11->Gauge1->setValue(37);
    }

    // The document's four planes before the call.
    std::array<ImagePlane, 4> snapshot() const
    {
        return {Form11->LayerPlane.clone(), Form11->RedPlane.clone(), Form11->GreenPlane.clone(),
                Form11->BluePlane.clone()};
    }

    static bool same(const ImagePlane& a, const ImagePlane& b)
    {
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y)
                if (a[x][y] != b[x][y]) return false;
        return true;
    }

    // Which of LayerPlane, RedPlane, GreenPlane, BluePlane changed.
    std::array<bool, 4> changed(const std::array<ImagePlane, 4>& before) const
    {
        const ImagePlane* now[] = {&Form11->LayerPlane, &Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        return {!same(before[0], *now[0]), !same(before[1], *now[1]), !same(before[2], *now[2]), !same(before[3], *now[3])};
    }

    // The plane as the engine filters it on its own.
    static ImagePlane expected(const ImagePlane& plane, const std::vector<double>& mask, double offset, double gain,
                               orv::ConvolutionProgress order)
    {
        ImagePlane out = plane.clone();
        ImagePlane* planes[] = {&out};
        orv::NullProgress progress;
        EXPECT_TRUE(orv::convolveImageReference(planes, makeMask(W, H), W, H, mask, offset, gain, order, progress));
        return out;
    }
};

using Changed = std::array<bool, 4>;

} // namespace

TEST_F(FilteringMasks, SingleChannelModeFiltersOnlyTheLayer)
{
    const auto before = snapshot();
    Form42->Filter(1, 2, 1, 2, 4, 2, 1, 2, 1, 0, 1);
    EXPECT_EQ(changed(before), (Changed{true, false, false, false}));
    EXPECT_TRUE(same(Form11->LayerPlane, expected(before[0], {1, 2, 1, 2, 4, 2, 1, 2, 1}, 0, 1,
                                                  orv::ConvolutionProgress::Columns)));
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

TEST_F(FilteringMasks, ColourModeFiltersTheThreeColourPlanes)
{
    Form11->ActiveChannel = "rgb";
    const auto before = snapshot();
    std::array<double, 25> smart;
    smart.fill(1);
    for (int i : {6, 7, 8, 11, 13, 16, 17, 18}) smart[i] = -3;
    smart[12] = 0;
    Form42->Filter2(smart, 100, 0.5);
    EXPECT_EQ(changed(before), (Changed{false, true, true, true}));
    const std::vector<double> mask(smart.begin(), smart.end());
    EXPECT_TRUE(same(Form11->GreenPlane, expected(before[2], mask, 100, 0.5, orv::ConvolutionProgress::Columns)));
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

TEST_F(FilteringMasks, TheParameterFormsAgree)
{
    const auto before = snapshot();
    Form42->Filter2(1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1, 7, 2);
    const ImagePlane byParameters = Form11->LayerPlane.clone();
    Form11->LayerPlane = before[0].clone();
    Form42->Filter2(std::array<double, 25>{1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1},
                    7, 2);
    EXPECT_TRUE(same(byParameters, Form11->LayerPlane));
    EXPECT_FALSE(same(byParameters, before[0]));
}

TEST_F(FilteringMasks, CustomSizeFilterUsesTheStarMask)
{
    const auto before = snapshot();
    const std::vector<double> coefficients = {-3, 12, 17, 12, -3};
    Form42->CustomSizeFilter(coefficients, 2);
    EXPECT_TRUE(same(Form11->LayerPlane,
                     expected(before[0], orv::starMask(coefficients), 0, 1, orv::ConvolutionProgress::Rows)));
    // h = 0 divides by the one coefficient again: nothing changes.
    const ImagePlane filtered = Form11->LayerPlane.clone();
    Form42->CustomSizeFilter(std::vector<double>{3}, 0);
    EXPECT_TRUE(same(Form11->LayerPlane, filtered));
}

// Calls that do not fit the document leave every plane as it was.
TEST_F(FilteringMasks, CallsThatDoNotFitChangeNothing)
{
    const auto before = snapshot();
    const Changed none = {false, false, false, false};
    Form42->CustomSizeFilter(std::vector<double>{1, 2, 3, 4}, 2);  // 2h + 1 coefficients expected
    Form42->CustomSizeFilter(std::vector<double>(43, 1.0), 21);    // h beyond 20
    Form42->Filter3(3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    Form42->Filter3(3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    Form42->Smooth(3, 9, 0, 1);
    EXPECT_EQ(changed(before), none);

    // Colour mode with planes of different sizes.
    Form11->ActiveChannel = "rgb";
    Form11->ChannelSize[3] = {W - 1, H};
    Form42->Filter(1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    EXPECT_EQ(changed(before), none);

    // A selection that does not cover the image.
    Form11->ChannelSize[3] = {W, H};
    Form11->SelectionMask = makeMask(W - 2, H);
    Form42->Filter(1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    EXPECT_EQ(changed(before), none);
}

TEST_F(FilteringMasks, BorderBandRoutinesWorkOnOneColourPlane)
{
    Form11->ActiveChannel = "rgb";
    const auto before = snapshot();
    Form42->Filter3(2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    EXPECT_EQ(changed(before), (Changed{false, false, true, false}));
    const auto afterGreen = snapshot();
    Form42->Smooth(1000, 3, 0, 1);
    EXPECT_EQ(changed(afterGreen), (Changed{false, false, false, true}));
    // The two outermost rows and columns keep their samples.
    for (int x = 1; x <= W; ++x)
        for (int y = 1; y <= H; ++y)
            if (x <= 2 || y <= 2 || x >= W - 1 || y >= H - 1) {
                EXPECT_EQ(Form11->BluePlane[x][y], before[3][x][y]) << x << "," << y;
            }
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

// ---- The window: list, Apply, pin -------------------------------------------------------------

namespace {

// True when undo slot k is on disk.
bool undoSlot(int k) { return orv::undoSlotExists(TForm20::historyFolder(), k); }

// Starts the undo history afresh, with the editor's "undo" box checked and the next redraw
// committing (as after any earlier redraw).
void freshUndoHistory()
{
    QDir(TForm20::historyFolder()).removeRecursively();
    QDir().mkpath(TForm20::historyFolder());
    Form11->CheckBox2->setChecked(true);
    Form11->CommitOnDraw = true;
}

// Chooses item i of the list and presses Apply with the window shown.
void applyListItem(int i)
{
    Form42->ComboBox1->setCurrentIndex(i);
    Form42->Show();
    Form42->Button1Click();
}

// A 9 × 7 plane with 0 and 65535 beside mid values.
ImagePlane extremes()
{
    return makePlane(9, 7, [](int x, int y) -> std::uint16_t {
        if ((x + 2 * y) % 7 == 0) return 65535;
        if ((3 * x + y) % 5 == 0) return 0;
        return static_cast<std::uint16_t>((x * 7919 + y * 104729) % 60000 + 1000);
    });
}

} // namespace

// Every row of the list and every Savitzky-Golay item through the windows' Apply buttons, on one
// plane with extremes, against scipy (tests/reference/filter_windows_check.py holds its own copy
// of the rows).
TEST_F(FilteringMasks, BuiltInFiltersAgreeWithScipy)
{
    constexpr int w = 9, h = 7;
    const ImagePlane input = extremes();
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("filter-windows"));
    ASSERT_TRUE(orv::test::writePlaneRows(dir + "/input.u16", input, w, h));
    orv::test::writeBytes(dir + "/size.txt", "9 7");
    QByteArray cases;
    TForm11& doc = *Form11;
    doc.ImageWidth = w;
    doc.ImageHeight = h;
    for (ImagePlane* p : {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane}) *p = input.clone();
    for (int c = 1; c <= 3; ++c) doc.ChannelSize[c] = {w, h};
    doc.SelectionMask = makeMask(w, h);
    auto run = [&](const QByteArray& name, const std::function<void()>& apply) {
        doc.LayerPlane = input.clone();
        apply();
        ASSERT_TRUE(orv::test::writePlaneRows(dir + "/" + name.split(' ').join('_') + ".u16", Form11->LayerPlane, w, h));
        cases += name + ' ' + name.split(' ').join('_') + ".u16\n";
    };
    Form11->UnLock1();
    for (int i = 0; i < 28; ++i) run("mask " + QByteArray::number(i), [i] { applyListItem(i); });
    const int points[] = {5, 11, 17};
    for (int item = 0; item < 3; ++item)
        run("savgol " + QByteArray::number(points[item]), [item] {
            Form96->ComboBox1->setCurrentIndex(item);
            Form96->Button1Click();
        });
    orv::test::writeBytes(dir + "/cases.txt", cases);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("filter_windows_check.py"), {dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// What some rows do to a constant plane and to a plane brightening towards its top row.
TEST_F(FilteringMasks, BuiltInFiltersOnConstantAndSlopedPlanes)
{
    Form11->UnLock1();
    const struct {
        int row;
        bool slope;
        std::uint16_t expectedCentre;  // at (5, 3)
    } cases[] = {
        {2, false, 20000}, {18, false, 20000}, {19, false, 20000}, {20, false, 20000}, {4, false, 32768},
        {8, true, 8000}, {10, true, 0},  // Sobel: 4 × (the row above − the row below), 1000 a row
    };
    for (const auto& c : cases) {
        Form11->LayerPlane = makePlane(W, H, [&](int, int y) { return static_cast<std::uint16_t>(c.slope ? 1000 * y : 20000); });
        applyListItem(c.row);
        EXPECT_EQ(Form11->LayerPlane[5][3], c.expectedCentre) << "row " << c.row;
        if (!c.slope) {
            for (int x = 1; x <= W; ++x)
                for (int y = 1; y <= H; ++y) ASSERT_EQ(Form11->LayerPlane[x][y], c.expectedCentre) << "row " << c.row;
        }
    }
}

TEST_F(FilteringMasks, ApplyWithNothingChosenOnlyHides)
{
    freshUndoHistory();
    Form11->UnLock1();
    const auto before = snapshot();
    applyListItem(-1);
    EXPECT_FALSE(Form42->Visible());
    EXPECT_EQ(changed(before), (Changed{false, false, false, false}));
    EXPECT_FALSE(undoSlot(0));

    applyListItem(18);
    EXPECT_FALSE(Form42->Visible());
    EXPECT_TRUE(undoSlot(0));
    EXPECT_FALSE(undoSlot(1));
}

TEST_F(FilteringMasks, PinnedApplyStaysOpen)
{
    orv::test::writePinPictures();
    Form11->UnLock1();
    ASSERT_FALSE(Form42->Pinned);
    Form42->Show();
    EXPECT_EQ(Form42->Image1->pixmap().width(), 16);
    Form42->Image1Click();
    applyListItem(18);
    EXPECT_TRUE(Form42->Visible());
    EXPECT_EQ(Form42->Image1->pixmap().width(), 24);
    Form42->Image1Click();
    EXPECT_FALSE(Form42->Pinned);
    EXPECT_EQ(Form42->Image1->pixmap().width(), 16);
    applyListItem(18);
    EXPECT_FALSE(Form42->Visible());
}

// The mode switches keep the chosen filter by position while it is still in the list, and in
// colour mode only the convolution masks act, on the three colour planes.
TEST_F(FilteringMasks, ColourModeOffersTheConvolutionMasksOnly)
{
    Form11->UnLock1();
    Form42->ComboBox1->setCurrentIndex(25);
    Form11->Lock1();
    EXPECT_EQ(Form42->ComboBox1->currentIndex(), -1);
    // 21 filters in colour mode: item 21, the first neighbourhood routine, is gone.
    Form11->UnLock1();
    Form42->ComboBox1->setCurrentIndex(21);
    Form11->Lock1();
    EXPECT_EQ(Form42->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(Form42->ComboBox1->count(), 21);
    Form11->UnLock1();
    Form42->ComboBox1->setCurrentIndex(5);
    Form11->Lock1();
    EXPECT_EQ(Form42->ComboBox1->currentIndex(), 5);

    Form11->ActiveChannel = "rgb";
    auto before = snapshot();
    applyListItem(20);
    EXPECT_EQ(changed(before), (Changed{false, true, true, true}));

    // One channel shown: the layer is blurred and committed into the red plane it shows.
    Form11->ActiveChannel = "red";
    Form11->UnLock1();
    Form11->CommitOnDraw = true;
    before = snapshot();
    applyListItem(20);
    EXPECT_EQ(changed(before), (Changed{true, true, false, false}));
    EXPECT_TRUE(Form11->RedPlane.sharesWith(Form11->LayerPlane));
}

// The neighbourhood routines reached from the list work on LayerPlane and redraw (committing it
// into the red plane it shows); the motion blur works on one colour plane and leaves the redraw
// to its caller.
TEST_F(FilteringMasks, NeighbourhoodRoutinesTouchTheirPlanes)
{
    freshUndoHistory();
    Form11->UnLock1();
    auto before = snapshot();
    applyListItem(21);
    EXPECT_EQ(changed(before), (Changed{true, true, false, false}));
    EXPECT_TRUE(undoSlot(0));

    freshUndoHistory();
    before = snapshot();
    Form42->MotionBlur(3, 1, 0, 1, 2);
    EXPECT_EQ(changed(before), (Changed{false, false, true, false}));
    EXPECT_FALSE(undoSlot(0));
    Form42->MotionBlur(3, 1, 0, 1, 4);  // no such channel
    Form42->MotionBlur(11, 1, 0, 1, 1);  // radius beyond 10
    EXPECT_EQ(changed(before), (Changed{false, false, true, false}));
}
