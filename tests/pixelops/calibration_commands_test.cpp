// The editor's calibration commands and the "Remove background", "Remove offset" and "Remove
// blooming" windows, driven through their handlers, menu items and the document's fields.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextStream>

#include <random>

#include "document/windows/editor_window.h"
#include "formats/fits_codec.h"
#include "pixelops/colour_document.h"
#include "pixelops/windows/remove_background_window.h"
#include "pixelops/windows/remove_blooming_window.h"
#include "pixelops/windows/remove_offset_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;
using test::scriptedUi;

// The refusal expected when the three colour planes are not all loaded or do not share one size;
// it comes before any file dialog.
const QString kPlanesMessage = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");

// Fills the global editor Form11 directly through its fields, so every test starts from data it
// chose, and the windows Form17, Form27 and Form83 are shared between tests and must be put back
// to their defaults.
class CalibrationCommands : public test::EditorTest {
protected:
    // A w × h colour image in colour mode, fully selected.
    void loadColour(int w, int h, const std::function<std::uint16_t(int, int, int)>& sample)
    {
        // The three lambdas hand channel indices 0, 1 and 2 of sample to the three planes in turn.
        test::loadColourImage(
            w, h, [&](int x, int y) { return sample(0, x, y); }, [&](int x, int y) { return sample(1, x, y); },
            [&](int x, int y) { return sample(2, x, y); });
    }
    // A w × h single plane in layer mode, fully selected.
    void loadLayer(int w, int h, const std::function<std::uint16_t(int, int)>& sample)
    {
        TForm11& e = *Form11;
        e.ImageWidth = w;
        e.ImageHeight = h;
        e.SetArraySize(w, h);
        // Planes are indexed from 1 and column first, LayerPlane[x][y], so the last sample of a 5
        // × 5 layer is [5][5].
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) e.LayerPlane[x][y] = sample(x, y);
        e.SelectionMask = makeMask(w, h);
        e.ActiveChannel = "red";
    }
    // Runs `command`; true when it ended with a redraw (which sets CommitOnDraw again).
    static bool redrawn(const std::function<void()>& command)
    {
        // Cleared first, so that a true result can only come from a redraw inside this command and
        // not from an earlier one.
        Form11->CommitOnDraw = false;
        command();
        return Form11->CommitOnDraw;
    }
    static std::uint16_t layer(int x, int y) { return Form11->LayerPlane[x][y]; }
};

// ---- Dark and flat frames ---------------------------------------------------------------------------

TEST_F(CalibrationCommands, FramesAgreeWithPillowDjpegAndAstropy)
{
    const int w = 23, h = 17;
    const QString folder = test::referenceWorkFolder(QStringLiteral("calibration_frames"));
    const auto made = test::runReferenceCheck(QStringLiteral("calibration_check.py"),
                                              {QStringLiteral("frames"), folder, QString::number(w), QString::number(h)});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    // A bitmap whose ending is written in mixed case is a bitmap too.
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/flat.bmp"), folder + QStringLiteral("/flat2.Bmp")));

    std::mt19937 rng(2953);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(3 * w * h));
    // The fixed seed keeps the run reproducible; about one sample in four is drawn from 60000 to
    // 65535 (60000 plus up to 5535), so many values sit near the top of the range, the rest
    // anywhere in it.
    for (auto& v : samples) v = static_cast<std::uint16_t>(rng() % 4 == 0 ? 60000 + rng() % 5536 : rng() % 65536);
    // Channel-major, then column, then row: channel 1 at (1, 1) is index (1 × 23 + 0) × 17 = 391.
    auto sample = [&](int c, int x, int y) { return samples[static_cast<std::size_t>((c * w + (x - 1)) * h + (y - 1))]; };

    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    NullProgress none;
    // A mask of 255 everywhere, written as mask.fits for the reference script.
    const ImagePlane weights = makePlane(w, h, [](int, int) { return std::uint16_t{255}; });
    const ImagePlane* maskPlanes[] = {&weights};
    ASSERT_TRUE(fits::writeFile(folder + QStringLiteral("/mask.fits"), maskPlanes, 1, w, h, fits::SampleRange::Signed, none).ok);

    const struct {
        const char* op;
        const char* frame;
    } cases[] = {{"dark", "dark.bmp"}, {"dark", "dark.jpg"}, {"flat", "flat.bmp"}, {"flat", "flat.jpg"}, {"flat", "flat2.Bmp"}};
    int n = 0;
    for (const auto& c : cases) {
        loadColour(w, h, sample);
        // Selection weights do not matter to frames.
        Form11->SelectionMask = makeMask(w, h, 0);
        const ImagePlane* before[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        const QString stem = folder + QStringLiteral("/frame%1").arg(n);
        // The planes before and after each command go to FITS files, and cases.txt lists them with
        // the operation, the mask and the frame name, which is what the verify run reads.
        ASSERT_TRUE(fits::writeFile(stem + QStringLiteral("_in.fits"), before, 3, w, h, fits::SampleRange::Signed, none).ok);
        // The queued answer is what the open dialog returns, so no real dialog is shown.
        scriptedUi().openAnswers.push_back(QStringList{folder + QLatin1Char('/') + QLatin1String(c.frame)});
        const bool dark = QLatin1String(c.op) == QLatin1String("dark");
        EXPECT_TRUE(redrawn([&] { dark ? Form11->Removedarkframe1Click() : Form11->Dividebyflat1Click(); })) << c.frame;
        EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Form11->Gauge1->value(), 0);
        const ImagePlane* after[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        ASSERT_TRUE(fits::writeFile(stem + QStringLiteral("_out.fits"), after, 3, w, h, fits::SampleRange::Signed, none).ok);
        index << c.op << QStringLiteral(" frame%1_in.fits frame%1_out.fits mask.fits ").arg(n) << c.frame << '\n';
        ++n;
    }
    // The dialog: the editor's open dialog with the frames' filters, remembering the name.
    ASSERT_FALSE(scriptedUi().fileDialogs.empty());
    EXPECT_EQ(scriptedUi().fileDialogs.back().filters.size(), 3);
    EXPECT_TRUE(scriptedUi().fileDialogs.back().filters.first().contains(QStringLiteral("*.bmp *.jpg")));
    // The last case used flat2.Bmp, so the dialog keeps the name last chosen.
    EXPECT_EQ(Form11->OpenDialog2.FileName, folder + QStringLiteral("/flat2.Bmp"));
    indexFile.close();
    // The script compares each output with its own result on the same input and frame and fails
    // with a non-zero exit code.
    const auto r = test::runReferenceCheck(QStringLiteral("calibration_check.py"), {QStringLiteral("verify"), folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

TEST_F(CalibrationCommands, FramesThatCannotBeUsedChangeNothing)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("calibration_refusals"));
    // A 5 × 4 picture against the 6 × 4 image loaded below gives the size errors; the PNG copy is
    // refused with the read error, like the broken JPEG and the missing file.
    QImage small(5, 4, QImage::Format_RGB888);
    small.fill(Qt::gray);
    ASSERT_TRUE(small.save(folder + QStringLiteral("/small.bmp"), "BMP"));
    ASSERT_TRUE(small.save(folder + QStringLiteral("/small.png"), "PNG"));
    test::writeBytes(folder + QStringLiteral("/broken.jpg"), QByteArray("not a picture"));

    const struct {
        const char* file;
        bool dark;
        QString message;
    } cases[] = {
        {"small.bmp", true, QStringLiteral("Darkframe size is different from the image size!")},
        {"small.bmp", false, QStringLiteral("Flatframe size is different from the image size!")},
        {"small.png", true, QStringLiteral("Cannot read image file: ") + folder + QStringLiteral("/small.png")},
        {"broken.jpg", false, QStringLiteral("Cannot read image file: ") + folder + QStringLiteral("/broken.jpg")},
        {"missing.bmp", true, QStringLiteral("Cannot read image file: ") + folder + QStringLiteral("/missing.bmp")},
    };
    for (const auto& c : cases) {
        scriptedUi().clear();
        // Red 30000, green 30001, blue 30002, so the checks after each refusal show both corners
        // untouched.
        loadColour(6, 4, [](int c8, int, int) { return static_cast<std::uint16_t>(30000 + c8); });
        scriptedUi().openAnswers.push_back(QStringList{folder + QLatin1Char('/') + QLatin1String(c.file)});
        EXPECT_FALSE(redrawn([&] { c.dark ? Form11->Removedarkframe1Click() : Form11->Dividebyflat1Click(); })) << c.file;
        ASSERT_EQ(scriptedUi().messages.size(), 1u) << c.file;
        EXPECT_EQ(scriptedUi().messages[0].text, c.message);
        EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(Form11->RedPlane[6][4], 30000);
        EXPECT_EQ(Form11->BluePlane[1][1], 30002);
    }

    // A cancelled dialog does nothing; three planes not loaded at one size are refused before
    // any file is asked for.
    scriptedUi().clear();
    // Nothing is queued after clear, so the open dialog comes back without a name.
    EXPECT_FALSE(redrawn([] { Form11->Removedarkframe1Click(); }));
    EXPECT_TRUE(scriptedUi().messages.empty());
    for (const bool unequal : {false, true}) {
        scriptedUi().clear();
        loadColour(6, 4, [](int, int, int) { return std::uint16_t{500}; });
        // Either one entry of ChannelSize no longer matches the image, or the blue plane is marked
        // as not loaded; both must give kPlanesMessage alone.
        if (unequal) Form11->ChannelSize[3] = TPlaneSize{6, 3};
        else Form11->BlueLoaded = false;
        Form11->Dividebyflat1Click();
        // No dialog was opened: the plane check runs before the file is asked for.
        EXPECT_TRUE(scriptedUi().fileDialogs.empty());
        EXPECT_EQ(scriptedUi().texts(), QStringList{kPlanesMessage});
    }
}

// ---- Layer corrections and their menu items --------------------------------------------------------------

TEST_F(CalibrationCommands, MenuItemsReachTheCorrections)
{
    struct Item {
        const char* name;
        const char* caption;
        bool visible;
    };
    // Items that are not visible still exist and can be triggered; the offset item is triggered
    // below while hidden.
    const Item items[] = {
        {"Removedarkframe1", "Remove dark frame...", true},
        {"Dividebyflat1", "Divide by flat frame...", true},
        {"Removebackground1", "Remove background...", false},
        {"Removeoffset1", "Remove offset (auto)", false},
        {"Removeoffsetmanual1", "Remove offset (manual)...", false},
        {"Removedust1", "Remove dust", true},
        {"Removehotpixels1", "Remove hot pixels", true},
        {"Removegradient1", "Remove gradient", true},
        {"Removeblooming1", "Remove blooming...", true},
    };
    for (const Item& item : items) {
        QAction* a = Form11->menuItem(item.name);
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QLatin1String(item.caption));
        EXPECT_EQ(a->isVisible(), item.visible) << item.name;
    }
    EXPECT_FALSE(Form11->menuItem("Removebackground1")->isEnabled());

    // Hot pixels with 20000, dust, the auto offset, each ending with a redraw.
    loadLayer(5, 5, [](int x, int y) -> std::uint16_t {
        if (x == 2 && y == 2) return 60000;
        if (x == 4 && y == 4) return 63;
        return 52;
    });
    EXPECT_TRUE(redrawn([] { Form11->menuItem("Removehotpixels1")->trigger(); }));
    // 60000 is above the 20000 limit and is cleared; 63 is below it and is left for the dust step.
    EXPECT_EQ(layer(2, 2), 0);
    EXPECT_EQ(layer(4, 4), 63);
    EXPECT_TRUE(redrawn([] { Form11->menuItem("Removedust1")->trigger(); }));
    EXPECT_EQ(layer(4, 4), 0);
    // By now 23 samples hold 52 and two hold 0: (23 × 52) / 25 = 47.84.
    EXPECT_TRUE(redrawn([] { Form11->menuItem("Removeoffset1")->trigger(); }));  // mean 48: 52 stays
    EXPECT_EQ(layer(1, 1), 52);
    Form11->LayerPlane[1][1] = 40;
    Form11->Remove_Offset();
    // With (1, 1) lowered to 40 the call clears it, while the 52s stayed in the menu run.
    EXPECT_EQ(layer(1, 1), 0);

    // Form27 is the Remove offset window; it is hidden before and after so the Visible check
    // proves that the menu item opened it.
    Form27->Hide();
    Form11->menuItem("Removeoffsetmanual1")->trigger();
    EXPECT_TRUE(Form27->Visible());
    Form27->Hide();
}

TEST_F(CalibrationCommands, GradientAndBackgroundOnImagesLowerThanATile)
{
    // One row with the menu's tiles of 2: G = 500; the pairs move by 150 and −50, the last
    // sample alone by −400.
    const std::uint16_t row[] = {100, 300, 500, 700, 900};
    loadLayer(5, 1, [&](int x, int) { return row[x - 1]; });
    // Set away from 0 so that the check below proves the command resets the gauge.
    Form11->Gauge1->setValue(40);
    EXPECT_TRUE(redrawn([] { Form11->Removegradient1Click(); }));
    const std::uint16_t expected[] = {250, 450, 450, 650, 500};
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(layer(x, 1), expected[x - 1]) << x;
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // 50 rows with "Large (100x100)": one tile of mean 1020 (199 × 1000 and one 5000).
    loadLayer(4, 50, [](int x, int y) -> std::uint16_t { return x == 3 && y == 30 ? 5000 : 1000; });
    // The Large preset must be the window's default for the numbers above to hold.
    ASSERT_TRUE(Form17->RadioButton1->isChecked());
    Form17->Show();
    EXPECT_TRUE(redrawn([] { Form17->Button1Click(); }));
    EXPECT_FALSE(Form17->Visible());
    EXPECT_EQ(layer(3, 30), 3980);
    EXPECT_EQ(layer(1, 1), 0);
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // The Tools window's form: any tile size and ceiling.
    loadLayer(2, 2, [](int x, int y) -> std::uint16_t { return x == 1 && y == 1 ? 100 : 300; });
    Form11->RemoveGradient2(1, 250);  // only 100 is below the ceiling: it is the mean itself
    EXPECT_EQ(layer(1, 1), 100);
    // 300 is above the ceiling of 250 and keeps its value.
    EXPECT_EQ(layer(2, 2), 300);
}

// ---- Windows -----------------------------------------------------------------------------------------------

TEST_F(CalibrationCommands, RemoveBackgroundWindow)
{
    TForm17& f = *Form17;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Remove background"));
    EXPECT_EQ(f.SampleSizeGroup->title(), QStringLiteral("Sample size"));
    EXPECT_EQ(f.RadioButton1->text(), QStringLiteral("Large (100x100)"));
    EXPECT_EQ(f.RadioButton4->text(), QStringLiteral("Custom"));
    EXPECT_EQ(f.CheckBox1->text(), QStringLiteral("remove only below luminance"));
    // The tile size spans 2 to 1000 and the ceiling up to 65535; both stay disabled until Custom
    // and the checkbox are chosen, as the next steps show.
    EXPECT_EQ(f.SpinEdit1->minimum(), 2);
    EXPECT_EQ(f.SpinEdit1->maximum(), 1000);
    EXPECT_EQ(f.SpinEdit2->maximum(), 65535);
    EXPECT_FALSE(f.SpinEdit1->isEnabled());
    EXPECT_FALSE(f.SpinEdit2->isEnabled());

    f.RadioButton4->setChecked(true);
    EXPECT_TRUE(f.SpinEdit1->isEnabled());
    f.RadioButton3->setChecked(true);
    // Picking another preset disables the tile size again.
    EXPECT_FALSE(f.SpinEdit1->isEnabled());
    f.CheckBox1->setChecked(true);
    EXPECT_TRUE(f.SpinEdit2->isEnabled());

    // Custom tiles of 3, only below 900: the tile's samples below 900 (800 and three of 600,
    // mean 650) change; 950 is left alone.
    f.RadioButton4->setChecked(true);
    f.SpinEdit1->setValue(3);
    f.SpinEdit2->setValue(900);
    // A 3 × 3 layer: (1, 1) is 800, column 2 is 600 three times, and the other five samples are
    // 950, above the ceiling.
    loadLayer(3, 3, [](int x, int y) -> std::uint16_t { return x == 1 && y == 1 ? 800 : (x == 2 ? 600 : 950); });
    EXPECT_TRUE(redrawn([&] { f.Button1Click(); }));
    // 800 − 650 = 150, while 600 − 650 falls below zero and ends as 0.
    EXPECT_EQ(layer(1, 1), 150);
    EXPECT_EQ(layer(2, 2), 0);
    EXPECT_EQ(layer(3, 3), 950);

    // The Apply button follows the editing mode.
    Form11->Lock1();
    EXPECT_FALSE(f.Button1->isEnabled());
    Form11->UnLock1();
    EXPECT_TRUE(f.Button1->isEnabled());

    // Back to the defaults, since Form17 is one global window shared by every test.
    f.CheckBox1->setChecked(false);
    f.SpinEdit2->setValue(0);
    f.SpinEdit1->setValue(2);
    f.RadioButton1->setChecked(true);
}

TEST_F(CalibrationCommands, RemoveOffsetWindow)
{
    TForm27& f = *Form27;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Remove offset"));
    EXPECT_EQ(f.StaticText1->text(), QStringLiteral("Remove offset "));
    EXPECT_EQ(f.SpinEdit1->value(), 0);
    EXPECT_EQ(f.SpinEdit1->maximum(), 65535);
    // Three samples of 10, 20 and 30, with the middle one removed from the selection.
    loadLayer(3, 1, [](int x, int) { return static_cast<std::uint16_t>(10 * x); });
    Form11->SelectionMask[2][1] = 0;
    f.SpinEdit1->setValue(20);
    f.Show();
    EXPECT_TRUE(redrawn([&] { f.Button1->click(); }));
    EXPECT_FALSE(f.Visible());
    // 10 is cleared, the unselected 20 keeps its value although it equals the offset, and 30 is
    // unchanged.
    EXPECT_EQ(layer(1, 1), 0);
    EXPECT_EQ(layer(2, 1), 20);
    EXPECT_EQ(layer(3, 1), 30);
    // Back to the default of 0 for the shared window.
    f.SpinEdit1->setValue(0);
}

TEST_F(CalibrationCommands, RemoveBloomingWindow)
{
    TForm83& f = *Form83;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Remove blooming"));
    EXPECT_EQ(f.StaticText1->text(), QStringLiteral("Minimum length:"));
    EXPECT_EQ(f.StaticText2->text(), QStringLiteral("Minimum color value:"));
    EXPECT_EQ(f.TrackBar1->value(), 2);
    EXPECT_EQ(f.SpinEdit1->value(), 32767);
    EXPECT_EQ(f.SpinEdit1->minimum(), 1);

    // The label follows the slider and is refreshed on showing.
    loadLayer(3, 1000, [](int, int) { return std::uint16_t{0}; });
    f.Hide();
    Form11->menuItem("Removeblooming1")->trigger();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.Label1->text(), QStringLiteral("2 % ( 20 pix )"));
    f.TrackBar1->setValue(45);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("45 % ( 450 pix )"));

    // A full-height streak in column 2, filled from the left; pinned, the window stays.
    loadLayer(3, 4, [](int x, int y) -> std::uint16_t { return x == 2 ? 65535 : static_cast<std::uint16_t>(x * 10 + y); });
    f.Image1Click();
    ASSERT_TRUE(f.Pinned);
    // 100 % of 4 rows is the full height, so the whole streak counts as long enough.
    f.TrackBar1->setValue(100);
    EXPECT_TRUE(redrawn([&] { f.Button1Click(); }));
    EXPECT_TRUE(f.Visible());
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(layer(2, y), 10 + y);
    // A second click unpins the window, so the next Apply hides it.
    f.Image1Click();
    f.Button1Click();
    EXPECT_FALSE(f.Visible());
    // Back to the default of 2 for the shared window.
    f.TrackBar1->setValue(2);
}

} // namespace
} // namespace orv
