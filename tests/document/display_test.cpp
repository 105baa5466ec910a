// The editor's redraw: display values, view mapping, backgrounds, palettes, overview, selection
// outline, Layers list, warnings, autocentering and the commit of the edited plane.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/rounding.h"
#include "document/display_table.h"
#include "document/editor_module.h"
#include "document/windows/bitmap_view.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "frame/string_table_window.h"

using namespace orv::test;

namespace {

// Copies d into all three bytes, so grey(10) is 0x0A0A0A: the 0xRRGGBB value a grey display value
// has when viewPixel or overviewPixel reads it back.
constexpr std::uint32_t grey(int d) { return std::uint32_t(d) * 0x010101u; }
// Packs red into bits 16–23, green into bits 8–15 and blue into bits 0–7, so rgb(255, 0, 0) is
// 0xFF0000. The editor's background colour is written in the opposite byte order, which is why
// solid red is 0x0000FF there.
constexpr std::uint32_t rgb(int r, int g, int b) { return (std::uint32_t(r) << 16) | (g << 8) | b; }

// Helpers that set the editor's display window and background, and a redraw that paints without
// committing the edited plane, so the tests can read view pixels without counting snapshots.
class Display : public EditorViewTest {
protected:
    // Display window 0..255: a sample below 256 shows its own value.
    static void identityWindow()
    {
        Form11->SpinEdit9->setValue(0);
        Form11->SpinEdit10->setValue(255);
    }
    // Kind 0 is a single flat colour. The colour is in blue-green-red byte order, as the "Red" row
    // of BackgroundPatternList (0x0000FF) shows.
    static void solidBackground(std::int32_t bgr)
    {
        Form11->BackgroundKind = 0;
        Form11->BackgroundColor = bgr;
    }
    // Clearing CommitOnDraw makes this redraw paint only. The ViewOnlyRedraw test shows that
    // drawimage sets the flag back to true afterwards, so every view-only redraw needs this
    // helper.
    static void viewOnly()
    {
        Form11->CommitOnDraw = false;
        Form11->drawimage();
    }
};

// The exact text that NoSelectionWarningOnCommittingRedrawsOnly expects the scripted UI to record.
const QString noSelection = QStringLiteral("No selection (or very small selection)! Select some area and try again.");

} // namespace

// Each row gives a window lo..hi, a sample v and its expected display value d. The lookup table
// and the per-sample function must both give d for the scale that displayScale derives from the
// same bounds.
TEST(DisplayRule, ValuesOfTheDisplayWindow)
{
    const struct {
        std::uint16_t lo, hi, v;
        int d;
    } rows[] = {
        {0, 510, 1, 0},      // 0.5 → 0, halves to even
        {0, 510, 3, 2},      // 1.5 → 2
        {0, 510, 510, 255},
        {0, 510, 511, 255},  // above the window
        {10, 510, 9, 0},     // below the window
        {10, 510, 10, 0},
        {0, 18, 9, 127},     // 9 × (255/18 as a double) is just below 127.5 in extended precision
        {0, 65535, 65535, 255},
        {0, 65535, 257, 1},
        {100, 100, 99, 0},   // equal bounds: scale 1
        {100, 100, 100, 0},
        {100, 100, 101, 255},
        {100, 50, 99, 0},    // inverted window: below lo 0, everything else 255
        {100, 50, 100, 255},
        {100, 50, 75, 0},
        {100, 50, 65535, 255},
    };
    for (const auto& r : rows) {
        const double s = orv::displayScale(r.lo, r.hi);
        const orv::DisplayTable table(r.lo, r.hi, s);
        EXPECT_EQ(table[r.v], r.d) << r.lo << ".." << r.hi << " v " << r.v;
        EXPECT_EQ(orv::displayValue(r.v, r.lo, r.hi, s), r.d) << r.lo << ".." << r.hi << " v " << r.v;
    }
    // The table equals the rule at every sample value.
    const std::pair<std::uint16_t, std::uint16_t> windows[] = {
        {0, 65535}, {0, 510}, {10, 510}, {0, 18}, {1000, 50000}, {12345, 12346}, {100, 100},
        {100, 50}, {0, 0}, {65535, 65535}, {0, 1}, {65534, 65535}, {3, 65533}, {7, 262}};
    // Compares the table with the function at all 65536 sample values, including the degenerate
    // windows: equal bounds, inverted bounds, zero width at both ends of the range, and one-step
    // windows.
    for (const auto& [lo, hi] : windows) {
        const double s = orv::displayScale(lo, hi);
        const orv::DisplayTable table(lo, hi, s);
        int mismatches = 0;
        for (int v = 0; v < 65536; ++v)
            mismatches += table[static_cast<std::uint16_t>(v)] != orv::displayValue(static_cast<std::uint16_t>(v), lo, hi, s);
        EXPECT_EQ(mismatches, 0) << lo << ".." << hi;
    }
    // For hi > lo the scale is 255 / (hi − lo), so 0..510 gives 0.5. Equal bounds give 1. The
    // inverted window 10..5 gives 255 / (5 − 10) = −51.
    EXPECT_EQ(orv::displayScale(0, 510), 0.5);
    EXPECT_EQ(orv::displayScale(7, 7), 1.0);
    EXPECT_EQ(orv::displayScale(10, 5), -51.0);
}

// At zoom 1 with no shift, view column c shows image x = c and row r shows y = 2 − r. The 3×2
// image therefore fills only columns 1..3 of rows 0..1 of the 40×30 view; column 0 and everything
// else shows the red background. For example, (1, 0) is image (1, 2), which holds 10 + 200 = 210.
TEST_F(Display, ThreeByTwoImageAtZoomOne)
{
    loadSinglePlane(3, 2, [](int x, int y) { return static_cast<std::uint16_t>(10 * x + 100 * y); });
    identityWindow();
    solidBackground(0x0000FF);  // red
    viewOnly();
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c) {
            std::uint32_t expected = rgb(255, 0, 0);
            if (c >= 1 && c <= 3 && r <= 1) expected = grey(10 * c + 100 * (2 - r));
            ASSERT_EQ(viewPixel(c, r), expected) << c << "," << r;
        }
    // With the identity window the derived scale is 255 / 255 = 1.
    EXPECT_EQ(Form11->DisplayMin, 0);
    EXPECT_EQ(Form11->DisplayMax, 255);
    EXPECT_EQ(Form11->DisplayScale, 1.0);
}

TEST_F(Display, ShiftAndZoomPickImagePositions)
{
    // Each pixel holds x + 20y, so every position in the 20×20 image has its own value.
    loadSinglePlane(20, 20, [](int x, int y) { return static_cast<std::uint16_t>(x + 20 * y); });
    Form11->SpinEdit10->setValue(510);  // d = round(v / 2)
    Form11->ViewShiftX = 3;
    Form11->ViewShiftY = 2;
    Form11->TrackBar1->setValue(25);  // z = 2.5
    viewOnly();
    // Mirrors the display rule for the 0..510 window: half of the sample value, with halves
    // rounded to even.
    auto d = [](int x, int y) { return static_cast<int>(orv::roundHalfEven((x + 20 * y) / 2.0L)); };
    // Column c shows x = round(2.5 c) + 3, row r shows y = 18 − round(2.5 r).
    EXPECT_EQ(viewPixel(1, 0), grey(d(2 + 3, 18)));  // round(2.5) = 2
    EXPECT_EQ(viewPixel(3, 1), grey(d(8 + 3, 16)));  // round(7.5) = 8
    EXPECT_EQ(viewPixel(5, 7), 0u) << "y = 18 − round(17.5) = 0 is outside (black background)";
    // Column 6 shows x = round(15) + 3 = 18, and row 6 shows y = 18 − round(15) = 3.
    EXPECT_EQ(viewPixel(6, 6), grey(d(15 + 3, 3)));
    EXPECT_EQ(viewPixel(7, 0), 0u) << "x = 21 is outside the image (black background)";
    // The shift fields are shown in SpinEdit2 and SpinEdit3 after the redraw.
    EXPECT_EQ(Form11->SpinEdit2->value(), 3);
    EXPECT_EQ(Form11->SpinEdit3->value(), 2);
}

// Index 4 sets the small checker (kind 1) with 0xC0C0C0 as the non-white colour. The points
// checked are fixed view pixels, so this depends on the default 40×30 view.
TEST_F(Display, CheckerBackgrounds)
{
    Form11->ComboBox1->setCurrentIndex(4);  // "Gray&White Checker (small)"
    Form11->ComboBox1Change();
    EXPECT_EQ(Form11->BackgroundKind, 1);
    EXPECT_EQ(Form11->BackgroundColor, 0xC0C0C0);
    const std::uint32_t white = 0xFFFFFF, colour = 0xC0C0C0;
    EXPECT_EQ(viewPixel(10, 10), white);
    EXPECT_EQ(viewPixel(15, 3), white);
    EXPECT_EQ(viewPixel(3, 3), colour);
    EXPECT_EQ(viewPixel(15, 15), colour);
    EXPECT_EQ(viewPixel(10, 3), white);
    EXPECT_EQ(viewPixel(23, 25), colour);

    // The view is enlarged so that the large pattern repeats at least twice across it.
    setViewSize(120, 100);
    Form11->ComboBox1->setCurrentIndex(7);  // "Light Gray&White Checker (large)"
    Form11->ComboBox1Change();
    EXPECT_EQ(Form11->BackgroundKind, 2);
    const std::uint32_t light = 0xF0F0F0;
    EXPECT_EQ(viewPixel(3, 3), light);
    EXPECT_EQ(viewPixel(30, 30), light);
    EXPECT_EQ(viewPixel(25, 3), white);
    EXPECT_EQ(viewPixel(30, 3), white);
    EXPECT_EQ(viewPixel(24, 24), light);
    EXPECT_EQ(viewPixel(26, 26), light);
    // The large pattern repeats every 50 pixels, so (99, 80) falls at (49, 30) and must match (30,
    // 30).
    EXPECT_EQ(viewPixel(99, 80), light);  // 99 mod 50 = 49, 80 mod 50 = 30
}

TEST_F(Display, BackgroundPatternList)
{
    const struct {
        const char* text;
        int kind;
        std::int32_t colour;
    } rows[] = {
        {"White", 0, 0xFFFFFF},
        {"Black", 0, 0x000000},
        {"Gray", 0, 4473924},
        {"Red", 0, 0x0000FF},
        {"Gray&White Checker (small)", 1, 0xC0C0C0},
        {"Gray&White Checker (large)", 2, 0xC0C0C0},
        {"Light Gray&White Checker (small)", 1, 0xF0F0F0},
        {"Light Gray&White Checker (large)", 2, 0xF0F0F0},
    };
    // The list order matters, because ComboBox1Change maps the current index to a kind and a
    // colour.
    ASSERT_EQ(Form11->ComboBox1->count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Form11->ComboBox1->itemText(i), rows[i].text);
        Form11->ComboBox1->setCurrentIndex(i);
        Form11->ComboBox1Change();
        EXPECT_EQ(Form11->BackgroundKind, rows[i].kind) << i;
        EXPECT_EQ(Form11->BackgroundColor, rows[i].colour) << i;
    }
    // Solid red is pure red on screen; gray is 0x444444.
    Form11->ComboBox1->setCurrentIndex(3);
    Form11->ComboBox1Change();
    EXPECT_EQ(viewPixel(5, 5), rgb(255, 0, 0));
    Form11->ComboBox1->setCurrentIndex(2);
    Form11->ComboBox1Change();
    EXPECT_EQ(viewPixel(5, 5), 0x444444u);
    // Any other index changes nothing.
    Form11->ComboBox1->setCurrentIndex(-1);
    Form11->ComboBox1Change();
    EXPECT_EQ(Form11->BackgroundColor, 0x444444);
}

TEST_F(Display, PalettesInTheirOrder)
{
    // Builds a distinguishable palette: red = i, green = 255 − i and blue = 7, so pseudo(d) below
    // identifies entry d.
    for (int i = 0; i < 256; ++i) {
        Form11->PseudoColorRed[i] = static_cast<std::uint8_t>(i);
        Form11->PseudoColorGreen[i] = static_cast<std::uint8_t>(255 - i);
        Form11->PseudoColorBlue[i] = 7;
    }
    // Image coordinates start at 1, hence the −1 offsets when reading this array.
    const int values[2][4] = {{19, 20, 21, 22}, {100, 101, 109, 110}};  // [y − 1][x − 1]
    loadSinglePlane(4, 2, [&](int x, int y) { return static_cast<std::uint16_t>(values[y - 1][x - 1]); });
    identityWindow();
    Form11->UnLock1();
    // At zoom 1 with no shift, image (x, y) of the two-row image appears at view column x, row 2 −
    // y.
    auto at = [](int x, int y) { return viewPixel(x, 2 - y); };  // z = 1, no shift
    auto pseudo = [](int d) { return rgb(d, 255 - d, 7); };

    // In bicolor mode, pixels where x + y is even show d in red only, and the others are grey.
    Form11->Bicolor1Click();
    EXPECT_TRUE(Form11->BicolorView);
    EXPECT_FALSE(Form11->GrayscaleView);
    EXPECT_TRUE(Form11->BiColor1->isChecked());
    EXPECT_FALSE(Form11->Grayscale1->isChecked());
    EXPECT_EQ(at(1, 1), rgb(19, 0, 0));   // x + y even: red only
    EXPECT_EQ(at(2, 2), rgb(101, 0, 0));
    EXPECT_EQ(at(1, 2), grey(100));       // odd: grey
    EXPECT_EQ(at(2, 1), grey(20));

    // In isoluminance mode, d is passed through the palette only when d mod 10 is 9, 0 or 1. So 22
    // (remainder 2) stays grey, while 109 (remainder 9) is coloured.
    Form11->Isoluminance1Click();
    EXPECT_TRUE(Form11->IsoLuminanceView);
    EXPECT_FALSE(Form11->BicolorView);
    EXPECT_EQ(at(1, 1), pseudo(19));  // d mod 10 = 9
    EXPECT_EQ(at(2, 1), pseudo(20));  // 0
    EXPECT_EQ(at(3, 1), pseudo(21));  // 1
    EXPECT_EQ(at(4, 1), grey(22));
    EXPECT_EQ(at(3, 2), pseudo(109));

    // The map style sends every value through the palette, so 22 is now coloured as well.
    Form11->Mapstyle1Click();
    EXPECT_EQ(at(4, 1), pseudo(22));

    // A flag left set by a channel switch: later palette steps overwrite earlier ones.
    Form11->GrayscaleView = true;
    viewOnly();
    EXPECT_EQ(at(4, 1), pseudo(22));

    // No palette flag: the image keeps the background.
    Form11->GrayscaleView = Form11->PseudoColorView = false;
    solidBackground(0x00FF00);
    viewOnly();
    EXPECT_EQ(at(1, 1), rgb(0, 255, 0));

    // Choosing the checked palette again does nothing at all.
    Form11->CommitOnDraw = true;
    Form11->Mapstyle1Click();
    EXPECT_TRUE(Form11->CommitOnDraw);
    EXPECT_FALSE(Form11->PseudoColorView);
    Form11->Grayscale1Click();
    EXPECT_TRUE(Form11->GrayscaleView);
    EXPECT_TRUE(Form11->Grayscale1->isChecked());
    EXPECT_FALSE(Form11->Mapstyle1->isChecked());
    EXPECT_EQ(at(4, 1), grey(22));
    // The snapshot count records committing redraws. None of the palette switches above may take
    // one.
    EXPECT_EQ(snapshots, 0) << "palette changes are view-only";
}

// The expected values show the green and blue planes holding the function's value plus 1 and plus
// 2. View (1, 0) is image (1, 2): 10 + 100 = 110 → rgb(110, 111, 112).
TEST_F(Display, CompositeShowsTheThreePlanes)
{
    loadColour(3, 2, [](int x, int y) { return static_cast<std::uint16_t>(10 * x + 50 * y); });
    identityWindow();
    // BicolorView is set to confirm that the composite ignores the palette flags.
    Form11->BicolorView = true;  // ignored by the composite
    viewOnly();
    EXPECT_EQ(viewPixel(1, 0), rgb(110, 111, 112));
    EXPECT_EQ(viewPixel(3, 1), rgb(80, 81, 82));
}

TEST_F(Display, PositionsBeyondAPlanesStorageShowTheBackground)
{
    // A document whose size claims more than the layer holds must not be read out of bounds.
    loadSinglePlane(6, 4, [](int, int) { return std::uint16_t(200); });
    // Replaces the layer with a 3×2 plane while the document still claims 6×4. Positions outside
    // 3×2 must show the white background instead of being read.
    Form11->LayerPlane = makePlane(3, 2, [](int, int) { return std::uint16_t(100); });
    identityWindow();
    solidBackground(0xFFFFFF);
    viewOnly();
    // Row r shows y = 4 − r, so view (3, 3) is image (3, 1), which lies inside the small plane.
    EXPECT_EQ(viewPixel(3, 3), grey(100));        // x = 3, y = 1
    EXPECT_EQ(viewPixel(4, 3), 0xFFFFFFu);        // x = 4 beyond the storage
    EXPECT_EQ(viewPixel(3, 1), 0xFFFFFFu);        // y = 3 beyond the storage
    // The overview does the same.
    EXPECT_EQ(overviewPixel(224, 0), 0xFFFFFFu);
}

// The selected 3×3 block is outlined except at its centre (4, 3), whose neighbours are all
// selected. The column at x = 1 is selected too, but it lies on the image edge, so no outline is
// drawn there.
TEST_F(Display, SelectionOutlineOnlyStrictlyInsideTheImage)
{
    loadSinglePlane(8, 6, [](int, int) { return std::uint16_t(50); });
    identityWindow();
    Form11->SelectionMask.fill(0);
    for (int x = 3; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y) Form11->SelectionMask[x][y] = 255;
    for (int y = 1; y <= 6; ++y) Form11->SelectionMask[1][y] = 255;  // the left edge
    // Both Form88 options must be on for the outline to be drawn. Turning RadioButton14 off again
    // removes it.
    Form88->CheckBox1->setChecked(true);
    setRadio(Form88->RadioButton14, true);
    viewOnly();
    auto at = [](int x, int y) { return viewPixel(x, 6 - y); };
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 6; ++y) {
            const bool border = x >= 3 && x <= 5 && y >= 2 && y <= 4 && !(x == 4 && y == 3);
            EXPECT_EQ(at(x, y), border ? rgb(255, 0, 0) : grey(50)) << x << "," << y;
        }
    // "Custom" off: no outline.
    setRadio(Form88->RadioButton14, false);
    viewOnly();
    EXPECT_EQ(at(3, 2), grey(50));
}

TEST_F(Display, OverviewModesAndItsBottomRow)
{
    // Palette entry i is rgb(255 − i, 3, i), so entry 100 reads back as rgb(155, 3, 100).
    for (int i = 0; i < 256; ++i) {
        Form11->PseudoColorRed[i] = static_cast<std::uint8_t>(255 - i);
        Form11->PseudoColorGreen[i] = 3;
        Form11->PseudoColorBlue[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(Form11->Label14->text(), "RGB/Grayscale preview");
    // 224 × 168: overview pixel (c, r) shows image pixel (c + 1, 168 − r).
    loadSinglePlane(224, 168, [](int x, int y) { return static_cast<std::uint16_t>((x + y) % 256); });
    // Row 0 lies outside the image rows 1..168. The overview's bottom row, r = 168, maps to y = 0
    // and must show this 254.
    for (int x = 1; x <= 224; ++x) Form11->LayerPlane[x][0] = 254;
    // Image (5, 100) appears at overview column 4, row 168 − 100 = 68.
    Form11->LayerPlane[5][100] = 100;
    identityWindow();
    Form11->Grayscale3Click();
    EXPECT_EQ(Form11->OverviewMode, 0);
    EXPECT_EQ(Form11->Label14->text(), "RGB / Grayscale preview");
    EXPECT_EQ(overviewPixel(4, 68), grey(100));
    // Overview (0, 0) is image (1, 168), which holds (1 + 168) mod 256 = 169.
    EXPECT_EQ(overviewPixel(0, 0), grey(169));
    EXPECT_EQ(overviewPixel(10, 168), grey(254)) << "the last row reads entry 0";
    EXPECT_EQ(overviewPixel(224, 5), 0xFFFFFFu) << "the last column is never painted";

    Form11->Mapstyle2Click();
    EXPECT_EQ(Form11->Label14->text(), "Pseudo color preview");
    EXPECT_EQ(overviewPixel(4, 68), rgb(155, 3, 100));

    Form11->Overexposures1Click();
    EXPECT_EQ(Form11->OverviewMode, 2);
    EXPECT_EQ(Form11->Label14->text(), "Overexposures preview");
    // Overexposure mode scales ordinary values by 0.4: 100 → 40 and 169 → round(67.6) = 68. The
    // value 254 is kept.
    EXPECT_EQ(overviewPixel(4, 68), grey(40));    // 100 / 2.5
    EXPECT_EQ(overviewPixel(10, 168), grey(254)); // overexposed stays bright
    EXPECT_EQ(overviewPixel(0, 0), grey(68));     // 169 / 2.5 = 67.6

    // Colour mode: per-channel values in mode 0, luminance in the others.
    loadColour(224, 168, [](int x, int) { return static_cast<std::uint16_t>(x < 100 ? 100 : 200); });
    Form11->Grayscale3Click();
    EXPECT_EQ(overviewPixel(4, 68), rgb(100, 101, 102));
    Form11->Overexposures1Click();
    // L = round(0.3·100 + 0.59·101 + 0.11·102) = 101, d = round(101 · 0.4) = 40
    EXPECT_EQ(overviewPixel(4, 68), grey(40));
    EXPECT_EQ(snapshots, 0);
}

// The overview marks the visible part of the image with a red rectangle. Image coordinates are
// scaled by 225/224 horizontally and 169/168 vertically before rounding.
TEST_F(Display, ViewportFrameOnTheOverview)
{
    loadSinglePlane(224, 168, [](int, int) { return std::uint16_t(0); });
    identityWindow();
    viewOnly();
    ASSERT_TRUE(Form11->Image2->frame().has_value());
    // right = round(40 · 225 / 224) = 40, bottom = round(30 · 169 / 168) = 30.
    EXPECT_EQ(*Form11->Image2->frame(), (TRect{0, 0, 40, 30}));
    const QImage shown = Form11->Image2->picture();
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(39, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(10, 29) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(overviewPixel(0, 0), 0u) << "the frame is drawn over the bitmap, not into it";

    // Shifted and zoomed out, clipped to the overview.
    Form11->ViewShiftX = 200;
    Form11->ViewShiftY = -10;
    // At z = 4 the 40×30 view spans 160×120 image pixels. The right edge, 200 + 160, lies past the
    // overview and is clamped, and the top edge at −10 is raised to 0.
    Form11->TrackBar1->setValue(40);  // z = 4
    viewOnly();
    // left = round(200 · 225/224) = 201, top = 0 (raised), right = min(225, ...), bottom = round(110 · 169/168) = 111
    EXPECT_EQ(*Form11->Image2->frame(), (TRect{201, 0, 225, 111}));
}

// The blue plane is half the size of the others, so the Layers list names each loaded plane with
// its own size. Rows that don't belong to the current colour space are "-".
TEST_F(Display, LayersListForUnequalPlanes)
{
    loadChannel(1, 640, 480, [](int, int) { return std::uint16_t(1); });
    loadChannel(2, 640, 480, [](int, int) { return std::uint16_t(2); });
    loadChannel(3, 320, 240, [](int, int) { return std::uint16_t(3); });
    Form11->ColorSpace = "RGB";
    Form11->ImageWidth = 640;
    Form11->ImageHeight = 480;
    Form11->RGB1Click();
    QStringList rows;
    for (int i = 0; i < Form11->ListBox2->count(); ++i) rows << Form11->ListBox2->item(i)->text();
    QStringList expected{"-", "Red (640 x 480)", "Green (640 x 480)", "Blue (320 x 240)"};
    for (int i = 0; i < 12; ++i) expected << "-";
    EXPECT_EQ(rows, expected);
    // RGB1Click with unequal planes ends on the blue channel, which is row 3 of the RGB block.
    EXPECT_EQ(Form11->ListBox2->currentRow(), 3) << "the blue row of the RGB block";

    // Another colour space uses its own block; an unknown one leaves the list empty.
    Form11->ColorSpace = "XYZ";
    viewOnly();
    EXPECT_EQ(Form11->ListBox2->item(8)->text(), "-");
    EXPECT_EQ(Form11->ListBox2->item(9)->text(), "X (640 x 480)");
    EXPECT_EQ(Form11->ListBox2->item(11)->text(), "Z (320 x 240)");
    EXPECT_EQ(Form11->ListBox2->item(1)->text(), "-");
    EXPECT_EQ(Form11->ListBox2->currentRow(), 11);
    // A colour space with no block of its own clears the whole list.
    Form11->ColorSpace = "N/A";
    viewOnly();
    EXPECT_EQ(Form11->ListBox2->count(), 0);

    // Not all loaded.
    Form11->GreenLoaded = false;
    viewOnly();
    ASSERT_EQ(Form11->ListBox2->count(), 16);
    EXPECT_EQ(Form11->ListBox2->item(1)->text(), "Red (640 x 480)");
    EXPECT_EQ(Form11->ListBox2->item(2)->text(), "-");
    EXPECT_EQ(Form11->ListBox2->item(3)->text(), "Blue (320 x 240)");
}

TEST_F(Display, CompleteLayersListFollowsTheLanguage)
{
    // With three equal planes, the redraw switches the "Gray" colour space to RGB and fills all 16
    // rows from the translation strings.
    loadColour(4, 3, [](int, int) { return std::uint16_t(5); });
    Form11->ColorSpace = "Gray";
    viewOnly();
    EXPECT_EQ(Form11->ColorSpace, "RGB");
    ASSERT_EQ(Form11->ListBox2->count(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Form11->ListBox2->item(i)->text(), TranslationStrings(i));
    EXPECT_EQ(Form11->ListBox2->currentRow(), 0);
    EXPECT_EQ(Form11->statusPanel(1), "   RGB");
    EXPECT_EQ(Form11->statusPanel(3), " 4 x 3 pixels");

    // After a language renames "Red", the next redraw renames row 1.
    Form23->ListBox1->item(1)->setText(QStringLiteral("Rot"));
    viewOnly();
    EXPECT_EQ(Form11->ListBox2->item(1)->text(), "Rot");
    Form23->ListBox1->item(1)->setText(QStringLiteral("Red"));
    viewOnly();
    EXPECT_EQ(Form11->ListBox2->item(1)->text(), "Red");

    // Refreshing the list from code runs no click handler (which would convert colour spaces).
    int clicks = 0;
    // Counts row-change signals. Red1Click must move to row 1 without any of them reaching a
    // handler.
    auto watch = QObject::connect(Form11->ListBox2, &QListWidget::currentRowChanged, [&] { ++clicks; });
    Form11->Red1Click();
    EXPECT_EQ(Form11->ListBox2->currentRow(), 1);
    EXPECT_EQ(clicks, 0);
    QObject::disconnect(watch);
}

TEST_F(Display, NoSelectionWarningOnCommittingRedrawsOnly)
{
    loadSinglePlane(5, 5, [](int, int) { return std::uint16_t(9); });
    // Each diagonal pixel is set to 1. Four selected pixels bring up the warning with only an OK
    // button, and five do not.
    for (int selected : {4, 5}) {
        scriptedUi().clear();
        Form11->SelectionMask.fill(0);
        for (int i = 1; i <= selected; ++i) Form11->SelectionMask[i][i] = 1;
        Form11->CommitOnDraw = true;
        Form11->drawimage();
        if (selected == 4) {
            ASSERT_EQ(scriptedUi().texts(), QStringList{noSelection});
            EXPECT_EQ(scriptedUi().messages[0].buttons, orv::MsgOk);
        } else {
            EXPECT_TRUE(scriptedUi().messages.empty());
        }
    }
    // Never on a palette change, and not when the option is off.
    scriptedUi().clear();
    Form11->SelectionMask.fill(0);
    Form11->Bicolor1Click();
    Form11->CommitOnDraw = true;
    Form85->CheckBox3->setChecked(false);
    Form11->drawimage();
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(Display, AutocenteringRedrawsOnceAndTakesOneSnapshot)
{
    loadSinglePlane(100, 80, [](int, int) { return std::uint16_t(0); });
    Form11->CheckBox3->setChecked(true);
    Form11->TrackBar1->setValue(20);  // z = 2
    Form11->CommitOnDraw = true;
    Form11->drawimage();
    // X0 = round(50 − round(20 · 2)) = 10, Y0 = round(40 − round(15 · 2)) = 10.
    EXPECT_EQ(Form11->ViewShiftX, 10);
    EXPECT_EQ(Form11->ViewShiftY, 10);
    EXPECT_EQ(Form11->LastZoom, 2.0);
    // Recentring changes the shift, yet only one snapshot is taken for the whole call.
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(Form11->CommitOnDraw);
    Form11->drawimage();
    // The shift already matches the centre, so only the ordinary commit snapshot is added.
    EXPECT_EQ(snapshots, 2) << "centred already: no second redraw";
}

TEST_F(Display, CommitGivesTheChannelTheLayersSizeAndColumns)
{
    loadColour(6, 5, [](int, int) { return std::uint16_t(1); });
    // Switching to green only shows that channel; it takes no snapshot.
    Form11->Green1Click();
    EXPECT_EQ(snapshots, 0);
    // A tool resizes the layer.
    Form11->SetArraySize(4, 3);
    Form11->ImageWidth = 4;
    Form11->ImageHeight = 3;
    Form11->LayerPlane[4][3] = 321;
    Form11->drawimage();
    EXPECT_EQ(snapshots, 1);
    // The commit gives the green channel the layer's size and its storage, and rebuilds the mask
    // for the new size. The mask has 5 columns because x runs from 1 to 4 above index 0.
    EXPECT_EQ(Form11->ChannelSize[2], (TPlaneSize{4, 3}));
    EXPECT_TRUE(Form11->GreenPlane.sharesWith(Form11->LayerPlane));
    EXPECT_EQ(Form11->GreenPlane[4][3], 321);
    EXPECT_EQ(Form11->SelectionMask.columns(), 5) << "the mask follows the new size";
    EXPECT_EQ(Form11->SelectionMask[4][3], 255);
    // The planes now differ in size: composite is refused at the next redraw.
    Form11->RGB1Click();
    EXPECT_EQ(Form11->ActiveChannel, "blue");
}

// Spot mode (RadioButton10) sets every mask cell inside the image to 255 at each redraw.
TEST_F(Display, SpotModeSelectsTheWholeImage)
{
    loadSinglePlane(5, 4, [](int, int) { return std::uint16_t(0); });
    Form11->SelectionMask.fill(0);
    setRadio(Form88->RadioButton10, true);
    viewOnly();
    for (int x = 1; x <= 5; ++x)
        for (int y = 1; y <= 4; ++y) EXPECT_EQ(Form11->SelectionMask[x][y], 255);
    // Colour mode uses the red plane's size, clamped to the mask.
    loadColour(5, 4, [](int, int) { return std::uint16_t(0); });
    // The red plane's claimed size is larger than the 5×4 mask. Filling stops at the mask's own
    // bounds, so the corner (5, 4) is still set.
    for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {50, 40};
    Form11->SelectionMask.fill(0);
    viewOnly();
    EXPECT_EQ(Form11->SelectionMask[5][4], 255);
}

TEST_F(Display, ViewOnlyRedrawLeavesTheGaugeAtRestAndDropsThePickedPoint)
{
    loadSinglePlane(5, 4, [](int, int) { return std::uint16_t(0); });
    // A view-only redraw must clear this picked point and leave the progress gauge at 0.
    Form16->PointPicked = true;
    viewOnly();
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    EXPECT_FALSE(Form16->PointPicked);
    EXPECT_TRUE(Form11->Image3->menuAction()->isEnabled());
    EXPECT_TRUE(Form11->CommitOnDraw);
    EXPECT_EQ(Form11->Label1->text(), "5 pix.");
}

TEST_F(Display, FailedSnapshotIsReportedOnceAndTheRedrawGoesOn)
{
    loadSinglePlane(5, 4, [](int, int) { return std::uint16_t(300); });
    // Every snapshot attempt throws. The redraw reports the error once across both calls and still
    // paints, with the default window: 300 · 255 / 65535 = 1.17 → 1.
    Form11->undoSnapshot = [] { throw std::runtime_error("disk full"); };
    for (int i = 0; i < 2; ++i) {
        Form11->CommitOnDraw = true;
        Form11->drawimage();
        EXPECT_TRUE(Form11->CommitOnDraw);
        EXPECT_EQ(viewPixel(1, 0), grey(1)) << "the view is painted";  // round(300 · 255/65535)
    }
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains("disk full"));
}
