// The editor's tone commands and the "Brightness", "Gamma" and "Brightness Curve" windows, driven
// through their handlers and the document's fields.

#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QValueAxis>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/editor_window.h"
#include "filters/windows/statistics_window.h"
#include "pixelops/colour_document.h"
#include "pixelops/windows/brightness_curve_window.h"
#include "pixelops/windows/brightness_window.h"
#include "pixelops/windows/gamma_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;

// Fixture for the tone tests; every test works on the shared Form11 editor and the Form15, Form16,
// Form24 and Form54 windows, so tests put back the slider, gauge and pin state they change.
class ToneCommands : public test::EditorTest {
protected:
    // A w × h colour image in colour mode, fully selected; the layer shows the red plane.
    void loadColour(int w, int h, std::uint16_t red, std::uint16_t green, std::uint16_t blue)
    {
        // The lambdas capture the three levels by value, so each plane is filled with one
        // constant.
        test::loadColourImage(
            w, h, [=](int, int) { return red; }, [=](int, int) { return green; }, [=](int, int) { return blue; });
    }
    // A w × h single plane in layer mode, fully selected.
    void loadLayer(int w, int h, std::uint16_t value)
    {
        // Fills the editor's fields directly, setting width and height before SetArraySize and
        // then writing LayerPlane with 1-based indices from 1..w and 1..h.
        TForm11& e = *Form11;
        e.ImageWidth = w;
        e.ImageHeight = h;
        e.SetArraySize(w, h);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) e.LayerPlane[x][y] = value;
        e.SelectionMask = makeMask(w, h);
        e.ActiveChannel = "red";
    }
};

// Brightness adds 650 to each plane and clips at the top: 1000 → 1650, 30000 → 30650, 65200 →
// 65535.
TEST_F(ToneCommands, ColourCommandsTreatTheThreePlanes)
{
    loadColour(4, 3, 1000, 30000, 65200);
    Form11->RGBBrightness(650);
    EXPECT_EQ(Form11->RedPlane[4][3], 1650);
    EXPECT_EQ(Form11->GreenPlane[1][1], 30650);
    EXPECT_EQ(Form11->BluePlane[2][2], 65535);
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // The negative then works on the brightened planes: red 65535 − 1650 = 63885, blue 65535 → 0.
    Form11->Negative1Click();
    EXPECT_EQ(Form11->RedPlane[1][1], 65535 - 1650);
    EXPECT_EQ(Form11->BluePlane[1][1], 0);

    // N2bpp1 starts from the negated values, red 63885 and green 65535 − 30650 = 34885.
    Form11->N2bpp1Click();
    EXPECT_EQ(Form11->RedPlane[1][1], 64764);
    EXPECT_EQ(Form11->GreenPlane[1][1], 32382);
}

// With a change of 0 the gauge keeps the 37 set here, both in colour mode and through the
// Brightness window in layer mode.
TEST_F(ToneCommands, ZeroBrightnessLeavesTheGaugeAlone)
{
    loadColour(2, 2, 10, 20, 30);
    Form11->Gauge1->setValue(37);
    Form11->RGBBrightness(0);
    EXPECT_EQ(Form11->Gauge1->value(), 37);
    loadLayer(2, 2, 10);
    Form15->Brightness(0);
    EXPECT_EQ(Form11->Gauge1->value(), 37);
    EXPECT_EQ(Form11->LayerPlane[1][1], 10);
    // Puts the gauge back to 0, the value the colour test above expects after a command.
    Form11->Gauge1->setValue(0);
}

TEST_F(ToneCommands, UnequalColourPlanesAreLeftAlone)
{
    // Each command starts from colour mode with a green plane of another size. (The menu
    // commands end with a redraw, which then leaves colour mode; that is the redraw's business.)
    const std::function<void()> commands[] = {
        [] { Form11->RGBGammaCorrection(2.0); }, [] { Form11->RGBContrast(true, 1.05); },
        [] { Form11->RGBOptimizeHistogram(); },  [] { Form11->Negative1Click(); },
        [] { Form11->CDF2Click(); },             [] { Form11->N4bpp16colors1Click(); }};
    // Each pass reloads the image, because a command that did run would have changed the planes
    // the next pass checks.
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        loadColour(4, 3, 1000, 2000, 3000);
        // The green plane and its size entry both become 3 × 3, so the three planes no longer
        // agree; the checks read each plane's far corner.
        Form11->GreenPlane = makePlane(3, 3, [](int, int) { return std::uint16_t{2000}; });
        Form11->ChannelSize[2] = TPlaneSize{3, 3};
        commands[i]();
        EXPECT_EQ(Form11->RedPlane[4][3], 1000) << i;
        EXPECT_EQ(Form11->GreenPlane[3][3], 2000) << i;
        EXPECT_EQ(Form11->BluePlane[1][1], 3000) << i;
    }
}

// Layer mode with red also at 500 shows that the commands write LayerPlane and leave RedPlane
// alone.
TEST_F(ToneCommands, LayerModeTreatsLayerPlane)
{
    loadColour(3, 2, 500, 600, 700);
    loadLayer(3, 2, 500);
    // Deselects one sample, which every command below must skip.
    Form11->SelectionMask[2][1] = 0;
    Form11->Negative1Click();
    EXPECT_EQ(Form11->LayerPlane[1][1], 65035);
    EXPECT_EQ(Form11->LayerPlane[2][1], 500);
    EXPECT_EQ(Form11->RedPlane[1][1], 500);

    // CDF of the colour menu falls back to the layer's CDF outside colour mode.
    Form11->CDF2Click();
    // Every selected sample holds 65035, so the CDF sends all of them to the top, 65535.
    EXPECT_EQ(Form11->LayerPlane[1][1], 65535);
    EXPECT_EQ(Form11->LayerPlane[2][1], 500);

    Form11->Add1Click();  // v² / 65535: 65535 stays; the unselected sample keeps its value
    EXPECT_EQ(Form11->LayerPlane[1][1], 65535);
    EXPECT_EQ(Form11->LayerPlane[2][1], 500);
    // Selects all again so that Less1 reaches the 500 sample: √(65535 × 500) = √32767500 ≈ 5724.3,
    // which becomes 5724.
    Form11->SelectionMask = makeMask(3, 2);
    Form11->Less1Click();
    EXPECT_EQ(Form11->LayerPlane[2][1], 5724);  // √(65535 × 500)
}

// Darkness (+) squares the samples inside a square centred on the picked point plus the view
// shift.
TEST_F(ToneCommands, DarknessSquareAroundThePickedPoint)
{
    loadLayer(10, 8, 256);
    Form11->TrackBar1->setValue(10);
    Form11->ViewShiftX = 2;
    Form11->ViewShiftY = 1;
    Form16->PickedX = 3;
    Form16->PickedY = 2;
    Form16->SpinEdit1->setValue(3);  // half side round(1.5) = 2
    Form11->SelectionMask = makeMask(10, 8, 0);  // the mask is not used
    Form11->Darkness1Click();
    // Centre column 5, row 3 from the top (plane row 5): columns 3..7, plane rows 3..7.
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 8; ++y) {
            // Inside, 256 becomes 1, matching 256² / 65535 = 65536 / 65535 rounded; every sample
            // outside the square keeps 256.
            const bool inside = x >= 3 && x <= 7 && y >= 3 && y <= 7;
            EXPECT_EQ(Form11->LayerPlane[x][y], inside ? 1 : 256) << x << ", " << y;
        }
    // A square reaching past the corner is clipped.
    Form16->PickedX = 0;
    Form16->PickedY = 0;
    Form11->ViewShiftX = 0;
    Form11->ViewShiftY = 0;
    // A side of 1000 from the corner covers the whole 10 × 8 plane, so both far corners get the
    // square root.
    Form16->SpinEdit1->setValue(1000);
    Form11->Darkness2Click();
    EXPECT_EQ(Form11->LayerPlane[1][8], 4096);  // √(65535 × 256)
    EXPECT_EQ(Form11->LayerPlane[10][1], 4096);
}

TEST_F(ToneCommands, MenuItemsRunTheirCommands)
{
    const struct {
        QAction* action;
        const char* name;
        const char* caption;
    } items[] = {
        {Form11->Negative1, "Negative1", "Negative"},
        {Form11->Add1, "Add1", "More"},
        {Form11->Less1, "Less1", "Less"},
        {Form11->OptimizeContrast1, "OptimizeContrast1", "Uniform"},
        {Form11->Rayleigh1, "Rayleigh1", "Rayleigh"},
        {Form11->Exponential1, "Exponential1", "Exponential"},
        {Form11->CDF1, "CDF1", "CDF"},
        {Form11->CDF2, "CDF2", "CDF"},
        {Form11->N4bpp16colors1, "N4bpp16colors1", "4 bpp (4096 colors)"},
        {Form11->N31, "N31", "3 bpp (512 colors)"},
        {Form11->N2bpp1, "N2bpp1", "2 bpp (64 colors)"},
        {Form11->Darkness1, "Darkness1", "Darkness (+)"},
        {Form11->Darkness2, "Darkness2", "Darkness (-)"},
    };
    // Each menu action must exist with the expected object name and caption before it is
    // triggered.
    for (const auto& item : items) {
        ASSERT_NE(item.action, nullptr) << item.name;
        EXPECT_EQ(item.action->objectName(), QLatin1String(item.name));
        EXPECT_EQ(item.action->text(), QLatin1String(item.caption));
    }
    EXPECT_FALSE(Form11->Selection1->isVisible());
    EXPECT_FALSE(Form11->Selection1->isEnabled());

    loadLayer(2, 2, 100);
    Form11->Negative1->trigger();
    EXPECT_EQ(Form11->LayerPlane[1][1], 65435);
    loadLayer(2, 1, 100);
    Form11->LayerPlane[2][1] = 200;
    // With the samples 100 and 200, the Uniform command stretches them to the two ends of the
    // range.
    Form11->OptimizeContrast1->trigger();
    EXPECT_EQ(Form11->LayerPlane[1][1], 0);
    EXPECT_EQ(Form11->LayerPlane[2][1], 65535);
}

// ---- Brightness and Gamma windows ---------------------------------------------------------------

TEST_F(ToneCommands, BrightnessWindowAppliesItsSlider)
{
    EXPECT_EQ(Form15->windowTitle(), QStringLiteral("Brightness"));
    EXPECT_EQ(Form15->TrackBar1->minimum(), -65535);
    EXPECT_EQ(Form15->TrackBar1->maximum(), 65535);
    EXPECT_EQ(Form15->Label1->text(), QStringLiteral("0"));
    // The slider is set to −650 before the plane is loaded; the window reads the slider only when
    // Button1 applies it.
    loadLayer(3, 3, 300);
    Form15->TrackBar1->setValue(-650);
    EXPECT_EQ(Form15->Label1->text(), QStringLiteral("-650"));
    Form15->Show();
    // Unpinned, applying hides the window, and 300 − 650 clips at 0.
    Form15->Button1->click();
    EXPECT_FALSE(Form15->Visible());
    EXPECT_EQ(Form11->LayerPlane[3][3], 0);

    // Image1Click toggles Pinned; a pinned window stays open after applying.
    Form15->Image1Click();
    ASSERT_TRUE(Form15->Pinned);
    Form15->Show();
    Form15->TrackBar1->setValue(1000);
    Form15->Button1Click();
    EXPECT_TRUE(Form15->Visible());
    // The second apply starts from the 0 left by the first, so +1000 gives 1000.
    EXPECT_EQ(Form11->LayerPlane[1][1], 1000);
    // Unpins, hides and zeroes the slider so the shared window starts clean for later tests.
    Form15->Image1Click();
    Form15->Hide();
    Form15->TrackBar1->setValue(0);
}

TEST_F(ToneCommands, GammaWindowExponentFallsAsTheSliderRises)
{
    EXPECT_EQ(Form54->Label1->text(), QStringLiteral("1.00"));
    // The label shows the slider position divided by 100 with two decimals.
    Form54->TrackBar1->setValue(200);
    EXPECT_EQ(Form54->Label1->text(), QStringLiteral("2.00"));
    loadLayer(2, 2, 1);
    Form54->Button1Click();
    // With exponent 2.00 on the slider, the sample 1 becomes 58655.
    EXPECT_EQ(Form11->LayerPlane[2][2], 58655);
    Form54->TrackBar1->setValue(5);
    EXPECT_EQ(Form54->Label1->text(), QStringLiteral("0.05"));
    // Slider 100 puts the label back to 1.00 for later tests.
    Form54->TrackBar1->setValue(100);
}

TEST_F(ToneCommands, PinPictureFollowsThePinState)
{
    // Writes the pin pictures the window loads: 16 pixels wide unpinned, 24 pinned.
    test::writePinPictures();

    Form54->Show();
    EXPECT_EQ(Form54->Image1->pixmap().width(), 16);
    Form54->Image1Click();
    EXPECT_TRUE(Form54->Pinned);
    EXPECT_EQ(Form54->Image1->pixmap().width(), 24);
    // While pinned, Button1Click keeps the window open; after unpinning, the same click hides it.
    Form54->Button1Click();
    EXPECT_TRUE(Form54->Visible());
    Form54->Image1Click();
    EXPECT_EQ(Form54->Image1->pixmap().width(), 16);
    Form54->Button1Click();
    EXPECT_FALSE(Form54->Visible());
}

// ---- Brightness Curve window --------------------------------------------------------------------

TEST_F(ToneCommands, BrightnessCurveChart)
{
    QChart* chart = Form24->Chart1->chart();
    EXPECT_EQ(chart->title(), QStringLiteral("Brightness Curve"));
    // Nothing creates the series: the check boxes then change nothing.
    Form24->CheckBox3->setChecked(false);
    // No series exist yet, so toggling this box must not fail.
    Form24->CheckBox3->setChecked(true);

    auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
    // Three series, from 10 + i up to 100 + i, give known bounds for the axis.
    for (int i = 0; i < 3; ++i) {
        auto* s = new QLineSeries;
        s->append(0, 10 + i);
        s->append(1, 100 + i);
        chart->addSeries(s);
    }
    Form24->CheckBox2->setChecked(false);
    // Unchecking CheckBox2 hides the second series only.
    EXPECT_FALSE(chart->series()[1]->isVisible());
    EXPECT_TRUE(chart->series()[0]->isVisible());
    Form24->CheckBox2->setChecked(true);

    Form24->CheckBox1->setChecked(true);
    EXPECT_EQ(axis->min(), 0);
    EXPECT_EQ(axis->max(), 255);
    Form24->CheckBox1->setChecked(false);
    // Unchecked, the axis fits the data: 10 is the lowest point of series 0, 102 the highest of
    // series 2; checked, it is fixed at 0..255.
    EXPECT_EQ(axis->min(), 10);
    EXPECT_EQ(axis->max(), 102);

    const QString file = test::referenceWorkFolder(QStringLiteral("curve")) + QStringLiteral("/curve.bmp");
    // The scripted save dialog answers with this path; the single dialog must offer bmp, and a
    // readable, non-empty BMP must be written.
    test::scriptedUi().saveAnswers.push_back(file);
    Form24->Button2Click();
    ASSERT_EQ(test::scriptedUi().fileDialogs.size(), 1u);
    EXPECT_EQ(test::scriptedUi().fileDialogs[0].defaultSuffix, QStringLiteral("bmp"));
    QImage written(file, "BMP");
    EXPECT_FALSE(written.isNull());
    EXPECT_GT(written.width(), 0);

    Form24->Show();
    Form24->close();
    EXPECT_FALSE(Form24->Visible());
    // Closing the window removes the series.
    EXPECT_TRUE(chart->series().isEmpty());
}

} // namespace
} // namespace orv
