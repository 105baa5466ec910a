// The one-click shortcuts: the gamma step (every value and weight, and a numpy model in
// tests/reference/tone_check.py), the "Tools - shortcuts" window's buttons and the editor's
// "Shortcuts" bar against the operations they stand for, the binning method each one uses and the
// gradient ceiling beside "Remove gradient".

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "core/blend.h"
#include "document/windows/editor_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "frame/forms.h"
#include "pixelops/colour_document.h"
#include "pixelops/tone.h"
#include "pixelops/windows/binning_window.h"
#include "pixelops/windows/brightness_window.h"
#include "pixelops/windows/crop_window.h"
#include "pixelops/windows/tools_shortcuts_window.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;

// ---- The gamma step ---------------------------------------------------------------------------

// Column x holds weight x − 1 (0..255), row y sample value y − 1 (0..65535).
struct EveryValueAndWeight {
    // 65536 rows cover every 16-bit value and 256 columns cover every weight: about 16.7 million
    // samples per pass.
    static constexpr int w = 256, h = 65536;
    ImagePlane plane = makePlane(w, h, [](int, int y) { return static_cast<std::uint16_t>(y - 1); });
    MaskPlane mask = [] {
        // One larger in each direction, because masks are indexed from 1.
        MaskPlane m(w + 1, h + 1);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) m[x][y] = static_cast<std::uint8_t>(x - 1);
        return m;
    }();
};

TEST(GammaStep, EveryValueAndWeightIsTheFractionBlendOfTheRoundedPower)
{
    const EveryValueAndWeight in;
    // The two step exponents. The direction check below treats the one above 1 as the darker step.
    for (const long double g : {kGammaStepDarker, kGammaStepBrighter}) {
        ImagePlane out = in.plane.clone();
        RecordingProgress progress;
        ASSERT_TRUE(gammaStep(out, in.mask, in.w, in.h, g, progress));
        std::int64_t bad = 0;
        for (int y = 1; y <= in.h; ++y) {
            const int v = y - 1;
            // The target is the power rounded to an integer and capped at 65535, in long double.
            // blendFrac then mixes it with v by the column's weight.
            const long double a = std::min(std::nearbyint(std::pow(v / 65535.0L, g) * 65535.0L), 65535.0L);
            for (int x = 1; x <= in.w; ++x)
                bad += out[x][y] != blendFrac(static_cast<std::uint8_t>(x - 1), a, static_cast<long double>(v));
        }
        EXPECT_EQ(bad, 0) << "g = " << static_cast<double>(g);

        // Unselected samples keep their value; fully selected ones keep 0 and 65535, and move the
        // way of the step from 1 to 65529, while 65530..65534 round back to themselves.
        const bool darker = g > 1;
        for (int y = 1; y <= in.h; ++y) {
            const int v = y - 1, got = out[256][y];
            ASSERT_EQ(out[1][y], v);
            if (v == 0 || v >= 65530)
                ASSERT_EQ(got, v) << "g = " << static_cast<double>(g);
            else if (darker)
                ASSERT_LT(got, v) << "Gamma (-) at " << v;
            else
                ASSERT_GT(got, v) << "Gamma(+) at " << v;
        }
        // Progress must start at 0, end at 0, and peak at exactly 100.
        EXPECT_EQ(progress.values.front(), 0);
        EXPECT_EQ(progress.values.back(), 0);
        EXPECT_EQ(*std::max_element(progress.values.begin(), progress.values.end()), 100);
    }
}

TEST(GammaStep, RefusesPlanesOrMasksSmallerThanTheImage)
{
    const ImagePlane plane = makePlane(4, 3, [](int x, int y) { return static_cast<std::uint16_t>(x * 9000 + y); });
    RecordingProgress progress;
    // Each tuple gives the image size passed and the mask size built; the plane itself is always 4
    // × 3. A width of 5 exceeds the plane, a 3-wide or 2-high mask falls short, and a width of 0
    // is empty.
    for (const auto& [w, h, maskW, maskH] : {std::array{5, 3, 5, 3}, std::array{4, 3, 3, 3}, std::array{4, 3, 4, 2},
                                             std::array{0, 3, 4, 3}}) {
        ImagePlane p = plane.clone();
        EXPECT_FALSE(gammaStep(p, makeMask(maskW, maskH), w, h, kGammaStepDarker, progress)) << w << "x" << h;
        // samePixels over the real 4 × 3 shows that each refusal left every sample untouched.
        EXPECT_TRUE(test::samePixels(p, plane, 4, 3));
    }
    // No refusal may report progress, not even a start at 0.
    EXPECT_TRUE(progress.values.empty());
}

TEST(GammaStep, AgreesWithNumpyLongDoubleModelOfTheFractionBlend)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("gamma_step"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    // Every sample value under the weights 0, 1, 128, 254 and 255.
    const std::uint8_t weights[] = {0, 1, 128, 254, 255};
    // Five weight columns by every sample value: the same file layout as the tone cases, with the
    // index line naming gammastep.
    const int w = 5, h = 65536;
    const ImagePlane before = makePlane(w, h, [](int, int y) { return static_cast<std::uint16_t>(y - 1); });
    MaskPlane mask(w + 1, h + 1);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) mask[x][y] = weights[x - 1];
    int n = 0;
    // The exponents are text: strtold parses the same string that goes into the index, so the call
    // and the model use one value.
    for (const char* g : {"1.1", "0.909"}) {
        ImagePlane after = before.clone();
        NullProgress none;
        ASSERT_TRUE(gammaStep(after, mask, w, h, std::strtold(g, nullptr), none));
        const QString name = QStringLiteral("step%1").arg(n++);
        QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::int32_t size[2] = {w, h};
        f.write(reinterpret_cast<const char*>(size), sizeof size);
        for (int x = 1; x <= w; ++x) f.write(reinterpret_cast<const char*>(mask[x] + 1), h);
        // Before is written first, then after, each column skipping index 0.
        for (const ImagePlane* p : {&before, static_cast<const ImagePlane*>(&after)})
            for (int x = 1; x <= w; ++x) f.write(reinterpret_cast<const char*>((*p)[x] + 1), 2 * h);
        index << name << " gammastep " << g << '\n';
    }
    indexFile.close();
    const auto r = test::runReferenceCheck(QStringLiteral("tone_check.py"), {folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// ---- The buttons against the operations they stand for ---------------------------------------

// Sample (x, y) of plane p of the 7 × 5 fixture: spread over the whole range.
std::uint16_t fixtureSample(int x, int y, int p)
{
    // The modulus keeps every sample within 0..65535, and p gives each colour plane its own
    // values.
    return static_cast<std::uint16_t>((x * 9311 + y * 13007 + p * 20011 + x * y * 517) % 65536);
}

// The weight of (x, y): unselected, partial and full, with the selection's box inside the image.
std::uint8_t fixtureWeight(int x, int y)
{
    // Column 1 and row 5 are unselected everywhere.
    if (x == 1 || y == 5) return 0;
    // Full weight where x·37 + y·71 is a multiple of 3, otherwise that sum mod 256. For example,
    // (2, 1) gives 145, which is not a multiple of 3, so its weight is 145.
    return static_cast<std::uint8_t>((x * 37 + y * 71) % 3 == 0 ? 255 : (x * 37 + y * 71) % 256);
}

// What a button may change: the mode, the sizes, the colour planes, the edited plane, the mask and
// the undo snapshots taken.
struct Outcome {
    std::int32_t width = 0, height = 0;
    QString channel, space;
    // Entries 1..3 hold the three channel sizes, copied from the 1-based ChannelSize.
    std::array<TPlaneSize, 5> sizes{};
    std::array<ImagePlane, 3> planes;
    ImagePlane layer;
    MaskPlane selection;
    // How many times the undo hook was called while the action ran.
    int snapshots = 0;
};

class ToolsShortcuts : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The hook only counts calls, so a press and its direct operation can be compared by the
        // number of snapshots they take.
        Form11->undoSnapshot = [this] { ++snapshots_; };
    }
    void TearDown() override
    {
        // Puts the hook, the radio buttons, the ceiling field and the track bar back to the values
        // the next test expects, and hides the windows.
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        Form36->RadioButton4->setChecked(true);
        Form30->RadioButton1->setChecked(true);
        Form11->DsEdit1->setValue(32767);
        Form11->TrackBar1->setValue(10);
        for (Form* window : std::initializer_list<Form*>{Form36, Form30, Form61, Form84}) window->Hide();
        EditorTest::TearDown();
    }

    // The fixture in colour mode, or its red channel shown alone (LayerPlane sharing the red
    // plane, as a channel switch leaves it); the binning window on "Median".
    void loadFixture(bool colour)
    {
        test::loadColourImage(
            7, 5, [](int x, int y) { return fixtureSample(x, y, 0); }, [](int x, int y) { return fixtureSample(x, y, 1); },
            [](int x, int y) { return fixtureSample(x, y, 2); });
        TForm11& e = *Form11;
        for (int x = 1; x <= 7; ++x)
            for (int y = 1; y <= 5; ++y) e.SelectionMask[x][y] = fixtureWeight(x, y);
        e.RetouchMask = makeMask(7, 5, 0);
        e.ViewShiftX = e.ViewShiftY = 0;
        e.TrackBar1->setValue(10);
        if (colour) {
            // In colour mode LayerPlane is a new plane of its own, not shared with red.
            e.LayerPlane = TImagePlane(17, 15);
            e.CompositeView = true;
            e.Lock1();
        } else {
            // shareFrom makes LayerPlane use the red plane's samples, so an edit of the layer
            // shows in RedPlane.
            e.LayerPlane.shareFrom(e.RedPlane);
            e.ActiveChannel = "red";
            e.GrayscaleView = true;
            e.UnLock1();
        }
        e.CommitOnDraw = true;
        Form36->RadioButton9->setChecked(true);
        // Reset after loading, so only the snapshots taken by the action under test are counted.
        snapshots_ = 0;
    }

    Outcome outcome() const
    {
        const TForm11& e = *Form11;
        Outcome o;
        o.width = e.ImageWidth;
        o.height = e.ImageHeight;
        o.channel = e.ActiveChannel;
        o.space = e.ColorSpace;
        for (std::size_t i = 1; i <= 3; ++i) o.sizes[i] = e.ChannelSize[i];
        // Clones, so later edits to the editor cannot alter a captured outcome.
        o.planes = {e.RedPlane.clone(), e.GreenPlane.clone(), e.BluePlane.clone()};
        o.layer = e.LayerPlane.clone();
        o.selection = e.SelectionMask.clone();
        o.snapshots = snapshots_;
        return o;
    }

    // The same mode, sizes and samples (the snapshots aside).
    static bool samePicture(const Outcome& a, const Outcome& b)
    {
        if (a.width != b.width || a.height != b.height || a.channel != b.channel || a.space != b.space ||
            a.sizes != b.sizes)
            return false;
        // Each colour plane is compared over its own channel size.
        for (std::size_t i = 0; i < 3; ++i)
            if (!test::samePixels(a.planes[i], b.planes[i], a.sizes[i + 1].width, a.sizes[i + 1].height)) return false;
        // The layer is compared only outside "rgb" mode.
        if (a.channel != QLatin1String("rgb") && !test::samePixels(a.layer, b.layer, a.width, a.height)) return false;
        for (int x = 1; x <= a.width; ++x)
            for (int y = 1; y <= a.height; ++y)
                if (a.selection[x][y] != b.selection[x][y]) return false;
        return true;
    }
    static bool same(const Outcome& a, const Outcome& b) { return samePicture(a, b) && a.snapshots == b.snapshots; }

    // Runs `press` and `target` each on a fresh fixture in the mode and expects the same outcome;
    // with `changes`, also that the image changed.
    void expectSameAsTarget(const std::string& name, bool colour, const std::function<void()>& press,
                            const std::function<void()>& target, bool changes)
    {
        // Both runs start from a fresh fixture, so the press leaves no state for the direct call.
        loadFixture(colour);
        const Outcome start = outcome();
        press();
        const Outcome pressed = outcome();
        loadFixture(colour);
        target();
        const Outcome direct = outcome();
        const char* mode = colour ? " (colour)" : " (single plane)";
        // same() also demands equal snapshot counts, while the change check below ignores them.
        EXPECT_TRUE(same(pressed, direct)) << name << mode;
        EXPECT_EQ(!samePicture(pressed, start), changes) << name << mode;
    }

    static QToolButton* button(QObject* window, const char* name)
    {
        // Looks up the button by object name among the window's descendants. A miss is recorded
        // and nullptr is returned, so the caller must assert.
        auto* b = window->findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // A click on the button; one disabled by the mode still runs its handler, so that the mode
    // guards of the handlers are tested too (the enabled states have their own test).
    static void press(QToolButton* b)
    {
        if (b->isEnabled())
            b->click();
        else
            emit b->clicked(false);
    }

    int snapshots_ = 0;
};

void filter3(std::array<double, 9> mask) { Form42->Filter(mask, 0, 1); }

void redraw() { Form11->drawimage(); }

void binBy(int n)
{
    // The redraw follows only when binning reports a change.
    if (Form36->binning(n)) redraw();
}

void cropIn(QRadioButton* mode)
{
    // The mode is checked before Button1Click runs, and the rows pass different modes.
    mode->setChecked(true);
    Form30->Button1Click();
}

void layerGamma(long double g)
{
    TForm11& e = *Form11;
    NullProgress none;
    // The redraw follows whether or not gammaStep changed anything.
    gammaStep(e.LayerPlane, e.SelectionMask, e.ImageWidth, e.ImageHeight, g, none);
    redraw();
}

constexpr std::array<double, 9> kOnes = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::array<double, 9> kLaplace = {0, -1, 0, -1, 9, -1, 0, -1, 0};
// A 5 × 5 kernel in row order, so it goes through Filter2 instead of the 3 × 3 Filter.
constexpr std::array<double, 25> kSmart = {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1};

void smart() { Form42->Filter2(kSmart, 0, 1); }

TEST_F(ToolsShortcuts, WindowButtonsDoWhatTheirOperationsDo)
{
    const auto nothing = [] {};
    const struct {
        const char* name;
        std::function<void()> single;  // the operation in single-plane mode
        std::function<void()> colour;  // in colour mode (nothing for the steps on LayerPlane)
        // When false, the button must leave a colour image as it is and take no snapshot, matching
        // a direct run of nothing.
        bool changesColour = true;
    } rows[] = {
        {"ToolButton1", [] { Form15->Brightness(-650); redraw(); }, nothing, false},
        {"ToolButton2", [] { Form15->Brightness(650); redraw(); }, nothing, false},
        {"ToolButton3", [] { layerGamma(1.1L); }, nothing, false},
        {"ToolButton4", [] { layerGamma(0.909L); }, nothing, false},
        {"ToolButton6", [] { Form36->RadioButton4->setChecked(true); binBy(2); },
         [] { Form36->RadioButton4->setChecked(true); binBy(2); }},
        {"ToolButton8", [] { Form36->RadioButton4->setChecked(true); binBy(3); },
         [] { Form36->RadioButton4->setChecked(true); binBy(3); }},
        {"ToolButton5", [] { Form11->RemoveGradient2(2, 32767.0); }, nothing, false},
        {"ToolButton10", [] { filter3(kOnes); }, [] { filter3(kOnes); }},
        {"ToolButton11", [] { filter3(kLaplace); }, [] { filter3(kLaplace); }},
        {"ToolButton13", smart, smart},
        {"ToolButton12", [] { Form11->OptimizeContrast1Click(); }, nothing, false},
        {"ToolButton14", [] { Form11->CCW90deg1Click(); }, [] { Form11->CCW90deg1Click(); }},
        {"ToolButton16", [] { Form11->CWClockwise1Click(); }, [] { Form11->CWClockwise1Click(); }},
        {"ToolButton17", [] { Form11->Horizontal1Click(); }, [] { Form11->Horizontal1Click(); }},
        {"ToolButton18", [] { Form11->Vertical1Click(); }, [] { Form11->Vertical1Click(); }},
    };
    for (const auto& row : rows) {
        QToolButton* b = button(Form57, row.name);
        ASSERT_NE(b, nullptr);
        // Each button is tried in single-plane mode, where it must always change the image, and
        // then in colour mode.
        for (const bool colour : {false, true})
            expectSameAsTarget(row.name, colour, [b] { press(b); }, colour ? row.colour : row.single,
                               !colour || row.changesColour);
    }
}

TEST_F(ToolsShortcuts, ShortcutsBarDoesWhatItsOperationsDoInBothModes)
{
    const auto nothing = [] {};
    using Op = std::function<void()>;
    const struct {
        const char* name;
        Op single;
        // An empty std::function converts to false, so a row without a colour target reuses its
        // single-plane one.
        Op colour;  // empty: the same as in single-plane mode
        bool changesSingle = true, changesColour = true;
    } rows[] = {
        {"ToolButton19", [] { Form15->Brightness(-650); redraw(); }, [] { Form11->RGBBrightness(-650); redraw(); }},
        {"ToolButton20", [] { Form15->Brightness(650); redraw(); }, [] { Form11->RGBBrightness(650); redraw(); }},
        {"ToolButton42", [] { Form11->RGBContrast(true, 0.952); }, {}},
        {"ToolButton44", [] { Form11->RGBContrast(true, 1.05); }, {}},
        {"ToolButton21", [] { layerGamma(1.1L); }, [] { Form11->RGBGammaCorrection(1.1); }},
        {"ToolButton22", [] { layerGamma(0.909L); }, [] { Form11->RGBGammaCorrection(0.909); }},
        // The fixture leaves the binning window on "Median": the bar bins by it.
        {"ToolButton24", [] { binBy(2); }, {}},
        {"ToolButton25", [] { binBy(3); }, {}},
        {"ToolButton27", [] { Form11->RemoveGradient2(2, 32767.0); }, nothing, true, false},
        {"ToolButton29", [] { filter3(kOnes); }, {}},
        {"ToolButton45", [] { filter3({0, -1, 0, -1, 12, -1, 0, -1, 0}); }, {}},
        {"ToolButton30", [] { filter3(kLaplace); }, {}},
        {"ToolButton46", [] { filter3({0, -1, 0, -1, 7, -1, 0, -1, 0}); }, {}},
        {"ToolButton31", smart, {}},
        {"ToolButton32", [] { Form11->OptimizeContrast1Click(); }, [] { Form11->RGBOptimizeHistogram(); }},
        {"ToolButton34", [] { Form11->CCW90deg1Click(); }, {}},
        {"ToolButton35", [] { Form11->CWClockwise1Click(); }, {}},
        {"ToolButton36", [] { Form11->Horizontal1Click(); }, {}},
        {"ToolButton37", [] { Form11->Vertical1Click(); }, {}},
        {"ToolButton40", [] { cropIn(Form30->RadioButton1); }, {}},
        // The view shows the whole image: cropping to it keeps everything.
        {"ToolButton41", [] { cropIn(Form30->RadioButton2); }, {}, false, false},
        {"ToolButton7", [] { Form61->Show(); }, {}, false, false},
        {"ToolButton12", [] { Form84->Show(); }, {}, false, false},
    };
    for (const auto& row : rows) {
        QToolButton* b = button(Form11, row.name);
        ASSERT_NE(b, nullptr);
        for (const bool colour : {false, true}) {
            const Op& target = colour && row.colour ? row.colour : row.single;
            expectSameAsTarget(row.name, colour, [b] { press(b); }, target,
                               colour ? row.changesColour : row.changesSingle);
        }
    }
    EXPECT_TRUE(Form61->Visible());
    EXPECT_TRUE(Form84->Visible());
}

TEST_F(ToolsShortcuts, FiltersMenuRunsTheWindowsSharpeningButtons)
{
    for (const auto& [item, target] :
         {std::pair<const char*, std::function<void()>>{"Laplacesharpening1", [] { filter3(kLaplace); }},
          {"Smart1", smart},
          {"Optimizehistogramuniform1", [] { Form11->RGBOptimizeHistogram(); }}}) {
        QAction* a = Form11->menuItem(item);
        ASSERT_NE(a, nullptr);
        // Each menu item is triggered in colour mode and compared with its direct operation.
        expectSameAsTarget(item, true, [a] { a->trigger(); }, target, true);
    }
    QAction* uniform = Form11->menuItem("Optimizehistogramuniform1");
    // In single-plane mode the uniform histogram item must do what OptimizeContrast1Click does.
    expectSameAsTarget("Optimizehistogramuniform1", false, [uniform] { uniform->trigger(); },
                       [] { Form11->OptimizeContrast1Click(); }, true);
}

TEST_F(ToolsShortcuts, WindowBinsByTheMeanWhileTheBarBinsByTheChosenMethod)
{
    TForm11& e = *Form11;
    // 2 × 2 blocks of (1, 1, 1, 9): the mean is 3, the median 1 (the lower middle of 1, 1, 1, 9).
    auto load = [&] {
        test::loadColourImage(
            4, 2, [](int x, int y) { return static_cast<std::uint16_t>(x % 2 == 0 && y == 2 ? 9 : 1); },
            [](int, int) { return std::uint16_t{5}; }, [](int, int) { return std::uint16_t{5}; });
        e.LayerPlane.shareFrom(e.RedPlane);
        e.ActiveChannel = "red";
        e.UnLock1();
    };
    load();
    Form36->RadioButton9->setChecked(true);  // "Median"
    // Checking RadioButton9 in the window moves the bar's list to index 5.
    EXPECT_EQ(e.ComboBox2->currentIndex(), 5);
    Form57->ToolButton6->click();
    EXPECT_EQ(e.ImageWidth, 2);
    // The window's button bins by the mean (3), not the median. Afterwards both the window and the
    // bar's list read "Mean".
    EXPECT_EQ(e.LayerPlane[1][1], 3);
    EXPECT_TRUE(Form36->RadioButton4->isChecked());
    EXPECT_EQ(e.ComboBox2->currentText(), QStringLiteral("Mean"));

    // "Median" chosen in the bar's list: the bar's own button bins by it.
    load();
    e.ComboBox2->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice. Emitting it
    // runs the handler that checks RadioButton9 in the window.
    emit e.ComboBox2->activated(5);
    EXPECT_TRUE(Form36->RadioButton9->isChecked());
    e.ToolButton24->click();
    EXPECT_EQ(e.ImageWidth, 2);
    // The bar's button bins by the chosen median, so the 2 × 2 block gives 1, and the choice stays
    // as it was.
    EXPECT_EQ(e.LayerPlane[1][1], 1);
    EXPECT_TRUE(Form36->RadioButton9->isChecked());
    EXPECT_EQ(e.ComboBox2->currentIndex(), 5);
}

TEST_F(ToolsShortcuts, RemoveGradientReadsTheCeilingBesideIt)
{
    TForm11& e = *Form11;
    auto gradientWith = [&](int ceiling) {
        // Each run reloads the fixture, so runs do not build on each other.
        loadFixture(false);
        e.DsEdit1->setValue(ceiling);
        e.ToolButton27->click();
        return e.LayerPlane.clone();
    };
    EXPECT_EQ(e.DsEdit1->minimum(), 0);
    EXPECT_EQ(e.DsEdit1->maximum(), 65535);
    const ImagePlane low = gradientWith(1000);
    const ImagePlane high = gradientWith(32767);
    // Different ceilings must give different results, which shows the field is read.
    EXPECT_FALSE(test::samePixels(low, high, 7, 5));
    // The window's button reads the same field.
    const ImagePlane viaBar = gradientWith(1000);
    loadFixture(false);
    e.DsEdit1->setValue(1000);
    Form57->ToolButton5->click();
    // The window's button with the same ceiling matches the bar's result, and a second run at 1000
    // matches the first.
    EXPECT_TRUE(test::samePixels(e.LayerPlane, viaBar, 7, 5));
    EXPECT_TRUE(test::samePixels(viaBar, low, 7, 5));
}

TEST_F(ToolsShortcuts, WindowLayout)
{
    EXPECT_EQ(Form57->windowTitle(), QStringLiteral("Tools - shortcuts"));
    // The buttons in their order, with their hints and icons; separators between the groups.
    const char* order[] = {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "-", "ToolButton6",
                           "ToolButton8", "-", "ToolButton5", "SpinEdit1", "-", "ToolButton10",
                           "ToolButton11", "ToolButton13", "ToolButton12", "-", "ToolButton14",
                           "ToolButton16", "ToolButton17", "ToolButton18"};
    const QList<QAction*> actions = Form57->ToolBar1->actions();
    // The count covers buttons, the spin edit and separators alike.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(order)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString want = QString::fromLatin1(order[i]);
        if (want == QLatin1String("-")) {
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
            continue;
        }
        QWidget* control = Form57->ToolBar1->widgetForAction(actions[i]);
        ASSERT_NE(control, nullptr) << i;
        EXPECT_EQ(control->objectName(), want);
        if (auto* b = qobject_cast<QToolButton*>(control)) {
            // Every tool button must be 24 pixels wide and carry an icon.
            EXPECT_EQ(b->width(), 24);
            EXPECT_FALSE(b->icon().isNull()) << order[i];
        }
    }
    EXPECT_EQ(Form57->ToolButton5->toolTip(), QStringLiteral("Remove gradient"));
    EXPECT_EQ(Form57->ToolButton4->toolTip(), QStringLiteral("Gamma(+)"));
    // The spin edit starts at 128, with a maximum of 255.
    EXPECT_EQ(Form57->SpinEdit1->value(), 128);
    EXPECT_EQ(Form57->SpinEdit1->maximum(), 255);
    ASSERT_EQ(Form57->ImageList1.size(), 16);
    // Equal cache keys tie button 1 to entry 0 of the image list and button 13 to entry 11.
    EXPECT_EQ(Form57->ImageList1[0].cacheKey(), Form57->ToolButton1->icon().cacheKey());
    EXPECT_EQ(Form57->ImageList1[11].cacheKey(), Form57->ToolButton13->icon().cacheKey());
}

TEST_F(ToolsShortcuts, ShortcutsBarLayout)
{
    // The bar on the "Shortcuts" page of the lower page control, its 25 controls in their order.
    auto* bar = Form11->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
    ASSERT_NE(bar, nullptr);
    auto* pages = Form11->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    ASSERT_NE(pages, nullptr);
    const int page = pages->indexOf(Form11->findChild<QWidget*>(QStringLiteral("TabSheet21")));
    ASSERT_GE(page, 0);
    EXPECT_EQ(pages->tabText(page), QStringLiteral("Shortcuts"));
    // The bar must sit inside the page whose tab reads "Shortcuts".
    EXPECT_TRUE(pages->widget(page)->isAncestorOf(bar));
    const char* order[] = {"ToolButton19", "ToolButton20", "ToolButton42", "ToolButton44", "ToolButton21",
                           "ToolButton22", "ToolButton24", "ToolButton25", "ComboBox2",    "ToolButton27",
                           "DsEdit1",      "ToolButton29", "ToolButton45", "ToolButton30", "ToolButton46",
                           "ToolButton31", "ToolButton32", "ToolButton34", "ToolButton35", "ToolButton36",
                           "ToolButton37", "ToolButton40", "ToolButton41", "ToolButton7",  "ToolButton12"};
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(order)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QWidget* control = bar->widgetForAction(actions[i]);
        ASSERT_NE(control, nullptr) << i;
        EXPECT_EQ(control->objectName(), QString::fromLatin1(order[i]));
    }
    // The ceiling field starts at 32767, the value TearDown also restores.
    EXPECT_EQ(Form11->DsEdit1->value(), 32767);
    // The bar's buttons carry their icons.
    EXPECT_FALSE(Form11->ToolButton21->icon().isNull());
}

} // namespace
} // namespace orv
