// The "Smoothing", "Motion blur", "Savitzky-Golay filters", "Sharpening", "Unsharp mask" and
// "Artistic blur (glow)" windows driven through their controls and handlers.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/progress.h"
#include "document/undo_history.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filters/convolution.h"
#include "filters/filter_fixtures.h"
#include "filters/glow.h"
#include "filters/neighbourhood_filters.h"
#include "filters/unsharp.h"
#include "filters/windows/artistic_blur_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "filters/windows/motion_blur_window.h"
#include "filters/windows/savitzky_golay_window.h"
#include "filters/windows/sharpening_window.h"
#include "filters/windows/smoothing_window.h"
#include "filters/windows/unsharp_mask_window.h"
#include "support/editor_test.h"
#include "support/test_files.h"

using orv::ImagePlane;
using orv::test::makeMask;
using orv::test::makePlane;

namespace {

// Every test drives the application's global windows (Form95, Form93, Form96, Form73, Form94,
// Form71) and the editor Form11. Tests that change a window's controls set them back at the end,
// to the values the opening checks expect, because the next test reads the same window objects.
class FilterToolWindows : public orv::test::EditorTest {
protected:
    // A w × h image: LayerPlane shows the red plane; the three colour planes hold f, 2f, 3f
    // (clamped); fully selected; the undo history empty, the next redraw committing.
    void load(int w, int h, const std::function<std::uint16_t(int, int)>& f, bool colourMode)
    {
        // Only the image size is set here; the plane storage is replaced wholesale by makePlane
        // below rather than resized through SetArraySize.
        TForm11& doc = *Form11;
        doc.ImageWidth = w;
        doc.ImageHeight = h;
        ImagePlane* planes[] = {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
        for (int c = 0; c < 3; ++c) {
            *planes[c] = makePlane(w, h, [&](int x, int y) { return static_cast<std::uint16_t>(std::min(65535, (c + 1) * f(x, y))); });
            // ChannelSize is indexed from 1, so red, green and blue go to entries 1, 2 and 3.
            doc.ChannelSize[c + 1] = {w, h};
        }
        doc.RedLoaded = doc.GreenLoaded = doc.BlueLoaded = true;
        // clone gives LayerPlane its own copy of the red samples, unlike the shareFrom used by the
        // fixture helpers. Single-channel results are therefore read from LayerPlane and colour
        // results from the three colour planes.
        doc.LayerPlane = doc.RedPlane.clone();
        doc.SelectionMask = makeMask(w, h);
        // "rgb" puts the windows in colour mode, where they act on the three colour planes; "red"
        // makes them act on LayerPlane alone.
        doc.ActiveChannel = colourMode ? "rgb" : "red";
        // Emptying and recreating the history folder on every load means that undoSlot(0) is true
        // only if a snapshot was taken during the current run.
        QDir(TForm20::historyFolder()).removeRecursively();
        QDir().mkpath(TForm20::historyFolder());
        doc.CheckBox2->setChecked(true);
        doc.CommitOnDraw = true;
    }
    // A check that slot 0 exists while slot 1 does not proves exactly one snapshot was taken,
    // however many planes or iterations the filter processed.
    static bool undoSlot(int k) { return orv::undoSlotExists(TForm20::historyFolder(), k); }
};

} // namespace

// ---- Smoothing -----------------------------------------------------------------------------------

TEST_F(FilterToolWindows, SmoothingControls)
{
    // These are the defaults that the other smoothing tests restore before they finish.
    EXPECT_EQ(Form95->windowTitle(), QStringLiteral("Smoothing"));
    EXPECT_EQ(Form95->TrackBar1->value(), 7);
    EXPECT_EQ(Form95->Label1->text(), QStringLiteral("7"));
    EXPECT_EQ(Form95->SpinEdit1->value(), 1);
    EXPECT_EQ(Form95->SpinEdit1->maximum(), 1000);
    EXPECT_EQ(Form95->SpinEdit2->value(), 5);
    EXPECT_EQ(Form95->SpinEdit2->maximum(), 20);
    Form95->TrackBar1->setValue(3);
    EXPECT_EQ(Form95->Label1->text(), QStringLiteral("3"));
    // Smoothness maps to the range decay: 1 gives 1800 and 10 gives 0, the strongest and weakest
    // range weighting.
    EXPECT_EQ(orv::bilateralDecayForSmoothness(1), 1800);
    EXPECT_EQ(orv::bilateralDecayForSmoothness(10), 0);
    // This puts back the default of 7 after the label check.
    Form95->TrackBar1->setValue(7);
}

// Smoothness 10 with radius 1 is the 3 × 3 mean; three iterations take one undo snapshot.
TEST_F(FilterToolWindows, SmoothingRunsTheBilateralFilter)
{
    // The samples vary with x and y and stay in 0..19999. For example, f(1, 1) = 112648 mod 20000
    // = 12648.
    auto f = [](int x, int y) { return static_cast<std::uint16_t>((x * 7919 + y * 104729) % 20000); };
    load(11, 8, f, false);
    ImagePlane mean = Form11->LayerPlane.clone();
    ImagePlane* planes[] = {&mean};
    orv::NullProgress progress;
    // The reference is built independently, by convolving a clone with nine equal weights under a
    // full selection.
    ASSERT_TRUE(orv::convolveImage(planes, makeMask(11, 8), 11, 8, std::vector<double>(9, 1.0), 0, 1,
                                   orv::ConvolutionProgress::Columns, progress));

    Form95->TrackBar1->setValue(10);
    Form95->SpinEdit1->setValue(1);
    // The heading's three-iteration case later sets SpinEdit1 to 3, so SpinEdit1 counts iterations
    // and SpinEdit2 gives the radius, here 1.
    Form95->SpinEdit2->setValue(1);
    Form95->Show();
    // Apply hides the window and stores the decay derived from the slider in the global
    // BilateralRangeDecay.
    Form95->Button1Click();
    EXPECT_FALSE(Form95->Visible());
    EXPECT_EQ(BilateralRangeDecay, 0);
    for (int x = 1; x <= 11; ++x)
        for (int y = 1; y <= 8; ++y) ASSERT_EQ(Form11->LayerPlane[x][y], mean[x][y]) << x << ", " << y;
    EXPECT_TRUE(undoSlot(0));

    // load leaves the window's controls alone, so the radius stays at 1 for the colour-mode run.
    load(11, 8, f, true);
    Form95->TrackBar1->setValue(1);
    Form95->SpinEdit1->setValue(3);
    Form95->Button1Click();
    EXPECT_EQ(BilateralRangeDecay, 1800);
    EXPECT_TRUE(undoSlot(0));
    // Three iterations over three colour planes still take a single snapshot.
    EXPECT_FALSE(undoSlot(1));
    // The gauge is returned to 0 once the filter finishes.
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // These restore the smoothing defaults checked at the start of SmoothingControls.
    Form95->TrackBar1->setValue(7);
    Form95->SpinEdit2->setValue(5);
    Form95->SpinEdit1->setValue(1);
}

TEST_F(FilterToolWindows, SmoothingPin)
{
    // This writes the picture files that the pin image loads.
    orv::test::writePinPictures();
    load(4, 4, [](int, int) { return std::uint16_t{100}; }, false);
    Form95->Show();
    // The unpinned picture is 16 pixels wide; the pinned one, checked below, is 24.
    EXPECT_EQ(Form95->Image1->pixmap().width(), 16);
    // Clicking the image toggles Pinned, and a pinned window stays open after Apply.
    Form95->Image1Click();
    EXPECT_TRUE(Form95->Pinned);
    Form95->Button1Click();
    EXPECT_TRUE(Form95->Visible());
    EXPECT_EQ(Form95->Image1->pixmap().width(), 24);
    // A second click unpins, so Apply hides the window again.
    Form95->Image1Click();
    Form95->Button1Click();
    EXPECT_FALSE(Form95->Visible());
}

// ---- Motion blur ---------------------------------------------------------------------------------

// Each direction button turns a bright pixel of each colour plane into a 21-pixel streak along
// the row, the column, or a diagonal as displayed (y counts upwards); the gauge runs through
// three thirds (each plane's rows fill one) and returns to 0.
TEST_F(FilterToolWindows, MotionBlurStreaksEveryColourPlane)
{
    EXPECT_EQ(Form93->TrackBar1->value(), 10);
    EXPECT_EQ(Form93->Label1->text(), QStringLiteral("10"));
    EXPECT_TRUE(Form93->RadioButton1->isChecked());
    EXPECT_EQ(Form93->RadioButton3->text(), QStringLiteral("Diagonal (-45 deg.) \\"));
    EXPECT_EQ(Form93->RadioButton4->text(), QStringLiteral("Diagonal (45 deg.)  /"));

    const struct {
        QRadioButton* button;
        // This is the offset from one streak pixel to the next, in the plane's own x, y
        // coordinates.
        int dx, dy;  // the streak's step
    } cases[] = {
        {Form93->RadioButton1, 1, 0},
        {Form93->RadioButton2, 0, 1},
        {Form93->RadioButton3, -1, 1},  // falling to the right
        {Form93->RadioButton4, 1, 1},   // rising to the right
    };
    for (const auto& c : cases) {
        // A single 21000 at the centre of a 41 × 41 image becomes 21000, 42000 and 63000 in the
        // three planes, with no clamping. Spread over 21 pixels, these give 1000, 2000 and 3000.
        load(41, 41, [](int x, int y) { return static_cast<std::uint16_t>(x == 21 && y == 21 ? 21000 : 0); }, true);
        c.button->setChecked(true);
        std::vector<int> gauge;
        // The connection records every gauge value during Apply. It is disconnected afterwards so
        // that later loads and runs do not add values.
        auto watch = QObject::connect(Form11->Gauge1, &QProgressBar::valueChanged, [&](int v) { gauge.push_back(v); });
        Form93->Show();
        Form93->Button1Click();
        QObject::disconnect(watch);
        EXPECT_FALSE(Form93->Visible());
        const ImagePlane* planes[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        for (int p = 0; p < 3; ++p)
            for (int x = 1; x <= 41; ++x)
                for (int y = 1; y <= 41; ++y) {
                    bool onStreak = false;
                    // A pixel is on the streak if it equals the centre plus t steps for some t in
                    // −10..10: 21 positions, all within 11..31, so none reaches the border.
                    for (int t = -10; t <= 10; ++t) onStreak |= x == 21 + t * c.dx && y == 21 + t * c.dy;
                    ASSERT_EQ((*planes[p])[x][y], onStreak ? 1000 * (p + 1) : 0)
                        << c.button->text().toStdString() << " plane " << p << " at " << x << ", " << y;
                }
        ASSERT_FALSE(gauge.empty());
        EXPECT_EQ(gauge.back(), 0);
        // The first value of 100 marks the end of the run; the thirds must appear before it.
        const auto top = std::find(gauge.begin(), gauge.end(), 100);
        ASSERT_NE(top, gauge.end());
        // 33 and 66 are accepted within 10 either way, since the values come from per-row updates.
        for (int third : {33, 66}) EXPECT_TRUE(std::any_of(gauge.begin(), top, [&](int v) { return std::abs(v - third) <= 10; }));
        EXPECT_TRUE(undoSlot(0));
        EXPECT_FALSE(undoSlot(1));
    }
    // Every case leaves its own button checked, so the default horizontal button is checked again.
    Form93->RadioButton1->setChecked(true);
}

// ---- Savitzky-Golay ------------------------------------------------------------------------------

TEST_F(FilterToolWindows, SavitzkyGolayWindow)
{
    EXPECT_EQ(Form96->ComboBox1->placeholderText(), QStringLiteral("Select filter"));
    // The three entries are the filter choices; entry 2 uses 17 coefficients per line, as the next
    // check confirms.
    ASSERT_EQ(Form96->ComboBox1->count(), 3);
    EXPECT_EQ(Form96->ComboBox1->itemText(2), QStringLiteral("Smoothing [17x17]"));
    EXPECT_EQ(orv::savitzkyGolayCoefficients(2).size(), 17u);

    // Nothing chosen: nothing happens, the window stays open.
    load(9, 9, [](int x, int y) { return static_cast<std::uint16_t>(x == 5 && y == 5 ? 8900 : 0); }, false);
    Form96->Show();
    // With index −1 nothing is chosen. Apply must then return without filtering, without taking a
    // snapshot, and without closing the window.
    Form96->ComboBox1->setCurrentIndex(-1);
    Form96->Button1Click();
    EXPECT_TRUE(Form96->Visible());
    EXPECT_FALSE(undoSlot(0));
    EXPECT_EQ(Form11->LayerPlane[5][5], 8900);

    // A bright pixel spreads along four lines with 17, 12 and −3 over 89; the negative ring is
    // clamped to 0 on the dark background.
    Form96->ComboBox1->setCurrentIndex(0);
    Form96->Button1Click();
    // Unlike the other windows, this one stays open after a successful Apply.
    EXPECT_TRUE(Form96->Visible());
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 9; ++y) {
            const int dx = x - 5, dy = y - 5;
            const bool onLine = dx == 0 || dy == 0 || dx == dy || dx == -dy;
            const int ring = std::max(std::abs(dx), std::abs(dy));
            // With 8900 at the centre: 8900 · 17 / 89 = 1700 at the centre, 8900 · 12 / 89 = 1200
            // one step along a line, and 8900 · (−3) / 89 = −300 two steps out, clamped to 0.
            const int expected = !onLine || ring > 1 ? 0 : (ring == 0 ? 1700 : 1200);
            EXPECT_EQ(Form11->LayerPlane[x][y], expected) << x << ", " << y;
        }

    // A constant plane stays.
    for (int item = 0; item < 3; ++item) {
        // A constant plane must come out unchanged for every item, so each item's weights leave a
        // flat area at its own value.
        load(20, 20, [](int, int) { return std::uint16_t{4321}; }, false);
        Form96->ComboBox1->setCurrentIndex(item);
        Form96->Button1Click();
        for (int x = 1; x <= 20; ++x)
            for (int y = 1; y <= 20; ++y) ASSERT_EQ(Form11->LayerPlane[x][y], 4321) << item;
    }
    // Apply left the window open, so it is hidden here for the tests that follow.
    Form96->Hide();
}

// ---- Sharpening ----------------------------------------------------------------------------------

// The strength reads position / 10 with two decimals; Apply hides the window and filters the
// interior of LayerPlane with the chosen method's mask, weighted by the selection, and takes one
// undo snapshot; the pin keeps the window open; colour mode disables Apply.
TEST_F(FilterToolWindows, SharpeningFiltersTheInterior)
{
    EXPECT_EQ(Form73->windowTitle(), QStringLiteral("Sharpening"));
    EXPECT_EQ(Form73->RadioButton1->text(), QStringLiteral("Laplace of Gaussian (LoG)"));
    EXPECT_EQ(Form73->RadioButton2->text(), QStringLiteral("Bartlette"));
    EXPECT_TRUE(Form73->RadioButton1->isChecked());
    EXPECT_EQ(Form73->TrackBar1->minimum(), 1);
    EXPECT_EQ(Form73->TrackBar1->maximum(), 100);
    // The initial text "0.1" is not in the two-decimal form that the slider handler writes after
    // any change.
    EXPECT_EQ(Form73->Label1->text(), QStringLiteral("0.1"));
    for (const auto& [position, text] : {std::pair{100, "10.00"}, std::pair{37, "3.70"}, std::pair{1, "0.10"}}) {
        Form73->TrackBar1->setValue(position);
        EXPECT_EQ(Form73->Label1->text(), QString::fromLatin1(text));
    }

    const auto f = [](int x, int y) { return static_cast<std::uint16_t>((x * 7919 + y * 104729) % 30000); };
    // One case per method, each at a different strength, so a mix-up of method or strength would
    // show.
    for (const auto& [bartlett, position] : {std::pair{false, 23}, std::pair{true, 57}}) {
        load(9, 7, f, false);
        Form11->SelectionMask = orv::test::partialSelection(9, 7);
        ImagePlane expected = Form11->LayerPlane.clone();
        orv::NullProgress progress;
        const auto method = bartlett ? orv::SharpeningMethod::Bartlett : orv::SharpeningMethod::Laplacian;
        // The expected result filters a clone of LayerPlane with the same mask and selection
        // weights that the window should use.
        ASSERT_TRUE(orv::convolveInterior(expected, Form11->SelectionMask, 9, 7, orv::sharpeningMask(method, position), 0, 1,
                                          progress));
        (bartlett ? Form73->RadioButton2 : Form73->RadioButton1)->setChecked(true);
        Form73->TrackBar1->setValue(position);
        Form73->Show();
        Form73->Button1Click();
        EXPECT_FALSE(Form73->Visible());
        // samePixels compares the w × h samples of the two planes.
        EXPECT_TRUE(orv::test::samePixels(Form11->LayerPlane, expected, 9, 7)) << position;
        EXPECT_TRUE(undoSlot(0));
        EXPECT_EQ(Form11->Gauge1->value(), 0);
    }

    orv::test::writePinPictures();
    Form73->Show();
    // While the window is pinned, Apply must leave it open; the second click unpins it before
    // hiding.
    Form73->Image1Click();
    Form73->Button1Click();
    EXPECT_TRUE(Form73->Visible());
    Form73->Image1Click();
    Form73->Hide();

    // Lock1 disables Apply in Form73 and enables it in Form71; UnLock1 reverses both.
    Form11->Lock1();
    EXPECT_FALSE(Form73->Button1->isEnabled());
    EXPECT_TRUE(Form71->Button1->isEnabled());
    Form11->UnLock1();
    EXPECT_TRUE(Form73->Button1->isEnabled());
    EXPECT_FALSE(Form71->Button1->isEnabled());
    // This restores the defaults checked at the start of the test.
    Form73->RadioButton1->setChecked(true);
    Form73->TrackBar1->setValue(1);
}

// ---- Unsharp mask --------------------------------------------------------------------------------

TEST_F(FilterToolWindows, UnsharpMaskLabels)
{
    EXPECT_EQ(Form94->windowTitle(), QStringLiteral("Unsharp mask"));
    EXPECT_EQ(Form94->Label2->text(), QStringLiteral("20 %"));
    // A radius of 5 is shown with its kernel size 2 · 5 + 1 = 11; at 7 it is 15, and the spacing
    // of the text differs.
    EXPECT_EQ(Form94->Label1->text(), QStringLiteral("5   [11 x 11]"));
    EXPECT_EQ(Form94->TrackBar1->maximum(), 20);
    EXPECT_EQ(Form94->TrackBar2->maximum(), 100);
    EXPECT_TRUE(Form94->RadioButton1->isChecked());
    EXPECT_EQ(Form94->RadioButton2->text(), QStringLiteral("Airy disk"));
    Form94->TrackBar1->setValue(7);
    EXPECT_EQ(Form94->Label1->text(), QStringLiteral("7    [ 15 x 15 ]"));
    Form94->TrackBar2->setValue(33);
    EXPECT_EQ(Form94->Label2->text(), QStringLiteral("33 %"));
    // These restore the defaults of 5 and 20 % for the next test.
    Form94->TrackBar1->setValue(5);
    Form94->TrackBar2->setValue(20);
}

// Apply sharpens LayerPlane, or the three colour planes with one kernel, ignoring the selection,
// and takes one undo snapshot; at 50 % it says so and leaves image, history and window as they
// were; colour planes of different sizes are left alone.
TEST_F(FilterToolWindows, UnsharpMaskSharpensTheImage)
{
    // This is a gentle slope, at most 1000 + 444 + 99 = 1543, with one 9000 spike at (6, 5) for
    // the sharpening to alter.
    const auto f = [](int x, int y) { return static_cast<std::uint16_t>(x == 6 && y == 5 ? 9000 : 1000 + 37 * x + 11 * y); };
    // Each expected plane comes from unsharpMask with the kernel built for the given shape and
    // radius and the weight in percent.
    auto expectedFor = [](const ImagePlane& plane, orv::UnsharpKernel kind, int radius, int weight) {
        ImagePlane out = plane.clone();
        ImagePlane* planes[] = {&out};
        orv::NullProgress progress;
        EXPECT_TRUE(orv::unsharpMask(planes, 12, 9, orv::unsharpKernel(kind, radius), weight, progress));
        return out;
    };

    load(12, 9, f, false);
    // The selection is cleared to 0, yet the image still changes, which shows that the window
    // ignores the selection.
    Form11->SelectionMask = makeMask(12, 9, 0);
    const ImagePlane single = expectedFor(Form11->LayerPlane, orv::UnsharpKernel::Gaussian, 2, 30);
    Form94->TrackBar1->setValue(2);
    Form94->TrackBar2->setValue(30);
    Form94->Show();
    Form94->Button1Click();
    EXPECT_FALSE(Form94->Visible());
    EXPECT_TRUE(orv::test::samePixels(Form11->LayerPlane, single, 12, 9));
    // This guards against a pass where both the result and the expected plane leave the spike
    // untouched.
    EXPECT_NE(Form11->LayerPlane[6][5], 9000);
    EXPECT_TRUE(undoSlot(0));
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    load(12, 9, f, true);
    const ImagePlane* colour[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
    std::vector<ImagePlane> expected;
    // The sliders still read radius 2 and weight 30 from the single-plane run; only the kernel
    // shape changes to the Airy disk.
    for (const ImagePlane* p : colour) expected.push_back(expectedFor(*p, orv::UnsharpKernel::AiryDisk, 2, 30));
    Form94->RadioButton2->setChecked(true);
    Form94->Button1Click();
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(orv::test::samePixels(*colour[c], expected[c], 12, 9)) << c;
    EXPECT_TRUE(undoSlot(0));
    EXPECT_FALSE(undoSlot(1));

    // 50 %: the message, nothing else.
    for (bool colourMode : {false, true}) {
        load(12, 9, f, colourMode);
        const ImagePlane before = Form11->LayerPlane.clone(), red = Form11->RedPlane.clone();
        // The scripted UI log is cleared so that the only recorded text is the refusal message.
        orv::test::scriptedUi().clear();
        Form94->TrackBar2->setValue(50);
        Form94->Show();
        Form94->Button1Click();
        EXPECT_EQ(orv::test::scriptedUi().texts(), QStringList{QStringLiteral("Weighting value 50 % cannot be applied.")});
        // At 50 % the window stays open, and the plane checks below confirm that no samples were
        // touched.
        EXPECT_TRUE(Form94->Visible());
        EXPECT_TRUE(orv::test::samePixels(Form11->LayerPlane, before, 12, 9));
        EXPECT_TRUE(orv::test::samePixels(Form11->RedPlane, red, 12, 9));
        EXPECT_FALSE(undoSlot(0));
    }

    // Colour planes of different sizes: nothing changes.
    load(12, 9, f, true);
    // The blue plane is declared 11 × 9 while the others are 12 × 9.
    Form11->ChannelSize[3] = {11, 9};
    const ImagePlane red = Form11->RedPlane.clone();
    // The weight goes back to 20 %, so it is the size mismatch, not the 50 % refusal, that stops
    // the filter.
    Form94->TrackBar2->setValue(20);
    Form94->Button1Click();
    EXPECT_TRUE(orv::test::samePixels(Form11->RedPlane, red, 12, 9));
    EXPECT_FALSE(undoSlot(0));

    // This restores the Gaussian shape and radius 5 defaults.
    Form94->RadioButton1->setChecked(true);
    Form94->TrackBar1->setValue(5);
}

// ---- Artistic blur (glow) ------------------------------------------------------------------------

// Apply hides the window and glows each colour plane at its own size with the chosen options,
// weighted by the selection; the gauge passes through its thirds back to 0; one undo snapshot.
TEST_F(FilterToolWindows, GlowWindowGlowsTheColourPlanes)
{
    EXPECT_EQ(Form71->windowTitle(), QStringLiteral("Artistic blur (glow)"));
    EXPECT_TRUE(Form71->RadioButton3->isChecked());
    EXPECT_TRUE(Form71->RadioButton2->isChecked());
    EXPECT_EQ(Form71->RadioButton5->text(), QStringLiteral("21 x 21"));
    EXPECT_EQ(Form71->RadioButton1->text(), QStringLiteral("Hyperbolic"));

    const struct {
        QRadioButton* size;
        QRadioButton* fade;
        // This is half the kernel width; 10 gives the 21 × 21 option of RadioButton5.
        int half;
        orv::GlowFade kind;
    } cases[] = {
        {Form71->RadioButton3, Form71->RadioButton2, 3, orv::GlowFade::Logarithmic},
        {Form71->RadioButton5, Form71->RadioButton1, 10, orv::GlowFade::Hyperbolic},
    };
    for (const auto& c : cases) {
        load(24, 18, [](int x, int y) { return static_cast<std::uint16_t>((x * 7919 + y * 104729) % 20000); }, true);
        Form11->SelectionMask = orv::test::partialSelection(24, 18);
        // Green is declared 20 × 18 inside a 24 × 18 plane. The expected glow uses each plane's
        // own ChannelSize, so green is filtered over 20 columns only.
        Form11->ChannelSize[2] = {20, 18};
        ImagePlane* planes[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        std::vector<ImagePlane> expected;
        for (int p = 0; p < 3; ++p) {
            expected.push_back(planes[p]->clone());
            const TPlaneSize size = Form11->ChannelSize[p + 1];
            const orv::GlowPlane one[] = {{&expected.back(), size.width, size.height}};
            orv::NullProgress progress;
            // Each reference plane is glowed on its own, with the shared selection and the kernel
            // for this case.
            ASSERT_TRUE(orv::glow(one, Form11->SelectionMask, orv::glowKernel(c.half, c.kind), progress));
        }
        c.size->setChecked(true);
        c.fade->setChecked(true);
        std::vector<int> gauge;
        auto watch = QObject::connect(Form11->Gauge1, &QProgressBar::valueChanged, [&](int v) { gauge.push_back(v); });
        Form71->Show();
        Form71->Button1Click();
        QObject::disconnect(watch);
        EXPECT_FALSE(Form71->Visible());
        // The full 24 × 18 area is compared, so green's columns 21..24 must also match the
        // untouched reference.
        for (int p = 0; p < 3; ++p) EXPECT_TRUE(orv::test::samePixels(*planes[p], expected[p], 24, 18)) << c.half << " plane " << p;
        ASSERT_FALSE(gauge.empty());
        EXPECT_EQ(gauge.back(), 0);
        // The run must pass through 100 before the final reset to 0.
        EXPECT_NE(std::find(gauge.begin(), gauge.end(), 100), gauge.end());
        EXPECT_TRUE(undoSlot(0));
        EXPECT_FALSE(undoSlot(1));
    }
    // Both cases leave their own buttons checked, so the size and fade defaults are checked again.
    Form71->RadioButton3->setChecked(true);
    Form71->RadioButton2->setChecked(true);
}

// The editor's menu items show the three windows.
TEST_F(FilterToolWindows, MenuItemsShowTheSharpeningWindows)
{
    for (const auto& [item, form] : {std::pair{"Sharpening1", static_cast<Form*>(Form73)},
                                     std::pair{"Unsharpmask1", static_cast<Form*>(Form94)},
                                     std::pair{"Blurglow1", static_cast<Form*>(Form71)}}) {
        // menuItem returns null for an unknown name; the assertion reports which name failed.
        QAction* action = Form11->menuItem(item);
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(action->isVisible()) << item;
        // Triggering the action must show the window it belongs to.
        action->trigger();
        EXPECT_TRUE(form->Visible()) << item;
        // Each window is hidden again so later tests start with it closed.
        form->Hide();
    }
}
