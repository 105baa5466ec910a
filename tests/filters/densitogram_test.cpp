// The densitogram: profiles along a row, a column and a free line, their figures and filters, the
// "Graph settings" window, and the chart's copy, exports and "Add to image".

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "acquisition/windows/colour_scheme.h"
#include "core/text_format.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filter_fixtures.h"
#include "filters/densitogram.h"
#include "filters/windows/chart_export.h"
#include "filters/windows/densitogram_settings_window.h"
#include "filters/windows/densitogram_window.h"
#include "filters/windows/statistics_window.h"
#include "pixelops/windows/colour_shape.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

using orv::ImagePlane;
using orv::ProfileFilter;
using orv::ProfileOrientation;
using orv::test::makeMask;
using orv::test::makePlane;
using orv::test::scriptedUi;

namespace {

constexpr int W = 30, H = 20;
constexpr int viewWidth = 40, viewHeight = 30;

// A gradient along both axes with one uniform row (y = 10), and two more planes for colour mode.
std::uint16_t redSample(int x, int y) { return static_cast<std::uint16_t>(y == 10 ? 12345 : 2000 * x + 50 * y); }
std::uint16_t greenSample(int x, int y) { return static_cast<std::uint16_t>(60000 - 1500 * x - 30 * y); }
std::uint16_t blueSample(int x, int y) { return static_cast<std::uint16_t>((x * y * 977) % 65536); }

class Densitogram : public orv::test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->Image1->setMinimumSize(1, 1);
        Form11->Image1->resize(viewWidth, viewHeight);
        Form11->TrackBar1->setValue(10);
        Form11->ViewShiftX = Form11->ViewShiftY = 0;
        Form11->CommitOnDraw = true;
        Form11->undoSnapshot = [this] { ++snapshots; };
        orv::setViewCursorSource([this] { return cursor; });
        Form16->PointPicked = false;
        Form32->RadioButton1->setChecked(true);
        Form32->FreeStartX = Form32->FreeStartY = 0;
        Form32->LineColor = 0xFF0000;
        Form89->RadioButton1->setChecked(true);
        Form89->SpinEdit1->setValue(2);
        Form32->Show();
    }
    void TearDown() override
    {
        Form32->Hide();
        Form89->Hide();
        orv::setViewCursorSource({});
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        EditorTest::TearDown();
    }
    // The three planes in colour mode ("rgb"), or the red one shown alone.
    static void loadImage(bool colour)
    {
        ++Form11->redrawCount;  // as the load's redraw would count
        orv::test::loadLayer(W, H, redSample);
        TForm11& e = *Form11;
        e.GreenPlane = makePlane(W, H, greenSample);
        e.BluePlane = makePlane(W, H, blueSample);
        e.ChannelSize[2] = e.ChannelSize[3] = {W, H};
        e.GreenLoaded = e.BlueLoaded = true;
        if (colour) {
            e.RedPlane = makePlane(W, H, redSample);
            e.ActiveChannel = "rgb";
            e.CompositeView = true;
        }
    }
    static std::vector<std::vector<double>> curves()
    {
        std::vector<std::vector<double>> all;
        for (QAbstractSeries* s : Form32->Chart1->chart()->series()) {
            std::vector<double> values;
            for (const QPointF& p : static_cast<QLineSeries*>(s)->points()) values.push_back(p.y());
            all.push_back(values);
        }
        return all;
    }
    static QStringList figureTexts()
    {
        QStringList t;
        for (QLabel* l : {Form32->Label1, Form32->Label2, Form32->Label3, Form32->Label4, Form32->Label5}) t << l->text();
        return t;
    }
    void tickAt(int vx, int vy)
    {
        cursor = {vx, vy};
        Form32->Timer1Timer();
    }

    QPoint cursor{0, 0};
    int snapshots = 0;
};

// ---- Profiles --------------------------------------------------------------------------------

// Every orientation at zoom 1 and 2.5 with shifts, against numpy's reading of the same planes:
// a row above the image (the top row), rows and columns clamped into the image, a free line
// along a column, along a row, of length 0, from far outside, and missing the image; a uniform
// row; colour mode with three curves.
TEST_F(Densitogram, ProfilesAgreeWithNumpy)
{
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("densitogram"));
    ASSERT_TRUE(orv::test::writePlaneRows(dir + "/red.u16", makePlane(W, H, redSample), W, H));
    ASSERT_TRUE(orv::test::writePlaneRows(dir + "/green.u16", makePlane(W, H, greenSample), W, H));
    ASSERT_TRUE(orv::test::writePlaneRows(dir + "/blue.u16", makePlane(W, H, blueSample), W, H));
    orv::test::writeBytes(dir + "/size.txt", QByteArray::number(W) + ' ' + QByteArray::number(H));
    const struct {
        const char* name;
        char orientation;
        int vx, vy, zoom, shiftX, shiftY, startX, startY;
        bool colour;
    } cases[] = {
        {"row", 'H', 5, 7, 10, 0, 0, 0, 0, false},
        {"rowZoom", 'H', 3, 4, 25, 2, -3, 0, 0, false},
        {"rowTop", 'H', 5, 0, 10, 0, 0, 0, 0, false},
        {"rowAboveImage", 'H', 5, 2, 10, 0, -5, 0, 0, false},
        {"rowBelowImage", 'H', 5, 29, 10, -8, 6, 0, 0, false},
        {"rowUniform", 'H', 12, 10, 10, 0, 0, 0, 0, false},
        {"column", 'V', 7, 3, 10, 0, 0, 0, 0, false},
        {"columnZoom", 'V', 9, 3, 25, -2, 1, 0, 0, false},
        {"columnRightOfImage", 'V', 39, 0, 10, 0, 0, 0, 0, false},
        {"free", 'F', 20, 15, 10, 0, 0, 3, 4, false},
        {"freeZoom", 'F', 11, 7, 25, 2, -3, 28, 2, false},
        {"freeAlongColumn", 'F', 6, 18, 10, 0, 0, 6, 2, false},
        {"freeAlongRow", 'F', 25, 9, 10, 0, 0, 2, 9, false},
        {"freeEmpty", 'F', 5, 5, 10, 0, 0, 5, 5, false},
        {"freeFarStart", 'F', 10, 10, 10, 0, 0, -3000, 2000, false},
        {"freeMissingImage", 'F', 0, 0, 10, 0, 0, -50, -50, false},
        {"rgbRow", 'H', 5, 7, 10, 0, 0, 0, 0, true},
        {"rgbFree", 'F', 20, 15, 25, 0, 0, 3, 4, true},
    };
    QByteArray lines;
    for (const auto& c : cases) {
        loadImage(c.colour);
        Form11->TrackBar1->setValue(c.zoom);
        Form11->ViewShiftX = c.shiftX;
        Form11->ViewShiftY = c.shiftY;
        (c.orientation == 'H' ? Form32->RadioButton1 : c.orientation == 'V' ? Form32->RadioButton2 : Form32->RadioButton3)
            ->setChecked(true);
        Form32->FreeStartX = c.startX;
        Form32->FreeStartY = c.startY;
        tickAt(c.vx, c.vy);
        const auto shown = curves();
        ASSERT_EQ(shown.size(), c.colour ? 3u : 1u) << c.name;
        QByteArray series;
        for (const auto& values : shown) {
            QByteArrayList numbers;
            for (double v : values) numbers << QByteArray::number(v, 'f', 0);
            series += numbers.join(' ') + '\n';
        }
        orv::test::writeBytes(dir + "/" + c.name + ".series", series);
        QByteArray line = QByteArray(c.name) + '\t' + c.orientation;
        for (int v : {c.vx, c.vy, c.zoom, c.shiftX, c.shiftY, viewWidth, viewHeight, c.startX, c.startY})
            line += '\t' + QByteArray::number(v);
        line += c.colour ? "\trgb" : "\tsingle";
        for (const QString& t : figureTexts()) line += '\t' + t.toUtf8();
        lines += line + '\n';
    }
    orv::test::writeBytes(dir + "/cases.txt", lines);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("densitogram_check.py"), {QStringLiteral("profiles"), dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// The figures spelt out: a free line ending at its start has no samples and divides by nothing;
// a uniform row has no contrast; the curve is the last series made.
TEST_F(Densitogram, FiguresOfEmptyAndUniformProfiles)
{
    loadImage(false);
    Form32->RadioButton3->setChecked(true);
    Form32->FreeStartX = Form32->FreeStartY = 5;
    tickAt(5, 5);
    EXPECT_EQ(figureTexts(), (QStringList{"0.000", "-1.000", "650000", "0", "0.00000000000000E+0000"}));
    ASSERT_EQ(curves().size(), 1u);
    EXPECT_TRUE(curves().front().empty());
    EXPECT_EQ(Form32->FreeEndX, 5);
    EXPECT_EQ(Form32->FreeEndY, 5);

    Form32->RadioButton1->setChecked(true);
    tickAt(3, 10);  // image row 20 − 10 = 10, uniform
    EXPECT_EQ(figureTexts(), (QStringList{"12345.000", "N/A", "12345", "12345", orv::formatExponent(12345)}));
    EXPECT_EQ(Form32->ProfileSeries, Form32->Chart1->chart()->series().value(0));
    EXPECT_EQ(Form32->ProfileSeries->pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(Form32->ProfileSeries->pen().width(), 2);

    loadImage(true);
    tickAt(3, 4);
    EXPECT_EQ(Form32->ProfileSeries, nullptr);
    const auto series = Form32->Chart1->chart()->series();
    ASSERT_EQ(series.size(), 3);
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<QLineSeries*>(series[i])->pen().color(), colours[i]);
}

// A profile is taken only while the cursor lies over the view, in the direction the orientation
// needs (a row needs a view row, a column a view column, a free line both).
TEST_F(Densitogram, CursorMustBeOverTheView)
{
    const orv::ProfileView view{10, 0, 0, viewWidth, viewHeight};
    const struct {
        ProfileOrientation o;
        QPoint cursor;
        bool inside;
    } cases[] = {
        {ProfileOrientation::Horizontal, {-5, 0}, true},   {ProfileOrientation::Horizontal, {0, 29}, true},
        {ProfileOrientation::Horizontal, {0, 30}, false},  {ProfileOrientation::Horizontal, {0, -1}, false},
        {ProfileOrientation::Vertical, {39, 100}, true},   {ProfileOrientation::Vertical, {40, 0}, false},
        {ProfileOrientation::Free, {39, 29}, true},        {ProfileOrientation::Free, {40, 29}, false},
        {ProfileOrientation::Free, {0, 30}, false},        {ProfileOrientation::Free, {-1, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orv::profileCursorInside(c.o, c.cursor, view), c.inside) << c.cursor.x() << ", " << c.cursor.y();

    // Outside, hidden or frozen by a picked point, a tick leaves the last profile as it was.
    loadImage(false);
    tickAt(5, 7);
    const auto before = curves();
    const QStringList figures = figureTexts();
    tickAt(5, viewHeight);
    EXPECT_EQ(curves(), before);
    Form16->PointPicked = true;
    tickAt(5, 3);
    EXPECT_EQ(curves(), before);
    Form16->PointPicked = false;
    Form32->Hide();
    tickAt(5, 3);
    EXPECT_EQ(curves(), before);
    EXPECT_EQ(figureTexts(), figures);
    Form32->Show();
    tickAt(5, 3);
    EXPECT_NE(curves(), before);
}

// A tick that would draw the same chart keeps it; a change of what the profile depends on
// redraws it.
TEST_F(Densitogram, UnchangedTicksKeepTheChart)
{
    loadImage(false);
    tickAt(5, 7);
    QPointer<QLineSeries> series = Form32->ProfileSeries;
    tickAt(5, 7);
    tickAt(20, 7);  // the same row
    EXPECT_EQ(series, Form32->ProfileSeries);
    const std::function<void()> changes[] = {
        [] { ++Form11->redrawCount; },
        [] { Form89->SpinEdit1->setValue(3); },
        [] { Form32->LineColor = 0x00FF00; },
        [] { Form89->RadioButton2->setChecked(true); },
        [] { Form11->ViewShiftX = 1; },
        [this] { cursor.ry() = 8; },
        [] { Form32->RadioButton2->setChecked(true); },
    };
    for (const auto& change : changes) {
        ASSERT_FALSE(series.isNull());
        change();
        Form32->Timer1Timer();
        EXPECT_TRUE(series.isNull()) << "change " << (&change - changes);
        series = Form32->ProfileSeries;
    }
    Form89->RadioButton1->setChecked(true);
}

// A plane that does not hold the size it is read at gives an empty profile rather than reading
// past its storage.
TEST_F(Densitogram, ShortPlaneGivesNoSamples)
{
    const ImagePlane small = makePlane(4, 3, [](int, int) { return std::uint16_t{7}; });
    const orv::ProfileView view{10, 0, 0, viewWidth, viewHeight};
    EXPECT_TRUE(orv::rowProfile(small, 10, 10, view, 2).empty());
    EXPECT_TRUE(orv::columnProfile(small, 10, 10, view, 2).empty());
    EXPECT_TRUE(orv::lineProfile(small, 10, 10, {1, 1}, {9, 9}).empty());
    EXPECT_EQ(orv::rowProfile(small, 4, 3, view, 1).size(), 4u);
}

// ---- Filters -----------------------------------------------------------------------------------

const struct {
    const char* name;
    ProfileFilter filter;
} kFilters[] = {
    {"mean5", ProfileFilter::Mean5},          {"mean11", ProfileFilter::Mean11},
    {"mean21", ProfileFilter::Mean21},        {"cubic", ProfileFilter::CubicSmoothing},
    {"first", ProfileFilter::FirstDerivative}, {"second", ProfileFilter::SecondDerivative},
    {"third", ProfileFilter::ThirdDerivative},
};

// The coefficient table against scipy's Savitzky-Golay coefficients and numpy's means, and every
// filter on a random 40-point profile against numpy's dot products.
TEST_F(Densitogram, FiltersAgreeWithScipy)
{
    std::mt19937 gen(55);
    std::uniform_int_distribution<int> sample(0, 65535);
    std::vector<double> input(40);
    for (double& v : input) v = sample(gen);
    QByteArray text;
    auto numbers = [](const auto& values) {
        QByteArrayList l;
        for (const auto v : values) l << QByteArray::number(v, 'g', 17);
        return l.join(' ');
    };
    for (const auto& f : kFilters) {
        const orv::ProfileFilterTaps& taps = orv::profileFilterTaps(f.filter);
        text += QByteArray("taps ") + f.name + ' ' + QByteArray::number(taps.denominator) + ' ' +
                numbers(taps.coefficients) + '\n';
    }
    text += "input " + numbers(input) + '\n';
    for (const auto& f : kFilters) {
        std::vector<double> values = input;
        orv::filterProfile(values, f.filter);
        text += QByteArray(f.name) + ' ' + numbers(values) + '\n';
    }
    const QString file = orv::test::referenceWorkFolder(QStringLiteral("densitogram_filters")) + "/filters.txt";
    orv::test::writeBytes(file, text);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("densitogram_check.py"), {QStringLiteral("filters"), file});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// Which points a filter touches: none below 21 points, index 10 alone at 21, and a derivative
// zeroes the ten points at each end.
TEST_F(Densitogram, FilteredPointsDependOnTheLength)
{
    const struct {
        ProfileFilter filter;
        std::size_t n;
        std::vector<std::size_t> changed;  // indexes whose value differs from the input
        bool zeroEnds;
    } cases[] = {
        {ProfileFilter::Mean5, 20, {}, false},
        {ProfileFilter::ThirdDerivative, 20, {}, false},
        {ProfileFilter::Mean5, 21, {10}, false},
        {ProfileFilter::CubicSmoothing, 21, {10}, false},
        {ProfileFilter::None, 30, {}, false},
        {ProfileFilter::FirstDerivative, 30, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, true},
    };
    for (const auto& c : cases) {
        std::vector<double> input(c.n);
        for (std::size_t i = 0; i < c.n; ++i) input[i] = 1000.0 + static_cast<double>((i * i * 37) % 101) * 50;
        std::vector<double> values = input;
        orv::filterProfile(values, c.filter);
        for (std::size_t i = 0; i < c.n; ++i) {
            const bool end = i < 10 || i + 10 >= c.n;
            if (c.zeroEnds && end) EXPECT_EQ(values[i], 0.0) << c.n << " at " << i;
            else if (std::count(c.changed.begin(), c.changed.end(), i)) EXPECT_NE(values[i], input[i]) << c.n << " at " << i;
            else EXPECT_EQ(values[i], input[i]) << c.n << " at " << i;
        }
    }
}

// The filter chosen in "Graph settings" reaches the curve at the next tick, and its button sets
// the value axis: on a straight ramp the means and the smoothing change nothing, the first
// derivative is the slope and the higher ones vanish; the derivatives scale the axis themselves.
TEST_F(Densitogram, FilterButtonsSetTheCurveAndTheAxis)
{
    loadImage(false);
    const struct {
        QRadioButton* button;
        bool automatic;
        double interior;  // the value inside the ends; NaN: the ramp itself
    } cases[] = {
        {Form89->RadioButton2, false, NAN}, {Form89->RadioButton3, false, NAN}, {Form89->RadioButton4, false, NAN},
        {Form89->RadioButton6, false, NAN}, {Form89->RadioButton7, true, 2000}, {Form89->RadioButton8, true, 0},
        {Form89->RadioButton5, true, 0},    {Form89->RadioButton1, false, NAN},
    };
    for (const auto& c : cases) {
        c.button->setChecked(true);
        EXPECT_EQ(Form32->leftAxisAutomatic(), c.automatic) << c.button->text().toStdString();
        tickAt(5, 7);  // image row 13: 2000 x + 650 for x = 1..30
        const auto shown = curves();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0].size(), 30u);
        for (std::size_t i = 0; i < 30; ++i) {
            const double ramp = 2000.0 * static_cast<double>(i + 1) + 650;
            const bool end = i < 10 || i >= 20;
            const double want = std::isnan(c.interior) ? ramp : (end ? 0.0 : c.interior);
            EXPECT_NEAR(shown[0][i], want, 1e-7) << c.button->text().toStdString() << " at " << i;
        }
        if (!c.automatic) {
            EXPECT_EQ(Form32->leftAxis()->min(), -500);
            EXPECT_EQ(Form32->leftAxis()->max(), 66035);
        }
    }
    Form89->RadioButton7->setChecked(true);
    tickAt(5, 7);
    EXPECT_NEAR(Form32->leftAxis()->min(), 0, 1e-9);
    EXPECT_NEAR(Form32->leftAxis()->max(), 2000, 1e-9);
    Form89->RadioButton1->setChecked(true);
}

// ---- Graph settings ------------------------------------------------------------------------------

TEST_F(Densitogram, GraphSettingsReachTheChart)
{
    loadImage(false);
    tickAt(5, 7);
    Form32->ChangeXtitle1Click();
    ASSERT_TRUE(Form89->Visible());
    EXPECT_EQ(Form89->Edit1->text(), "Densitogram");
    EXPECT_EQ(Form89->Edit2->text(), "Pixel X position");
    EXPECT_EQ(Form89->Edit3->text(), "Color value");
    EXPECT_EQ(orv::shapeColour(Form89->Shape1), QColor(0, 0, 255));

    Form89->Edit1->setText("Profile");
    Form89->Edit2->setText("Column");
    Form89->Edit3->setText("ADU");
    scriptedUi().colorAnswers.push_back(QColor(200, 10, 30));
    Form89->Shape1MouseDown();
    Form89->SpinEdit1->setValue(5);
    Form89->CheckBox1->setChecked(true);
    Form89->Button1Click();
    EXPECT_FALSE(Form89->Visible());
    QChart* chart = Form32->Chart1->chart();
    EXPECT_EQ(chart->title(), "Profile");
    EXPECT_EQ(Form32->bottomAxis()->titleText(), "Column");
    EXPECT_EQ(Form32->leftAxis()->titleText(), "ADU");
    EXPECT_EQ(orv::colorFromBgr(Form32->LineColor), QColor(200, 10, 30));
    EXPECT_FALSE(Form32->leftAxis()->isVisible());
    EXPECT_TRUE(Form32->bottomAxis()->isVisible());
    // The curve on screen keeps its pen until the next tick.
    EXPECT_EQ(Form32->ProfileSeries->pen().width(), 2);
    tickAt(5, 7);
    EXPECT_EQ(Form32->ProfileSeries->pen().width(), 5);
    EXPECT_EQ(Form32->ProfileSeries->pen().color(), QColor(200, 10, 30));

    // A cancelled colour dialog keeps the colour; the next showing reads the chart again.
    Form32->ChangeXtitle1Click();
    Form89->Shape1MouseDown();
    EXPECT_EQ(orv::shapeColour(Form89->Shape1), QColor(200, 10, 30));
    EXPECT_EQ(Form89->Edit1->text(), "Profile");
    Form89->CheckBox1->setChecked(false);
    Form89->CheckBox2->setChecked(true);
    Form89->Edit1->setText("Densitogram");
    Form89->Edit2->setText("Pixel X position");
    Form89->Edit3->setText("Color value");
    Form89->Button1Click();
    EXPECT_TRUE(Form32->leftAxis()->isVisible());
    EXPECT_FALSE(Form32->bottomAxis()->isVisible());
    Form32->bottomAxis()->setVisible(true);
    Form89->CheckBox2->setChecked(false);
}

// ---- Orientation and start point ----------------------------------------------------------------

TEST_F(Densitogram, StartPointComesFromThePickWithTheViewOfThatMoment)
{
    const struct {
        QRadioButton* button;
        const char* title;
        bool startEnabled;
    } orientations[] = {
        {Form32->RadioButton2, "Pixel Y position", false},
        {Form32->RadioButton3, "Radius", true},
        {Form32->RadioButton1, "Pixel X position", false},
    };
    for (const auto& o : orientations) {
        o.button->setChecked(true);
        EXPECT_EQ(Form32->bottomAxis()->titleText(), o.title);
        EXPECT_EQ(Form32->Button1->isEnabled(), o.startEnabled);
    }

    loadImage(false);
    Form32->RadioButton3->setChecked(true);
    Form11->TrackBar1->setValue(25);
    Form11->ViewShiftX = 3;
    Form11->ViewShiftY = -2;
    Form16->PointPicked = true;
    Form16->PickedX = 5;  // 12.5 rounds to 12
    Form16->PickedY = 3;  // 7.5 rounds to 8
    Form32->Button1Click();
    EXPECT_EQ(Form32->FreeStartX, 15);
    EXPECT_EQ(Form32->FreeStartY, 6);
    EXPECT_EQ(Form32->Label6->text(), "15 ; 6");
    // Frozen while the point is picked; released, the line runs from the start point.
    tickAt(10, 10);
    const auto frozen = curves();
    tickAt(12, 11);
    EXPECT_EQ(curves(), frozen);
    Form16->PointPicked = false;
    Form11->TrackBar1->setValue(10);
    Form11->ViewShiftX = Form11->ViewShiftY = 0;
    tickAt(15, 16);  // straight down column 15 from row 6 to row 16 (from the top)
    EXPECT_EQ(Form32->FreeEndX, 15);
    EXPECT_EQ(Form32->FreeEndY, 16);
    std::vector<double> column;
    for (int y = 7; y <= 16; ++y) column.push_back(redSample(15, H - y + 1));
    EXPECT_EQ(curves(), (std::vector<std::vector<double>>{column}));
}

// ---- Copy, exports and "Add to image" ----------------------------------------------------------

TEST_F(Densitogram, CopyAndExportsShowTheChart)
{
    loadImage(false);
    tickAt(5, 7);
    Form32->Copy1Click();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), Form32->Chart1->size());

    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("densitogram_exports"));
    scriptedUi().saveAnswers.push_back(dir + "/chart");
    Form32->GraphtoEPS1Click();
    scriptedUi().saveAnswers.push_back(dir + "/chart");
    Form32->Button2Click();
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 2u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].defaultSuffix, "eps");
    EXPECT_EQ(scriptedUi().fileDialogs[1].defaultSuffix, "bmp");
    ASSERT_TRUE(orv::chartPicture(Form32->Chart1).save(dir + "/chart.ppm", "PPM"));
    const auto r = orv::test::runReferenceCheck(QStringLiteral("densitogram_check.py"), {QStringLiteral("exports"), dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // An existing file is replaced only after Yes.
    const QByteArray written = orv::test::fileBytes(dir + "/chart.bmp");
    Form32->ProfileSeries->setColor(Qt::red);
    scriptedUi().saveAnswers.push_back(dir + "/chart.bmp");
    scriptedUi().answers.push_back(orv::MsgNo);
    Form32->Button2Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"File already exists. Do you want to overwrite it?"});
    EXPECT_EQ(orv::test::fileBytes(dir + "/chart.bmp"), written);
}

// The chart goes above the colour image: the image grows to max(W, bw) × (H + bh), the old rows
// keep their samples, the chart rows hold its picture × 257, both masks and the edited plane take
// the new size, one redraw takes one undo snapshot, and the clipboard is left alone.
TEST_F(Densitogram, AddToImagePutsTheChartAboveTheImage)
{
    for (const int width : {W, 300}) {
        SCOPED_TRACE(width);
        orv::test::loadLayer(width, H, redSample);
        TForm11& e = *Form11;
        e.RedPlane = makePlane(width, H, redSample);
        e.GreenPlane = makePlane(width, H, greenSample);
        e.BluePlane = makePlane(width, H, blueSample);
        e.ChannelSize[1] = e.ChannelSize[2] = e.ChannelSize[3] = {width, H};
        e.GreenLoaded = e.BlueLoaded = true;
        e.ActiveChannel = "rgb";
        e.CompositeView = true;
        e.CommitOnDraw = true;
        snapshots = 0;
        tickAt(5, 7);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

        emit Form32->SavetoBMP1->aboutToShow();
        EXPECT_TRUE(Form32->Addtoviewport1->isEnabled());
        Form32->Addtoviewport1->trigger();

        const int newWidth = std::max(width + 158, 383);
        ASSERT_EQ(e.ImageWidth, newWidth);
        const int newHeight = e.ImageHeight;
        const int chartHeight = newHeight - H;
        EXPECT_GE(chartHeight, Form32->Chart1->minimumHeight());
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(e.ChannelSize[c], (TPlaneSize{newWidth, newHeight}));
        const ImagePlane* planes[] = {&e.RedPlane, &e.GreenPlane, &e.BluePlane};
        std::uint16_t (*const original[])(int, int) = {redSample, greenSample, blueSample};
        for (int c = 0; c < 3; ++c) {
            const ImagePlane& p = *planes[c];
            ASSERT_TRUE(p.covers(newWidth, newHeight));
            for (int x = 1; x <= newWidth; ++x)
                for (int y = 1; y <= H; ++y)
                    ASSERT_EQ(p[x][y], x <= width ? original[c](x, y) : 0) << c << ' ' << x << ' ' << y;
            std::set<std::uint16_t> chartValues;
            for (int x = 1; x <= newWidth; ++x)
                for (int y = H + 1; y <= newHeight; ++y) {
                    ASSERT_EQ(p[x][y] % 257, 0) << x << ' ' << y;
                    chartValues.insert(p[x][y]);
                }
            EXPECT_GT(chartValues.size(), 2u) << "plane " << c;
        }
        EXPECT_TRUE(e.SelectionMask.covers(newWidth, newHeight));
        EXPECT_EQ(e.SelectionMask[newWidth][newHeight], 255);
        EXPECT_TRUE(e.RetouchMask.covers(newWidth, newHeight));
        EXPECT_TRUE(e.LayerPlane.covers(newWidth, newHeight));
        EXPECT_EQ(snapshots, 1);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
        EXPECT_TRUE(Form32->Visible());
        EXPECT_EQ(Form32->Chart1->chart()->size(), QSizeF(Form32->Chart1->size()));
    }
}

// Without the three colour planes at one size the command is refused and nothing changes; in
// single-plane mode the menu does not offer it.
TEST_F(Densitogram, AddToImageNeedsTheColourPlanes)
{
    loadImage(false);
    emit Form32->SavetoBMP1->aboutToShow();
    EXPECT_FALSE(Form32->Addtoviewport1->isEnabled());
    Form11->ActiveChannel = "rgb";
    Form11->ChannelSize[3] = {W, H - 1};
    Form32->Addtoviewport1Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"R,G,B channels are not loaded or channels have different dimensions"});
    EXPECT_EQ(Form11->ImageWidth, W);
    EXPECT_EQ(Form11->ImageHeight, H);
    EXPECT_EQ(snapshots, 0);
}

// The placing of a picture above an image, on small planes.
TEST_F(Densitogram, PictureAboveImagePlanes)
{
    const ImagePlane a = makePlane(3, 2, [](int x, int y) { return static_cast<std::uint16_t>(10 * x + y); });
    std::array<ImagePlane, 3> picture;
    for (auto& p : picture) p = makePlane(4, 2, [](int x, int y) { return static_cast<std::uint16_t>(100 * x + y); });
    const auto grown = orv::planesWithPictureAbove({&a, &a, &a}, 3, 2, picture, 4, 2);
    for (const ImagePlane& p : grown) {
        ASSERT_EQ(p.columns(), 5);
        ASSERT_EQ(p.rows(), 5);
        const std::uint16_t want[4][5] = {
            // rows 1..4 of columns 1..4 (index y − 1), column 0 and row 0 empty
            {11, 12, 101, 102, 0}, {21, 22, 201, 202, 0}, {31, 32, 301, 302, 0}, {0, 0, 401, 402, 0}};
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y) EXPECT_EQ(p[x][y], want[x - 1][y - 1]) << x << ' ' << y;
        for (int i = 0; i <= 4; ++i) EXPECT_EQ(p[0][i] + p[i][0], 0);
    }
}

// ---- Reaching the window ---------------------------------------------------------------------

TEST_F(Densitogram, ToggleAndViewItemShowTheWindow)
{
    Form32->Hide();
    auto* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton6"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    EXPECT_TRUE(Form32->Visible());
    Form32->close();
    EXPECT_FALSE(Form32->Visible());
    EXPECT_FALSE(toggle->isChecked());
    QAction* item = Form11->menuItem("Densitogram1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
    item->trigger();
    EXPECT_TRUE(Form32->Visible());
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_FALSE(Form32->Visible());
}

} // namespace
