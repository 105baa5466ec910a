// Colour balance, decolorize, old photography, the grayscale conversions and the editor's colour
// commands, driven through their windows and handlers; the numpy model checks every one.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextStream>

#include <random>

#include "document/windows/editor_window.h"
#include "pixelops/colour_document.h"
#include "pixelops/colour_effects.h"
#include "pixelops/windows/color_balance_window.h"
#include "pixelops/windows/convert_to_grayscale_window.h"
#include "pixelops/windows/decolorize_window.h"
#include "pixelops/windows/old_photography_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/scripted_ui.h"

namespace orv {
namespace {

using test::loadColourImage;
using test::makeMask;
using test::makePlane;

using Pixel = std::array<std::uint16_t, 3>;

// The exact text every colour command shows for bad planes. The incomplete-planes test compares
// the scripted UI log with it as a whole string.
const QString kIncomplete = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");

// The fixture drives the shared editor windows: Form67 for balance, Form25 for decolorize, Form86
// for old photography and Form99 for grayscale. Settings left on them carry over, so tests put
// defaults back.
class ColourEffects : public test::EditorTest {
protected:
    // A 4 × 3 image of one colour, fully selected.
    static void loadUniform(Pixel p)
    {
        // The default weight of 255 selects every pixel fully.
        loadColourImage(4, 3, [=](int, int) { return p[0]; }, [=](int, int) { return p[1]; },
                        [=](int, int) { return p[2]; });
    }
    static Pixel pixel(int x = 1, int y = 1)
    {
        // The defaults give the first sample, because planes are indexed from 1.
        return {Form11->RedPlane[x][y], Form11->GreenPlane[x][y], Form11->BluePlane[x][y]};
    }
    static void applyBalance(int item)
    {
        // Index −1 leaves the combo box with no item, which the layout test uses.
        Form67->ComboBox1->setCurrentIndex(item);
        Form67->Button1Click();
    }
};

// Luminance is settled in integers except at exact halves; it must agree with the
// extended-precision evaluation everywhere, the halves included (where that evaluation decides).
TEST(ColourLuminance, AgreesWithExtendedPrecision)
{
    // A fixed seed makes any failing triple reproducible from the message.
    std::mt19937 rng(3);
    int ties = 0, ties8 = 0;
    for (int i = 0; i < 2000000; ++i) {
        const auto r = std::uint16_t(rng()), g = std::uint16_t(rng());
        // Every fourth pixel has its blue chosen to make 30R + 59G + 11B end in 50 where it can.
        auto b = std::uint16_t(rng());
        if (i % 4 == 0)
            for (int k = 0; k < 100 && (30u * r + 59u * g + 11u * b) % 100 != 50; ++k) b = std::uint16_t(b + 1);
        // This is the reference value. nearbyint uses the default rounding mode, so exact halves
        // go to even.
        const long double sum = 0.3L * r + 0.59L * g + 0.11L * b;
        ties += (30u * r + 59u * g + 11u * b) % 100 == 50;
        // The result of sum / 257 ends in .5 exactly when the integer sum S = 30R + 59G + 11B
        // satisfies S mod 25700 = 12850, because 25700 = 100 · 257.
        ties8 += (30u * r + 59u * g + 11u * b) % 25700 == 12850;
        ASSERT_EQ(luminance(r, g, b), std::nearbyint(sum)) << r << ' ' << g << ' ' << b;
        ASSERT_EQ(luminance8(r, g, b), std::nearbyint(sum / 257.0L)) << r << ' ' << g << ' ' << b;
    }
    // These counts make sure the tie paths were really reached, not just the easy cases.
    EXPECT_GT(ties, 100000);
    EXPECT_GT(ties8, 10);
    // The weights add up to 1, so white maps to itself with no overflow in either scale.
    EXPECT_EQ(luminance(65535, 65535, 65535), 65535);
    EXPECT_EQ(luminance8(65535, 65535, 65535), 255);
    // 0.11 × 38550 / 257 is 16.5 exactly, also in extended precision: halves go to even.
    EXPECT_EQ(luminance8(0, 0, 38550), 16);
}

// The Part's own cases.
TEST_F(ColourEffects, BalanceLevelsMovesEachPlaneToTheCommonMean)
{
    // The common mean is (1000 + 2000 + 3000) / 3 = 2000, so red rises by 1000 and blue falls by
    // 1000.
    loadUniform({1000, 2000, 3000});
    ASSERT_TRUE(Form67->BalanceLevels());
    EXPECT_EQ(pixel(4, 3), (Pixel{2000, 2000, 2000}));
    // The progress gauge is back at 0 when the command finishes.
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

TEST_F(ColourEffects, ShiftsClampAfterTheBlendAndSkipZero)
{
    loadColourImage(4, 3, [](int x, int) { return std::uint16_t(x == 1 ? 65000 : 500); },
                    [](int, int) { return std::uint16_t(777); }, [](int x, int) { return std::uint16_t(x * 100); },
                    255);
    Form11->SelectionMask[2][1] = 128;  // half weight: 500 + round(128 · 1000 / 255) = 1002
    Form11->SelectionMask[3][1] = 0;
    // Red shifts by +1000, green by 0, and blue by −250.
    Form67->ShiftColors(1000, 0, -250);
    // 65000 + 1000 goes past the range and clamps to 65535.
    EXPECT_EQ(Form11->RedPlane[1][1], 65535);
    EXPECT_EQ(Form11->RedPlane[2][1], 1002);
    // With weight 0 the pixel keeps 500.
    EXPECT_EQ(Form11->RedPlane[3][1], 500);
    EXPECT_EQ(Form11->RedPlane[2][2], 1500);
    // A zero shift leaves green as loaded.
    EXPECT_EQ(Form11->GreenPlane[4][3], 777);
    // Blue at x = 1 is 100, and 100 − 250 clamps to 0. At x = 4 it is 400 − 250 = 150.
    EXPECT_EQ(Form11->BluePlane[1][3], 0);
    EXPECT_EQ(Form11->BluePlane[4][3], 150);

    RecordingProgress progress;
    ImagePlane r = makePlane(4, 5, [](int, int) { return std::uint16_t(1); });
    ImagePlane g = r.clone(), b = r.clone();
    // Only green moves, by 2, on a 4 × 5 image with the default full mask.
    ASSERT_TRUE(shiftColours(TonePlanes::colour(r, g, b), {PlaneSize{4, 5}, {4, 5}, {4, 5}}, makeMask(4, 5), {0, 2, 0},
                             progress));
    // The recorder sees 0, then steps of 20 up to 100, then a reset to 0.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 20, 40, 60, 80, 100, 0}));
}

TEST_F(ColourEffects, FixedCorrectionsOfTheList)
{
    struct Case {
        int item;
        Pixel in;
        Pixel out;
    };
    // Items are combo-box indexes. The grayscale row is 0.3·40000 + 0.7·30000 = 33000.
    const Case cases[] = {
        {2, {30000, 30000, 30000}, {30000, 28715, 27430}},  // "Reddish colors"
        {3, {30000, 30000, 30000}, {27430, 28715, 30000}},  // "Blueish colors"
        {4, {40000, 30000, 30000}, {33000, 33000, 33000}},  // "Grayscale"
        {5, {52685, 52686, 0}, {65535, 65535, 12850}},      // "Fog"
        {6, {60000, 60000, 60000}, {65535, 65140, 60514}},  // "Sepia"
        {7, {10000, 10000, 10000}, {10000, 10000, 8100}},   // "Old photography"
        {8, {12345, 54321, 999}, {0, 0, 0}},                // "Pseudo color", palette all 0
    };
    for (const Case& c : cases) {
        // Each case reloads its input, so results never chain from one case to the next.
        loadUniform(c.in);
        applyBalance(c.item);
        EXPECT_EQ(pixel(), c.out) << "item " << c.item;
    }
}

TEST_F(ColourEffects, MaxValueReferenceIsTheLowestOfEqualPeaks)
{
    // Red: 100 and 300 three times each, 200 once; green all 250; blue 400 four times, 900 twice.
    const std::uint16_t red[] = {100, 300, 100, 300, 100, 300, 200};
    const std::uint16_t blue[] = {400, 900, 400, 900, 400, 400, 7};
    loadColourImage(7, 1, [&](int x, int) { return red[x - 1]; }, [](int, int) { return std::uint16_t(250); },
                    [&](int x, int) { return blue[x - 1]; });
    // 100 and 300 both occur three times, and the lower value, 100, is taken.
    EXPECT_EQ(mostFrequentSample(Form11->RedPlane, 7, 1), 100);
    // Target (100 + 250 + 400) / 3 = 250: shifts +150, 0, −150.
    applyBalance(1);
    EXPECT_EQ(pixel(1, 1), (Pixel{250, 250, 250}));
    // At x = 2: red 300 + 150 = 450, green stays 250, blue 900 − 150 = 750.
    EXPECT_EQ(pixel(2, 1), (Pixel{450, 250, 750}));
}

TEST_F(ColourEffects, PseudoColourAndIsoLuminanceUseThePalette)
{
    // Red rises with the index and blue falls from 255. Each palette entry can therefore be told
    // apart in the 16-bit result after × 257.
    for (int i = 0; i < 256; ++i) {
        Form11->PseudoColorRed[std::size_t(i)] = std::uint8_t(i);
        Form11->PseudoColorGreen[std::size_t(i)] = 7;
        Form11->PseudoColorBlue[std::size_t(i)] = std::uint8_t(255 - i);
    }
    // Greys of L8 = 20, 21, 22 and 29: iso-luminance colours 20, 21 and 29 only.
    const std::uint16_t grey[] = {20 * 257, 21 * 257, 22 * 257, 29 * 257};
    loadColourImage(4, 1, [&](int x, int) { return grey[x - 1]; }, [&](int x, int) { return grey[x - 1]; },
                    [&](int x, int) { return grey[x - 1]; });
    applyBalance(9);
    // Entry 20 is (20, 7, 235), scaled by 257 to 16 bits.
    EXPECT_EQ(pixel(1, 1), (Pixel{20 * 257, 7 * 257, 235 * 257}));
    EXPECT_EQ(pixel(2, 1), (Pixel{21 * 257, 7 * 257, 234 * 257}));
    // Item 9 leaves the L8 = 22 grey untouched.
    EXPECT_EQ(pixel(3, 1), (Pixel{22 * 257, 22 * 257, 22 * 257}));
    EXPECT_EQ(pixel(4, 1), (Pixel{29 * 257, 7 * 257, 226 * 257}));
    // Item 8 maps every grey through the palette, including the one item 9 kept: (22, 7, 233) ·
    // 257.
    applyBalance(8);
    EXPECT_EQ(pixel(3, 1), (Pixel{22 * 257, 7 * 257, 233 * 257}));
}

TEST_F(ColourEffects, DecolorizeKeepsTheColourAboveTheThreshold)
{
    loadColourImage(2, 1, [](int x, int) { return std::uint16_t(x == 1 ? 60000 : 40000); },
                    [](int x, int) { return std::uint16_t(x == 1 ? 0 : 30000); },
                    [](int x, int) { return std::uint16_t(x == 1 ? 0 : 30000); });
    // The threshold is 32767, with RadioButton1 and RadioButton4 chosen.
    Form25->SpinEdit1->setValue(32767);
    Form25->RadioButton1->setChecked(true);
    Form25->RadioButton4->setChecked(true);
    Form25->Button1Click();
    // c = 60000 − 18000 = 42000 keeps the first; c = 40000 − 33000 = 7000 greys the second.
    EXPECT_EQ(pixel(1, 1), (Pixel{60000, 0, 0}));
    // The second pixel becomes its luminance: 0.3·40000 + 0.59·30000 + 0.11·30000 = 33000.
    EXPECT_EQ(pixel(2, 1), (Pixel{33000, 33000, 33000}));
    // Applying the command hides the window.
    EXPECT_FALSE(Form25->Visible());

    // "Cyan" measures 65535 − R and keeps red: c = 64535 − 7300; with "single channel" green and
    // blue fade out.
    loadUniform({1000, 10000, 10000});
    Form25->RadioButton6->setChecked(true);
    Form25->RadioButton5->setChecked(true);
    // The luminance here is 0.3·1000 + 0.59·10000 + 0.11·10000 = 7300, so c = 57235, which is
    // above the threshold.
    Form25->Button1Click();
    EXPECT_EQ(pixel(), (Pixel{1000, 0, 0}));
}

TEST_F(ColourEffects, DecolorizeThresholdControlsFollowEachOther)
{
    // The track bar and spin box update each other in both directions.
    Form25->TrackBar1->setValue(1234);
    EXPECT_EQ(Form25->SpinEdit1->value(), 1234);
    Form25->SpinEdit1->setValue(65535);
    EXPECT_EQ(Form25->TrackBar1->value(), 65535);
    // This puts back the threshold that the other decolorize cases expect.
    Form25->SpinEdit1->setValue(32767);
}

TEST_F(ColourEffects, OldPhotographyTintsThenLowersContrast)
{
    loadUniform({20000, 20000, 20000});
    const TonePlanes rgb = TonePlanes::colour(Form11->RedPlane, Form11->GreenPlane, Form11->BluePlane);
    // The arguments after the mask are width 4, height 3 and tint strength 5, which is the
    // window's TrackBar1 default.
    ASSERT_TRUE(applyOldPhotography(rgb, Form11->SelectionMask, 4, 3, 5));
    // In this case red gains a tenth and blue ends at 13333. Green is unchanged.
    EXPECT_EQ(pixel(), (Pixel{22000, 20000, 13333}));
    EXPECT_EQ(oldPhotographyContrast(3), 0.85);

    // The window: the same tint, then 0.85 × (v − 32767) + 32767, and it hides.
    loadUniform({20000, 20000, 20000});
    // The window defaults are tint 5 and contrast 3.
    EXPECT_EQ(Form86->TrackBar1->value(), 5);
    EXPECT_EQ(Form86->TrackBar2->value(), 3);
    // Label2 follows TrackBar2. The track bar then goes back to 3 before the run.
    Form86->TrackBar2->setValue(4);
    EXPECT_EQ(Form86->Label2->text(), QStringLiteral("4"));
    Form86->TrackBar2->setValue(3);
    Form11->Oldphotography1Click();
    EXPECT_TRUE(Form86->Visible());
    Form86->Button1Click();
    // Red: 0.85·(22000 − 32767) + 32767 = 23615.05 → 23615. Green: 21915.05 → 21915. Blue:
    // 0.85·(13333 − 32767) + 32767 = 16248.1 → 16248.
    EXPECT_EQ(pixel(), (Pixel{23615, 21915, 16248}));
    EXPECT_FALSE(Form86->Visible());
}

TEST_F(ColourEffects, ConvertToGrayscaleMethodsAndClosing)
{
    struct Case {
        QRadioButton* button;
        Pixel out;
    };
    const Case cases[] = {
        {Form99->RadioButton1, {33000, 33000, 33000}},  // "Lumianance"
        {Form99->RadioButton2, {40000, 40000, 40000}},  // "Maximum value"
        {Form99->RadioButton3, {30000, 30000, 30000}},  // "Minimum value"
        {Form99->RadioButton4, {33317, 33317, 33317}},  // "RMS": √(0.3·40000² + 0.7·30000²) = 33316.6
        {Form99->RadioButton5, {36000, 33000, 31000}},  // "Pale brown"
    };
    // The button caption is spelled as shown.
    EXPECT_EQ(Form99->RadioButton1->text(), QStringLiteral("Lumianance"));
    for (const Case& c : cases) {
        loadUniform({40000, 30000, 30000});
        c.button->setChecked(true);
        // The modal result is reset before each click, so every case shows that Button1Click sets
        // mrCancel itself.
        Form99->setModalResult(mrNone);
        Form99->Button1Click();
        EXPECT_EQ(pixel(), c.out) << c.button->text().toStdString();
        EXPECT_EQ(Form99->modalResult(), mrCancel);
    }
    // This restores the default method for later tests.
    Form99->RadioButton1->setChecked(true);
    // The squares of the RMS do not overflow at the top of the range.
    loadUniform({65535, 65535, 65535});
    Form99->RadioButton4->setChecked(true);
    Form99->Button1Click();
    EXPECT_EQ(pixel(), (Pixel{65535, 65535, 65535}));
    // The default method is restored again.
    Form99->RadioButton1->setChecked(true);
}

TEST_F(ColourEffects, HiddenGrayscaleItemRunsTheLuminance)
{
    loadUniform({40000, 30000, 30000});
    // Weight 0 at (1, 1) keeps that pixel unchanged.
    Form11->SelectionMask[1][1] = 0;
    // The item is found by object name and run through its QAction, not by calling the handler.
    Form11->menuItem("Grayscale2")->trigger();
    EXPECT_EQ(pixel(2, 2), (Pixel{33000, 33000, 33000}));
    EXPECT_EQ(pixel(1, 1), (Pixel{40000, 30000, 30000}));
}

// Every command on the colour planes refuses incomplete planes or a smaller mask with the one
// message and changes nothing.
TEST_F(ColourEffects, IncompletePlanesGetTheMessageAndStayAsTheyWere)
{
    // Three faults times six commands give eighteen runs, each starting from a fresh image.
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"balance", [] { applyBalance(5); }},
        {"balance levels", [] { Form67->BalanceLevels(); }},
        {"decolorize", [] { Form25->Button1Click(); }},
        {"old photography", [] { Form86->Button1Click(); }},
        {"grayscale", [] { Form99->Button1Click(); }},
        {"grayscale item", [] { Form11->Grayscale2Click(); }},
    };
    const std::vector<std::pair<const char*, std::function<void(TForm11&)>>> faults = {
        {"green not loaded", [](TForm11& e) { e.GreenLoaded = false; }},
        {"blue smaller", [](TForm11& e) { e.ChannelSize[3] = TPlaneSize{4, 2}; }},
        {"mask smaller", [](TForm11& e) { e.SelectionMask = makeMask(3, 3); }},
    };
    for (const auto& [fault, spoil] : faults)
        for (const auto& [name, run] : commands) {
            loadUniform({40000, 30000, 20000});
            // The fault is applied after loading, so exactly one condition is broken in each run.
            spoil(*Form11);
            // The log is cleared so that only this command's messages are compared.
            test::scriptedUi().clear();
            const auto before = test::colourPlanesNow();
            run();
            EXPECT_EQ(test::scriptedUi().texts(), QStringList{kIncomplete}) << name << ", " << fault;
            const auto after = test::colourPlanesNow();
            // Planes are compared by content, sample by sample.
            for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(test::samePlane(before[i], after[i])) << name << ", " << fault;
        }
}

TEST_F(ColourEffects, ColorBalanceWindowLayout)
{
    // There are ten items. Index 9 is the last one.
    EXPECT_EQ(Form67->ComboBox1->count(), 10);
    EXPECT_EQ(Form67->ComboBox1->itemText(9), QStringLiteral("Iso-luminance"));
    loadUniform({1, 2, 3});
    Form67->Show();
    // After the first Image1Click, applying leaves the window open. The second click undoes that,
    // so the next apply hides the window.
    Form67->Image1Click();
    applyBalance(4);
    EXPECT_TRUE(Form67->Visible());
    Form67->Image1Click();
    applyBalance(4);
    EXPECT_FALSE(Form67->Visible());
    // With no item chosen nothing happens.
    loadUniform({1, 2, 3});
    // With no item chosen, the pixel keeps its loaded values.
    applyBalance(-1);
    EXPECT_EQ(pixel(), (Pixel{1, 2, 3}));
    // The default item is restored.
    Form67->ComboBox1->setCurrentIndex(0);
}

// "Layer => RGB" on a 5 × 3 colour image showing its green plane: three fresh planes equal to
// the layer, colour mode, and a FITS file that astropy reads as (3, 3, 5).
TEST_F(ColourEffects, LayerToRgbMakesThreeEqualPlanes)
{
    // An arbitrary pattern, masked to 16 bits, so a wrong plane cannot match by chance.
    const auto pattern = [](int x, int y) { return std::uint16_t((x * 7919 + y * 104729 + 12345) & 0xFFFF); };
    loadColourImage(5, 3, [](int, int) { return std::uint16_t(1); }, pattern, [](int, int) { return std::uint16_t(3); });
    // Showing green makes LayerPlane share its storage with GreenPlane.
    Form11->Green1Click();
    ASSERT_TRUE(Form11->LayerPlane.sharesWith(Form11->GreenPlane));
    Form11->LayerRGB2Click();
    EXPECT_EQ(Form11->ActiveChannel, "rgb");
    EXPECT_EQ(Form11->ColorSpace, "RGB");
    EXPECT_TRUE(Form11->CompositeView);
    EXPECT_FALSE(Form11->GrayscaleView);
    EXPECT_TRUE(Form11->RedLoaded && Form11->GreenLoaded && Form11->BlueLoaded);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(Form11->ChannelSize[i], (TPlaneSize{5, 3}));
    // After the command the layer owns separate storage.
    EXPECT_FALSE(Form11->LayerPlane.sharesWith(Form11->GreenPlane));
    // The 5 × 3 planes have 6 columns and 4 rows, because index 0 goes unused.
    EXPECT_EQ(Form11->RedPlane.columns(), 6);
    EXPECT_EQ(Form11->RedPlane.rows(), 4);
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    const QString file = test::referenceWorkFolder(QStringLiteral("layer_rgb")) + QStringLiteral("/layer.fits");
    ASSERT_TRUE(Form11->saveFITS48bit(file));
    const auto r = test::runReferenceCheck(QStringLiteral("colour_effects_check.py"), {QStringLiteral("layer"), file});
    // The script's output is printed only when its exit code is not 0.
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

TEST_F(ColourEffects, WeightCentresMarkEachBlock)
{
    // 10 × 10: round(10 / 20) = 0 blocks in either direction, nothing is marked.
    ImagePlane small = makePlane(10, 10, [](int x, int y) { return std::uint16_t(x * y); });
    const ImagePlane smallBefore = small.clone();
    // The call still reports success even when it marks nothing.
    ASSERT_TRUE(markWeightCentres(small, 10, 10));
    EXPECT_TRUE(test::samePlane(small, smallBefore));

    // 35 × 10, black: round(35 / 20) = 2 blocks of 17 columns (not 35 / 20 = 1 block), each marked
    // at its first column; round(10 / 20) = 0 blocks along the columns.
    ImagePlane wide = makePlane(35, 10, [](int, int) { return std::uint16_t(0); });
    ASSERT_TRUE(markWeightCentres(wide, 35, 10));
    // Row 4 of the 35 × 10 plane is checked. Only columns 1 and 18 carry the mark.
    for (int x = 1; x <= 35; ++x) EXPECT_EQ(wide[x][4], x == 1 || x == 18 ? 65535 : 0) << x;

    // 40 × 40 with one bright column at x = 7: along rows, blocks of 20 columns put the dot at
    // x = 7 (first block) and x = 21 (a black block counts its first sample); along columns the
    // bright column's centre is 10.5, rounded to 10, and 30, the black columns' 1 and 21.
    const int n = 40;
    Form11->ImageWidth = Form11->ImageHeight = n;
    // This sizes the layer for the n × n image before column 7 is lit.
    Form11->SetArraySize(n, n);
    for (int y = 1; y <= n; ++y) Form11->LayerPlane[7][y] = 1000;
    Form11->ActiveChannel = "red";
    // Runs the marking on the layer through the editor's handler, with the red channel active.
    Form11->Mean1Click();
    for (int x = 1; x <= n; ++x)
        for (int y = 1; y <= n; ++y) {
            const bool dot = x == 7 || x == 21 || y == 1 || y == 21;
            const std::uint16_t want = dot ? 65535 : 0;
            ASSERT_EQ(Form11->LayerPlane[x][y], want) << x << ',' << y;
        }
}

// Every correction on a random image with weights 0, 128 and 255, checked by the numpy model.
TEST_F(ColourEffects, AgreesWithNumpyLongDoubleModel)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("colour_effects"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    // A fixed seed keeps the image, mask and palette identical from run to run for the model.
    std::mt19937 rng(106);
    for (int i = 0; i < 256; ++i) {
        Form11->PseudoColorRed[std::size_t(i)] = std::uint8_t(rng());
        Form11->PseudoColorGreen[std::size_t(i)] = std::uint8_t(rng());
        Form11->PseudoColorBlue[std::size_t(i)] = std::uint8_t(rng());
    }
    QFile palette(folder + QStringLiteral("/palette.bin"));
    ASSERT_TRUE(palette.open(QIODevice::WriteOnly));
    for (const auto* table : {&Form11->PseudoColorRed, &Form11->PseudoColorGreen, &Form11->PseudoColorBlue})
        palette.write(reinterpret_cast<const char*>(table->data()), 256);
    palette.close();

    const int w = 64, h = 48;
    // Elements of a braced list are evaluated left to right, so the random draws fill red, then
    // green, then blue.
    const std::array<ImagePlane, 3> image = {makePlane(w, h, [&](int, int) { return std::uint16_t(rng()); }),
                                             makePlane(w, h, [&](int, int) { return std::uint16_t(rng()); }),
                                             makePlane(w, h, [&](int, int) { return std::uint16_t(rng()); })};
    MaskPlane mask = makeMask(w, h);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) mask[x][y] = std::array<std::uint8_t, 3>{0, 128, 255}[rng() % 3];

    int n = 0;
    // Every case reloads the same image and mask. n numbers the files case0, case1 and so on.
    auto run = [&](const QString& params, const std::function<void()>& command) {
        loadColourImage(w, h, [&](int x, int y) { return image[0][x][y]; }, [&](int x, int y) { return image[1][x][y]; },
                        [&](int x, int y) { return image[2][x][y]; });
        // The document gets its own clone of the mask. The original mask is the one written to the
        // file.
        Form11->SelectionMask = mask.clone();
        command();
        test::writeColourCase(folder, QStringLiteral("case%1").arg(n++), params, w, h, mask, image,
                              test::colourPlanesNow(), index);
    };
    // A shift of −45000 drives most blue samples to the floor of 0.
    run(QStringLiteral("shift 3000 0 -45000"), [] { Form67->ShiftColors(3000, 0, -45000); });
    // All ten balance items are run, from 0 up to iso-luminance at 9.
    for (int item = 0; item < 10; ++item)
        run(QStringLiteral("balance %1").arg(item), [=] { applyBalance(item); });
    QRadioButton* colours[] = {Form25->RadioButton1, Form25->RadioButton2, Form25->RadioButton3,
                               Form25->RadioButton6, Form25->RadioButton7, Form25->RadioButton8};
    for (int c = 0; c < 6; ++c)
        for (int single = 0; single < 2; ++single)
            run(QStringLiteral("decolorize %1 %2 %3").arg(c).arg(single).arg(c * 4000 + 3000), [&, c, single] {
                colours[c]->setChecked(true);
                (single ? Form25->RadioButton5 : Form25->RadioButton4)->setChecked(true);
                Form25->SpinEdit1->setValue(c * 4000 + 3000);
                Form25->Button1Click();
            });
    // The pairs include both track-bar extremes, 10 and 0.
    for (const auto& [y, c] : {std::pair{5, 3}, {10, 0}, {0, 10}, {7, 1}})
        run(QStringLiteral("oldphoto %1 %2").arg(y).arg(c), [y = y, c = c] {
            Form86->TrackBar1->setValue(y);
            Form86->TrackBar2->setValue(c);
            Form86->Button1Click();
        });
    QRadioButton* methods[] = {Form99->RadioButton1, Form99->RadioButton2, Form99->RadioButton3,
                               Form99->RadioButton4, Form99->RadioButton5};
    for (int m = 0; m < 5; ++m)
        run(QStringLiteral("gray %1").arg(m), [&, m] {
            methods[m]->setChecked(true);
            Form99->Button1Click();
        });
    // The hidden menu item is recorded as method 0, because it runs the luminance conversion.
    run(QStringLiteral("gray 0"), [] { Form11->Grayscale2Click(); });
    // The index is closed so that the script reads every line.
    indexFile.close();
    // The shared windows get back the defaults that other tests expect.
    Form25->RadioButton1->setChecked(true);
    Form25->RadioButton4->setChecked(true);
    Form25->SpinEdit1->setValue(32767);
    Form86->TrackBar1->setValue(5);
    Form86->TrackBar2->setValue(3);
    Form99->RadioButton1->setChecked(true);

    // The script receives the folder holding cases.txt, palette.bin and the case files.
    const auto r = test::runReferenceCheck(QStringLiteral("colour_effects_check.py"), {QStringLiteral("cases"), folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
