// The histogram, loupe and 3D view windows: the histogram's bars and lines against numpy, its
// scale rules and exports (Pillow, Ghostscript), the loupe against a numpy crop, the 3D drawing
// against a numpy model and against the plain row-by-row drawing, and "Export to viewport"
// read back by astropy.

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "acquisition/windows/camera_control_window.h"
#include "core/rounding.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filter_fixtures.h"
#include "filters/histogram.h"
#include "filters/loupe.h"
#include "filters/view_3d.h"
#include "filters/windows/chart_export.h"
#include "filters/windows/histogram_window.h"
#include "filters/windows/loupe_window.h"
#include "filters/windows/view_3d_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

using orv::ImagePlane;
using orv::test::makeMask;
using orv::test::makePlane;
using orv::test::scriptedUi;
using orv::test::showSinglePlane;

namespace {

class AnalysisViews : public orv::test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->undoSnapshot = [this] { ++snapshots; };
    }
    void TearDown() override
    {
        for (Form* f : {static_cast<Form*>(Form12), static_cast<Form*>(Form14), static_cast<Form*>(Form43)}) f->Hide();
        Form12->CheckBox2->setChecked(false);
        Form12->CheckBox1->setChecked(false);
        Form12->clearSeries();
        Form43->RadioButton1->setChecked(true);
        Form43->RadioButton3->setChecked(true);
        Form43->CheckBox1->setChecked(false);
        Form43->TrackBar3->setValue(255);
        for (const char* t : {"ToolButton1", "ToolButton9", "ToolButton11"}) toggle(t)->setChecked(false);
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        EditorTest::TearDown();
    }
    static QToolButton* toggle(const char* name) { return Form11->findChild<QToolButton*>(QString::fromLatin1(name)); }
    static void loadColour(ImagePlane r, ImagePlane g, ImagePlane b, int w, int h)
    {
        TForm11& doc = *Form11;
        doc.RedPlane = std::move(r);
        doc.GreenPlane = std::move(g);
        doc.BluePlane = std::move(b);
        doc.RedLoaded = doc.GreenLoaded = doc.BlueLoaded = true;
        for (int c = 1; c <= 3; ++c) doc.ChannelSize[static_cast<std::size_t>(c)] = {w, h};
        doc.ImageWidth = w;
        doc.ImageHeight = h;
        doc.LayerPlane.allocate(w + 10, h + 10);
        doc.ActiveChannel = "rgb";
        doc.CompositeView = true;
        doc.ColorSpace = "RGB";
        doc.SelectionMask = makeMask(w, h);
    }

    int snapshots = 0;
};

// ---- Histogram --------------------------------------------------------------------------------

// The points of a line series, or of the outline of an area series.
QList<QPointF> seriesPoints(QAbstractSeries* series)
{
    if (auto* area = qobject_cast<QAreaSeries*>(series)) return area->upperSeries()->points();
    if (auto* line = qobject_cast<QLineSeries*>(series)) return line->points();
    return {};
}

void writePoints(const QString& path, const QList<QPointF>& points)
{
    QByteArray text;
    for (const QPointF& p : points)
        text += QByteArray::number(p.x(), 'g', 17) + ' ' + QByteArray::number(p.y(), 'g', 17) + '\n';
    orv::test::writeBytes(path, text);
}

// The heights of the bars as the chart holds them (one per bar).
std::vector<double> barHeights()
{
    std::vector<double> heights;
    const QList<QPointF> points = seriesPoints(Form12->HistogramBars);
    for (qsizetype i = 0; i < points.size(); i += 2) heights.push_back(points[i].y());
    return heights;
}

// Bars and lines against numpy for single-plane images of every channel name, an all-zero image,
// the values around the bar edges, and colour mode (with planes larger than their image).
TEST_F(AnalysisViews, HistogramAgreesWithNumpy)
{
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("histogram"));
    Form12->Show();
    QByteArray cases;
    const auto edges = [](int x, int) {
        const std::uint16_t v[] = {217, 218, 435, 436, 65399, 65400, 65535};
        return v[x - 1];
    };
    const struct {
        const char* name;
        const char* channel;
        int w, h;
        std::function<std::uint16_t(int, int)> sample;
    } singles[] = {
        {"random", "red", 37, 23, nullptr},
        {"zeros", "red", 9, 7, [](int, int) { return std::uint16_t(0); }},
        {"edges", "blue", 7, 1, edges},
        {"ramp", "green", 256, 300, [](int x, int y) { return static_cast<std::uint16_t>((x * 300 + y) % 65536); }},
        {"luminance", "luminance", 5, 4, [](int, int) { return std::uint16_t(1000); }},
    };
    for (const auto& c : singles) {
        const ImagePlane plane = c.sample ? makePlane(c.w, c.h, c.sample) : orv::test::randomPlane(c.w, c.h, 12);
        showSinglePlane(plane.clone(), c.w, c.h, c.channel);
        for (bool normalize : {false, true}) {
            Form12->CheckBox1->setChecked(normalize);
            Form11->drawhist();
            const QString name = QString::fromLatin1(c.name) + (normalize ? "_n" : "");
            ASSERT_NE(Form12->HistogramBars, nullptr) << c.name;
            EXPECT_EQ(Form12->HistogramLine, nullptr);
            EXPECT_EQ(Form12->Chart1->chart()->series().size(), 1);
            writePoints(dir + "/" + name + ".points", seriesPoints(Form12->HistogramBars));
            ASSERT_TRUE(orv::test::writePlaneRows(dir + "/" + name + ".u16", plane, c.w, c.h));
            cases += "bars " + name.toLatin1() + ' ' + QByteArray::number(c.w) + ' ' + QByteArray::number(c.h) + ' ' +
                     (normalize ? '1' : '0') + ' ' + c.channel + '\n';
        }
    }

    // Worked cases beside numpy: one full bar at x = 0; 217 | 218 on both sides of a bar edge,
    // 65400 and 65535 in bar 300.
    showSinglePlane(makePlane(9, 7, [](int, int) { return std::uint16_t(0); }), 9, 7);
    Form12->CheckBox1->setChecked(false);
    Form11->drawhist();
    std::vector<double> heights = barHeights();
    ASSERT_EQ(heights.size(), 301u);
    EXPECT_EQ(heights[0], 63);
    EXPECT_EQ(std::count(heights.begin(), heights.end(), 0.0), 300);
    Form12->CheckBox1->setChecked(true);
    EXPECT_EQ(barHeights()[0], 100);
    showSinglePlane(makePlane(7, 1, edges), 7, 1, "blue");
    Form12->CheckBox1->setChecked(false);
    Form11->drawhist();
    heights = barHeights();
    EXPECT_EQ(heights[0], 1);
    EXPECT_EQ(heights[1], 2);
    EXPECT_EQ(heights[2], 1);
    EXPECT_EQ(heights[299], 1);
    EXPECT_EQ(heights[300], 2);
    EXPECT_EQ(Form12->HistogramBars->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(Form12->HistogramBars->brush().color(), QColor(Qt::blue));

    // Colour mode: three lines over the red plane's size, the planes' storage larger than that.
    const int w = 31, h = 17;
    ImagePlane planes[3];
    for (int k = 0; k < 3; ++k) {
        const ImagePlane p = orv::test::randomPlane(w, h, 40u + static_cast<unsigned>(k));
        planes[k].allocate(w + 5, h + 3);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) planes[k][x][y] = static_cast<std::uint16_t>(p[x][y] / (k + 1));
        for (int x = 0; x < w + 5; ++x) planes[k][x][h + 1] = 65535;  // outside the image: not counted
        ASSERT_TRUE(orv::test::writePlaneRows(dir + "/colour." + QString("rgb")[k] + ".u16", planes[k], w, h));
    }
    loadColour(std::move(planes[0]), std::move(planes[1]), std::move(planes[2]), w, h);
    for (bool normalize : {false, true}) {
        Form12->CheckBox1->setChecked(normalize);
        Form11->drawhist();
        const QList<QAbstractSeries*> series = Form12->Chart1->chart()->series();
        ASSERT_EQ(series.size(), 3);
        EXPECT_EQ(Form12->HistogramBars, nullptr);
        EXPECT_EQ(Form12->HistogramLine, series[2]);
        const QColor colours[] = {QColor(Qt::red), QColor(0, 128, 0), QColor(Qt::blue)};
        const QString name = normalize ? "colour_n" : "colour";
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(qobject_cast<QLineSeries*>(series[k])->pen().color(), colours[k]);
            writePoints(dir + "/" + name + "." + QString("rgb")[k] + ".points", seriesPoints(series[k]));
            if (normalize) {
                ASSERT_TRUE(QFile::copy(dir + "/colour." + QString("rgb")[k] + ".u16",
                                        dir + "/" + name + "." + QString("rgb")[k] + ".u16"));
            }
        }
        cases += "lines " + name.toLatin1() + " 31 17 " + (normalize ? '1' : '0') + '\n';
    }
    orv::test::writeBytes(dir + "/cases.txt", cases);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("analysis_views_check.py"), {dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// Counting agrees with a plain count on a plane large enough for every thread, with samples
// outside the image left out.
TEST_F(AnalysisViews, HistogramCountsLargePlanes)
{
    const int w = 700, h = 500;
    ImagePlane plane = orv::test::randomPlane(w, h, 5);
    for (int x = 0; x <= w; ++x) plane[x][0] = 65535;
    orv::HistogramCounts plain{};
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) ++plain[plane[x][y] / orv::kHistogramBarWidth];
    EXPECT_EQ(orv::countHistogramBars(plane, w, h), plain);
    EXPECT_EQ(orv::countHistogramBars(plane, w + 1, h), orv::HistogramCounts{}) << "a plane too small counts nothing";
}

// "Constant scale" follows "Normalize"; the left axis is fixed to 0..100 only while it is checked
// and enabled, else it reaches the highest bar.
TEST_F(AnalysisViews, HistogramScaleRules)
{
    showSinglePlane(makePlane(10, 4, [](int x, int) { return static_cast<std::uint16_t>(x < 4 ? 0 : 1000); }), 10, 4);
    Form12->Show();
    const struct {
        bool normalize, constant, enabled;
        double top;
    } cases[] = {
        {false, false, false, 28},  // 28 of the 40 samples lie in bar 4
        {false, true, false, 28},   // checked but disabled: automatic
        {true, false, true, 70},
        {true, true, true, 100},
    };
    for (const auto& c : cases) {
        Form12->CheckBox2->setChecked(false);
        Form12->CheckBox1->setChecked(c.normalize);
        Form12->CheckBox2->setChecked(c.constant);
        EXPECT_EQ(Form12->CheckBox2->isEnabled(), c.enabled) << c.normalize << c.constant;
        EXPECT_EQ(Form12->leftAxis()->min(), 0);
        EXPECT_DOUBLE_EQ(Form12->leftAxis()->max(), c.top) << c.normalize << c.constant;
        EXPECT_EQ(Form12->bottomAxis()->min(), -109);
        EXPECT_EQ(Form12->bottomAxis()->max(), 65509);
    }
    // Unchecking "Normalize" disables "Constant scale" and frees the axis again.
    Form12->CheckBox1->setChecked(false);
    EXPECT_FALSE(Form12->CheckBox2->isEnabled());
    EXPECT_TRUE(Form12->CheckBox2->isChecked());
    EXPECT_DOUBLE_EQ(Form12->leftAxis()->max(), 28);
}

// The chart is filled while the window is shown: a hidden window's redraw counts nothing, the
// toggle and the View item show and fill it, closing releases the toggle and frees the series.
// Colour mode with incomplete planes draws nothing.
TEST_F(AnalysisViews, HistogramFilledWhileShown)
{
    showSinglePlane(makePlane(6, 5, [](int, int) { return std::uint16_t(500); }), 6, 5);
    Form11->drawimage();
    EXPECT_TRUE(Form12->Chart1->chart()->series().isEmpty());

    toggle("ToolButton1")->click();
    ASSERT_TRUE(Form12->Visible());
    ASSERT_NE(Form12->HistogramBars, nullptr);
    EXPECT_EQ(barHeights()[2], 30);
    toggle("ToolButton1")->click();
    EXPECT_FALSE(Form12->Visible());

    Form12->clearSeries();
    Form11->menuItem("Histogram1")->trigger();
    EXPECT_TRUE(Form12->Visible());
    EXPECT_TRUE(toggle("ToolButton1")->isChecked());
    EXPECT_EQ(barHeights()[2], 30);
    Form12->close();
    EXPECT_FALSE(toggle("ToolButton1")->isChecked());
    EXPECT_TRUE(Form12->Chart1->chart()->series().isEmpty());

    Form12->Show();
    Form11->ActiveChannel = "rgb";
    Form11->drawhist();
    EXPECT_TRUE(Form12->Chart1->chart()->series().isEmpty()) << "no green and blue planes";
}

// "Graph to BMP..." and "Graph to EPS...": the chart at its size (Pillow, Ghostscript), the
// clipboard left alone, the overwrite question before an existing file is replaced.
TEST_F(AnalysisViews, HistogramExports)
{
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("chart_exports"));
    showSinglePlane(orv::test::randomPlane(40, 30, 8), 40, 30);
    Form12->resize(520, 300);
    Form12->Show();
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    const QSize size = Form12->Chart1->size();

    scriptedUi().saveAnswers.push_back(dir + "/chart");  // the default extension is added
    Form12->GraphtoBMP1Click();
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].filters, QStringList{"Bitmap file *.BMP (*.bmp)"});
    EXPECT_EQ(scriptedUi().fileDialogs[0].defaultSuffix, "bmp");
    scriptedUi().saveAnswers.push_back(dir + "/chart.eps");
    Form12->GraphtoEPS1Click();
    EXPECT_EQ(scriptedUi().fileDialogs[1].filters, QStringList{"Encapsulated Post Script (*.eps) (*.eps)"});
    EXPECT_EQ(scriptedUi().fileDialogs[1].defaultSuffix, "eps");
    EXPECT_EQ(scriptedUi().fileDialogs[1].directory, dir) << "the dialog remembers the folder";
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
    EXPECT_EQ(orv::chartPicture(Form12->Chart1).size(), size);

    // No keeps the file; Yes replaces it.
    orv::test::writeBytes(dir + "/old.bmp", "old");
    scriptedUi().saveAnswers.push_back(dir + "/old.bmp");
    scriptedUi().answers.push_back(orv::MsgNo);
    Form12->GraphtoBMP1Click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text, "File already exists. Do you want to overwrite it?");
    EXPECT_EQ(orv::test::fileBytes(dir + "/old.bmp"), "old");
    scriptedUi().saveAnswers.push_back(dir + "/old.bmp");
    scriptedUi().answers.push_back(orv::MsgYes);
    Form12->GraphtoBMP1Click();
    EXPECT_TRUE(orv::test::fileBytes(dir + "/old.bmp").startsWith("BM"));

    const QByteArray w = QByteArray::number(size.width()), h = QByteArray::number(size.height());
    orv::test::writeBytes(dir + "/cases.txt", "bmp chart " + w + ' ' + h + "\neps chart chart " + w + ' ' + h + '\n');
    const auto r = orv::test::runReferenceCheck(QStringLiteral("analysis_views_check.py"), {dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// ---- Loupe ------------------------------------------------------------------------------------

QByteArray rgbBytes(const QImage& picture)
{
    QByteArray bytes;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            bytes += char(qRed(p));
            bytes += char(qGreen(p));
            bytes += char(qBlue(p));
        }
    return bytes;
}

// A 30 × 20 plane at four mouse points (the top-left corner, the middle, the bottom-right
// corner, the bottom edge), display windows plain, narrow and inverted, and colour mode.
TEST_F(AnalysisViews, LoupeAgreesWithNumpy)
{
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("loupe"));
    const int w = 30, h = 20;
    const ImagePlane grey = orv::test::randomPlane(w, h, 21);
    ASSERT_TRUE(orv::test::writePlaneRows(dir + "/grey.u16", grey, w, h));
    Form14->Show();
    const int ow = Form11->Image2->width(), oh = Form11->Image2->height();
    const struct {
        int x, y;
    } points[] = {{0, 0}, {112, 84}, {ow - 1, oh - 1}, {37, oh}};
    const struct {
        const char* name;
        std::uint16_t lo, hi;
    } windows[] = {{"full", 0, 65535}, {"narrow", 20000, 40000}, {"inverted", 40000, 20000}};
    QByteArray cases;
    auto tick = [&](const QString& name, int x, int y, std::uint16_t lo, std::uint16_t hi, bool colour) {
        Form11->DisplayMin = lo;
        Form11->DisplayMax = hi;
        Form11->DisplayScale = orv::displayScale(lo, hi);
        Form14->OverviewMouseX = x;
        Form14->OverviewMouseY = y;
        Form14->Timer1Timer();
        ASSERT_EQ(Form14->LoupeBitmap.size(), QSize(241, 161));
        orv::test::writeBytes(dir + "/" + name + ".loupe", rgbBytes(Form14->LoupeBitmap));
        cases += "loupe " + name.toLatin1();
        for (int v : {w, h, ow, oh, x, y, int(lo), int(hi)}) cases += ' ' + QByteArray::number(v);
        cases += ' ' + QByteArray::number(Form11->DisplayScale, 'g', 17) + ' ' + (colour ? '1' : '0') + '\n';
    };
    showSinglePlane(grey.clone(), w, h);
    int n = 0;
    for (const auto& p : points)
        for (const auto& win : windows) {
            const QString name = QStringLiteral("case%1").arg(n++);
            ASSERT_TRUE(QFile::copy(dir + "/grey.u16", dir + "/" + name + ".u16"));
            tick(name, p.x, p.y, win.lo, win.hi, false);
        }
    // The top-left pixel (1, H) at loupe pixel (121, 80); white left of it and above it.
    tick(QStringLiteral("corner"), 0, 0, 0, 65535, false);
    ASSERT_TRUE(QFile::copy(dir + "/grey.u16", dir + "/corner.u16"));
    const int d = orv::displayValue(grey[1][h], 0, 65535, Form11->DisplayScale);
    EXPECT_EQ(Form14->LoupeBitmap.pixel(121, 80), qRgb(d, d, d));
    EXPECT_EQ(Form14->LoupeBitmap.pixel(120, 80), qRgb(255, 255, 255));
    EXPECT_EQ(Form14->LoupeBitmap.pixel(121, 79), qRgb(255, 255, 255));
    EXPECT_EQ(Form14->Image1->pixmap().size(), QSize(240, 160));

    ImagePlane planes[3];
    for (int k = 0; k < 3; ++k) {
        planes[k] = orv::test::randomPlane(w, h, 30u + static_cast<unsigned>(k));
        ASSERT_TRUE(orv::test::writePlaneRows(dir + "/colour." + QString("rgb")[k] + ".u16", planes[k], w, h));
    }
    loadColour(std::move(planes[0]), std::move(planes[1]), std::move(planes[2]), w, h);
    tick(QStringLiteral("colour"), 60, 100, 10000, 50000, true);
    orv::test::writeBytes(dir + "/cases.txt", cases);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("analysis_views_check.py"), {dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// Nothing is drawn while the overview has no area; positions beyond a plane's storage are white;
// the timer runs only while the window is shown; closing releases the toggle.
TEST_F(AnalysisViews, LoupeGuardsAndTimer)
{
    showSinglePlane(makePlane(8, 6, [](int, int) { return std::uint16_t(30000); }), 8, 6);
    EXPECT_FALSE(orv::loupeCentre(5, 5, 8, 6, 0, 169));
    EXPECT_FALSE(orv::loupeCentre(5, 5, 8, 6, 225, 0));
    Form14->LoupeBitmap.fill(qRgb(1, 2, 3));
    Form11->Image2->setFixedSize(0, 169);
    Form14->Timer1Timer();
    Form11->Image2->setFixedSize(225, 169);
    EXPECT_EQ(Form14->LoupeBitmap.pixel(120, 80), qRgb(1, 2, 3));

    // A green plane whose storage ends before the image does: 30000 shows grey 117.
    const ImagePlane red = makePlane(8, 6, [](int, int) { return std::uint16_t(30000); });
    const ImagePlane green = makePlane(4, 6, [](int, int) { return std::uint16_t(30000); });
    QImage bitmap;
    orv::paintLoupe(bitmap, {&red, &green, &red}, 8, 6, {4, 3}, 120, 80, {0, 65535, orv::displayScale(0, 65535)});
    ASSERT_EQ(bitmap.size(), QSize(241, 161));
    EXPECT_EQ(bitmap.pixel(120, 80), qRgb(117, 117, 117)) << "(4, 3) lies in all three planes";
    EXPECT_EQ(bitmap.pixel(117, 77), qRgb(117, 117, 117)) << "(1, 6)";
    EXPECT_EQ(bitmap.pixel(121, 80), qRgb(255, 255, 255)) << "(5, 3) lies beyond the green plane";
    EXPECT_EQ(bitmap.pixel(116, 80), qRgb(255, 255, 255)) << "(0, 3) lies outside the image";

    toggle("ToolButton9")->click();
    EXPECT_TRUE(Form14->Visible());
    EXPECT_TRUE(Form14->Timer1->isActive());
    EXPECT_EQ(Form14->Timer1->interval(), 100);
    Form14->close();
    EXPECT_FALSE(Form14->Timer1->isActive());
    EXPECT_FALSE(toggle("ToolButton9")->isChecked());
    Form14->Show();
    Form14->Hide();
    EXPECT_FALSE(Form14->Timer1->isActive());
}

// ---- 3D view ----------------------------------------------------------------------------------

// The drawing as written: row by row, each row left to right, each point and line painted.
QImage plainDrawing(const ImagePlane& plane, int w, int h, const orv::View3dSettings& s,
                    const orv::PseudoColourTables& pseudo)
{
    QImage picture(401, 401, QImage::Format_RGB32);
    picture.fill(0xFFFFFFFFu);
    const QRgb background = s.whiteBackground ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    auto pixel = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(picture.scanLine(y))[x]; };
    for (int y = 1; y <= 400; ++y)
        for (int x = 1; x <= 400; ++x) pixel(x, y) = background;
    const orv::View3dFactors f(s);
    const long double sh = f.slant(h * f.z / 2);
    const long double ox = (200 - sh / f.t) / f.z + s.panX;
    const long double oy = (200 - sh) / f.z + s.panY;
    auto place = [](long double v) {
        return static_cast<int>(std::clamp<long double>(orv::roundHalfEvenValue(v), 1, 400));
    };
    for (int q = 0; q < h; ++q) {
        const long double sq = f.slant(q * f.z);
        for (int x = 1; x <= w; ++x) {
            const std::uint16_t v = plane[x][h - q];
            const int sx = place(sq / f.t + x * f.z + ox * f.z);
            const int sy = place(oy * f.z + sq - v * f.z * f.h / 257);
            const int g = orv::sampleToByte257(v);
            const QRgb colour = s.pseudoColor ? qRgb((*pseudo.red)[g], (*pseudo.green)[g], (*pseudo.blue)[g])
                                              : qRgb(g, g, g);
            pixel(sx, sy) = colour;
            if (!s.drawLines) continue;
            const long double base = std::min<long double>(orv::roundHalfEvenValue(oy * f.z + sq), 399);
            for (int j = sy; j <= base; ++j)
                if (j > 0 && j < 400) pixel(sx, j) = colour;
        }
    }
    return picture;
}

struct PseudoTables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    PseudoTables()
    {
        for (int i = 0; i < 256; ++i) {
            red[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
            green[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
            blue[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7) % 256);
        }
    }
    orv::PseudoColourTables tables() const { return {&red, &green, &blue}; }
};

// The row blocks drawn in parallel, the double positions with their exact fallback and the
// backward painting of lines give the picture of the plain drawing, whatever the thread count:
// random and smooth planes, every angle sign, zooms that make exact halves (20: z = 0.5 with
// Angle 0), heights 0..255, pans far outside the picture (beyond 2^30 every position is
// evaluated in extended precision).
TEST_F(AnalysisViews, View3dMatchesThePlainDrawing)
{
    const PseudoTables pseudo;
    const int w = 300, h = 240;
    const ImagePlane noisy = orv::test::randomPlane(w, h, 77);
    const ImagePlane smooth = makePlane(w, h, [](int x, int y) {
        return static_cast<std::uint16_t>(32768 + 30000 * std::sin(x / 23.0) * std::cos(y / 31.0));
    });
    const struct {
        int angle, zoom, height, panX, panY;
        bool lines, white, pseudo;
    } cases[] = {
        {-30, 10, 255, -150, 0, false, false, false}, {-30, 10, 255, -150, 0, true, false, false},
        {0, 20, 0, -150, 0, true, true, false},       {0, 20, 128, -301, 7, false, false, true},
        {40, 20, 0, -200, 40, true, false, true},      {-80, 1, 255, 0, 0, true, false, false},
        {80, 100, 255, -60, 120, true, true, true},   {7, 37, 20, -250, -90, true, false, false},
        {-10, 40, 255, -100000, 5000, true, false, false}, {-10, 3, 64, 2000, -3000, false, true, false},
        {-10, 40, 255, -2000000000, 0, false, false, false}, {30, 100, 255, 2000000000, -2000000000, true, true, false},
    };
    for (const ImagePlane* plane : {&noisy, &smooth})
        for (const auto& c : cases) {
            orv::View3dSettings s;
            s.angle = c.angle;
            s.zoom = c.zoom;
            s.height = c.height;
            s.panX = c.panX;
            s.panY = c.panY;
            s.drawLines = c.lines;
            s.whiteBackground = c.white;
            s.pseudoColor = c.pseudo;
            const QImage expected = plainDrawing(*plane, w, h, s, pseudo.tables());
            for (int threads : {0, 3}) {
                const int saved = omp_get_max_threads();
                if (threads) omp_set_num_threads(threads);
                QImage picture;
                orv::drawView3d(picture, *plane, w, h, s, pseudo.tables());
                omp_set_num_threads(saved);
                ASSERT_EQ(picture.size(), QSize(401, 401));
                int differing = 0;
                for (int y = 0; y <= 400; ++y)
                    for (int x = 0; x <= 400; ++x) differing += picture.pixel(x, y) != expected.pixel(x, y);
                EXPECT_EQ(differing, 0) << "angle " << c.angle << " zoom " << c.zoom << " height " << c.height
                                        << " lines " << c.lines << " threads " << threads;
            }
        }
    // A plane that does not hold the image draws the background only.
    QImage picture;
    orv::View3dSettings s;
    orv::drawView3d(picture, noisy, w + 1, h, s, pseudo.tables());
    EXPECT_EQ(picture.pixel(200, 200), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
}

// The window's drawing of a 6 × 5 plane, saved by "Save to BMP...", against a numpy model: grey
// and pseudo colour, both backgrounds, lines on and off, Angle 0 and −10.
TEST_F(AnalysisViews, View3dAgreesWithNumpyModel)
{
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("view3d"));
    const PseudoTables pseudo;
    QByteArray tables;
    for (const auto* t : {&pseudo.red, &pseudo.green, &pseudo.blue})
        tables += QByteArray(reinterpret_cast<const char*>(t->data()), 256);
    orv::test::writeBytes(dir + "/pseudo.tables", tables);
    const int w = 6, h = 5;
    const ImagePlane plane = makePlane(w, h, [](int x, int y) {
        const std::uint16_t v[] = {0, 65535, 30000, 12345, 50000, 257, 40000};
        return v[(x * 3 + y * 5) % 7];
    });
    showSinglePlane(plane.clone(), w, h);
    Form11->PseudoColorRed = pseudo.red;
    Form11->PseudoColorGreen = pseudo.green;
    Form11->PseudoColorBlue = pseudo.blue;
    Form43->Show();
    QByteArray cases;
    int n = 0;
    for (int angle : {0, -10})
        for (const auto& [zoom, height] : {std::pair{100, 255}, std::pair{40, 128}})
            for (bool pseudoColour : {false, true})
                for (bool white : {false, true})
                    for (bool lines : {false, true}) {
                        Form43->TrackBar1->setValue(angle);
                        Form43->TrackBar2->setValue(zoom);
                        Form43->TrackBar3->setValue(height);
                        (pseudoColour ? Form43->RadioButton4 : Form43->RadioButton3)->setChecked(true);
                        (white ? Form43->RadioButton2 : Form43->RadioButton1)->setChecked(true);
                        Form43->CheckBox1->setChecked(lines);
                        Form43->View3dPanX = -4 + n % 3;
                        Form43->View3dPanY = n % 4 - 40;
                        Form43->draw3d();
                        EXPECT_EQ(Form43->shownPicture(), Form43->View3dBitmap);
                        const QString name = QStringLiteral("case%1").arg(n++);
                        ASSERT_TRUE(orv::test::writePlaneRows(dir + "/" + name + ".u16", plane, w, h));
                        scriptedUi().saveAnswers.push_back(dir + "/" + name + ".bmp");
                        Form43->SavetoBMP1Click();
                        cases += "view3d " + name.toLatin1();
                        for (int v : {w, h, angle, zoom, height, Form43->View3dPanX, Form43->View3dPanY, int(white),
                                      int(pseudoColour), int(lines)})
                            cases += ' ' + QByteArray::number(v);
                        cases += '\n';
                    }
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 32u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].directory, Form1->ProgramFolder + "output");
    EXPECT_EQ(scriptedUi().fileDialogs[0].filters, QStringList{"Bitmap (*.bmp) (*.bmp)"});
    EXPECT_EQ(scriptedUi().fileDialogs[0].defaultSuffix, "bmp");
    EXPECT_TRUE(scriptedUi().messages.empty());
    orv::test::writeBytes(dir + "/cases.txt", cases);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("analysis_views_check.py"), {dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // Saving over an existing file asks first.
    scriptedUi().saveAnswers.push_back(dir + "/case0.bmp");
    scriptedUi().answers.push_back(orv::MsgNo);
    const QByteArray before = orv::test::fileBytes(dir + "/case0.bmp");
    Form43->SavetoBMP1Click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text, "File already exists. Do you want to overwrite it?");
    EXPECT_EQ(orv::test::fileBytes(dir + "/case0.bmp"), before);
}

// After MoveToPosition(x, y) the zero sample at column x of row index y is drawn at (200, 200)
// ("Height" becomes 20); the other samples stand 5 rows higher.
TEST_F(AnalysisViews, View3dMoveToPositionCentresThePoint)
{
    const int w = 14, h = 9;
    Form43->Show();
    Form43->RadioButton2->setChecked(true);
    const struct {
        int x, y, zoom, angle;
    } cases[] = {{6, 3, 10, -10}, {1, 0, 10, -10}, {14, 8, 25, 30}, {9, 4, 40, 0}, {3, 7, 40, -80}};
    for (const auto& c : cases) {
        showSinglePlane(makePlane(w, h, [&](int x, int y) {
                       return static_cast<std::uint16_t>(x == c.x && h - y == c.y ? 0 : 65535);
                   }),
                   w, h);
        Form43->TrackBar2->setValue(c.zoom);
        Form43->TrackBar1->setValue(c.angle);
        Form43->TrackBar3->setValue(255);
        Form43->MoveToPosition(c.x, c.y);
        EXPECT_EQ(Form43->TrackBar3->value(), 20);
        EXPECT_EQ(Form43->View3dBitmap.pixel(200, 200), qRgb(0, 0, 0)) << c.x << ' ' << c.y;
    }
}

// A sample of 65535 at "Height" 255 and "Zoom" 40 (z = 1) stands 255 picture rows above its base
// line, clamped to row 1 when that leaves the picture; with lines its column is filled between.
TEST_F(AnalysisViews, View3dTallSampleRises255Rows)
{
    showSinglePlane(makePlane(3, 1, [](int x, int) { return static_cast<std::uint16_t>(x == 2 ? 65535 : 0); }), 3, 1);
    Form43->Show();
    Form43->TrackBar2->setValue(40);
    Form43->TrackBar1->setValue(-10);
    Form43->TrackBar3->setValue(255);
    // Base line round(200 − s(1/2) + panY) with s(1/2) = √(9 · 0.25 / 10) ≈ 0.47, column
    // round(2 + 200 − s(1/2) / t + panX) with t = −3.
    Form43->View3dPanX = -100;
    Form43->View3dPanY = 150;
    Form43->draw3d();
    const QImage& p = Form43->View3dBitmap;
    EXPECT_EQ(p.pixel(102, 95), qRgb(255, 255, 255));
    EXPECT_EQ(p.pixel(102, 96), qRgb(0, 0, 0));
    EXPECT_EQ(p.pixel(102, 350), qRgb(0, 0, 0));
    Form43->CheckBox1->setChecked(true);
    for (int j = 95; j <= 350; ++j) EXPECT_EQ(p.pixel(102, j), qRgb(255, 255, 255)) << j;
    EXPECT_EQ(p.pixel(102, 351), qRgb(0, 0, 0));
    Form43->CheckBox1->setChecked(false);
    Form43->View3dPanY = 0;
    Form43->draw3d();
    EXPECT_EQ(p.pixel(102, 1), qRgb(255, 255, 255));
}

// Showing pans from the zoom it finds, then sets Zoom 10 and Angle −10; "Default settings";
// dragging pans by the distance over z; a hidden window draws nothing; the toggle.
TEST_F(AnalysisViews, View3dShowDefaultsAndDrag)
{
    showSinglePlane(orv::test::randomPlane(50, 40, 3), 50, 40);
    Form43->TrackBar2->setValue(20);
    Form43->TrackBar1->setValue(-30);
    toggle("ToolButton11")->click();
    ASSERT_TRUE(Form43->Visible());
    EXPECT_EQ(Form43->View3dPanX, -400);  // round(−200 / 0.5)
    EXPECT_EQ(Form43->View3dPanY, 0);
    EXPECT_EQ(Form43->TrackBar2->value(), 10);
    EXPECT_EQ(Form43->TrackBar1->value(), -10);

    Form43->TrackBar2->setValue(33);
    Form43->Defaultsettings1Click();
    EXPECT_EQ(Form43->TrackBar2->value(), 10);
    EXPECT_EQ(Form43->View3dPanX, -25);
    Form43->Image1MouseDown(Qt::LeftButton, 10, 20);
    EXPECT_EQ(Form43->View3dDragX, 10);
    Form43->Image1MouseUp(Qt::LeftButton, 31, 5);
    EXPECT_EQ(Form43->View3dPanX, -25 + 84);
    EXPECT_EQ(Form43->View3dPanY, -60);
    const QImage drawn = Form43->View3dBitmap;
    EXPECT_EQ(drawn, plainDrawing(Form11->LayerPlane, 50, 40, Form43->settings(), {}));

    Form43->close();
    EXPECT_FALSE(toggle("ToolButton11")->isChecked());
    Form43->TrackBar3->setValue(5);
    EXPECT_EQ(Form43->View3dBitmap, drawn) << "hidden: nothing drawn";
}

// In colour mode only the picture shown says "3D view is not available"; "Export to viewport"
// turns the last drawing into a 400 × 400 colour image (astropy reads the FITS file written from
// it) through the resize step, with one undo snapshot.
TEST_F(AnalysisViews, View3dColourModeAndExportToViewport)
{
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("view3d_export"));
    const PseudoTables pseudo;
    showSinglePlane(orv::test::randomPlane(60, 45, 9), 60, 45);
    Form11->PseudoColorRed = pseudo.red;
    Form11->PseudoColorGreen = pseudo.green;
    Form11->PseudoColorBlue = pseudo.blue;
    Form43->Show();
    Form43->RadioButton4->setChecked(true);
    Form43->CheckBox1->setChecked(true);
    Form43->Defaultsettings1Click();
    const QImage last = Form43->View3dBitmap;

    ImagePlane planes[3];
    for (int k = 0; k < 3; ++k) planes[k] = orv::test::randomPlane(20, 10, 50u + static_cast<unsigned>(k));
    loadColour(std::move(planes[0]), std::move(planes[1]), std::move(planes[2]), 20, 10);
    Form43->draw3d();
    EXPECT_EQ(Form43->View3dBitmap, last);
    EXPECT_NE(Form43->shownPicture(), last);
    EXPECT_EQ(Form43->shownPicture().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Form43->shownPicture().pixel(398, 398), qRgb(0, 0, 0));
    EXPECT_EQ(Form43->shownPicture().pixel(20, 20), qRgb(255, 255, 255));

    Form11->CommitOnDraw = true;
    snapshots = 0;
    Form43->Exporttoviewport1Click();
    TForm11& doc = *Form11;
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(doc.ImageWidth, 400);
    EXPECT_EQ(doc.ImageHeight, 400);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(doc.ChannelSize[static_cast<std::size_t>(c)], (TPlaneSize{400, 400}));
    EXPECT_TRUE(doc.RedLoaded && doc.GreenLoaded && doc.BlueLoaded);
    EXPECT_EQ(doc.ColorSpace, "RGB");
    EXPECT_EQ(doc.ActiveChannel, "rgb");
    EXPECT_EQ(doc.SelectionMask.columns(), 401);
    EXPECT_EQ(doc.SelectionMask.rows(), 401);
    EXPECT_EQ(doc.RetouchMask.columns(), 401);
    EXPECT_EQ(doc.RetouchMask.rows(), 401);
    EXPECT_EQ(doc.LayerPlane.columns(), 410) << "allocated by SetArraySize";
    const QRgb corner = last.pixel(1, 400);
    EXPECT_EQ(doc.RedPlane[1][1], qRed(corner) * 257);
    EXPECT_EQ(doc.BluePlane[1][1], qBlue(corner) * 257);

    ASSERT_TRUE(doc.saveFITS48bit(dir + "/export.fits"));
    scriptedUi().saveAnswers.push_back(dir + "/picture.bmp");
    Form43->SavetoBMP1Click();
    orv::test::writeBytes(dir + "/cases.txt", "export export picture\n");
    const auto r = orv::test::runReferenceCheck(QStringLiteral("analysis_views_check.py"), {dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // With one channel shown the edited plane is that channel's plane.
    doc.ActiveChannel = "green";
    Form43->Exporttoviewport1Click();
    EXPECT_TRUE(doc.LayerPlane.sharesWith(doc.GreenPlane));
    EXPECT_EQ(doc.ChannelSize[2], (TPlaneSize{400, 400}));
}

} // namespace
