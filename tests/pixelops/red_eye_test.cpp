// Red-eye removal: the reductions against their definition and numpy, the read-out, the strength
// curve and the "Remove red eyes effect" window driven through its handlers and the editor menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextStream>
#include <QTimer>

#include <omp.h>

#include <cmath>
#include <random>

#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/windows/statistics_window.h"
#include "formats/fits_codec.h"
#include "pixelops/colour_document.h"
#include "pixelops/red_eye.h"
#include "pixelops/windows/red_eye_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/scripted_ui.h"

namespace orv {
namespace {

using test::loadColourImage;
using test::makePlane;
using test::scriptedUi;

using Pixel = std::array<std::uint16_t, 3>;

const QString kIncomplete = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");

struct ColourPlanes {
    ImagePlane r, g, b;
    ColourPlanes(int w, int h, const std::function<Pixel(int, int)>& f)
        : r(makePlane(w, h, [&](int x, int y) { return f(x, y)[0]; })),
          g(makePlane(w, h, [&](int x, int y) { return f(x, y)[1]; })),
          b(makePlane(w, h, [&](int x, int y) { return f(x, y)[2]; }))
    {
    }
    Pixel at(int x, int y) const { return {r[x][y], g[x][y], b[x][y]}; }
};

// Samples where red pixels are common, a few of them pure red with even R (a grey Y of exactly
// a half for R ≡ 500 mod 1000), and the rest of any colour.
Pixel redEyeSample(std::mt19937& rng)
{
    const auto any = [&] { return static_cast<std::uint16_t>(rng()); };
    switch (rng() % 5) {
    case 0:
        return {static_cast<std::uint16_t>(500 + 1000 * (rng() % 65)), 0, 0};
    case 1: {
        const std::uint16_t r = any();
        return {r, static_cast<std::uint16_t>(r / 2), any()};
    }
    default:
        return {any(), any(), any()};
    }
}

// ---- Operations ---------------------------------------------------------------------------------------

TEST(RedEye, AutomaticReductionFollowsTheDefinitionOnEveryPixel)
{
    // Large enough to run on several threads.
    const int w = 260, h = 300;
    std::mt19937 rng(68);
    std::vector<Pixel> samples(static_cast<std::size_t>(w * h));
    for (auto& p : samples) p = redEyeSample(rng);
    const auto sample = [&](int x, int y) { return samples[static_cast<std::size_t>((x - 1) * h + (y - 1))]; };

    const ColourPlanes before(w, h, sample);
    int changed = 0, halves = 0;
    auto expected = [&](int x, int y) {
        const Pixel p = before.at(x, y);
        if (x == 1 || x == w || y > h - 2 || p[0] == 0 || 2 * p[0] < 3 * p[1]) return p;
        halves += p[1] == 0 && p[2] == 0 && p[0] % 1000 == 500;
        return pullTowardsGrey(p[0], p[1], p[2], 1.5L * p[1] / p[0]);
    };

    const int saved = omp_get_max_threads();
    for (const int threads : {saved, 1}) {
        omp_set_num_threads(threads);
        ColourPlanes work(w, h, sample);
        NullProgress none;
        ASSERT_TRUE(reduceRedEyeAuto(work.r, work.g, work.b, w, h, none));
        changed = halves = 0;
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                const Pixel want = expected(x, y);
                changed += want != before.at(x, y);
                ASSERT_EQ(work.at(x, y), want) << "threads " << threads << " at " << x << ", " << y;
            }
    }
    omp_set_num_threads(saved);
    EXPECT_GT(changed, w * h / 4);
    EXPECT_GT(halves, 100);

    // Planes that share their samples take the definition, storing red, green, blue in turn:
    // with blue sharing red's samples, blue's new value is the one that stays.
    ColourPlanes shared(w, h, sample);
    shared.b.shareFrom(shared.r);
    const ImagePlane original = shared.r.clone();
    NullProgress none;
    ASSERT_TRUE(reduceRedEyeAuto(shared.r, shared.g, shared.b, w, h, none));
    for (int x = 2; x < w; ++x)
        for (int y = 1; y <= h - 2; ++y) {
            const std::uint16_t v = original[x][y], g = before.g[x][y];
            const Pixel p = v == 0 || 2 * v < 3 * g ? Pixel{v, g, v} : pullTowardsGrey(v, g, v, 1.5L * g / v);
            ASSERT_EQ(shared.r[x][y], p[2]) << x << ", " << y;
            ASSERT_EQ(shared.g[x][y], p[1]) << x << ", " << y;
        }
}

TEST(RedEye, AutomaticReductionOfSinglePixels)
{
    // The pixel at column 2, plane row 1 of a 3 × 3 image is the only one the reduction reaches.
    const struct {
        Pixel in, out;
    } cases[] = {
        {{1000, 0, 0}, {241, 241, 241}},          // pure red: its grey 0.241 R
        {{500, 0, 0}, {120, 120, 120}},           // 120.5: the half goes to even
        {{65535, 0, 0}, {15794, 15794, 15794}},   // 15793.935
        {{65535, 0, 65535}, {20250, 20250, 20250}},
        {{3000, 2000, 100}, {3000, 2000, 100}},   // R = 1.5 G: a = 1 keeps it
        {{2999, 2000, 100}, {2999, 2000, 100}},   // R < 1.5 G: not red
        {{0, 0, 0}, {0, 0, 0}},
        {{40000, 10000, 20000}, {26194, 14944, 18694}},
    };
    for (const auto& c : cases) {
        ColourPlanes p(3, 3, [&](int x, int y) { return x == 2 && y == 1 ? c.in : Pixel{60000, 0, 0}; });
        RecordingProgress progress;
        ASSERT_TRUE(reduceRedEyeAuto(p.r, p.g, p.b, 3, 3, progress));
        EXPECT_EQ(p.at(2, 1), c.out) << c.in[0] << ' ' << c.in[1] << ' ' << c.in[2];
        for (int x = 1; x <= 3; ++x)
            for (int y = 1; y <= 3; ++y)
                if (x != 2 || y != 1) EXPECT_EQ(p.at(x, y), (Pixel{60000, 0, 0}));
        EXPECT_EQ(progress.values, (std::vector<int>{0, 67, 0}));
    }

    ColourPlanes wide(10, 4, [](int, int) { return Pixel{100, 0, 0}; });
    RecordingProgress progress;
    ASSERT_TRUE(reduceRedEyeAuto(wide.r, wide.g, wide.b, 10, 4, progress));
    EXPECT_EQ(progress.values, (std::vector<int>{0, 20, 30, 40, 50, 60, 70, 80, 90, 0}));
    // Too narrow or too low: nothing to reach; planes smaller than the size: refused.
    for (const auto& [w, h] : {std::pair{2, 5}, std::pair{5, 2}}) {
        ColourPlanes p(w, h, [](int, int) { return Pixel{100, 0, 0}; });
        EXPECT_TRUE(reduceRedEyeAuto(p.r, p.g, p.b, w, h, progress));
        EXPECT_EQ(p.at(1, 1), (Pixel{100, 0, 0}));
    }
    EXPECT_FALSE(reduceRedEyeAuto(wide.r, wide.g, wide.b, 11, 4, progress));
}

TEST(RedEye, ManualReductionGreysTheCentreAndWeakensOutwards)
{
    // A red patch over the whole 9 × 9 image; the box of side 5 (k = round(2.5) = 2) around
    // column 5, offset 0 reaches the top row (plane row 9) and offsets up to 2, columns 3..7.
    const Pixel red{40000, 5000, 3000};
    const double y = redEyeLuminance(red[0], red[1], red[2]);
    const auto grey = static_cast<std::uint16_t>(std::nearbyint(y));
    for (const int factor : {1, 5, 9}) {
        ColourPlanes p(9, 9, [&](int x, int yy) { return x == 4 && yy == 9 ? Pixel{100, 90, 80} : red; });
        RecordingProgress progress;
        ASSERT_TRUE(reduceRedEye(p.r, p.g, p.b, 9, 9, 5, 0, 5, factor, progress));
        EXPECT_EQ(p.at(5, 9), (Pixel{grey, grey, grey})) << factor;
        // Not red: kept.
        EXPECT_EQ(p.at(4, 9), (Pixel{100, 90, 80}));
        // Outside the box (column 8, offset 3): kept.
        EXPECT_EQ(p.at(8, 9), red);
        EXPECT_EQ(p.at(5, 6), red);
        // Inside, the pull towards grey weakens with the distance.
        EXPECT_LT(p.r[5][8], p.r[5][7]);
        EXPECT_LT(p.r[6][9], p.r[7][9]);
        EXPECT_LT(p.r[7][9], red[0]);
        // Progress over the five offsets −2..2, then 0.
        EXPECT_EQ(progress.values, (std::vector<int>{0, 60, 80, 100, 0}));
    }
    // Off the centre a larger factor pulls harder (the base of the power is below 1).
    ColourPlanes strong(9, 9, [&](int, int) { return red; }), weak(9, 9, [&](int, int) { return red; });
    NullProgress none;
    reduceRedEye(strong.r, strong.g, strong.b, 9, 9, 5, 4, 7, 9, none);
    reduceRedEye(weak.r, weak.g, weak.b, 9, 9, 5, 4, 7, 1, none);
    EXPECT_LT(strong.r[7][5], weak.r[7][5]);

    // 2R = 3G is red (R / 1.5 ≥ G): at the centre it turns grey.
    const Pixel edge{3000, 2000, 100};
    ColourPlanes atEdge(3, 3, [&](int, int) { return edge; });
    ASSERT_TRUE(reduceRedEye(atEdge.r, atEdge.g, atEdge.b, 3, 3, 2, 1, 3, 5, none));
    const auto edgeGrey = static_cast<std::uint16_t>(std::nearbyint(redEyeLuminance(edge[0], edge[1], edge[2])));
    EXPECT_EQ(atEdge.at(2, 2), (Pixel{edgeGrey, edgeGrey, edgeGrey}));
}

TEST(RedEye, ReadoutAveragesTheBoxUnderTheCursor)
{
    // Sample value 100·x + y in red, 2× that in green, constant 7 in blue; 8 × 6.
    const ColourPlanes p(8, 6, [](int x, int y) {
        const auto v = static_cast<std::uint16_t>(100 * x + y);
        return Pixel{v, static_cast<std::uint16_t>(2 * v), 7};
    });
    const struct {
        std::int64_t column, top;
        int s;
        std::optional<long double> red;  // the green mean is twice the red, the blue 7
    } cases[] = {
        // k = 2: columns 3..6, offsets 1..4 (plane rows 5..2): mean 100 × 4.5 + 3.5.
        {5, 3, 4, 453.5L},
        // k = 2 (side 3 rounds to 2): the same box.
        {5, 3, 3, 453.5L},
        // Cut at the top-left corner: columns 1..2, offsets 0..1 (rows 6, 5).
        {1, 0, 4, 155.5L},
        // Cut at the bottom-right corner: columns 6..8, offsets 4..5 (rows 2, 1).
        {8, 6, 4, 701.5L},
        // Off the image, or an empty box (side 1 gives k = 0).
        {20, 3, 4, std::nullopt},
        {5, -3, 4, std::nullopt},
        {5, 3, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto means = redEyeReadout(p.r, p.g, p.b, 8, 6, c.column, c.top, c.s);
        ASSERT_EQ(means.has_value(), c.red.has_value()) << c.column << ' ' << c.top << ' ' << c.s;
        if (!means) continue;
        EXPECT_EQ((*means)[0], *c.red);
        EXPECT_EQ((*means)[1], 2 * *c.red);
        EXPECT_EQ((*means)[2], 7);
    }
}

// ---- The window -----------------------------------------------------------------------------------------

class RedEyeWindow : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->Image1->resize(200, 150);
        setZoom(10);
        Form11->ViewShiftX = 0;
        Form11->ViewShiftY = 0;
        Form16->PointPicked = false;
        Form16->SpinEdit1->setValue(4);
        Form68->TrackBar1->setValue(5);
    }
    void TearDown() override
    {
        setViewCursorSource({});
        Form68->Hide();
        Form16->PointPicked = false;
        Form16->SpinEdit1->setValue(100);
    }
    // The zoom slider's position, without the keep-centre shift its handler makes.
    static void setZoom(int position)
    {
        const QSignalBlocker quiet(Form11->TrackBar1);
        Form11->TrackBar1->setValue(position);
    }
    static QStringList labels() { return {Form68->Label1->text(), Form68->Label2->text(), Form68->Label3->text()}; }
    static void showLabels(const QString& text)
    {
        for (QLabel* l : {Form68->Label1, Form68->Label2, Form68->Label3}) l->setText(text);
        Form68->ProgressBar1->setValue(1);
    }
    static Pixel pixel(int x, int y) { return {Form11->RedPlane[x][y], Form11->GreenPlane[x][y], Form11->BluePlane[x][y]}; }
};

TEST_F(RedEyeWindow, ReadoutFollowsTheCursorInColourModeWhileShown)
{
    // Red 12345 + x, green 7.5 on average, blue 3: labels cut to five characters.
    loadColourImage(30, 20, [](int x, int) { return static_cast<std::uint16_t>(12340 + x); },
                    [](int x, int) { return static_cast<std::uint16_t>(x % 2 ? 7 : 8); }, [](int, int) { return 3; });
    Form68->Show();
    EXPECT_TRUE(Form68->Timer1->isActive());
    EXPECT_EQ(Form68->Timer1->interval(), 200);
    setViewCursorSource([] { return QPoint(5, 4); });
    Form68->Timer1Timer();
    // Columns 3..6: red mean 12344.5.
    EXPECT_EQ(labels(), (QStringList{"12344", "7.50", "3.00"}));
    EXPECT_EQ(Form68->ProgressBar1->value(), 12344);

    // At zoom 2 with a shift the cursor reads column round(2·5 + 7) = 17 (columns 15..18).
    setZoom(20);
    Form11->ViewShiftX = 7;
    Form68->Timer1Timer();
    EXPECT_EQ(labels(), (QStringList{"12356", "7.50", "3.00"}));
    EXPECT_EQ(Form68->ProgressBar1->value(), 12356);

    // Over the view but off the image: no pixel in the box.
    Form11->ViewShiftX = 1000;
    Form68->Timer1Timer();
    EXPECT_EQ(labels(), (QStringList{"N/A", "N/A", "N/A"}));
    EXPECT_EQ(Form68->ProgressBar1->value(), 0);

    // Off the view, while a point is picked, in single-plane mode or hidden: nothing changes.
    setZoom(10);
    Form11->ViewShiftX = 0;
    showLabels(QStringLiteral("x"));
    setViewCursorSource([] { return QPoint(-1, 4); });
    Form68->Timer1Timer();
    setViewCursorSource([] { return QPoint(5, 4); });
    Form16->PointPicked = true;
    Form68->Timer1Timer();
    EXPECT_TRUE(Form68->Button1->isEnabled());
    Form16->PointPicked = false;
    Form11->ActiveChannel = "red";
    Form68->Timer1Timer();
    EXPECT_TRUE(Form68->Button1->isEnabled());
    EXPECT_EQ(labels(), (QStringList{"x", "x", "x"}));
    EXPECT_EQ(Form68->ProgressBar1->value(), 1);

    Form11->ActiveChannel = "rgb";
    Form68->Hide();
    EXPECT_FALSE(Form68->Timer1->isActive());
    Form68->Timer1Timer();
    EXPECT_EQ(labels(), (QStringList{"x", "x", "x"}));
    Form68->Show();
    Form68->Timer1Timer();
    // Apply is enabled exactly while a point is picked.
    EXPECT_FALSE(Form68->Button1->isEnabled());
    EXPECT_EQ(labels().first(), QStringLiteral("12344"));
}

TEST_F(RedEyeWindow, StrengthCurveFollowsTheFactorAndTheBoxSide)
{
    Form16->SpinEdit1->setValue(10);
    Form68->Show();
    auto points = [] {
        const auto series = Form68->Chart1->chart()->series();
        EXPECT_EQ(series.size(), 1);
        return qobject_cast<QLineSeries*>(series.first())->points();
    };
    // 1 − (2r / (√2 · 10))^(F / 10) for r = 1..5.
    const double factor5[] = {0.6239, 0.4682, 0.3486, 0.2479, 0.1591};
    const double factor9[] = {0.8280, 0.6791, 0.5378, 0.4012, 0.2680};
    QList<QPointF> p = points();
    ASSERT_EQ(p.size(), 5);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(p[r - 1].x(), r);
        EXPECT_NEAR(p[r - 1].y(), factor5[r - 1], 1e-4) << r;
    }
    Form68->TrackBar1->setValue(9);
    p = points();
    ASSERT_EQ(p.size(), 5);
    for (int r = 1; r <= 5; ++r) EXPECT_NEAR(p[r - 1].y(), factor9[r - 1], 1e-4) << r;
    EXPECT_EQ(qobject_cast<QLineSeries*>(Form68->Chart1->chart()->series().first())->color(), QColor(255, 0, 0));
    QStringList titles;
    for (QAbstractAxis* a : Form68->Chart1->chart()->axes()) titles << a->titleText();
    EXPECT_EQ(titles, (QStringList{"Radius", "Strength"}));
    EXPECT_FALSE(Form68->Chart1->chart()->legend()->isVisible());
    EXPECT_TRUE(Form68->Chart1->chart()->title().isEmpty());
}

TEST_F(RedEyeWindow, ApplyReducesAroundThePickedPointAndTheMenuRunsTheAutomaticReduction)
{
    const Pixel red{40000, 5000, 3000};
    loadColourImage(30, 20, [&](int, int) { return red[0]; }, [&](int, int) { return red[1]; },
                    [&](int, int) { return red[2]; });
    // Picked at view (4, 5) at zoom 2, shift (1, 0): column 9, offset 10 (plane row 10).
    setZoom(20);
    Form11->ViewShiftX = 1;
    Form16->PointPicked = true;
    Form16->PickedX = 4;
    Form16->PickedY = 5;
    Form68->TrackBar1->setValue(9);
    Form11->CommitOnDraw = false;
    Form68->Button1Click();
    EXPECT_TRUE(Form11->CommitOnDraw);
    const auto grey = static_cast<std::uint16_t>(std::nearbyint(redEyeLuminance(red[0], red[1], red[2])));
    EXPECT_EQ(pixel(9, 10), (Pixel{grey, grey, grey}));
    EXPECT_EQ(pixel(12, 10), red);  // outside the box (k = 2)
    EXPECT_NE(pixel(11, 10), red);
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // The Tools menu item runs the automatic reduction on every red pixel off the border.
    loadColourImage(6, 5, [&](int, int) { return red[0]; }, [&](int, int) { return red[1]; },
                    [&](int, int) { return red[2]; });
    Form11->menuItem("Removeredeyeseffectauto1")->trigger();
    EXPECT_EQ(pixel(3, 3), pullTowardsGrey(red[0], red[1], red[2], 1.5L * red[1] / red[0]));
    EXPECT_EQ(pixel(1, 3), red);
    EXPECT_EQ(pixel(3, 5), red);
    EXPECT_TRUE(scriptedUi().messages.empty());

    // Incomplete colour planes: the message, nothing changed.
    Form11->BlueLoaded = false;
    Form11->CommitOnDraw = false;
    Form68->RemoveRedEyesEffectAuto();
    Form68->Button1Click();
    EXPECT_EQ(scriptedUi().texts(), (QStringList{kIncomplete, kIncomplete}));
    EXPECT_FALSE(Form11->CommitOnDraw);
}

// The two reductions against the numpy model, through the window on a random image.
TEST_F(RedEyeWindow, ReductionsAgreeWithNumpy)
{
    const int w = 40, h = 30;
    std::mt19937 rng(1968);
    std::vector<Pixel> samples(static_cast<std::size_t>(w * h));
    for (auto& p : samples) p = redEyeSample(rng);
    const auto sample = [&](int c) {
        return [&, c](int x, int y) { return samples[static_cast<std::size_t>((x - 1) * h + (y - 1))][static_cast<std::size_t>(c)]; };
    };
    const QString folder = test::referenceWorkFolder(QStringLiteral("red_eye"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    NullProgress none;
    int n = 0;
    auto run = [&](const QString& params, const std::function<void()>& command) {
        loadColourImage(w, h, sample(0), sample(1), sample(2));
        const QString stem = folder + QStringLiteral("/case%1").arg(n);
        const ImagePlane* before[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        ASSERT_TRUE(fits::writeFile(stem + QStringLiteral("_in.fits"), before, 3, w, h, fits::SampleRange::Signed, none).ok);
        command();
        const ImagePlane* after[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        ASSERT_TRUE(fits::writeFile(stem + QStringLiteral("_out.fits"), after, 3, w, h, fits::SampleRange::Signed, none).ok);
        index << QStringLiteral("case%1_in.fits case%1_out.fits ").arg(n) << params << '\n';
        ++n;
    };
    run(QStringLiteral("auto"), [] { Form68->RemoveRedEyesEffectAuto(); });
    // A 15 × 15 box (k = 8) around view point (20, 3) at zoom 1: column 20, offset 3, so the box
    // reaches the top row.
    Form16->SpinEdit1->setValue(15);
    Form16->PointPicked = true;
    Form16->PickedX = 20;
    Form16->PickedY = 3;
    for (const int factor : {1, 5, 9}) {
        Form68->TrackBar1->setValue(factor);
        run(QStringLiteral("manual 20 3 15 %1").arg(factor), [] { Form68->Button1Click(); });
    }
    EXPECT_TRUE(scriptedUi().messages.empty());
    indexFile.close();
    const auto r = test::runReferenceCheck(QStringLiteral("red_eye_check.py"), {folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
