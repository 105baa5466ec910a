// The "Scattergram" and "Histogram (area)" windows: the saved picture and the curves against numpy
// and Pillow (tests/reference/analysis_windows_check.py), what recounts and what only repaints,
// the grid and axes, the refusals, the timer and the toggle.

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "document/selection_mask.h"
#include "document/windows/editor_window.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/viewport_controls.h"
#include "filters/analysis_cases.h"
#include "filters/cursor_fixture.h"
#include "filters/area_histogram.h"
#include "filters/scattergram.h"
#include "filters/windows/area_histogram_window.h"
#include "filters/windows/scattergram_window.h"
#include "filters/windows/statistics_window.h"
#include "support/editor_test.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;
using test::scriptedUi;
using Sample = std::function<std::uint16_t(int, int)>;

// A colour image of w × h, the three planes from their sample functions.
void loadColour(int w, int h, const Sample& red, const Sample& green, const Sample& blue)
{
    ++Form11->redrawCount;
    TForm11& e = *Form11;
    e.ImageWidth = w;
    e.ImageHeight = h;
    e.RedPlane = makePlane(w, h, red);
    e.GreenPlane = makePlane(w, h, green);
    e.BluePlane = makePlane(w, h, blue);
    for (std::size_t i = 1; i <= 3; ++i) e.ChannelSize[i] = TPlaneSize{w, h};
    e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
    e.SetArraySize(w, h);
    e.SelectionMask = makeMask(w, h);
    e.ActiveChannel = "rgb";
}

// The red channel of w × h shown alone (no other plane loaded).
void loadSingle(int w, int h, const Sample& f)
{
    ++Form11->redrawCount;
    TForm11& e = *Form11;
    e.ImageWidth = w;
    e.ImageHeight = h;
    e.RedPlane = makePlane(w, h, f);
    e.RedLoaded = true;
    e.GreenLoaded = e.BlueLoaded = false;
    e.ChannelSize[1] = {w, h};
    e.LayerPlane.shareFrom(e.RedPlane);
    e.ActiveChannel = "red";
    e.SelectionMask = makeMask(w, h);
}

// ---- Scattergram ---------------------------------------------------------------------------------

class Scattergram : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        setControls(0, 40, false, false, false, false, false);
    }
    void TearDown() override
    {
        Form74->Hide();
        setControls(0, 40, false, false, false, false, false);
        EditorTest::TearDown();
    }
    // The controls as a user sets them (each runs its handler where it changes).
    static void setControls(int pair, int position, bool pseudo, bool xAxis, bool yAxis, bool right, bool grid)
    {
        QRadioButton* pairs[] = {Form74->RadioButton1, Form74->RadioButton2, Form74->RadioButton3};
        QSignalBlocker quiet(Form74->RadioButton1), quiet2(Form74->RadioButton2), quiet3(Form74->RadioButton3);
        pairs[pair]->setChecked(true);
        Form74->TrackBar1->setValue(position);
        (pseudo ? Form74->RadioButton7 : Form74->RadioButton6)->setChecked(true);
        Form74->CheckBox1->setChecked(xAxis);
        Form74->CheckBox2->setChecked(yAxis);
        (right ? Form74->RadioButton5 : Form74->RadioButton4)->setChecked(true);
        Form74->CheckBox3->setChecked(grid);
    }
    static QRgb pixel(int x, int y) { return Form74->picture().pixel(x, y) & 0xFFFFFF; }
    static long double total()
    {
        long double n = 0;
        for (const auto& row : Form74->ScatterCounts)
            for (long double c : row) n += c;
        return n;
    }
};

// The picture "Save..." writes, read by Pillow, against numpy's counts of the interior for the
// three pairs at both ends of the gamma slider and between them; the border holds values that
// would stand out if they were counted. Then a large image, counted by several threads.
TEST_F(Scattergram, SavedPictureAgreesWithNumpy)
{
    const int w = 41, h = 29;
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> noise(-3000, 3000);
    const auto border = [&](int x, int y) { return x == 1 || y == 1 || x == w || y == h; };
    auto base = [&](int x, int y) { return 300 * x + 900 * y; };
    const auto clamp = [](int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 65535)); };
    loadColour(
        w, h, [&](int x, int y) { return border(x, y) ? std::uint16_t(65535) : clamp(base(x, y) + noise(gen)); },
        [&](int x, int y) { return border(x, y) ? std::uint16_t(0) : clamp(base(x, y) / 2 + noise(gen)); },
        [&](int x, int y) { return border(x, y) ? std::uint16_t(30000) : clamp(40000 - base(x, y) / 3 + noise(gen)); });
    test::AnalysisCases cases(QStringLiteral("scattergram"));
    const QString planes[] = {cases.plane(Form11->RedPlane, w, h), cases.plane(Form11->GreenPlane, w, h),
                              cases.plane(Form11->BluePlane, w, h)};
    Form11->menuItem("Scattergram1")->trigger();
    EXPECT_TRUE(Form74->Visible());
    int file = 0;
    for (int pair = 0; pair < 3; ++pair)
        for (int position : {40, 77, 100}) {
            setControls(pair, position, false, false, false, false, false);
            Form74->Button1Click();
            EXPECT_EQ(total(), (w - 2) * (h - 2));
            const QString name = QStringLiteral("picture%1").arg(file++);
            scriptedUi().saveAnswers.push_back(cases.path(name));
            Form74->Button2Click();
            ASSERT_TRUE(QFile::exists(cases.path(name + ".bmp"))) << name.toStdString();
            EXPECT_EQ(Form74->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32), Form74->picture());
            cases.add({QStringLiteral("scattergram"), name, QString::number(w), QString::number(h), QString::number(pair),
                       QString::number(position), planes[0], planes[1], planes[2], name + ".bmp"});
        }
    EXPECT_EQ(scriptedUi().fileDialogs.back().defaultSuffix, "bmp");

    // An image large enough to be counted by several threads.
    const int bw = 700, bh = 400;
    loadColour(
        bw, bh, [&](int x, int y) { return clamp(60 * x + 40 * y + noise(gen)); },
        [&](int x, int y) { return clamp(50 * x + 30 * y + noise(gen)); }, [&](int x, int) { return clamp(90 * x + noise(gen)); });
    setControls(2, 55, false, false, false, false, false);
    Form74->Button1Click();
    scriptedUi().saveAnswers.push_back(cases.path(QStringLiteral("large.bmp")));
    Form74->Button2Click();
    cases.add({QStringLiteral("scattergram"), QStringLiteral("large"), QString::number(bw), QString::number(bh),
               QStringLiteral("2"), QStringLiteral("55"), cases.plane(Form11->RedPlane, bw, bh),
               cases.plane(Form11->GreenPlane, bw, bh), cases.plane(Form11->BluePlane, bw, bh), QStringLiteral("large.bmp")});
    const auto r = cases.check();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// A grey image counts everything at difference 0 (the left column); a red channel constant at
// 255·257 with "Red - Green" puts everything at level 255 (the top row); the level of "Blue - Green"
// is blue's. The pseudo-colour palette maps each value v through its tables.
TEST_F(Scattergram, WhereTheCountsLie)
{
    const int w = 9, h = 7;
    const auto grey = [](int x, int y) { return std::uint16_t(x * 5000 + y * 300); };
    loadColour(w, h, grey, grey, grey);
    Form74->ComputeScattergram();
    long double column0 = 0;
    for (int level = 0; level < 256; ++level) column0 += Form74->ScatterCounts[level][0];
    EXPECT_EQ(column0, (w - 2) * (h - 2));
    for (int y = 0; y < 256; ++y)
        for (int x = 1; x < 256; ++x) ASSERT_EQ(pixel(x, y), 0u) << x << ", " << y;

    loadColour(w, h, [](int, int) { return std::uint16_t(255 * 257); }, [](int x, int) { return std::uint16_t(x * 7000); },
               [](int, int) { return std::uint16_t(0); });
    Form74->ComputeScattergram();
    long double level255 = 0;
    for (int d = 0; d < 256; ++d) level255 += Form74->ScatterCounts[255][d];
    EXPECT_EQ(level255, (w - 2) * (h - 2));
    EXPECT_EQ(Form74->ScatterScale, 1.0L / 5);  // five rows at each of the seven inner columns' differences
    for (int x = 0; x < 256; ++x)
        for (int y = 1; y < 256; ++y) ASSERT_EQ(pixel(x, y), 0u);
    // Blue - Green: level blue (0), difference green's level.
    Form74->RadioButton3->setChecked(true);
    EXPECT_EQ(Form74->ScatterCounts[0][(2 * 7000 + 128) / 257], 5);
    EXPECT_EQ(pixel((2 * 7000 + 128) / 257, 255), 0xFFFFFFu);

    // Pseudo colours: 255 → the tables' last entries, 0 → their first.
    for (int i = 0; i < 256; ++i) {
        Form11->PseudoColorRed[i] = std::uint8_t(i / 2);
        Form11->PseudoColorGreen[i] = std::uint8_t(255 - i);
        Form11->PseudoColorBlue[i] = std::uint8_t(i % 7);
    }
    Form74->RadioButton7->setChecked(true);
    EXPECT_EQ(pixel((2 * 7000 + 128) / 257, 255), qRgb(127, 0, 255 % 7) & 0xFFFFFFu);
    EXPECT_EQ(pixel(200, 100), qRgb(0, 255, 0) & 0xFFFFFFu);
}

// Only the menu item, "Refresh" and a change of pair recount: gamma, palette, axes and grid paint the
// last counts again, so an edited image shows only after "Refresh".
TEST_F(Scattergram, OnlyRefreshAndThePairRecount)
{
    loadColour(8, 8, [](int x, int) { return std::uint16_t(x * 8000); }, [](int, int y) { return std::uint16_t(y * 8000); },
               [](int x, int y) { return std::uint16_t(x * y * 1000); });
    Form74->ComputeScattergram();
    const ScatterTable counted = Form74->ScatterCounts;
    const QImage dimmer = Form74->picture();
    Form11->RedPlane.fill(0);
    Form74->TrackBar1->setValue(100);
    EXPECT_NE(Form74->picture(), dimmer);
    Form74->RadioButton7->setChecked(true);
    Form74->CheckBox1->setChecked(true);
    Form74->CheckBox2->setChecked(true);
    Form74->RadioButton5->setChecked(true);
    Form74->CheckBox3->setChecked(true);
    EXPECT_EQ(Form74->ScatterCounts, counted);
    Form74->Button1Click();
    EXPECT_NE(Form74->ScatterCounts, counted);
    EXPECT_EQ(Form74->ScatterCounts[0][0], 0);  // red 0 against green's levels 1..6 · 8000
    const ScatterTable refreshed = Form74->ScatterCounts;
    Form74->RadioButton2->setChecked(true);
    EXPECT_NE(Form74->ScatterCounts, refreshed);
}

// The grid (grey 128) and the axes (white) at their pixels over a black picture; the labels in light
// blue on grey, white on pseudo colours. A 2 × 2 image counts nothing and is black.
TEST_F(Scattergram, GridAndAxesOverABlackPicture)
{
    loadColour(2, 2, [](int, int) { return std::uint16_t(65535); }, [](int, int) { return std::uint16_t(0); },
               [](int, int) { return std::uint16_t(0); });
    Form74->ComputeScattergram();
    EXPECT_EQ(Form74->ScatterScale, 0.0L);
    EXPECT_TRUE(scriptedUi().texts().isEmpty());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(pixel(x, y), 0u);

    const QRgb grey = 0x808080, white = 0xFFFFFF;
    Form74->CheckBox3->setChecked(true);
    for (int m : {63, 127, 190})
        for (int t : {0, 40, 255}) {
            EXPECT_EQ(pixel(m, t), grey);
            EXPECT_EQ(pixel(t, m), grey);
        }
    EXPECT_EQ(pixel(62, 40), 0u);
    EXPECT_EQ(pixel(40, 64), 0u);
    Form74->CheckBox3->setChecked(false);

    // Whether a label was written in `colour` inside the box at (x, y).
    const auto labelIn = [](int x, int y, QRgb colour) {
        for (int j = y; j < std::min(256, y + 15); ++j)
            for (int i = x; i < std::min(256, x + 32); ++i)
                if (pixel(i, j) == colour) return true;
        return false;
    };
    const QRgb lightBlue = 0xCCCCFF;
    Form74->CheckBox1->setChecked(true);
    for (int x : {0, 100, 255}) EXPECT_EQ(pixel(x, 255), white);
    for (int m : {63, 127, 190})
        for (int y : {253, 254}) EXPECT_EQ(pixel(m, y), white);
    EXPECT_EQ(pixel(64, 254), 0u);
    EXPECT_EQ(pixel(63, 252), 0u);
    for (int x : {46, 110, 173}) EXPECT_TRUE(labelIn(x, 235, lightBlue)) << x;
    Form74->CheckBox1->setChecked(false);

    Form74->CheckBox2->setChecked(true);
    for (int y : {0, 100, 255}) EXPECT_EQ(pixel(1, y), white);
    EXPECT_EQ(pixel(0, 100), 0u);
    for (int m : {63, 127, 190})
        for (int x : {1, 2, 3}) EXPECT_EQ(pixel(x, m), white);
    EXPECT_EQ(pixel(4, 63), 0u);
    for (int y : {57, 121, 184}) EXPECT_TRUE(labelIn(10, y, lightBlue)) << y;
    Form74->RadioButton5->setChecked(true);
    EXPECT_EQ(pixel(1, 100), 0u);
    for (int y : {0, 100, 255}) EXPECT_EQ(pixel(255, y), white);
    for (int m : {63, 127, 190})
        for (int x : {253, 254}) EXPECT_EQ(pixel(x, m), white);
    Form74->RadioButton7->setChecked(true);
    for (int y : {57, 121, 184}) EXPECT_TRUE(labelIn(220, y, white)) << y;
}

// Without three colour planes of one size "Refresh" and the pair buttons say so and keep the counts.
TEST_F(Scattergram, RefreshWithoutColourPlanesKeepsTheCounts)
{
    loadColour(6, 5, [](int x, int) { return std::uint16_t(x * 9000); }, [](int, int) { return std::uint16_t(3); },
               [](int, int y) { return std::uint16_t(y * 9000); });
    Form74->ComputeScattergram();
    const ScatterTable counted = Form74->ScatterCounts;
    const QImage picture = Form74->picture();
    loadSingle(6, 5, [](int, int) { return std::uint16_t(1); });
    Form74->Button1Click();
    Form74->RadioButton2->setChecked(true);
    EXPECT_EQ(scriptedUi().texts(), (QStringList{colourPlanesMissingText(), colourPlanesMissingText()}));
    EXPECT_EQ(Form74->ScatterCounts, counted);
    EXPECT_EQ(Form74->picture(), picture);
}

// ---- Area histogram ----------------------------------------------------------------------------------

class AreaHistogramWindow : public test::CursorReadoutTest {
protected:
    void TearDown() override
    {
        Form77->Hide();
        CursorReadoutTest::TearDown();
    }
    // The curves' values, curve after curve.
    static QStringList curveValues()
    {
        QStringList values;
        for (QAbstractSeries* s : Form77->Chart1->chart()->series())
            for (const QPointF& p : static_cast<QLineSeries*>(s)->points()) values << QString::number(p.y(), 'f', 0);
        return values;
    }
    static QList<QColor> curveColours()
    {
        QList<QColor> colours;
        for (QAbstractSeries* s : Form77->Chart1->chart()->series()) colours << static_cast<QLineSeries*>(s)->pen().color();
        return colours;
    }
    void tickAt(int vx, int vy)
    {
        cursor = {vx, vy};
        Form77->Timer1Timer();
    }
};

// The curves against numpy's bincount of the square: sizes 1 (nothing), 5 (4 × 4), 7 (8 × 8) and one
// larger than the image, squares across the edges and wholly outside (flat), a zoom with a shift, in
// single-plane and in colour mode.
TEST_F(AreaHistogramWindow, CurvesAgreeWithNumpy)
{
    const int w = 12, h = 9;
    std::mt19937 gen(21);
    const auto random = [&gen](int, int) { return std::uint16_t(gen() & 0xFFFF); };
    test::AnalysisCases cases(QStringLiteral("area"));
    Form77->Show();
    const struct {
        const char* name;
        int vx, vy, zoom, shiftX, shiftY, size;
    } table[] = {
        {"size1", 6, 4, 10, 0, 0, 1},   {"size5", 6, 4, 10, 0, 0, 5},     {"size7", 6, 5, 10, 0, 0, 7},
        {"whole", 6, 4, 10, 0, 0, 40},  {"corner", 0, 0, 10, 0, 0, 6},   {"outside", 30, 25, 10, 0, 0, 8},
        {"zoom", 2, 1, 25, 3, 2, 5},
    };
    for (int colour = 0; colour < 2; ++colour) {
        QStringList planes;
        if (colour) {
            loadColour(w, h, random, random, random);
            for (const ImagePlane* p : {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane}) planes << cases.plane(*p, w, h);
        } else {
            loadSingle(w, h, random);
            planes << cases.plane(Form11->LayerPlane, w, h);
        }
        for (const auto& c : table) {
            Form11->TrackBar1->setValue(c.zoom);
            Form11->ViewShiftX = c.shiftX;
            Form11->ViewShiftY = c.shiftY;
            Form16->SpinEdit1->setValue(c.size);
            tickAt(c.vx, c.vy);
            ASSERT_EQ(curveValues().size(), 131 * planes.size()) << c.name;
            const ImagePoint point = viewToImagePoint({c.vx, c.vy}, c.zoom, c.shiftX, c.shiftY);
            const auto half = spotHalf(c.size);
            cases.add(QStringList{QStringLiteral("area"), QStringLiteral("%1-%2").arg(c.name).arg(colour), QString::number(w),
                                  QString::number(h), QString::number(point.x), QString::number(point.y),
                                  QString::number(half), curveValues().join(QLatin1Char(','))} +
                      planes);
        }
    }
    const auto r = cases.check();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// 503 counts in bin 0, 504 in bin 1 only, 65519 in bin 129 and 65520 and 65535 in bin 130; the
// curves are black for the edited plane and red, green, blue in colour mode, at x = 504·b.
TEST_F(AreaHistogramWindow, BinEdgesAndColours)
{
    const std::uint16_t values[] = {503, 504, 504, 65519, 65520, 65535};
    loadSingle(6, 1, [&](int x, int) { return values[x - 1]; });
    Form16->SpinEdit1->setValue(12);
    Form77->Show();
    tickAt(3, 1);
    const AreaHistogram bins = areaHistogram(Form11->LayerPlane, 6, 1, {3, 1}, 6);
    EXPECT_EQ(bins[0], 1u);
    EXPECT_EQ(bins[1], 2u);
    EXPECT_EQ(bins[129], 1u);
    EXPECT_EQ(bins[130], 2u);
    auto* series = static_cast<QLineSeries*>(Form77->Chart1->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series, Form77->AreaSeries);
    EXPECT_EQ(series->at(1), QPointF(504, 2));
    EXPECT_EQ(series->at(130), QPointF(65520, 2));
    EXPECT_EQ(curveColours(), (QList<QColor>{QColor(Qt::black)}));

    loadColour(4, 4, [](int, int) { return std::uint16_t(1); }, [](int, int) { return std::uint16_t(2); },
               [](int, int) { return std::uint16_t(3); });
    tickAt(2, 2);
    EXPECT_EQ(curveColours(), (QList<QColor>{QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)}));
    EXPECT_EQ(Form77->AreaSeries, Form77->Chart1->chart()->series().value(2));
}

// A hidden window, a picked point and a cursor outside the view leave the curves alone.
TEST_F(AreaHistogramWindow, NothingWhileHiddenPickedOrOutside)
{
    loadSingle(8, 8, [](int x, int y) { return std::uint16_t(x * y * 500); });
    Form16->SpinEdit1->setValue(4);
    Form77->Hide();
    Form77->Chart1->chart()->removeAllSeries();
    tickAt(4, 4);
    EXPECT_TRUE(Form77->Chart1->chart()->series().isEmpty());
    Form77->Show();
    Form16->PointPicked = true;
    tickAt(4, 4);
    EXPECT_TRUE(Form77->Chart1->chart()->series().isEmpty());
    Form16->PointPicked = false;
    tickAt(41, 4);
    EXPECT_TRUE(Form77->Chart1->chart()->series().isEmpty());
    tickAt(4, 4);
    EXPECT_EQ(Form77->Chart1->chart()->series().size(), 1);
}

// The timer runs only while the window is shown; the toggle and the View item show it, closing the
// window raises the toggle.
TEST_F(AreaHistogramWindow, TimerAndToggle)
{
    const TForm77 fresh;
    EXPECT_FALSE(fresh.Timer1->isActive());
    EXPECT_EQ(fresh.Timer1->interval(), 100);
    EXPECT_EQ(Form77->minimumSize(), QSize(250, 200));

    auto* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton16"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    EXPECT_TRUE(Form77->Visible());
    EXPECT_TRUE(Form77->Timer1->isActive());
    Form77->close();
    EXPECT_FALSE(Form77->Visible());
    EXPECT_FALSE(Form77->Timer1->isActive());
    EXPECT_FALSE(toggle->isChecked());

    Form11->menuItem("Histogramarea1")->trigger();
    EXPECT_TRUE(Form77->Visible());
    EXPECT_TRUE(Form77->Timer1->isActive());
    EXPECT_FALSE(toggle->isChecked());
    Form77->Hide();
    EXPECT_FALSE(Form77->Timer1->isActive());
}

// "Graph to BMP..." and "Graph to EPS..." write the chart as it is drawn.
TEST_F(AreaHistogramWindow, ExportsTheChart)
{
    loadSingle(8, 8, [](int x, int y) { return std::uint16_t(x * y * 500); });
    Form77->Show();
    tickAt(4, 4);
    const QString dir = test::referenceWorkFolder(QStringLiteral("area-export"));
    scriptedUi().saveAnswers.push_back(dir + "/chart");
    Form77->GraphtoBPM1->trigger();
    const QImage bmp(dir + "/chart.bmp");
    EXPECT_EQ(bmp.size(), Form77->Chart1->size());
    EXPECT_EQ(scriptedUi().fileDialogs.back().defaultSuffix, "bmp");
    scriptedUi().saveAnswers.push_back(dir + "/chart");
    Form77->GraphtoEPS1->trigger();
    EXPECT_TRUE(test::fileBytes(dir + "/chart.eps").startsWith("%!PS-Adobe"));
    EXPECT_EQ(scriptedUi().fileDialogs.back().defaultSuffix, "eps");
}

} // namespace
} // namespace orv
