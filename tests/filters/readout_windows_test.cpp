// The cursor read-out windows "Statistics", "Reference brightness" and "Measurements", driven
// through their timer handlers with the cursor placed on the editor's view.

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text_format.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/cursor_fixture.h"
#include "filter_fixtures.h"
#include "filters/measurement_figures.h"
#include "filters/spot_statistics.h"
#include "filters/windows/measurements_window.h"
#include "filters/windows/reference_brightness_window.h"
#include "filters/windows/statistics_window.h"
#include "pixelops/windows/free_rotate_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

using orv::ImagePlane;
using orv::test::makeMask;
using orv::test::makePlane;

namespace {

class ReadoutWindows : public orv::test::CursorReadoutTest {
protected:
    void SetUp() override
    {
        CursorReadoutTest::SetUp();
        resetCalibration();
    }
    void TearDown() override
    {
        for (Form* f : {static_cast<Form*>(Form16), static_cast<Form*>(Form19), static_cast<Form*>(Form59)}) f->Hide();
        resetCalibration();
        CursorReadoutTest::TearDown();
    }
    static void resetCalibration()
    {
        Form19->CalibMag1 = Form19->CalibMag2 = Form19->CalibColor1 = Form19->CalibColor2 = 0;
        Form19->CalibFlux1 = Form19->CalibFlux2 = Form19->CalibSlope = Form19->CalibOffset = 0;
        Form19->RadioButton1->setChecked(true);
    }
    // A single-plane image (the red channel) of w × h, counted as a redraw as a load's would be.
    static void loadSingle(ImagePlane plane, int w, int h)
    {
        ++Form11->redrawCount;
        orv::test::showSinglePlane(std::move(plane), w, h);
    }
    // The figures as the labels show them: X, Y, min, max, mean, contrast, MSE, RMSE, RMS, magnitude.
    static QStringList statisticsTexts()
    {
        QStringList t;
        for (QLabel* l : {Form16->Label3, Form16->Label4, Form16->Label6, Form16->Label1, Form16->Label2, Form16->Label7,
                          Form16->Label8, Form16->Label9, Form16->Label10, Form16->Label5})
            t << l->text();
        return t;
    }
    // Places the cursor on view point (vx, vy) and runs a statistics tick.
    void tickAt(int vx, int vy)
    {
        cursor = {vx, vy};
        Form16->Timer1Timer();
    }
};

constexpr int W = 12, H = 9;

// ---- Statistics ------------------------------------------------------------------------------

// The square, its figures and its picture against numpy for sizes 1 to 1000, a cursor on the top
// row of the view, and zoom 2.5 with a shift (x = round(2 · 2.5 + 3), y = round(1 · 2.5 + 2) = 4,
// a half rounded to even).
TEST_F(ReadoutWindows, StatisticsAgreeWithNumpy)
{
    const ImagePlane plane = orv::test::randomPlane(W, H, 39);
    loadSingle(plane.clone(), W, H);
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("statistics"));
    ASSERT_TRUE(orv::test::writePlaneRows(dir + "/plane.u16", plane, W, H));
    orv::test::writeBytes(dir + "/size.txt", QByteArray::number(W) + ' ' + QByteArray::number(H));
    Form16->Show();
    const struct {
        const char* name;
        int vx, vy, zoom, shiftX, shiftY, size;
    } cases[] = {
        {"size1", 6, 4, 10, 0, 0, 1},      {"size3", 6, 4, 10, 0, 0, 3},   {"size5", 6, 5, 10, 0, 0, 5},
        {"size7", 6, 4, 10, 0, 0, 7},      {"size9", 5, 6, 10, 0, 0, 9},   {"size1000", 6, 4, 10, 0, 0, 1000},
        {"topRow", 6, 0, 10, 0, 0, 3},     {"corner", 0, 0, 10, 0, 0, 6},  {"zoom", 2, 1, 25, 3, 2, 5},
        {"shifted", 10, 12, 10, -3, -5, 8}, {"size150", 7, 5, 10, 0, 0, 150},
    };
    QByteArray lines;
    for (const auto& c : cases) {
        Form11->TrackBar1->setValue(c.zoom);
        Form11->ViewShiftX = c.shiftX;
        Form11->ViewShiftY = c.shiftY;
        Form16->SpinEdit1->setValue(c.size);
        Form16->SpinEdit1KeyDown(13);  // a white picture
        EXPECT_EQ(Form88->SpinEdit1->value(), c.size);
        tickAt(c.vx, c.vy);
        QByteArray line = QByteArray(c.name);
        for (int v : {c.vx, c.vy, c.zoom, c.shiftX, c.shiftY, c.size}) line += '\t' + QByteArray::number(v);
        for (const QString& t : statisticsTexts()) line += '\t' + t.toUtf8();
        lines += line + '\n';
        const QImage& picture = Form16->picture();
        ASSERT_EQ(picture.format(), QImage::Format_Grayscale8);
        QByteArray pixels;
        for (int y = 0; y < 100; ++y) pixels += QByteArray(reinterpret_cast<const char*>(picture.constScanLine(y)), 100);
        orv::test::writeBytes(dir + "/" + c.name + ".picture", pixels);
        EXPECT_EQ(Form16->Image1->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8), picture) << c.name;
    }
    orv::test::writeBytes(dir + "/cases.txt", lines);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("statistics_check.py"), {QStringLiteral("spots"), dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// Worked figures: size 1 is an empty square; one bright pixel in a 4 × 4 square; a black square
// has no contrast. The maximum and mean are kept for the calibration.
TEST_F(ReadoutWindows, StatisticsLabels)
{
    const TForm16 fresh;
    for (QLabel* l : {fresh.Label1, fresh.Label2, fresh.Label3, fresh.Label4, fresh.Label5, fresh.Label6, fresh.Label7,
                      fresh.Label8, fresh.Label9, fresh.Label10})
        EXPECT_EQ(l->text(), "-");
    EXPECT_EQ(fresh.picture().pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu);
    loadSingle(makePlane(W, H, [](int x, int y) { return static_cast<std::uint16_t>(x == 6 && y == 6 ? 40000 : 1000); }), W, H);
    Form16->Show();
    Form16->SpinEdit1->setValue(1);
    tickAt(6, 4);
    EXPECT_EQ(statisticsTexts(), (QStringList{"6", "4", "65535", "0", "0.000  ADU", "-1.000", "0.00000000000000E+0000",
                                              "0.00000000000000E+0000", "0.000  ADU", "-"}));
    // Rows 2..5 from the top are plane rows 8..5; columns 4..7 hold (6, 6) = 40000 and 15 × 1000.
    Form16->SpinEdit1->setValue(4);
    tickAt(6, 4);
    const double mean = (40000.0 + 15 * 1000) / 16;
    const double mse = (std::pow(40000 - mean, 2) + 15 * std::pow(1000 - mean, 2)) / 16;
    EXPECT_EQ(statisticsTexts(),
              (QStringList{"6", "4", "1000", "40000", "3437.500  ADU", "0.951", orv::formatExponent(mse),
                           orv::formatExponent(std::sqrt(mse)),
                           orv::formatFixed(std::sqrt((40000.0L * 40000 + 15 * 1000000.0L) / 16), 3) + "  ADU", "-"}));
    EXPECT_EQ(Form16->SpotMaxValue, 40000);
    EXPECT_DOUBLE_EQ(Form16->SpotMeanValue, mean);
    // Contrast is "N/A" only when max + min = 0.
    loadSingle(makePlane(W, H, [](int, int) { return std::uint16_t{0}; }), W, H);
    tickAt(6, 4);
    EXPECT_EQ(Form16->Label7->text(), "N/A");
    EXPECT_EQ(Form16->Label6->text(), "0");
}

TEST_F(ReadoutWindows, ExponentNotation)
{
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0, "0.00000000000000E+0000"},
        {1234.56789012345678L, "1.23456789012346E+0003"},
        {-5e-7L, "-5.00000000000000E-0007"},
        {65535.0L * 65535.0L, "4.29483622500000E+0009"},
        {1.5e300L, "1.50000000000000E+0300"},
        {2.5e-4000L, "2.50000000000000E-4000"},
        {1e4900L, "1.00000000000000E+4900"},
    };
    for (const auto& c : cases) EXPECT_EQ(orv::formatExponent(c.value), QString::fromLatin1(c.text));
}

// The square is read only when something it depends on changes; frozen while a point is picked,
// idle while hidden, in colour mode or with the cursor off the view.
TEST_F(ReadoutWindows, StatisticsTickReadsOnlyWhenItsInputsChange)
{
    loadSingle(orv::test::randomPlane(W, H, 5), W, H);
    Form16->SpinEdit1->setValue(4);
    const std::uint64_t start = Form16->samplesRead();
    tickAt(6, 4);
    EXPECT_EQ(Form16->samplesRead(), start) << "hidden";
    Form16->Show();
    tickAt(6, 4);
    EXPECT_EQ(Form16->samplesRead(), start + 16);
    tickAt(6, 4);
    EXPECT_EQ(Form16->samplesRead(), start + 16) << "unchanged";
    Form11->drawimage();
    tickAt(6, 4);
    EXPECT_EQ(Form16->samplesRead(), start + 32) << "after a redraw";
    Form16->SpinEdit1->setValue(2);
    tickAt(6, 4);
    EXPECT_EQ(Form16->samplesRead(), start + 36) << "size";
    Form11->ViewShiftX = 1;
    tickAt(5, 4);
    EXPECT_EQ(Form16->samplesRead(), start + 36) << "the same image point";
    const QStringList before = statisticsTexts();
    for (QPoint off : {QPoint(-1, 4), QPoint(41, 4), QPoint(6, -1), QPoint(6, 31)}) {
        tickAt(off.x(), off.y());
        EXPECT_EQ(statisticsTexts(), before);
    }
    tickAt(40, 30);  // the view's far edge still counts as inside
    EXPECT_EQ(Form16->Label3->text(), "41");
    Form16->PointPicked = true;
    tickAt(3, 3);
    EXPECT_EQ(Form16->Label3->text(), "41") << "frozen";
    Form16->PointPicked = false;
    Form11->ActiveChannel = "rgb";
    tickAt(3, 3);
    EXPECT_EQ(Form16->Label3->text(), "41") << "colour mode";
    Form11->ActiveChannel = "red";
    tickAt(3, 3);
    EXPECT_EQ(Form16->Label3->text(), "4");
}

// Enter in the size field hands the size to the Selection window and whitens the picture; the
// Selection window's field hands its size back. Closing hides the reference window too.
TEST_F(ReadoutWindows, StatisticsSizeLinkAndClose)
{
    loadSingle(makePlane(W, H, [](int, int) { return std::uint16_t{0}; }), W, H);
    Form16->Show();
    Form16->SpinEdit1->setValue(6);
    tickAt(6, 4);
    EXPECT_EQ(Form16->picture().pixel(0, 0) & 0xFFFFFF, 0u);
    Form16->SpinEdit1KeyDown(13);
    EXPECT_EQ(Form88->SpinEdit1->value(), 6);
    EXPECT_EQ(Form16->picture().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    tickAt(6, 4);
    EXPECT_EQ(Form16->picture().pixel(0, 0) & 0xFFFFFF, 0u) << "painted again at the same point";
    Form88->SpinEdit1->setValue(9);
    EXPECT_EQ(Form16->SpinEdit1->value(), 9);

    Form16->Image2Click();
    EXPECT_TRUE(Form19->Visible());
    Form16->close();
    EXPECT_FALSE(Form16->Visible());
    EXPECT_FALSE(Form19->Visible());
}

// The shipped pick icon is one the program can read.
TEST_F(ReadoutWindows, PickIconLoads)
{
    EXPECT_EQ(QPixmap(QStringLiteral(ORV_SOURCE_DIR "/resources/img/pick.ico")).width(), 16);
    EXPECT_EQ(Form16->Image2->toolTip(), "Pick pixel as reference brightness");
}

// The toolbar toggles and View items reach the two read-out windows.
TEST_F(ReadoutWindows, ToggleButtonsOpenTheWindows)
{
    for (const auto& [button, form, item] : {std::tuple{"ToolButton10", static_cast<Form*>(Form16), "Statistics1"},
                                             std::tuple{"ToolButton17", static_cast<Form*>(Form59), "Measurements1"}}) {
        auto* toggle = Form11->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(toggle, nullptr) << button;
        toggle->click();
        EXPECT_TRUE(form->Visible()) << button;
        form->close();
        EXPECT_FALSE(toggle->isChecked()) << button;
        Form11->menuItem(item)->trigger();
        EXPECT_TRUE(form->Visible()) << item;
        EXPECT_TRUE(toggle->isChecked()) << item;
        toggle->click();
        EXPECT_FALSE(form->Visible()) << button;
    }
}

// ---- Reference brightness ----------------------------------------------------------------

// Two stars calibrate the scale; a third star's magnitude agrees with Python's math module.
TEST_F(ReadoutWindows, CalibrationAgreesWithPython)
{
    // The stars are single bright pixels; the statistics window measures a 4 × 4 square.
    Form16->Show();
    Form16->SpinEdit1->setValue(4);
    const auto measureStar = [&](std::uint16_t star) {
        loadSingle(makePlane(W, H, [&](int x, int y) { return static_cast<std::uint16_t>(x == 6 && y == 6 ? star : 100); }), W, H);
        tickAt(6, 4);
    };
    measureStar(30000);
    Form19->MaskEdit1->setText("08,52");
    Form19->Button2Click();
    measureStar(9000);
    Form19->MaskEdit2->setText("10,00");
    Form19->Button3Click();
    EXPECT_EQ(Form19->CalibColor1, 30000);
    EXPECT_EQ(Form19->CalibMag2, 10.0L);
    Form19->Show();
    Form19->Timer1Timer();
    EXPECT_EQ(Form19->Label2->text(), "30000.00");
    EXPECT_EQ(Form19->Label3->text(), "9000.00");
    Form19->Button1Click();
    EXPECT_FALSE(Form19->Visible());
    measureStar(20000);
    const std::optional<long double> m3 = orv::magnitudeOfFlux(Form19->CalibSlope * 20000 + Form19->CalibOffset);
    ASSERT_TRUE(m3);
    char m3text[64];
    std::snprintf(m3text, sizeof m3text, "%.17Lg", *m3);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("statistics_check.py"),
                                                {"calibration", "8.52", "30000", "10", "9000", "20000",
                                                 QString::fromLatin1(m3text), Form16->Label5->text()});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // By the mean: the brightness taken is the square's mean.
    Form19->RadioButton3->setChecked(true);
    Form19->Button2Click();
    EXPECT_EQ(Form19->CalibColor1, (20000.0L + 15 * 100) / 16);
}

// Equal brightnesses keep the slope and still move the offset; "Draw Curve" plots every c where
// the flux is positive, in red, without hiding the window.
TEST_F(ReadoutWindows, EqualColoursKeepTheSlopeAndTheCurveSkipsNonPositiveFluxes)
{
    Form19->CalibMag1 = 8;
    Form19->CalibColor1 = 30000;
    Form19->CalibMag2 = 10;
    Form19->CalibColor2 = 9000;
    Form19->Show();
    Form19->Button4Click();
    EXPECT_TRUE(Form19->Visible());
    const long double slope = Form19->CalibSlope;
    EXPECT_GT(slope, 0);
    EXPECT_NEAR(static_cast<double>(Form19->CalibSlope * 30000 + Form19->CalibOffset),
                static_cast<double>(orv::fluxOfMagnitude(8)), 1e-25);
    auto series = Form19->Chart1->chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* line = qobject_cast<QLineSeries*>(series.front());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->color(), QColor(Qt::red));
    // The line crosses zero flux between 10 and 65530: count the brightnesses on its positive side.
    int positive = 0;
    for (int c = 10; c <= 65530; c += 10) positive += Form19->CalibSlope * c + Form19->CalibOffset > 0;
    EXPECT_GT(positive, 0);
    EXPECT_LT(positive, 6553);
    EXPECT_EQ(line->count(), positive);
    EXPECT_DOUBLE_EQ(line->at(line->count() - 1).x(), 65530);
    EXPECT_NEAR(line->at(line->count() - 1).y(),
                static_cast<double>(*orv::magnitudeOfFlux(Form19->CalibSlope * 65530 + Form19->CalibOffset)), 1e-12);

    Form19->CalibMag2 = 9;
    Form19->CalibColor2 = 30000;
    Form19->Button4Click();
    EXPECT_EQ(Form19->CalibSlope, slope);
    EXPECT_EQ(Form19->CalibOffset, orv::fluxOfMagnitude(8) - slope * 30000);
    EXPECT_EQ(Form19->CalibFlux2, orv::fluxOfMagnitude(9));
    ASSERT_EQ(Form19->Chart1->chart()->series().size(), 1) << "the old series is gone";
}

// Magnitudes parse with either separator whatever the locale; a text that is no number says so
// and leaves the point as it was.
TEST_F(ReadoutWindows, MagnitudeTextsWithEitherSeparatorInAnyLocale)
{
    const QLocale savedLocale;
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const bool german = std::string(locale) != "C";
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        std::setlocale(LC_ALL, locale);  // ignored when the system lacks the locale
        for (const char* text : {"12,34", "12.34", " 12,34 "}) {
            const auto m = orv::parseMagnitude(QString::fromLatin1(text));
            ASSERT_TRUE(m) << locale << ' ' << text;
            EXPECT_EQ(*m, 12.34L) << locale << ' ' << text;
        }
        EXPECT_EQ(orv::parseMagnitude("-1,5"), -1.5L);
        EXPECT_EQ(orv::parseMagnitude("7,"), 7.0L);
        for (const char* bad : {"", ",", "  ,  ", "1,2,3", "1e3", "12a", "١٢"})
            EXPECT_FALSE(orv::parseMagnitude(QString::fromUtf8(bad))) << locale << " '" << bad << "'";

        Form16->SpotMaxValue = 1234;
        Form19->MaskEdit1->setText("12,34");
        EXPECT_EQ(Form19->MaskEdit1->displayText(), "12,34");
        Form19->Button2Click();
        EXPECT_EQ(Form19->CalibMag1, 12.34L);
        EXPECT_EQ(Form19->CalibColor1, 1234);
        Form16->SpotMaxValue = 999;
        Form19->MaskEdit1->setText("  ,  ");
        Form19->Button2Click();
        EXPECT_EQ(orv::test::scriptedUi().texts().value(0), "'  ,  ' is not a valid magnitude.") << locale;
        EXPECT_EQ(Form19->CalibMag1, 12.34L);
        EXPECT_EQ(Form19->CalibColor1, 1234);
        orv::test::scriptedUi().clear();
    }
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(savedLocale);
    const TForm19 fresh;
    EXPECT_EQ(fresh.MaskEdit2->displayText(), "  ,  ");
    EXPECT_FALSE(orv::parseMagnitude(fresh.MaskEdit2->text()));
}

// ---- Measurements --------------------------------------------------------------------------

class Measurements : public ReadoutWindows {
protected:
    void SetUp() override
    {
        ReadoutWindows::SetUp();
        loadSingle(makePlane(W, H, [](int, int) { return std::uint16_t{0}; }), W, H);
        Form59->Show();
        Form59->CheckBox1->setChecked(false);
        Form59->ComboBox1->setCurrentIndex(0);
        Form59->SpinEdit5->setValue(700);
        Form59->SpinEdit3->setValue(1024);
        Form59->SpinEdit4->setValue(768);
        Form59->SpinEdit1->setValue(1);
        Form59->SpinEdit2->setValue(1);
        Form11->TrackBar1->setValue(40);  // 4 image pixels per view pixel
        Form11->ViewShiftX = Form11->ViewShiftY = 0;
    }
    // Start at view point `from`, cursor at `to`, one tick.
    void measure(QPoint from, QPoint to)
    {
        cursor = from;
        Form59->Timer1Timer();
        Form59->Button1Click();
        cursor = to;
        Form59->Timer1Timer();
    }
    static QStringList texts()
    {
        QStringList t;
        for (QLabel* l : {Form59->Label5, Form59->Label6, Form59->Label7, Form59->Label8, Form59->Label9}) t << l->text();
        return t;
    }
};

TEST_F(Measurements, StartsWithNotAvailable)
{
    const TForm59 fresh;
    for (QLabel* l : {fresh.Label1, fresh.Label2, fresh.Label3, fresh.Label4, fresh.Label5, fresh.Label6, fresh.Label7,
                      fresh.Label8, fresh.Label9})
        EXPECT_EQ(l->text(), "N/A");
    EXPECT_FALSE(fresh.ComboBox1->isEditable());
    EXPECT_EQ(fresh.ComboBox1->count(), 5);
    EXPECT_EQ(fresh.ComboBox1->itemText(2), "DX (Nikon/Minolta)");
    EXPECT_FALSE(fresh.SpinEdit1->isEnabled());
    EXPECT_EQ(fresh.SpinEdit5->value(), 700);
    Form59->CheckBox1->setChecked(true);
    EXPECT_TRUE(Form59->SpinEdit1->isEnabled());
    EXPECT_TRUE(Form59->SpinEdit2->isEnabled());
}

// The angle's sign turns the line level in each quadrant (y counts downwards); f = 700 on a full
// frame gives 3.54 degrees.
TEST_F(Measurements, QuadrantsFieldOfViewAndPositions)
{
    Form59->ComboBox1->setCurrentIndex(4);
    const struct {
        QPoint to;
        double sign;
    } cases[] = {{{7, 2}, +1}, {{3, 2}, -1}, {{7, 8}, -1}, {{3, 8}, +1}, {{5, 2}, +1}, {{5, 8}, -1}};
    for (const auto& c : cases) {
        measure({5, 5}, c.to);
        const int dx = (c.to.x() - 5) * 4, dy = (c.to.y() - 5) * 4;
        const long double angle = 90 - std::atan(std::fabs(static_cast<long double>(dx) / dy)) * 57.29577951308232L;
        EXPECT_DOUBLE_EQ(Form59->LevelAngle, static_cast<double>(c.sign * angle)) << dx << ", " << dy;
        EXPECT_EQ(Form59->Label6->text(), orv::formatFixed(angle, 2) + " deg.");
        EXPECT_EQ(Form59->Label8->text(), "3.54 deg.");
    }
    EXPECT_EQ(Form59->Label1->text(), "20 pix.");
    EXPECT_EQ(Form59->Label2->text(), "32 pix.");
    EXPECT_EQ(Form59->Label3->text(), "20");
    EXPECT_EQ(Form59->Label4->text(), "20");
    EXPECT_EQ(Form59->Label5->text(), "12.00 pix.");
}

// A horizontal line: "N/A" for the angle, no level turn, and the figures below keep their texts.
TEST_F(Measurements, HorizontalLineKeepsTheLowerFigures)
{
    measure({5, 5}, {8, 9});
    const QStringList before = texts();
    EXPECT_NE(Form59->LevelAngle, 0);
    measure({5, 5}, {8, 5});
    const QStringList after = texts();
    EXPECT_EQ(after[0], "12.00 pix.");
    EXPECT_EQ(after[1], "N/A");
    EXPECT_EQ(Form59->LevelAngle, 0);
    EXPECT_EQ(after.mid(2), before.mid(2));
    // Frozen while a point is picked; nothing happens off the view.
    Form16->PointPicked = true;
    cursor = {1, 1};
    Form59->Timer1Timer();
    EXPECT_EQ(Form59->Label1->text(), "32 pix.");
    Form16->PointPicked = false;
    cursor = {-1, 1};
    Form59->Timer1Timer();
    EXPECT_EQ(Form59->Label1->text(), "32 pix.");
}

// Distances, angles, angular distances, fields of view and cell sizes in both modes against
// Python's math module.
TEST_F(Measurements, ReadoutAgreesWithPython)
{
    const struct {
        QPoint from, to;
        bool micro;
        int sensorW, sensorH, resX, resY, focal, sensor;
    } cases[] = {
        {{5, 5}, {8, 9}, false, 1, 1, 1024, 768, 700, 0},   {{2, 3}, {39, 27}, false, 1, 1, 1024, 768, 50, 4},
        {{30, 20}, {1, 2}, true, 22300, 14900, 5184, 3456, 200, 0},
        {{0, 0}, {40, 30}, true, 36000, 24000, 6000, 4000, 1, 3},
        {{10, 10}, {20, 10}, true, 23600, 15600, 6000, 4000, 300, 2},
        {{10, 10}, {10, 30}, false, 1, 1, 100, 80, 12, 1},  {{4, 7}, {33, 11}, false, 1, 1, 40000, 40000, 40000, 2},
    };
    QByteArray lines;
    for (const auto& c : cases) {
        Form59->CheckBox1->setChecked(c.micro);
        Form59->SpinEdit1->setValue(c.sensorW);
        Form59->SpinEdit2->setValue(c.sensorH);
        Form59->SpinEdit3->setValue(c.resX);
        Form59->SpinEdit4->setValue(c.resY);
        Form59->SpinEdit5->setValue(c.focal);
        Form59->ComboBox1->setCurrentIndex(c.sensor);
        cursor = c.from;
        Form59->Timer1Timer();
        Form59->Button1Click();
        for (QLabel* l : {Form59->Label7, Form59->Label8, Form59->Label9}) l->setText("-");
        cursor = c.to;
        Form59->Timer1Timer();
        const int dx = (c.to.x() - c.from.x()) * 4, dy = (c.to.y() - c.from.y()) * 4;
        QByteArray line;
        for (int v : {dx, dy, int(c.micro), c.sensorW, c.sensorH, c.resX, c.resY, c.focal, c.sensor})
            line += QByteArray::number(v) + '\t';
        line += Form59->Label5->text().toUtf8() + '\t' + Form59->Label6->text().toUtf8() + '\t' +
                QByteArray::number(Form59->LevelAngle, 'g', 17) + '\t' + Form59->Label7->text().toUtf8() + '\t' +
                Form59->Label8->text().toUtf8() + '\t' + Form59->Label9->text().toUtf8();
        lines += line + '\n';
    }
    const QString dir = orv::test::referenceWorkFolder(QStringLiteral("measurements"));
    orv::test::writeBytes(dir + "/cases.txt", lines);
    const auto r = orv::test::runReferenceCheck(QStringLiteral("statistics_check.py"),
                                                {QStringLiteral("measurements"), dir + "/cases.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// Seconds that round to 60 carry into the minutes, and minutes into the degrees; the text is cut
// to 20 characters.
TEST_F(Measurements, AngularDistanceText)
{
    const struct {
        long double degrees;
        const char* text;
    } cases[] = {
        {0, "0 deg. 0 ' 0 \""},
        {1.5L, "1 deg. 30 ' 0 \""},
        {1 + 59 / 60.0L + 59.6L / 3600, "2 deg. 0 ' 0 \""},
        {2 + 10 / 60.0L + 59.7L / 3600, "2 deg. 11 ' 0 \""},
        {0.25L + 12.5L / 3600, "0 deg. 15 ' 12 \""},
        {12345 + 12 / 60.0L + 34 / 3600.0L, "12345 deg. 12 ' 34 \""},
        {123456 + 12 / 60.0L + 34 / 3600.0L, "123456 deg. 12 ' 34 "},
    };
    for (const auto& c : cases) EXPECT_EQ(orv::angularDistanceText(c.degrees), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(orv::cropFactor(4), 1.0L);
    EXPECT_EQ(orv::cropFactor(3), 2.0L);
    EXPECT_EQ(orv::cropFactor(-1), 1.6L);
}

// "Level" turns the colour planes by the measured angle; in single-plane mode it is refused and
// nothing turns.
TEST_F(Measurements, LevelRotatesOnlyInColourMode)
{
    measure({5, 5}, {9, 8});
    ASSERT_NE(Form59->LevelAngle, 0);
    Form87->vqFloatSpinEdit1->setValue(0);
    const ImagePlane red = Form11->RedPlane.clone();
    Form59->Button2Click();
    EXPECT_EQ(orv::test::scriptedUi().texts(),
              QStringList{"R,G,B channels are not loaded or channels have different dimensions"});
    EXPECT_EQ(Form87->vqFloatSpinEdit1->value(), 0);
    std::string where;
    EXPECT_TRUE(orv::test::samePlanes(Form11->RedPlane, red, W, H, where)) << where;

    orv::test::scriptedUi().clear();
    const auto f = [](int x, int y) { return static_cast<std::uint16_t>(x * 1000 + y); };
    for (auto [plane, c] : {std::pair{&Form11->RedPlane, 1}, std::pair{&Form11->GreenPlane, 2}, std::pair{&Form11->BluePlane, 3}}) {
        *plane = makePlane(W, H, f);
        Form11->ChannelSize[c] = {W, H};
    }
    Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
    Form11->ActiveChannel = "rgb";
    const ImagePlane before = Form11->RedPlane.clone();
    Form59->Button2Click();
    EXPECT_TRUE(orv::test::scriptedUi().texts().isEmpty());
    EXPECT_DOUBLE_EQ(Form87->vqFloatSpinEdit1->value(), Form59->LevelAngle);
    EXPECT_FALSE(orv::test::samePlanes(Form11->RedPlane, before, W, H, where));
}

} // namespace
