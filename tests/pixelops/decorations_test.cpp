// Frames, grids, text, new images and test images: the operations on small planes, and the
// windows "Frame", "Grid", "New", "Add text", "Add Logo" and the test-image commands driven through
// their handlers. The exact pixel arithmetic is checked against numpy in decorations_reference_test.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <array>
#include <random>

#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "filters/windows/statistics_window.h"
#include "formats/bitmap_fixture.h"
#include "frame/forms.h"
#include "frame/startup.h"
#include "pixelops/colour_document.h"
#include "pixelops/decorations.h"
#include "pixelops/text_rendering.h"
#include "pixelops/windows/add_logo_window.h"
#include "pixelops/windows/add_text_window.h"
#include "pixelops/windows/colour_shape.h"
#include "pixelops/windows/frame_window.h"
#include "pixelops/windows/grid_window.h"
#include "pixelops/windows/new_image_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::makePlane;

// The exact message the test-image commands show when the red, green and blue planes are not all
// loaded at one size, compared word for word with what the scripted UI recorded.
const QString kColourPlanesMissing = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");

// A deterministic sample for column x and row y. The unsigned arithmetic wraps modulo 2^32 and the
// shift keeps the top 16 bits, so each (x, y) gives the same 16-bit value on every run.
std::uint16_t noise(int x, int y)
{
    return static_cast<std::uint16_t>((std::uint32_t(x) * 7919u + std::uint32_t(y) * 104729u) * 2654435761u >> 16);
}

// Three w × h planes, every sample `value`.
std::array<ImagePlane, 3> flatPlanes(int w, int h, std::uint16_t value)
{
    return {makePlane(w, h, [=](int, int) { return value; }), makePlane(w, h, [=](int, int) { return value; }),
            makePlane(w, h, [=](int, int) { return value; })};
}

// The pointers borrow from the array, so the array must outlive the returned ColourPlanes.
// Operations given them write straight into the test's planes.
ColourPlanes pointers(std::array<ImagePlane, 3>& p) { return {&p[0], &p[1], &p[2]}; }

// The planes are equal only when each of the three has the same total sample count and the same
// samples. Index 0 and any guard entries are included, so a stray write anywhere in the allocation
// makes them differ.
bool samePlanes(const std::array<ImagePlane, 3>& a, const std::array<ImagePlane, 3>& b)
{
    for (std::size_t k = 0; k < 3; ++k)
        if (a[k].size() != b[k].size() || !std::equal(a[k].data(), a[k].data() + a[k].size(), b[k].data()))
            return false;
    return true;
}

// ---- Operations -----------------------------------------------------------------------------------

TEST(Decorations, TestLinePositionsGrowTheirSpacing)
{
    // The gaps between successive lines are 3, 4, 5, 6 and 7, and the list stops at 27 for a side
    // of 30. A one-pixel side leaves room for no line at all.
    EXPECT_EQ(testLinePositions(30), (std::vector<int>{2, 5, 9, 14, 20, 27}));
    EXPECT_TRUE(testLinePositions(1).empty());
}

TEST(Decorations, ColourTestMarksAndTicks)
{
    // A tick spacing of 0 means no ticks. The sizes 5, 15 and 25 pin the halfway roundings, so
    // rounding halves up instead of to even would fail here.
    struct Case {
        int size, markRow, tickSpacing;
    } cases[] = {
        {600, 481, 60},  // round(0.8 · 600) + 1; 600 / 10
        {4, 4, 0},       // 3.2 → 3; 0.4 → no ticks
        {5, 5, 0},       // 0.5 rounds to the even 0
        {6, 6, 1},
        {15, 13, 2},     // 1.5 → 2
        {25, 21, 2},     // 2.5 → 2
        {37, 31, 4},
    };
    // Both functions are checked for every side, and streaming c.size names the side that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(colourTestMarkRow(c.size), c.markRow) << c.size;
        EXPECT_EQ(colourTestTickSpacing(c.size), c.tickSpacing) << c.size;
    }
    // The label gives the first argument as a whole percentage of the second. For example, 80 of
    // 800 is 10 %, and 1 of 3, which is 33.3 %, shows as 33 %.
    EXPECT_EQ(colourTestLabel(80, 800), QStringLiteral("10 %"));
    EXPECT_EQ(colourTestLabel(1, 3), QStringLiteral("33 %"));
}

TEST(Decorations, FrameWiderThanHalfTheImagePaintsEveryPixelOnce)
{
    // At 50 % a pixel painted twice would be 3/4 of the way to the colour.
    auto planes = flatPlanes(7, 5, 1000);
    // A frame 100 wide on a 7 × 5 image reaches every pixel from several sides at once, yet each
    // pixel must be blended only a single time.
    ASSERT_TRUE(paintFrame(pointers(planes), 7, 5, 100, QColor(200, 0, 100), 50));
    // Each colour byte is widened to 16 bits by multiplying by 257, then mixed half and half with
    // the old 1000. Red gives (51400 + 1000) / 2 = 26200, green 500, and blue (25700 + 1000) / 2 =
    // 13350.
    const std::uint16_t once[] = {static_cast<std::uint16_t>((200 * 257 + 1000) / 2), 500,
                                  static_cast<std::uint16_t>((100 * 257 + 1000) / 2)};
    for (std::size_t k = 0; k < 3; ++k)
        for (int x = 1; x <= 7; ++x)
            for (int y = 1; y <= 5; ++y) ASSERT_EQ(planes[k][x][y], once[k]) << k << ' ' << x << ' ' << y;
    // Index 0 holds no sample and is never painted.
    EXPECT_EQ(planes[0][0][1], 0);
    // A frame width of 0 is refused and reported as false.
    EXPECT_FALSE(paintFrame(pointers(planes), 7, 5, 0, QColor(200, 0, 100), 50));
}

TEST(Decorations, GridLeavesTheRightmostColumnAndColumnZero)
{
    auto planes = flatPlanes(7, 6, 0);
    // Grid spacing 3 on a 7 × 6 black plane, drawn in white at full opacity.
    ASSERT_TRUE(paintGrid(pointers(planes), 7, 6, 3, QColor(255, 255, 255), 100));
    for (int x = 0; x <= 7; ++x)
        for (int y = 1; y <= 6; ++y) {
            // Columns are counted from the right edge: lines fall where 7 − x is a multiple of 3,
            // which gives columns 4 and 1, while column 7 stays 0. Rows 3 and 6 are lines, and
            // column 0 is never touched.
            const bool line = x >= 1 && x <= 6 && ((7 - x) % 3 == 0 || y % 3 == 0);
            EXPECT_EQ(planes[1][x][y], line ? 65535 : 0) << x << ' ' << y;
        }
}

TEST(Decorations, OuterFramePlanesMoveThePictureIntoABlackBorder)
{
    // All three planes hold the same noise. The single changed sample at (2, 2) shows the copy
    // keeps each sample's position.
    std::array<ImagePlane, 3> planes = {makePlane(4, 3, noise), makePlane(4, 3, noise), makePlane(4, 3, noise)};
    planes[1][2][2] = 7;
    RecordingProgress progress;
    // A frame of 2 around a 4 × 3 picture gives an 8 × 7 image. columns() and rows() count one
    // more, 9 and 8, because index 0 of each axis is kept unused.
    auto framed = outerFramePlanes({&planes[0], &planes[1], &planes[2]}, 4, 3, 2, progress);
    ASSERT_EQ(framed[1].columns(), 9);
    ASSERT_EQ(framed[1].rows(), 8);
    for (int x = 0; x <= 8; ++x)
        for (int y = 0; y <= 7; ++y) {
            // Picture columns 1..4 land at 3..6 and rows 1..3 at 3..5, shifted by the frame width
            // of 2. Every other entry is black.
            const bool inside = x >= 3 && x <= 6 && y >= 3 && y <= 5;
            EXPECT_EQ(framed[1][x][y], inside ? planes[1][x - 2][y - 2] : 0) << x << ' ' << y;
        }
    // The operation ends by resetting the progress to 0.
    EXPECT_EQ(progress.values.back(), 0);

    // The enlarged mask starts at 255 everywhere, so untouched border entries can be seen. The
    // source mask holds 9, with one 0 at (1, 1).
    MaskPlane mask = test::makeMask(4, 3, 9), enlarged = test::makeMask(8, 7, 255);
    mask[1][1] = 0;
    // Each source entry moves by the frame width: (1, 1) goes to (3, 3) and (4, 3) to (6, 5).
    // Border entries such as (2, 3) and the far corner (7, 7) keep their 255.
    moveSelectionIntoFrame(mask, 4, 3, 2, enlarged);
    EXPECT_EQ(enlarged[3][3], 0);
    EXPECT_EQ(enlarged[6][5], 9);
    EXPECT_EQ(enlarged[2][3], 255);
    EXPECT_EQ(enlarged[7][8 - 1], 255);
}

TEST(Decorations, ColourTestImageOnATinyImageKeepsInside)
{
    // An identity table: each 8-bit index maps to itself, and the same table serves red, green and
    // blue.
    std::array<std::uint8_t, 256> ramp{};
    for (int i = 0; i < 256; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // The sizes 4 × 30, 3 × 1 and 1 × 37 are each narrow in at least one direction.
    for (const auto size : {std::array<int, 2>{4, 30}, std::array<int, 2>{3, 1}, std::array<int, 2>{1, 37}}) {
        const int w = size[0], h = size[1];
        auto planes = flatPlanes(w, h, 5);
        // Guard entries beyond the image: a write outside rows 1..h or columns 1..w shows here.
        for (auto& p : planes) {
            // Grows each plane past the image so guard entries exist beyond column w and row h.
            // The loop then marks index 0 and every entry outside 1..w by 1..h.
            p.allocate(w + 3, h + 10);
            for (int x = 0; x < p.columns(); ++x)
                for (int y = 0; y < p.rows(); ++y)
                    if (x == 0 || y == 0 || x > w || y > h) p[x][y] = 4242;
        }
        NullProgress progress;
        // Liberation Sans at 14 pixels, drawn in black.
        const TextFont font{makeTextFont(QStringLiteral("Liberation Sans"), 14, false, false), QColor(Qt::black)};
        ASSERT_TRUE(drawColourTestImage(pointers(planes), w, h, {&ramp, &ramp, &ramp}, font, QStringLiteral("Title"),
                                        progress));
        for (auto& p : planes)
            for (int x = 0; x < p.columns(); ++x)
                for (int y = 0; y < p.rows(); ++y)
                    if (x == 0 || y == 0 || x > w || y > h) ASSERT_EQ(p[x][y], 4242) << w << 'x' << h << ' ' << x << ' ' << y;
        // Rows r0 and r0 + 1 are grey where they exist.
        if (colourTestMarkRow(h) <= h) EXPECT_EQ(planes[0][1][colourTestMarkRow(h)], 32639);
    }
}

TEST(Decorations, TypicalPlacesAreTheSixListed)
{
    const int W = 300, H = 200, h = 20;
    // The places in order are bottom-left, bottom-right, top-left, top-right, top-centre and
    // bottom-centre, each with a 10-pixel margin. y counts from the top, so the bottom places sit
    // at H − h − 10 = 170. Alignment 0 is left, 1 right and 2 centred about x.
    const TextPlacement expected[] = {{10, 170, 0}, {290, 170, 1}, {10, 10, 0}, {290, 10, 1}, {150, 10, 2}, {150, 170, 2}};
    for (int position = 0; position < 6; ++position) {
        const auto p = typicalTextPlacement(position, W, H, h);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->x, expected[position].x);
        EXPECT_EQ(p->y, expected[position].y);
        EXPECT_EQ(p->alignment, expected[position].alignment);
    }
    // An index outside 0..5 gives no placement.
    EXPECT_FALSE(typicalTextPlacement(6, W, H, h));
    EXPECT_FALSE(typicalTextPlacement(-1, W, H, h));
    // alignedTextLeft turns an anchor x, an alignment and a text width into the left edge. Centred
    // gives 100 − 51 / 2 = 75 with integer halving, right-aligned gives 100 − 51 = 49, and the
    // unlisted alignment 7 leaves 100.
    EXPECT_EQ(alignedTextLeft(100, 2, 51), 75);
    EXPECT_EQ(alignedTextLeft(100, 1, 51), 49);
    EXPECT_EQ(alignedTextLeft(100, 7, 51), 100);
}

TEST(Decorations, TextThatChangesNothing)
{
    const TextFont font{makeTextFont(QStringLiteral("Liberation Sans"), 30, false, false), QColor(255, 0, 0)};
    auto planes = flatPlanes(60, 40, 1234);
    const auto before = flatPlanes(60, 40, 1234);
    // The call returns false when nothing would be drawn: for empty text, for zero opacity, and
    // for a start at x = 60 or y = 40, which lie just past the 60 × 40 image.
    EXPECT_FALSE(insertText(pointers(planes), 60, 40, 5, 5, font, 100, 0, QString()));
    EXPECT_FALSE(insertText(pointers(planes), 60, 40, 5, 5, font, 0, 0, QStringLiteral("Abc")));
    // Entirely outside: right of the image, below it.
    EXPECT_FALSE(insertText(pointers(planes), 60, 40, 60, 5, font, 100, 0, QStringLiteral("Abc")));
    EXPECT_FALSE(insertText(pointers(planes), 60, 40, 5, 40, font, 100, 0, QStringLiteral("Abc")));
    // None of the refused calls changed a sample.
    EXPECT_TRUE(samePlanes(planes, before));
}

TEST(Decorations, TextClampsOpacityAndHeight)
{
    // An opacity above 100 draws as 100; a height of 2 draws as 5 pixels, not smaller.
    auto planes = flatPlanes(200, 60, 0);
    // reference receives the same text drawn at the clamped settings, opacity 100 at 5 pixels.
    auto reference = flatPlanes(200, 60, 0);
    // tiny is 5 pixels high; two, built from it below, is the same font at 2 pixels.
    const TextFont tiny{makeTextFont(QStringLiteral("DejaVu Sans"), 5, false, false), QColor(255, 255, 255)};
    QFont two = tiny.font;
    two.setPixelSize(2);
    // Full-block characters fill their cells, so any difference in height or opacity would show in
    // the samples.
    ASSERT_TRUE(insertText(pointers(planes), 200, 60, 3, 3, {two, tiny.colour}, 255, 0, QStringLiteral("\u2588\u2588")));
    ASSERT_TRUE(insertText(pointers(reference), 200, 60, 3, 3, tiny, 100, 0, QStringLiteral("\u2588\u2588")));
    EXPECT_TRUE(samePlanes(planes, reference));
    // textHeight reports the clamped height as well.
    EXPECT_EQ(textHeight(two), 5);
}

// ---- Windows and commands -----------------------------------------------------------------------

class DecorationWindows : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // No undo snapshot is taken while these tests apply operations.
        Form11->undoSnapshot = [] {};
    }
    void TearDown() override
    {
        // Puts back the snapshot that saves history through Form20, then hides every window a test
        // may have left open.
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        for (Form* f : std::initializer_list<Form*>{Form61, Form64, Form82, Form84, Form31}) f->Hide();
        EditorTest::TearDown();
    }
};

TEST_F(DecorationWindows, NewImageIsWhiteSelectedAndInColourMode)
{
    // A 5 × 4 noise image is loaded first, so the test shows that New replaces it.
    test::loadColourImage(5, 4, noise, noise, noise, 17);
    // This list entry must be gone after New.
    Form11->ListBox1->addItem(QStringLiteral("old row"));
    Form82->Show();
    Form82->SpinEdit1->setValue(800);
    Form82->SpinEdit2->setValue(600);
    // The apply closes the window and builds an 800 × 600 white colour image.
    Form82->Button1Click();

    TForm11& e = *Form11;
    EXPECT_FALSE(Form82->Visible());
    EXPECT_EQ(e.ImageWidth, 800);
    EXPECT_EQ(e.ImageHeight, 600);
    EXPECT_EQ(e.ActiveChannel, "rgb");
    EXPECT_TRUE(e.CompositeView);
    EXPECT_FALSE(e.GrayscaleView || e.BicolorView || e.IsoLuminanceView);
    EXPECT_TRUE(e.RedLoaded && e.GreenLoaded && e.BlueLoaded && e.LuminanceLoaded);
    // Entries 1 to 4 of ChannelSize all take the new size.
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(e.ChannelSize[i], (TPlaneSize{800, 600}));
    EXPECT_EQ(e.ListBox1->count(), 0);
    EXPECT_TRUE(Form61->Button1->isEnabled());  // Lock1: colour mode
    for (const TImagePlane* p : {&e.RedPlane, &e.GreenPlane, &e.BluePlane, &e.LayerPlane}) {
        // The planes are 801 × 601 because index 0 of each axis holds no sample.
        ASSERT_EQ(p->columns(), 801);
        ASSERT_EQ(p->rows(), 601);
        EXPECT_TRUE(std::all_of(p->data(), p->data() + p->size(), [](std::uint16_t v) { return v == 65535; }));
    }
    ASSERT_TRUE(e.SelectionMask.covers(800, 600));
    // Starting at SelectionMask[x] + 1 skips index 0, so exactly rows 1..600 of each column must
    // be 255.
    for (int x = 1; x <= 800; ++x)
        ASSERT_TRUE(std::all_of(e.SelectionMask[x] + 1, e.SelectionMask[x] + 601, [](std::uint8_t m) { return m == 255; }));
    EXPECT_TRUE(e.RetouchMask.covers(800, 600));
}

TEST_F(DecorationWindows, NewImageTooLargeIsRefusedAndChangesNothing)
{
    test::loadColourImage(5, 4, noise, noise, noise);
    const auto before = test::colourPlanesNow();
    Form82->Show();
    // Sides of 100000 are larger than any accepted image.
    Form82->SpinEdit1->setValue(100000);
    Form82->SpinEdit2->setValue(100000);
    Form82->Button1Click();
    // A refusal shows one message and keeps the window open. The image size and planes stay as
    // they were.
    EXPECT_EQ(test::scriptedUi().texts(), QStringList{QStringLiteral("Image too large!")});
    EXPECT_TRUE(Form82->Visible());
    EXPECT_EQ(Form11->ImageWidth, 5);
    EXPECT_TRUE(samePlanes(test::colourPlanesNow(), before));
}

TEST_F(DecorationWindows, OuterFrameMovesAPartialSelectionWithThePicture)
{
    TForm11& e = *Form11;
    test::loadColourImage(100, 80, noise, noise, noise);
    // The corner block x ≤ 30, y ≤ 20 is unselected (0). Elsewhere the mask holds x + y, at most
    // 180, so each entry fits a byte and reveals a wrong shift.
    for (int x = 1; x <= 100; ++x)
        for (int y = 1; y <= 80; ++y) e.SelectionMask[x][y] = x <= 30 && y <= 20 ? 0 : static_cast<std::uint8_t>(x + y);
    // A copy of the mask taken before the frame is added.
    const TMaskPlane mask = e.SelectionMask.clone();
    Form61->Show();
    Form61->SpinEdit1->setValue(10);
    // With CheckBox3 checked the frame enlarges the image, as the 120 × 100 result shows.
    // Unchecked, as in the inner-frame test, the frame is painted over the picture at its own
    // size.
    Form61->CheckBox3->setChecked(true);
    Form61->Button1Click();

    EXPECT_FALSE(Form61->Visible());
    EXPECT_EQ(e.ImageWidth, 120);
    EXPECT_EQ(e.ImageHeight, 100);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(e.ChannelSize[i], (TPlaneSize{120, 100}));
    ASSERT_TRUE(e.SelectionMask.covers(120, 100));
    ASSERT_TRUE(e.RetouchMask.covers(120, 100));
    for (int x = 1; x <= 120; ++x)
        for (int y = 1; y <= 100; ++y) {
            // Picture entries move 10 along each axis, and the new border is fully selected.
            const bool picture = x > 10 && x <= 110 && y > 10 && y <= 90;
            ASSERT_EQ(e.SelectionMask[x][y], picture ? mask[x - 10][y - 10] : 255) << x << ' ' << y;
        }
}

TEST_F(DecorationWindows, OuterFrameBeyondTheLargestImageIsRefusedAndChangesNothing)
{
    // Five short of the largest side, so a 10-pixel frame on both sides, 20 more, exceeds it.
    const int w = static_cast<int>(orv::kMaxImageSide) - 5;
    test::loadColourImage(w, 2, noise, noise, noise);
    const auto before = test::colourPlanesNow();
    // Clears the messages from loading, so only the frame's message is compared.
    test::scriptedUi().clear();
    Form61->Show();
    Form61->SpinEdit1->setValue(10);
    Form61->CheckBox3->setChecked(true);
    Form61->Button1Click();

    EXPECT_EQ(test::scriptedUi().texts(), QStringList{QStringLiteral("Image too large!")});
    const TForm11& e = *Form11;
    EXPECT_EQ(e.ImageWidth, w);
    EXPECT_EQ(e.ImageHeight, 2);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(e.ChannelSize[i], (TPlaneSize{w, 2}));
    EXPECT_TRUE(samePlanes(test::colourPlanesNow(), before));  // no frame painted either
}

TEST_F(DecorationWindows, HalfOpaqueOuterFrameHasFourEqualSides)
{
    // A flat picture: every side of the frame must look the same (no trace of the picture in the
    // vacated strips), so the framed image is symmetric both ways.
    TForm11& e = *Form11;
    // A flat picture: red 40000, green 0, blue 65535.
    test::loadColourImage(30, 20, [](int, int) { return std::uint16_t(40000); },
                          [](int, int) { return std::uint16_t(0); }, [](int, int) { return std::uint16_t(65535); });
    Form61->SpinEdit1->setValue(4);
    // Half opacity. The frame colour is white here, as the expected values below show.
    Form61->TrackBar1->setValue(50);
    Form61->CheckBox3->setChecked(true);
    Form61->Button1Click();
    // Back to full opacity for later tests.
    Form61->TrackBar1->setValue(100);
    // The framed size is 30 + 2 · 4 by 20 + 2 · 4.
    ASSERT_EQ(e.ChannelSize[1], (TPlaneSize{38, 28}));
    for (const TImagePlane* p : {&e.RedPlane, &e.GreenPlane, &e.BluePlane})
        for (int x = 1; x <= 38; ++x)
            for (int y = 1; y <= 28; ++y) {
                // Mirror pairs are column x with 39 − x, and row y with 29 − y.
                ASSERT_EQ((*p)[x][y], (*p)[39 - x][y]) << x << ' ' << y;
                ASSERT_EQ((*p)[x][y], (*p)[x][29 - y]) << x << ' ' << y;
            }
    // White at 50 % over the black border, and over the picture's edge (f = 6).
    EXPECT_EQ(e.RedPlane[1][1], 32767);
    // On the black border, 65535 / 2 gives 32767. Over the picture's edge, (40000 + 65535) / 2
    // gives 52767. Column 7 lies just past the painted frame and keeps 40000.
    EXPECT_EQ(e.RedPlane[6][10], 52767);
    EXPECT_EQ(e.RedPlane[7][10], 40000);
}

TEST_F(DecorationWindows, InnerFrameWiderThanHalfTheImageDoesNotReachOutside)
{
    TForm11& e = *Form11;
    test::loadColourImage(12, 8, noise, noise, noise);
    // The planes grow to 20 × 20, so entries beyond 12 × 8 exist and can be checked.
    for (TImagePlane* p : {&e.RedPlane, &e.GreenPlane, &e.BluePlane}) p->allocate(20, 20);  // guard entries stay 0
    Form61->SpinEdit1->setValue(100);
    // Unchecked, the frame is painted inside the image, which keeps its 12 × 8 size.
    Form61->CheckBox3->setChecked(false);
    Form61->Button1Click();
    Form61->CheckBox3->setChecked(true);
    EXPECT_EQ(e.ImageWidth, 12);
    for (int x = 1; x <= 12; ++x)
        for (int y = 1; y <= 8; ++y) ASSERT_EQ(e.GreenPlane[x][y], 65535);
    for (int x = 13; x < 20; ++x) EXPECT_EQ(e.GreenPlane[x][1], 0);
    for (int y = 9; y < 20; ++y) EXPECT_EQ(e.GreenPlane[1][y], 0);
}

TEST_F(DecorationWindows, ColourChoicesGoThroughTheDialog)
{
    // The answers are used in order, one per colour dialog; nullopt answers as a cancelled dialog.
    test::scriptedUi().colorAnswers = {QColor(1, 2, 3), std::nullopt, QColor(40, 50, 60), QColor(7, 8, 9)};
    Form61->Button2Click();
    // Colours are stored as 0xBBGGRR. (1, 2, 3) becomes 0x030201, (40, 50, 60) becomes 0x3C3228,
    // and (7, 8, 9) becomes 0x090807.
    EXPECT_EQ(Form61->FrameColor, 0x030201);
    EXPECT_EQ(shapeColour(Form61->Shape1), QColor(1, 2, 3));
    Form64->Button2Click();  // cancelled
    // The cancelled dialog leaves the grid colour at its previous white.
    EXPECT_EQ(Form64->GridColor, 0xFFFFFF);
    Form31->Button2Click();
    EXPECT_EQ(Form31->TransparentColor, 0x3C3228);
    Form84->Shape1MouseDown();
    EXPECT_EQ(Form84->TextColor, 0x090807);
    // Puts colours and swatches back to the values other tests rely on: white frame and grid,
    // transparent 0, and text 0xFFFFFE, which is red 254 with green and blue 255.
    Form61->FrameColor = Form64->GridColor = 0xFFFFFF;
    Form31->TransparentColor = 0;
    Form84->TextColor = 0xFFFFFE;
    showShapeColour(Form61->Shape1, 0xFFFFFF);
    showShapeColour(Form31->Shape1, 0);
    showShapeColour(Form84->Shape1, 0xFFFFFE);
}

TEST_F(DecorationWindows, PercentLabelsFollowTheSliders)
{
    struct Case {
        QSlider* slider;
        QLabel* label;
        int start;
        const char* shown;
    } cases[] = {{Form61->TrackBar1, Form61->Label1, 100, "42 %"},
                 {Form64->TrackBar1, Form64->Label1, 100, "42%"},
                 {Form31->TrackBar1, Form31->Label1, 20, "42 %"},
                 {Form84->TrackBar1, Form84->Label1, 30, "42 %"}};
    for (const Case& c : cases) {
        c.slider->setValue(42);
        EXPECT_EQ(c.label->text(), QLatin1String(c.shown));
        // Returns each slider to its starting value, so later tests see the defaults.
        c.slider->setValue(c.start);
    }
}

TEST_F(DecorationWindows, TestImagesNeedCompleteColourPlanes)
{
    TForm11& e = *Form11;
    test::loadColourImage(6, 5, noise, noise, noise);
    // Blue is recorded as 6 × 4 while red and green are 6 × 5, so the sizes disagree.
    e.ChannelSize[3] = {6, 4};
    const auto before = test::colourPlanesNow();
    // Each command is called through a member pointer. Every one must show the same single message
    // and leave the planes unchanged.
    for (void (TForm11::*command)() : {&TForm11::Lines1Click, &TForm11::Grid2Click, &TForm11::Colortestimage1Click}) {
        test::scriptedUi().clear();
        (e.*command)();
        EXPECT_EQ(test::scriptedUi().texts(), QStringList{kColourPlanesMissing});
    }
    EXPECT_TRUE(samePlanes(test::colourPlanesNow(), before));
}

TEST_F(DecorationWindows, TestImagesFromTheMenu)
{
    TForm11& e = *Form11;
    test::loadColourImage(30, 20, noise, noise, noise);
    // Grid2 draws black lines on white at columns 2, 5, 9, 14, 20 and 27, the
    // testLinePositions(30) list, and at rows 2, 5, 9, 14 and 20.
    e.menuItem("Grid2")->trigger();
    for (int x = 1; x <= 30; ++x)
        for (int y = 1; y <= 20; ++y) {
            const bool black = x == 2 || x == 5 || x == 9 || x == 14 || x == 20 || x == 27 || y == 2 || y == 5 ||
                               y == 9 || y == 14 || y == 20;
            ASSERT_EQ(e.BluePlane[x][y], black ? 0 : 65535) << x << ' ' << y;
        }
    e.menuItem("Lines1")->trigger();
    // After Lines1, row 2 is white at column 3 while column 2 is black.
    EXPECT_EQ(e.BluePlane[3][2], 65535);
    EXPECT_EQ(e.BluePlane[2][3], 0);
    e.menuItem("Colortestimage1")->trigger();
    EXPECT_EQ(e.RedPlane[1][17], 32639);  // round(16) + 1
    // The progress gauge is back at 0 after the drawing.
    EXPECT_EQ(e.Gauge1->value(), 0);
}

TEST_F(DecorationWindows, OpenersShowTheirWindows)
{
    struct Opener {
        const char* item;
        Form* window;
    } openers[] = {{"New1", Form82}, {"Addlogo1", Form31}, {"Frame1", Form61}, {"Grid1", Form64}, {"emplates1", Form84}};
    for (const Opener& o : openers) {
        QAction* a = Form11->menuItem(o.item);
        ASSERT_TRUE(a) << o.item;
        // Each item as in the editing mode that enables it.
        const bool enabled = a->isEnabled();
        // The item is enabled only for the trigger, and its earlier state is put back.
        a->setEnabled(true);
        a->trigger();
        a->setEnabled(enabled);
        EXPECT_TRUE(o.window->Visible()) << o.item;
        o.window->Hide();
    }
    Form11->Lock1();  // colour mode enables "Add frame" and "Add text"
    Form11->ToolButton7->click();
    EXPECT_TRUE(Form61->Visible());
    Form11->ToolButton12->click();
    EXPECT_TRUE(Form84->Visible());
    // UnLock1 leaves colour mode and disables the frame tool button again.
    Form11->UnLock1();
    EXPECT_FALSE(Form11->ToolButton7->isEnabled());
}

// ---- "Add text" ----------------------------------------------------------------------------------

// The bounding box of the changed samples of the red plane: columns and rows counted from the top.
struct Box {
    // Sentinels: any changed sample lowers left and top below 1 << 30 and raises right and bottom
    // above −1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // The box is empty only when no sample changed.
    bool empty() const { return right < 0; }
};

Box changedBox(const TImagePlane& before, const TImagePlane& after, int w, int h)
{
    Box b;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if (before[x][y] != after[x][y]) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                // h − y turns the bottom-up row index into a count from the top, so y = h gives 0.
                b.top = std::min(b.top, h - y);
                b.bottom = std::max(b.bottom, h - y);
            }
    return b;
}

TEST_F(DecorationWindows, AddTextWithoutAPickedPointWarnsAndStaysOpen)
{
    test::loadColourImage(50, 40, noise, noise, noise);
    const auto before = test::colourPlanesNow();
    Form16->PointPicked = false;
    Form84->Edit2->setText(QStringLiteral("M42"));
    // RadioButton3 places text at a picked point. RadioButton4 instead enables the list of typical
    // places, as the later tests show.
    Form84->RadioButton3->setChecked(true);
    Form84->Show();
    // The form counter is read before the apply, which adds one to it.
    const std::uint16_t ticks = CreatedFormCount;
    Form84->Button1Click();
    EXPECT_EQ(test::scriptedUi().texts(), QStringList{QStringLiteral("Select position")});
    EXPECT_EQ(test::scriptedUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(Form84->Visible());
    EXPECT_TRUE(samePlanes(test::colourPlanesNow(), before));
    EXPECT_EQ(CreatedFormCount, ticks + 1);  // the Apply counts a start-up tick
    // Puts the counter back for later tests.
    CreatedFormCount = ticks;
    Form84->Edit2->clear();
}

TEST_F(DecorationWindows, AddTextAtThePickedPoint)
{
    TForm11& e = *Form11;
    test::loadColourImage(300, 120, [](int, int) { return std::uint16_t(0); }, [](int, int) { return std::uint16_t(0); },
                          [](int, int) { return std::uint16_t(0); });
    const auto before = test::colourPlanesNow();
    e.TrackBar1->setValue(20);  // two image pixels per screen pixel
    e.ViewShiftX = 7;
    e.ViewShiftY = 3;
    Form16->PointPicked = true;
    // Screen point times two image pixels per screen pixel, plus the view shift: 20 · 2 + 7 = 47
    // and 15 · 2 + 3 = 33.
    Form16->PickedX = 20;
    Form16->PickedY = 15;  // image column 47, 33 rows from the top
    Form84->Edit2->setText(QStringLiteral("HH"));
    Form84->SpinEdit1->setValue(40);
    Form84->TrackBar1->setValue(100);
    Form84->Button1Click();
    // The bounding box of changed red samples; the image was black, so only the text changes it.
    const Box b = changedBox(before[0], e.RedPlane, 300, 120);
    ASSERT_FALSE(b.empty());
    // The tolerance allows for the glyph's side bearing.
    EXPECT_NEAR(b.left, 47, 5);
    EXPECT_NEAR(b.top, 33 + 36 - 29, 3);  // the cap height below the ascent
    // One column in and three rows below the top is a drawn sample. Red 254 widens to 254 · 257 =
    // 65278.
    EXPECT_EQ(e.RedPlane[b.left + 1][120 - b.top - 3], 65278);  // TextColor (254, 255, 255)
    EXPECT_EQ(e.GreenPlane[b.left + 1][120 - b.top - 3], 65535);
    // Puts the size, opacity, text and zoom back to the values other tests expect.
    Form84->SpinEdit1->setValue(12);
    Form84->TrackBar1->setValue(30);
    Form84->Edit2->clear();
    e.TrackBar1->setValue(10);
}

TEST_F(DecorationWindows, AddTextAtEachTypicalPlace)
{
    TForm11& e = *Form11;
    const int W = 400, H = 200, h = 30;
    Form84->Edit2->setText(QStringLiteral("NGC"));
    Form84->SpinEdit1->setValue(h);
    Form84->TrackBar1->setValue(100);
    Form84->RadioButton4->setChecked(true);
    EXPECT_TRUE(Form84->ComboBox1->isEnabled());
    // The width of "NGC" measured with the window's own font.
    const int width = QFontMetrics(Form84->textFont()).horizontalAdvance(QStringLiteral("NGC"));
    // The expected left edges follow the six typical places with a 10-pixel margin. Right-aligned
    // items end 10 short of W, and centred ones start half the width before W / 2.
    const int left[] = {10, W - 10 - width, 10, W - 10 - width, W / 2 - width / 2, W / 2 - width / 2};
    const int top[] = {H - h - 10, H - h - 10, 10, 10, 10, H - h - 10};
    for (int item = 0; item < 6; ++item) {
        // A fresh black image for each place, so each box shows only that item's text.
        test::loadColourImage(W, H, [](int, int) { return std::uint16_t(0); }, [](int, int) { return std::uint16_t(0); },
                              [](int, int) { return std::uint16_t(0); });
        const auto before = test::colourPlanesNow();
        Form84->ComboBox1->setCurrentIndex(item);
        Form84->Show();
        Form84->Button1Click();
        EXPECT_FALSE(Form84->Visible());
        // Green is compared here: the text colour sets it to 65535 against black.
        const Box b = changedBox(before[1], e.GreenPlane, W, H);
        ASSERT_FALSE(b.empty()) << item;
        EXPECT_NEAR(b.left, left[item], 3) << item;
        // The right edge must lie within 4 of left + width. Top and bottom must stay inside the h
        // rows that start at the expected top.
        EXPECT_NEAR(b.right, left[item] + width, 4) << item;
        EXPECT_GE(b.top, top[item]) << item;
        EXPECT_LE(b.bottom, top[item] + h) << item;
    }
    // Back to picked-point mode, which disables the list of places.
    Form84->RadioButton3->setChecked(true);
    EXPECT_FALSE(Form84->ComboBox1->isEnabled());
    Form84->ComboBox1->setCurrentIndex(0);
    Form84->SpinEdit1->setValue(12);
    Form84->TrackBar1->setValue(30);
    Form84->Edit2->clear();
}

TEST_F(DecorationWindows, AddTextPreviewFollowsTheControls)
{
    // The settings restore sets Edit2; its change handler draws the preview.
    Form84->RadioButton2->setChecked(true);
    Form84->Edit2->clear();
    // A snapshot of the preview while it holds no text.
    const QImage empty = Form84->PreviewBitmap.copy();
    EXPECT_EQ(empty.pixel(5, 5), qRgb(0, 0, 0));
    Form84->Edit2->setText(QStringLiteral("\u2588"));
    EXPECT_NE(Form84->PreviewBitmap, empty);
    // The text colour 0xFFFFFE shows as (254, 255, 255) in the preview.
    EXPECT_EQ(Form84->PreviewBitmap.pixel(3, 6), qRgb(254, 255, 255));
    Form84->RadioButton1->setChecked(true);
    // Changing the radio button also redraws the preview.
    EXPECT_EQ(Form84->PreviewBitmap.pixel(Form84->PreviewBitmap.width() - 2, 80), qRgb(255, 255, 255));
    Form84->RadioButton2->setChecked(true);
    Form84->Edit2->clear();
}

TEST_F(DecorationWindows, AddTextFontListOffersTheArialSubstitute)
{
    ASSERT_GT(Form84->ComboBox2->count(), 0);
    // The default choice is chooseFontFamily's pick for Arial among the installed families.
    EXPECT_EQ(Form84->ComboBox2->currentText(), chooseFontFamily(QFontDatabase::families(), QStringLiteral("Arial")));
    // Without Arial, the only family offered is chosen; with Arial present, Arial itself is
    // chosen.
    EXPECT_EQ(chooseFontFamily({QStringLiteral("Liberation Sans")}, QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(chooseFontFamily({QStringLiteral("Arial"), QStringLiteral("X")}, QStringLiteral("Arial")), QStringLiteral("Arial"));
    // A family chosen by the user stays chosen when the list is refilled on showing.
    const int other = Form84->ComboBox2->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(other, 0);
    Form84->ComboBox2->setCurrentIndex(other);
    Form84->Show();
    EXPECT_EQ(Form84->ComboBox2->currentText(), QStringLiteral("DejaVu Sans"));
    Form84->Hide();
    // Restores the default family for later tests.
    Form84->ComboBox2->setCurrentIndex(Form84->ComboBox2->findText(chooseFontFamily(QFontDatabase::families(), QStringLiteral("Arial"))));
}

// ---- "Add Logo" ------------------------------------------------------------------------------------

TEST_F(DecorationWindows, LogoShiftLimitsFollowTheImage)
{
    test::loadColourImage(64, 48, noise, noise, noise);
    Form11->ImageWidth = 64;
    Form11->ImageHeight = 48;
    Form31->Show();
    // The horizontal and vertical shift limits equal the image's width and height.
    EXPECT_EQ(Form31->SpinEdit1->maximum(), 64);
    EXPECT_EQ(Form31->SpinEdit2->maximum(), 48);
    EXPECT_EQ(Form31->SpinEdit2->minimum(), 0);
    // A value over the maximum is clamped to it.
    Form31->SpinEdit1->setValue(1000);
    EXPECT_EQ(Form31->SpinEdit1->value(), 64);
    Form31->Hide();
    Form31->SpinEdit1->setValue(10);
}

TEST_F(DecorationWindows, LogoApplyBlendsTheChosenBitmap)
{
    TForm11& e = *Form11;
    const int w = 20, h = 16;
    e.ImageWidth = w;
    e.ImageHeight = h;
    // The layer plane starts at 0, so any blended sample shows.
    e.LayerPlane = makePlane(w, h, [](int, int) { return std::uint16_t(0); });
    e.SelectionMask = test::makeMask(w, h);
    e.ActiveChannel = "red";
    const QString logo = test::referenceWorkFolder(QStringLiteral("logo")) + QStringLiteral("/logo.bmp");
    // A 2 × 2 white bitmap is written into the work folder.
    ASSERT_TRUE(writeFileAtomically(logo, test::makeBitmap(2, 2, [](int, int) { return test::Rgb{255, 255, 255}; })));
    Form31->Show();
    Form31->SpinEdit1->setValue(3);
    Form31->SpinEdit2->setValue(4);

    // Three answers for the three clicks: a cancel, a missing name, then the logo.
    test::scriptedUi().openAnswers = {std::nullopt, QStringList{logo + QStringLiteral(".missing")}, QStringList{logo}};
    Form31->Button1Click();  // cancelled
    Form31->Button1Click();  // no such file
    // Neither the cancel nor the missing file changed a sample.
    EXPECT_TRUE(std::all_of(e.LayerPlane.data(), e.LayerPlane.data() + e.LayerPlane.size(), [](std::uint16_t v) { return v == 0; }));
    Form31->Button1Click();
    EXPECT_FALSE(Form31->Visible());
    ASSERT_EQ(test::scriptedUi().fileDialogs.size(), 3u);
    EXPECT_TRUE(test::scriptedUi().fileDialogs[0].filters.join(QString()).contains(QStringLiteral("*.bmp")));
    // No message is shown over all three clicks, the missing file included.
    EXPECT_TRUE(test::scriptedUi().texts().isEmpty()) << test::scriptedUi().texts().join(QLatin1Char('\n')).toStdString();
    const auto changed = std::count_if(e.LayerPlane.data(), e.LayerPlane.data() + e.LayerPlane.size(),
                                       [](std::uint16_t v) { return v != 0; });
    // Exactly the four samples of the 2 × 2 logo change.
    EXPECT_EQ(changed, 4);
    // Restores the default shifts.
    Form31->SpinEdit1->setValue(10);
    Form31->SpinEdit2->setValue(10);
}

} // namespace
} // namespace orv
