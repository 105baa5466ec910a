// The "Color processing" window and its operation: the hue component and the tone curve, Apply on
// the three colour planes, the live preview on the editor's view, the sliders with their labels,
// the defaults and the timer, and the ways the window is reached.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <random>

#include "acquisition/windows/camera_control_window.h"
#include "core/rounding.h"
#include "document/editor_module.h"
#include "document/preview_overlay.h"
#include "document/windows/editor_window.h"
#include "document/windows/preview_view.h"
#include "formats/fits_codec.h"
#include "frame/forms.h"
#include "frame/startup.h"
#include "pixelops/colour_processing.h"
#include "pixelops/pixelops_fixtures.h"
#include "pixelops/windows/color_processing_window.h"
#include "support/document_state.h"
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
using test::shownView;

// The exact text the incomplete-planes test expects in every error message; it is compared
// character for character, so any change to the window's wording must be made here too.
const QString kIncomplete = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");

// Binds test::ReferenceCases to the script colour_processing_check.py. Each test makes one with
// its own case name, adds named byte records with add, and ends with check().
class ReferenceCases : public test::ReferenceCases {
public:
    explicit ReferenceCases(const QString& name)
        : test::ReferenceCases(QStringLiteral("colour_processing_check.py"), name)
    {
    }
};

// Builds parameters from three per-channel brightness positions, three saturation positions, the
// gamma position e and the hue position h. For example, sliders({0, 0, 0}, {100, 100, 100}, 16, 0)
// gives the same positions as the defaults.
ColourProcessingParams sliders(std::array<int, 3> b, std::array<int, 3> s, int e, int h)
{
    ColourProcessingParams p;
    p.brightness = b;
    p.saturation = s;
    p.gamma = e;
    p.hue = h;
    return p;
}

// Writes eight int32 values in the order brightness R, G, B, saturation R, G, B, gamma, hue. This
// differs from the slider numbering in setSliders, where gamma is slider 4, so the reader of the
// record must use this order.
void putSliders(Bytes& bytes, const ColourProcessingParams& p)
{
    const std::int32_t v[] = {p.brightness[0], p.brightness[1], p.brightness[2], p.saturation[0],
                              p.saturation[1], p.saturation[2], p.gamma,         p.hue};
    bytes.put(v, 8);
}

// Pixels whose perceived brightness is a whole number n while red − n is odd (in bytes, and ×257
// in samples): at saturation 50 their red level is exactly a half.
constexpr std::array<std::array<int, 3>, 4> kHalfway{{{5, 255, 195}, {6, 16, 39}, {10, 80, 25}, {29, 9, 31}}};

// Before each test, both link boxes are off, all eight sliders are at their defaults (no handler
// runs), no preview is pending and the scripted UI log is empty. TearDown hides the window so a
// shown preview cannot carry into the next test.
class ColourProcessing : public test::PreviewWindowTest {
protected:
    void SetUp() override
    {
        PreviewWindowTest::SetUp();
        // With the link boxes unchecked, moving one slider moves only that slider, which is what
        // the positions in later tables assume.
        Form58->CheckBox1->setChecked(false);
        Form58->CheckBox2->setChecked(false);
        setSliders(ColourProcessingParams{});
        // This is cleared so that a tick in the next test cannot paint a preview requested by an
        // earlier one.
        Form58->PreviewPending = false;
        // The scripted UI records messages, modal runs and queued answers; clearing it lets each
        // test count from zero.
        test::scriptedUi().clear();
    }
    void TearDown() override
    {
        Form58->Hide();
        PreviewWindowTest::TearDown();
    }

    // Sets the sliders as the program's own code would: no handler runs.
    static void setSliders(const ColourProcessingParams& p)
    {
        // Entry 0 is a filler so that values[k] lines up with JvxSlider[k]: sliders 1–3 are
        // brightness, 4 is gamma, 5–7 are saturation and 8 is hue.
        const int values[] = {0, p.brightness[0], p.brightness[1], p.brightness[2], p.gamma,
                              p.saturation[0], p.saturation[1], p.saturation[2], p.hue};
        for (int k = 1; k <= 8; ++k) {
            // The blocker suppresses valueChanged for this one setValue, so no linked partner,
            // label, curve or preview reacts.
            const QSignalBlocker block(Form58->JvxSlider[static_cast<std::size_t>(k)]);
            Form58->JvxSlider[static_cast<std::size_t>(k)]->setValue(values[k]);
        }
    }
    static std::array<int, 8> sliderPositions()
    {
        std::array<int, 8> v{};
        // Slider k goes to v[k - 1], so the array reads brightness R, G, B, gamma, saturation R,
        // G, B, hue, the same order as Move::positions.
        for (std::size_t k = 1; k <= 8; ++k) v[k - 1] = Form58->JvxSlider[k]->value();
        return v;
    }
    static QStringList labels()
    {
        QStringList t;
        // The labels follow slider order 1..8: Label10 belongs to the gamma slider and Label9 to
        // the hue slider.
        for (QLabel* l : {Form58->Label1, Form58->Label2, Form58->Label3, Form58->Label10, Form58->Label5,
                          Form58->Label6, Form58->Label7, Form58->Label9})
            t << l->text();
        return t;
    }
    // The tone curve is the chart's first series. qobject_cast yields null if that series is not a
    // QLineSeries.
    static QLineSeries* curve() { return qobject_cast<QLineSeries*>(Form58->Chart2->chart()->series().at(0)); }
    static int messagesShown() { return static_cast<int>(test::scriptedUi().messages.size()); }
    // A one-row image of the given pixels (red, green, blue, weight), in colour mode.
    static void loadRow(const std::vector<std::array<int, 4>>& pixels)
    {
        // Planes and mask are indexed from 1, so pixel i lands in column i + 1 of row 1.
        const int w = static_cast<int>(pixels.size());
        loadColour(w, 1, 1);
        for (int x = 1; x <= w; ++x) {
            const auto& p = pixels[static_cast<std::size_t>(x - 1)];
            Form11->RedPlane[x][1] = static_cast<std::uint16_t>(p[0]);
            Form11->GreenPlane[x][1] = static_cast<std::uint16_t>(p[1]);
            Form11->BluePlane[x][1] = static_cast<std::uint16_t>(p[2]);
            // The fourth value is the selection weight: 255 takes the full change, 0 keeps the
            // pixel, and 128 takes about half (see the weight cases).
            Form11->SelectionMask[x][1] = static_cast<std::uint8_t>(p[3]);
        }
    }
    static std::array<int, 3> pixelAt(int x, int y)
    {
        return {Form11->RedPlane[x][y], Form11->GreenPlane[x][y], Form11->BluePlane[x][y]};
    }
    static void redrawView()
    {
        // Redraws the editor's view from the current planes; the preview tests then take that
        // bitmap as the unpreviewed screen.
        Form11->CommitOnDraw = false;
        Form11->drawimage();
    }
};

// ---- Hue component and tone curve --------------------------------------------------------------------

TEST_F(ColourProcessing, HueComponentAndToneCurveFollowTheModelAndColorsys)
{
    // Seventeen ranges (11 fixed, plus 6 drawn with seed 3 and ordered lo ≤ hi) × 27 angles from
    // −15 to 375 in steps of 15, including angles outside 0..360, × 3 channels gives 1377 records
    // of lo, hi, angle, channel and result.
    ReferenceCases cases(QStringLiteral("colour-hue-curve"));
    std::vector<std::array<std::int32_t, 2>> ranges{{0, 0},         {0, 255},       {0, 65535},   {10000, 60000},
                                                    {30000, 30000}, {65535, 65535}, {1, 2},       {254, 255},
                                                    {12345, 54321}, {0, 1},         {40000, 40061}};
    std::mt19937 rng(3);
    for (int i = 0; i < 6; ++i) {
        const auto a = static_cast<std::int32_t>(rng() % 65536), b = static_cast<std::int32_t>(rng() % 65536);
        ranges.push_back({std::min(a, b), std::max(a, b)});
    }
    Bytes hue;
    std::vector<std::array<std::int32_t, 5>> records;
    for (const auto& [lo, hi] : ranges)
        for (int angle = -15; angle <= 375; angle += 15)
            for (int channel = 0; channel < 3; ++channel)
                records.push_back(
                    {lo, hi, angle, channel, HueComponent(lo, hi, static_cast<std::int16_t>(angle), channel)});
    // The record count comes first as an int32, followed by five int32 values per record.
    hue.put(static_cast<std::int32_t>(records.size()));
    for (const auto& r : records) hue.put(r.data(), r.size());
    cases.add("hue", QStringLiteral("hue"), hue);

    // For gamma positions 0, 7, 16 and 32, each record holds G and the full 65536-entry table
    // toneCurveTable(G). At the three positions checked below, G falls by 500 per step: 40768 − 16
    // × 500 = 32768, and 32768 − 16 × 500 = 24768.
    for (const int e : {0, 7, 16, 32}) {
        Bytes b;
        const double G = toneCurveG(e);
        b.put(G);
        const std::vector<long double> f = toneCurveTable(G);
        ASSERT_EQ(f.size(), 65536u);
        b.put(f.data(), f.size());
        cases.add("curve", QStringLiteral("curve-e%1").arg(e), b);
    }
    EXPECT_EQ(toneCurveG(0), 40768.0);
    EXPECT_EQ(toneCurveG(16), 32768.0);
    EXPECT_EQ(toneCurveG(32), 24768.0);
    cases.check();
}

// ---- Apply -------------------------------------------------------------------------------------

TEST_F(ColourProcessing, ApplyFollowsTheExtendedModelThroughFitsFiles)
{
    // A 17 × 11 image is run against seven slider rows, once with wide lanes allowed and once
    // without, giving fourteen cases apply0..apply13. Each case writes before and after FITS files
    // and a record of the size, slider positions and mask.
    ReferenceCases cases(QStringLiteral("colour-apply"));
    const int w = 17, h = 11;
    const ColourProcessingParams rows[] = {
        sliders({0, 0, 0}, {100, 100, 100}, 16, 0),       // defaults
        sliders({1000, -1000, 333}, {0, 200, 57}, 0, 0),  // both ends of brightness and saturation
        sliders({0, 0, 0}, {50, 50, 50}, 16, 0),          // the red levels of the halfway pixels tie
        sliders({-250, 17, 0}, {50, 121, 50}, 32, 24),    // the hue step at 120 degrees
        sliders({400, 0, -60}, {150, 90, 200}, 5, 72),    // 360 degrees, the same as 0
        sliders({0, 0, 0}, {100, 100, 100}, 23, 3),       // 15 degrees
        sliders({-1000, -1000, -1000}, {10, 10, 10}, 29, 51),
    };
    int n = 0;
    for (const bool wide : {true, false}) {
        for (const ColourProcessingParams& p : rows) {
            // Both settings of allowWideLanes must produce results the reference accepts. It is
            // set back to true at the end so that later tests run with it enabled.
            colour_processing_detail::allowWideLanes(wide);
            loadColour(w, h, 40);
            for (std::size_t i = 0; i < kHalfway.size(); ++i) {
                // Halfway pixel i sits at x = 2 + 4i, y = 3 + i, that is (2,3), (6,4), (10,5),
                // (14,6), all inside 17 × 11. Their weights alternate 255, 128, 255, 128.
                const int x = 2 + 4 * static_cast<int>(i), y = 3 + static_cast<int>(i);
                // Multiplying by 257 turns byte v into the 16-bit sample v × 257, so 255 becomes
                // 65535.
                Form11->RedPlane[x][y] = static_cast<std::uint16_t>(257 * kHalfway[i][0]);
                Form11->GreenPlane[x][y] = static_cast<std::uint16_t>(257 * kHalfway[i][1]);
                Form11->BluePlane[x][y] = static_cast<std::uint16_t>(257 * kHalfway[i][2]);
                Form11->SelectionMask[x][y] = i % 2 ? 128 : 255;
            }
            const QString name = QStringLiteral("apply%1").arg(n++);
            const QString path = cases.folder() + QLatin1Char('/') + name;
            // The files are written from the document's own planes, so the before and after files
            // show what Apply changed in place.
            const ImagePlane* planes[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
            NullProgress none;
            ASSERT_TRUE(fits::writeFile(path + QStringLiteral(".before.fits"), planes, 3, w, h,
                                        fits::SampleRange::Signed, none));
            setSliders(p);
            // The window's own gauge shows round(100·x / w) after each column, then 0.
            Form58->Gauge1->setValue(99);
            std::vector<int> gauge;
            const auto watch =
                QObject::connect(Form58->Gauge1, &QProgressBar::valueChanged, [&](int v) { gauge.push_back(v); });
            Form58->Button1Click();
            QObject::disconnect(watch);
            std::vector<int> columns;
            // The expected gauge values are round(100·x/17) for x = 1..17, for example 5.88 → 6 at
            // x = 1 and 100 at x = 17, followed by the final reset to 0.
            for (int x = 1; x <= w; ++x) columns.push_back(static_cast<int>(roundHalfEven(100.0L * x / w)));
            columns.push_back(0);
            EXPECT_EQ(gauge, columns);
            // On a complete image, Apply leaves the modal result at mrCancel and shows no message.
            EXPECT_EQ(Form58->modalResult(), mrCancel);
            EXPECT_TRUE(test::scriptedUi().messages.empty());
            ASSERT_TRUE(fits::writeFile(path + QStringLiteral(".after.fits"), planes, 3, w, h,
                                        fits::SampleRange::Signed, none));
            Bytes b;
            const std::int32_t head[] = {w, h};
            b.put(head, 2);
            putSliders(b, p);
            // The mask goes into the record because each pixel's weight scales its change.
            putMask(b, Form11->SelectionMask, w, h);
            cases.add("apply", name, b);
        }
    }
    colour_processing_detail::allowWideLanes(true);
    cases.check();
}

TEST_F(ColourProcessing, TheDefiningCases)
{
    // The random row holds 64 fully selected pixels drawn with seed 8. Each case loads a one-row
    // image, sets its sliders, presses Apply, reads the row back and runs its own check on the
    // before and after values.
    std::mt19937 rng(8);
    std::vector<std::array<int, 4>> randomFull;
    for (int i = 0; i < 64; ++i)
        randomFull.push_back({static_cast<int>(rng() % 65536), static_cast<int>(rng() % 65536),
                              static_cast<int>(rng() % 65536), 255});
    using Row = std::vector<std::array<int, 4>>;
    using Check = std::function<void(const Row& before, const std::vector<std::array<int, 3>>& after)>;
    struct Case {
        const char* name;
        ColourProcessingParams params;
        Row pixels;
        Check check;
    };
    // Hue positions are 5 degrees per step (position 9 is labelled "45 deg."), so 24 means 120
    // degrees and 40 means 200. Brightness positions add 15 per step, so 1000 adds 15000.
    const Case rows[] = {
        {"defaults keep every sample within one unit", ColourProcessingParams{}, randomFull,
         [](const Row& before, const auto& after) {
             // A tolerance of one unit absorbs rounding through the default processing.
             for (std::size_t i = 0; i < before.size(); ++i)
                 for (std::size_t c = 0; c < 3; ++c) EXPECT_LE(std::abs(after[i][c] - before[i][c]), 1) << i;
         }},
        {"saturation 0 gives three equal planes", sliders({0, 0, 0}, {0, 0, 0}, 16, 0), randomFull,
         [](const Row&, const auto& after) {
             for (const auto& p : after) {
                 EXPECT_EQ(p[0], p[1]);
                 EXPECT_EQ(p[1], p[2]);
             }
         }},
        {"brightness +1000 adds 15000 before the curve, then clamps",
         sliders({1000, 1000, 1000}, {100, 100, 100}, 16, 0),
         Row{{0, 20000, 50535, 255}, {50536, 65535, 3, 255}},
         [](const Row& before, const auto& after) {
             // For example, 50535 + 15000 = 65535 stays exact, while 50536 + 15000 = 65536 clamps
             // to 65535.
             for (std::size_t i = 0; i < before.size(); ++i)
                 for (std::size_t c = 0; c < 3; ++c)
                     EXPECT_NEAR(after[i][c], std::min(before[i][c] + 15000, 65535), 1) << i << ' ' << c;
             // The second pixel's red and green both go past the top, so they must land exactly on
             // 65535, not merely within one unit of it.
             EXPECT_EQ(after[1][0], 65535);
             EXPECT_EQ(after[1][1], 65535);
         }},
        {"hue 120 degrees takes the largest value anew", sliders({0, 0, 0}, {100, 100, 100}, 16, 24),
         Row{{60000, 30000, 10000, 255}},
         [](const Row&, const auto& after) { EXPECT_EQ(after[0], (std::array<int, 3>{9999, 29999, 9999})); }},
        {"weight 128 takes about half of each change", sliders({300, -200, 0}, {150, 40, 0}, 9, 0),
         Row{{50000, 20000, 5000, 128},
             {50000, 20000, 5000, 255},
             {1000, 64000, 30000, 128},
             {1000, 64000, 30000, 255}},
         [](const Row& before, const auto& after) {
             // Beside each pixel of weight 128 the same pixel fully selected.
             for (std::size_t i = 0; i < before.size(); i += 2)
                 for (std::size_t c = 0; c < 3; ++c)
                     EXPECT_NEAR(after[i][c], before[i][c] + (after[i + 1][c] - before[i][c]) * 128 / 255.0, 1.0)
                         << i << ' ' << c;
         }},
        {"saturation 200 makes pure red purer, not paler", sliders({0, 0, 0}, {200, 200, 200}, 16, 0),
         Row{{65535, 0, 0, 255}},
         [](const Row&, const auto& after) { EXPECT_EQ(after[0], (std::array<int, 3>{65535, 0, 0})); }},
        {"weight 0 keeps the pixel, also through the hue step", sliders({500, 0, 0}, {0, 0, 0}, 3, 40),
         Row{{123, 45678, 9, 0}},
         [](const Row& before, const auto& after) {
             // Even with brightness, saturation 0, gamma 3 and a 200-degree hue, a pixel of weight
             // 0 must come back unchanged to the unit.
             EXPECT_EQ(after[0], (std::array<int, 3>{before[0][0], before[0][1], before[0][2]}));
         }},
    };
    // SCOPED_TRACE adds the case name to every failure reported inside the loop.
    for (const Case& c : rows) {
        SCOPED_TRACE(c.name);
        loadRow(c.pixels);
        setSliders(c.params);
        Form58->Button1Click();
        std::vector<std::array<int, 3>> after;
        // The row is read back from x = 1..n on row 1, in the same order as the pixels were
        // loaded.
        for (int x = 1; x <= static_cast<int>(c.pixels.size()); ++x) after.push_back(pixelAt(x, 1));
        c.check(c.pixels, after);
    }
}

TEST_F(ColourProcessing, PlanesOrMaskSmallerThanTheImageAreRefused)
{
    // Three refused calls: a 6-wide mask on 7-wide planes, a width of 8 on 7-wide planes, and a
    // height of 0. Each must return false, leave the red plane equal to its clone and report no
    // progress.
    ImagePlane r = makePlane(7, 3, [](int x, int y) { return static_cast<std::uint16_t>(x * 999 + y); });
    ImagePlane g = r.clone(), b = r.clone();
    const ImagePlane r0 = r.clone();
    RecordingProgress progress;
    const ColourProcessingParams p = sliders({100, 0, 0}, {0, 0, 0}, 3, 12);
    EXPECT_FALSE(applyColourProcessing(r, g, b, makeMask(6, 3), 7, 3, p, progress));
    EXPECT_FALSE(applyColourProcessing(r, g, b, makeMask(7, 3), 8, 3, p, progress));
    EXPECT_FALSE(applyColourProcessing(r, g, b, makeMask(7, 3), 7, 0, p, progress));
    // Only the red plane is compared against its copy.
    EXPECT_TRUE(test::samePlane(r, r0));
    EXPECT_TRUE(progress.values.empty());
}

TEST_F(ColourProcessing, IncompletePlanesShowTheMessageChangeNothingAndClose)
{
    // Four ways to make the image incomplete: green marked not loaded; blue replaced by a 6 × 5
    // plane with its recorded size changed to match; a 3-wide mask; and a 4-wide red plane whose
    // recorded size is left as it was.
    const std::function<void()> breaks[] = {
        [] { Form11->GreenLoaded = false; },
        [] {
            Form11->BluePlane = makePlane(6, 5, [](int, int) { return std::uint16_t{1000}; });
            Form11->ChannelSize[3] = TPlaneSize{6, 5};
        },
        [] { Form11->SelectionMask = makeMask(3, 5); },
        [] { Form11->RedPlane = makePlane(4, 5, [](int, int) { return std::uint16_t{7}; }); },
    };
    for (const auto& breakIt : breaks) {
        loadColour(7, 5, 9);
        redrawView();
        breakIt();
        setSliders(sliders({500, 500, 500}, {30, 30, 30}, 2, 9));
        // The snapshot is taken before the window opens; expectUnchanged at the end compares the
        // document against it.
        const test::DocumentState state = test::DocumentState::take();
        Form58->Show();
        // Clearing after Show leaves exactly two messages to count: one from the preview button,
        // which shows no preview, and one from Apply, which then closes the window.
        test::scriptedUi().clear();
        Form58->Button5Click();
        EXPECT_FALSE(previewShown(*Form11->Image1));
        Form58->Button1Click();
        ASSERT_EQ(messagesShown(), 2);
        for (const auto& m : test::scriptedUi().messages) {
            EXPECT_EQ(m.text, kIncomplete);
            EXPECT_EQ(m.icon, MsgIcon::Error);
            EXPECT_EQ(m.buttons, MsgButtons{MsgOk});
        }
        EXPECT_EQ(Form58->modalResult(), mrCancel);
        EXPECT_FALSE(Form58->Visible());
        test::expectUnchanged(state);
    }
}

// ---- Preview ----------------------------------------------------------------------------------------

TEST_F(ColourProcessing, PreviewFollowsTheModelOnTheScreenBytesAndLeavesTheDocument)
{
    // Five view, zoom and shift setups are each run with wide lanes allowed and not, giving ten
    // records named after the case plus "-wide" or "-narrow".
    ReferenceCases cases(QStringLiteral("colour-preview"));
    struct Case {
        const char* name;
        ColourProcessingParams params;
        int zoom;
        std::int32_t shiftX, shiftY;
        int viewW, viewH, imageW, imageH;
        bool halfway;  // screen bytes replaced by pixels whose red level ties at saturation 50
    };
    const Case rows[] = {
        {"defaults", ColourProcessingParams{}, 10, 0, 0, 40, 30, 25, 20, false},
        {"strong", sliders({1000, -300, 47}, {200, 0, 140}, 0, 0), 13, -4, 3, 40, 30, 25, 20, false},
        {"hue", sliders({-90, 0, 90}, {80, 100, 120}, 27, 24), 7, -3, -2, 40, 30, 25, 20, false},
        {"halfway", sliders({0, 0, 0}, {50, 50, 50}, 16, 0), 10, 0, 0, 40, 30, 25, 20, true},
        {"large", sliders({120, 120, -500}, {150, 150, 30}, 20, 66), 10, -20, 15, 300, 200, 260, 190, false},
    };
    for (const bool wide : {true, false}) {
        for (const Case& c : rows) {
            SCOPED_TRACE(c.name);
            colour_processing_detail::allowWideLanes(wide);
            // The view size is set before the image is loaded and drawn, so the screen buffers
            // match viewW × viewH.
            Form11->Image1->resize(c.viewW, c.viewH);
            Form11->LinkColors();
            loadColour(c.imageW, c.imageH, 21);
            if (c.viewW > 40)  // the upper part fully selected: whole screen rows of weight 255
                for (int x = 1; x <= c.imageW; ++x)
                    for (int y = c.imageH / 2; y <= c.imageH; ++y) Form11->SelectionMask[x][y] = 255;
            Form11->TrackBar1->setValue(c.zoom);
            Form11->ViewShiftX = c.shiftX;
            Form11->ViewShiftY = c.shiftY;
            redrawView();
            // The record stores the shifts as they stand after the redraw, not the values
            // requested in the case.
            const std::int32_t shiftX = Form11->ViewShiftX, shiftY = Form11->ViewShiftY;
            // This copy of the view bitmap is what "Original" and closing the window must restore.
            const QImage original = ViewBitmap.copy();
            const test::DocumentState state = test::DocumentState::take();
            setSliders(c.params);

            Form58->Show();  // prepares the buffers; the preview follows at the next tick
            EXPECT_TRUE(Form58->PreviewPending);
            EXPECT_FALSE(previewShown(*Form11->Image1));
            // Timer1Timer stands in for a timer tick: it runs the pending preview and clears the
            // flag.
            Form58->Timer1Timer();
            EXPECT_FALSE(Form58->PreviewPending);
            ASSERT_TRUE(previewShown(*Form11->Image1));
            // The screen byte buffers, indexed [column][row], are overwritten with the four tie
            // pixels cycled along diagonals (i + j). Pressing preview again then recomputes the
            // shown view from these bytes.
            if (c.halfway) {
                for (int i = 0; i < c.viewW; ++i)
                    for (int j = 0; j < c.viewH; ++j) {
                        const auto& p = kHalfway[static_cast<std::size_t>(i + j) % kHalfway.size()];
                        PreviewRed[i][j] = static_cast<std::uint8_t>(p[0]);
                        PreviewGreen[i][j] = static_cast<std::uint8_t>(p[1]);
                        PreviewBlue[i][j] = static_cast<std::uint8_t>(p[2]);
                    }
                Form58->Button5Click();
            }
            Bytes b;
            const std::int32_t head[] = {c.viewW, c.viewH, c.zoom, shiftX, shiftY, c.imageW, c.imageH};
            b.put(head, 7);
            putSliders(b, c.params);
            putMask(b, Form11->SelectionMask, c.imageW, c.imageH);
            // Each buffer is written row by row, viewW bytes per row, followed by the original and
            // the shown view as RGB.
            for (const TScreenBytes* t : {&PreviewRed, &PreviewGreen, &PreviewBlue})
                for (int y = 0; y < c.viewH; ++y) b.put(t->row(y), static_cast<std::size_t>(c.viewW));
            putRgb(b, PreviewOriginal);
            putRgb(b, shownView());
            const QString lanes = wide ? QStringLiteral("-wide") : QStringLiteral("-narrow");
            cases.add("preview", QString::fromLatin1(c.name) + lanes, b);
            // Showing a preview must leave the document's planes and state untouched.
            test::expectUnchanged(state);

            // "Original" shows the image again; closing without Apply leaves it shown.
            Form58->Button8Click();
            EXPECT_FALSE(previewShown(*Form11->Image1));
            EXPECT_EQ(shownView(), original);
            Form58->Button5Click();
            EXPECT_TRUE(previewShown(*Form11->Image1));
            // Hiding the window without Apply removes the preview and brings back the original
            // view.
            Form58->Hide();
            EXPECT_FALSE(previewShown(*Form11->Image1));
            EXPECT_EQ(shownView(), original);
            test::expectUnchanged(state);
        }
    }
    colour_processing_detail::allowWideLanes(true);
    EXPECT_TRUE(test::scriptedUi().messages.empty());
    cases.check();
}

// ---- Sliders, labels, defaults, timer, hue strip ----------------------------------------------------

TEST_F(ColourProcessing, SlidersMoveTheirLinkedPartnersAndLabels)
{
    // Each move sets the two link boxes, returns to the original view, moves one slider through
    // its handler, and checks all eight positions, all eight labels and that a preview was shown
    // at once.
    loadColour(25, 20, 5);
    redrawView();
    Form58->Show();
    struct Move {
        int slider;
        int value;
        bool link;
        std::array<int, 8> positions;  // sliders 1..8 afterwards
        QStringList labels;            // Label1..3, Label10, Label5..7, Label9
    };
    // The labels follow from the positions: brightness shows 15 × position with a sign (−7 →
    // "-105", 40 → "+600"); saturation shows position / 100 to two places (150 → "1.50"); gamma
    // shows position − 16 (20 → "+4", 3 → "-13"); hue shows 5 × position with " deg.", while
    // untouched labels still show "0".
    const Move moves[] = {
        {1, 1000, true, {1000, 1000, 1000, 16, 100, 100, 100, 0},
         {"+15000", "+15000", "+15000", "0", "1.00", "1.00", "1.00", "0"}},
        {3, -7, true, {-7, -7, -7, 16, 100, 100, 100, 0}, {"-105", "-105", "-105", "0", "1.00", "1.00", "1.00", "0"}},
        {2, 40, false, {-7, 40, -7, 16, 100, 100, 100, 0}, {"-105", "+600", "-105", "0", "1.00", "1.00", "1.00", "0"}},
        {5, 150, true, {-7, 40, -7, 16, 150, 150, 150, 0}, {"-105", "+600", "-105", "0", "1.50", "1.50", "1.50", "0"}},
        {7, 0, false, {-7, 40, -7, 16, 150, 150, 0, 0}, {"-105", "+600", "-105", "0", "1.50", "1.50", "0.00", "0"}},
        {4, 20, false, {-7, 40, -7, 20, 150, 150, 0, 0}, {"-105", "+600", "-105", "+4", "1.50", "1.50", "0.00", "0"}},
        {4, 3, false, {-7, 40, -7, 3, 150, 150, 0, 0}, {"-105", "+600", "-105", "-13", "1.50", "1.50", "0.00", "0"}},
        {8, 9, false, {-7, 40, -7, 3, 150, 150, 0, 9},
         {"-105", "+600", "-105", "-13", "1.50", "1.50", "0.00", "45 deg."}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.slider);
        // Linked, slider 1 or 3 moves all three brightness sliders and slider 5 moves all three
        // saturation sliders. Unlinked, sliders 2 and 7 move alone.
        Form58->CheckBox1->setChecked(m.link);
        Form58->CheckBox2->setChecked(m.link);
        // Returning to the original first means a preview seen afterwards must come from the
        // slider's own handler.
        Form58->Button8Click();
        Form58->JvxSlider[static_cast<std::size_t>(m.slider)]->setValue(m.value);
        EXPECT_EQ(sliderPositions(), m.positions);
        EXPECT_EQ(labels(), m.labels);
        EXPECT_TRUE(previewShown(*Form11->Image1));  // previewed at once
    }
    // The gamma slider redraws the curve: 65 points of f(t) at t = 1000, 2000, .., 65000.
    const QList<QPointF> points = curve()->points();
    // After the last gamma move to 3, the chart holds the table for toneCurveG(3), sampled from t
    // = 1000 to t = 65000.
    ASSERT_EQ(points.size(), 65);
    const std::vector<long double> f = toneCurveTable(toneCurveG(3));
    EXPECT_EQ(points[0], QPointF(1000, static_cast<double>(f[1000])));
    EXPECT_EQ(points[64], QPointF(65000, static_cast<double>(f[65000])));

    // The hue slider moves in steps of 3, also when dragged.
    Form58->JvxSlider[8]->setSliderPosition(10);
    EXPECT_EQ(Form58->JvxSlider[8]->value(), 9);
    Form58->JvxSlider[8]->setSliderPosition(11);
    EXPECT_EQ(Form58->JvxSlider[8]->value(), 12);
}

// Every preview on an incomplete image shows the message once, so the messages count the
// previews the handlers run.
TEST_F(ColourProcessing, CodeSetsSlidersWithoutHandlersAndDefaultsRunTheirHandlers)
{
    // With green not loaded, each preview shows the incomplete message, so messagesShown counts
    // the previews run. Moving slider 2 with CheckBox2 checked moves 1 and 3 as well, yet only one
    // message appears.
    loadColour(5, 4, 6);
    Form11->GreenLoaded = false;
    Form58->CheckBox2->setChecked(true);
    Form58->JvxSlider[2]->setValue(300);  // the linked partners follow without a preview of their own
    EXPECT_EQ(messagesShown(), 1);
    EXPECT_EQ(sliderPositions(), (std::array<int, 8>{300, 300, 300, 16, 100, 100, 100, 0}));

    struct Default {
        void (TForm58::*handler)();
        std::array<int, 8> from;
        std::array<int, 8> to;
    };
    // Each button resets one group and leaves the rest: Button4 sets brightness to 0, Button7 sets
    // gamma to 16, Button3 sets saturation to 100 and Button6 sets hue to 0, each with one
    // preview.
    const Default defaults[] = {
        {&TForm58::Button4Click, {300, -20, 1, 3, 7, 8, 9, 33}, {0, 0, 0, 3, 7, 8, 9, 33}},
        {&TForm58::Button7Click, {300, -20, 1, 3, 7, 8, 9, 33}, {300, -20, 1, 16, 7, 8, 9, 33}},
        {&TForm58::Button3Click, {300, -20, 1, 3, 7, 8, 9, 33}, {300, -20, 1, 3, 100, 100, 100, 33}},
        {&TForm58::Button6Click, {300, -20, 1, 3, 7, 8, 9, 33}, {300, -20, 1, 3, 7, 8, 9, 0}},
    };
    for (const Default& d : defaults) {
        // from is in slider order, so gamma is from[3] and hue is from[7] when they are passed to
        // sliders().
        setSliders(sliders({d.from[0], d.from[1], d.from[2]}, {d.from[4], d.from[5], d.from[6]}, d.from[3], d.from[7]));
        test::scriptedUi().clear();
        (Form58->*d.handler)();
        EXPECT_EQ(sliderPositions(), d.to);
        EXPECT_EQ(messagesShown(), 1);
    }

    // "Default (all)": No changes nothing; Yes sets all eight and runs the gamma, brightness,
    // saturation and hue handlers in this order (the curve is redrawn before the first preview).
    const auto moved = sliders({300, -20, 1}, {7, 8, 9}, 3, 33);
    // The answer is queued before the press so that the question returns it. No leaves only the
    // question; Yes adds one preview for each of the four handlers.
    for (const MsgButton answer : {MsgNo, MsgYes}) {
        setSliders(moved);
        test::scriptedUi().clear();
        test::scriptedUi().answers.push_back(answer);
        QStringList events;
        // Records how many messages had been shown at the moment the curve's points are replaced;
        // "curve after 1" means after the question and before any preview.
        const auto c1 = QObject::connect(curve(), &QXYSeries::pointsReplaced,
                                         [&] { events << QStringLiteral("curve after %1").arg(messagesShown()); });
        Form58->Button2Click();
        QObject::disconnect(c1);
        const auto& shown = test::scriptedUi().messages;
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].text, QStringLiteral("Are you sure you want to restore default settings?"));
        EXPECT_EQ(shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(shown[0].buttons, MsgButtons{MsgYes | MsgNo});
        if (answer == MsgNo) {
            EXPECT_EQ(messagesShown(), 1);
            EXPECT_EQ(sliderPositions(), (std::array<int, 8>{300, -20, 1, 3, 7, 8, 9, 33}));
            EXPECT_TRUE(events.isEmpty());
        } else {
            EXPECT_EQ(messagesShown(), 5);  // the question and one preview per handler
            EXPECT_EQ(sliderPositions(), (std::array<int, 8>{0, 0, 0, 16, 100, 100, 100, 0}));
            EXPECT_EQ(events, QStringList{"curve after 1"});
            EXPECT_EQ(labels(), (QStringList{"0", "0", "0", "0", "1.00", "1.00", "1.00", "0 deg."}));
        }
    }
}

// The turns check that one notch (120) moves the gamma slider by 1, that it stops at 0 and at 32,
// and that two notches (240) from 5 still move only to 6, labelled "-10". Each turn redraws the
// curve and only marks a preview as due.
TEST_F(ColourProcessing, WheelStepsGammaByOneAndTheTickPreviewsWhenDue)
{
    loadColour(25, 20, 7);
    redrawView();
    Form58->Show();
    // The first tick flushes the preview that Show left pending, so each turn starts from a quiet
    // state.
    Form58->Timer1Timer();
    auto wheel = [](int dy) {
        // The vertical angleDelta is dy; 120 is one wheel notch.
        QWheelEvent event(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Form58->JvxSlider[4], &event);
    };
    struct Turn {
        int from, dy, to;
        const char* label;
    };
    const Turn turns[] = {
        {16, 120, 17, "+1"}, {17, -120, 16, "0"}, {0, -120, 0, "-16"}, {32, 120, 32, "+16"}, {5, 240, 6, "-10"}};
    for (const Turn& t : turns) {
        setSliders(sliders({0, 0, 0}, {100, 100, 100}, t.from, 0));
        Form58->Button8Click();
        Form58->PreviewPending = false;
        // Emptying the curve makes the count of 65 afterwards prove that the wheel redrew it.
        curve()->clear();
        wheel(t.dy);
        EXPECT_EQ(Form58->JvxSlider[4]->value(), t.to) << t.from << ' ' << t.dy;
        EXPECT_EQ(Form58->Label10->text(), QString::fromLatin1(t.label));
        EXPECT_EQ(curve()->points().size(), 65);
        EXPECT_TRUE(Form58->PreviewPending);
        EXPECT_FALSE(previewShown(*Form11->Image1));  // the preview waits for the tick
    }
    // A tick runs the pending preview once.
    Form58->Timer1Timer();
    EXPECT_TRUE(previewShown(*Form11->Image1));
    EXPECT_FALSE(Form58->PreviewPending);
    Form58->Button8Click();
    // With nothing pending, a tick after "Original" does not preview again.
    Form58->Timer1Timer();
    EXPECT_FALSE(previewShown(*Form11->Image1));
    // drawSmallImage only marks the preview as due.
    Form58->drawSmallImage();
    EXPECT_FALSE(previewShown(*Form11->Image1));
    Form58->Timer1Timer();
    EXPECT_TRUE(previewShown(*Form11->Image1));
    // Closing drops what is pending: a later tick paints nothing on the view.
    Form58->drawSmallImage();
    Form58->Hide();
    EXPECT_FALSE(Form58->PreviewPending);
    // The timer keeps running after Hide; only the pending flag is dropped.
    EXPECT_TRUE(Form58->Timer1->isActive());
}

TEST_F(ColourProcessing, HueStripShowsTheHuesAcrossItsWidth)
{
    // The strip is 190 × 17, and its first and last rows are checked for the same colour.
    const QImage strip = Form58->Image2->picture();
    ASSERT_EQ(strip.size(), QSize(190, 17));
    struct Column {
        int x;
        QRgb colour;
    };
    // Column a shows angle round(360 / 190 × a).
    const Column columns[] = {{0, qRgb(255, 0, 0)},    {95, qRgb(0, 255, 255)},  {63, qRgb(4, 255, 0)},
                              {32, qRgb(251, 255, 0)}, {158, qRgb(251, 0, 255)}, {189, qRgb(255, 0, 8)}};
    // For example, column 63 gives 360/190 × 63 = 119.4 → 119 degrees, just short of pure green,
    // hence red 4. Column 95 gives 180 degrees, which is cyan.
    for (const Column& c : columns)
        for (const int y : {0, 16}) EXPECT_EQ(strip.pixel(c.x, y), c.colour) << c.x;
}

// ---- Reaching the window ------------------------------------------------------------------------

TEST_F(ColourProcessing, TheToggleOpensInColourModeAndWarnsOnOneChannel)
{
    // The toggle is found by object name; the test fails early if it is missing.
    auto* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton14"));
    ASSERT_NE(toggle, nullptr);
    bool pressedWhileShown = false;
    // This replaces the modal run: it shows the form, notes whether the toggle is pressed and a
    // preview is pending while it is shown, closes the form and returns its result.
    const auto showAndClose = [&](Form& f) {
        f.show();
        pressedWhileShown = toggle->isChecked() && Form58->PreviewPending;
        f.close();
        return f.modalResult();
    };
    struct Way {
        const char* name;
        bool colour;
        std::function<void()> open;
        bool shown;
    };
    // The toggle opens the window only in colour mode and warns otherwise, while the View menu
    // item opens it in both modes. Afterwards the toggle is released and no preview remains.
    const Way ways[] = {
        {"toggle, colour mode", true, [toggle] { toggle->click(); }, true},
        {"toggle, one channel", false, [toggle] { toggle->click(); }, false},
        {"View item, colour mode", true, [] { Form11->menuItem("Colorprocessing1")->trigger(); }, true},
        {"View item, one channel", false, [] { Form11->menuItem("Colorprocessing1")->trigger(); }, true},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        if (w.colour)
            loadColour(25, 20, 2);
        else
            loadSinglePlane(25, 20, 2);
        redrawView();
        test::scriptedUi().clear();
        test::scriptedUi().onModal = showAndClose;
        pressedWhileShown = false;
        w.open();
        EXPECT_EQ(test::scriptedUi().modalRuns.size(), w.shown ? 1u : 0u);
        EXPECT_EQ(pressedWhileShown, w.shown);
        if (!w.shown) {
            ASSERT_EQ(messagesShown(), 1);
            EXPECT_EQ(test::scriptedUi().messages[0].text,
                      QStringLiteral("Color processing can be done only on a whole layer not on a single channel"));
            EXPECT_EQ(test::scriptedUi().messages[0].icon, MsgIcon::Warning);
        }
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_FALSE(previewShown(*Form11->Image1));
    }
}

TEST_F(ColourProcessing, CreationWithAFileShowsTheEditorWithItsMenus)
{
    // The creation count is saved and the two menus disabled so the test can see FormCreate
    // maximise the editor and enable them. The start-with-file flag and the count are restored
    // straight after, so other tests see the old values.
    const std::uint16_t created = CreatedFormCount;
    Form11->Filters1->setEnabled(false);
    Form11->Image3->menuAction()->setEnabled(false);
    Form1->StartedWithFile = true;
    Form58->FormCreate();
    Form1->StartedWithFile = false;
    CreatedFormCount = created;
    EXPECT_TRUE(Form11->isMaximized());
    EXPECT_TRUE(Form11->Filters1->isEnabled());
    EXPECT_TRUE(Form11->Image3->menuAction()->isEnabled());
    // The editor is returned to normal size and hidden so later tests start from an unmaximised,
    // hidden editor.
    Form11->showNormal();
    Form11->Hide();
}

} // namespace
} // namespace orv
