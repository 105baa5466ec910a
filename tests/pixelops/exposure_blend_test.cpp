// Exposure blending and anaglyphs: the blend against its definition and numpy (second pictures
// from Pillow and cjpeg), the "Remove overexposures" window, and the "3D images" window whose
// files Pillow reads back.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextStream>

#include <omp.h>

#include <cmath>
#include <random>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/editor_window.h"
#include "formats/fits_codec.h"
#include "pixelops/colour_document.h"
#include "pixelops/exposure_blend.h"
#include "pixelops/windows/anaglyph_window.h"
#include "pixelops/windows/remove_overexposures_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::loadColourImage;
using test::makePlane;
using test::scriptedUi;

using Pixel = std::array<std::uint16_t, 3>;

// The message the blend window shows when the three colour planes are incomplete or differ in
// size.
const QString kIncomplete = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");

// The four weightings, each checked pixel by pixel below.
constexpr ExposureWeight kMethods[] = {ExposureWeight::Logarithmic, ExposureWeight::SquareRoot,
                                       ExposureWeight::FourthRoot, ExposureWeight::Hyperbolic};

// A random 24-bit picture. Each scanline's first 3 · w bytes are set, which covers every pixel of
// Format_RGB888.
QImage randomPicture(int w, int h, std::mt19937& rng)
{
    QImage p(w, h, QImage::Format_RGB888);
    for (int r = 0; r < h; ++r) {
        uchar* row = p.scanLine(r);
        for (int i = 0; i < 3 * w; ++i) row[i] = static_cast<uchar>(rng());
    }
    return p;
}

// ---- Operations ---------------------------------------------------------------------------------------

TEST(ExposureBlend, WeightsAtBlackAndWhite)
{
    // Weights are compared for exact equality as long double. q is 0 for black and 1 for white, as
    // the pixel checks below use them.
    const struct {
        ExposureWeight method;
        long double q, w;
    } cases[] = {
        {ExposureWeight::Logarithmic, 0, 0},     {ExposureWeight::Logarithmic, 1, std::log(2.0L)},
        {ExposureWeight::SquareRoot, 0.25L, 0.5L}, {ExposureWeight::FourthRoot, 0.0625L, 0.5L},
        {ExposureWeight::FourthRoot, 0, 0},      {ExposureWeight::Hyperbolic, 0, 1},
        {ExposureWeight::Hyperbolic, 1, 0.5L},
    };
    for (const auto& c : cases) EXPECT_EQ(exposureWeight(c.method, c.q), c.w) << static_cast<int>(c.method);

    // A black pixel takes all of the second picture under "Hyperbolic" and none under
    // "Logarithmic"; a white one half of it under "Hyperbolic" and ln 2 under "Logarithmic".
    const std::array<std::uint8_t, 3> second{200, 100, 0};
    // Black under Hyperbolic has weight 1, so the result is the second picture's bytes widened by
    // 257: 200 becomes 51400 and 100 becomes 25700.
    EXPECT_EQ(blendExposurePixel(0, 0, 0, second, ExposureWeight::Hyperbolic), (Pixel{51400, 25700, 0}));
    EXPECT_EQ(blendExposurePixel(0, 0, 0, second, ExposureWeight::Logarithmic), (Pixel{0, 0, 0}));
    // White under Hyperbolic has weight 0.5. (65535 + 51400) / 2 = 58467.5 rounds to 58468, (65535
    // + 25700) / 2 to 45618, and 65535 / 2 to 32768, with halves going up.
    EXPECT_EQ(blendExposurePixel(65535, 65535, 65535, second, ExposureWeight::Hyperbolic), (Pixel{58468, 45618, 32768}));
    // Weight ln 2 ≈ 0.693 keeps 0.307 of white: 0.307 · 65535 ≈ 20110 for blue. Red adds 0.693 ·
    // 51400 to reach about 55737.
    EXPECT_EQ(blendExposurePixel(65535, 65535, 65535, second, ExposureWeight::Logarithmic), (Pixel{55737, 37923, 20110}));
}

TEST(ExposureBlend, FollowsTheDefinitionOnEveryPixel)
{
    // Large enough to run on several threads; a tenth of the pixels black and a tenth white.
    const int w = 230, h = 310;
    std::mt19937 rng(66);
    // One stored pixel per (x, y), column by column at index (x − 1) · h + (y − 1).
    std::vector<Pixel> samples(static_cast<std::size_t>(w * h));
    for (auto& p : samples) {
        // Kind 0 makes all three channels black and kind 1 all white. Other kinds draw each
        // channel at random.
        const unsigned kind = rng() % 10;
        const auto v = [&] { return kind == 0 ? std::uint16_t(0) : kind == 1 ? std::uint16_t(65535) : std::uint16_t(rng()); };
        p = {v(), v(), v()};
    }
    const QImage picture = randomPicture(w, h, rng);
    // sample(c) returns a reader of channel c, used both to fill planes and to compute expected
    // values.
    auto sample = [&](int c) {
        return [&, c](int x, int y) { return samples[static_cast<std::size_t>((x - 1) * h + (y - 1))][static_cast<std::size_t>(c)]; };
    };
    // Saved so the thread count can be put back after a single thread is forced.
    const int saved = omp_get_max_threads();
    for (const ExposureWeight method : kMethods)
        for (const int threads : {saved, 1}) {
            omp_set_num_threads(threads);
            // Fresh planes for each run, because blendExposure writes into them.
            ImagePlane r = makePlane(w, h, sample(0)), g = makePlane(w, h, sample(1)), b = makePlane(w, h, sample(2));
            NullProgress none;
            ASSERT_EQ(blendExposure(r, g, b, w, h, picture, method, none), FrameResult::Applied);
            for (int x = 1; x <= w; ++x)
                for (int y = 1; y <= h; ++y) {
                    // The picture is read bottom-up: plane row y is scanline h − y, and plane
                    // column x is at byte 3 · (x − 1).
                    const uchar* p = picture.constScanLine(h - y) + 3 * (x - 1);
                    const Pixel want = blendExposurePixel(sample(0)(x, y), sample(1)(x, y), sample(2)(x, y),
                                                          {p[0], p[1], p[2]}, method);
                    ASSERT_EQ((Pixel{r[x][y], g[x][y], b[x][y]}), want)
                        << static_cast<int>(method) << " threads " << threads << " at " << x << ", " << y;
                }
        }
    omp_set_num_threads(saved);

    // Planes sharing their samples store red, green and blue in turn.
    ImagePlane r = makePlane(w, h, sample(0)), g = makePlane(w, h, sample(1)), b;
    // b shares r's samples, so the blend writes red, green, then blue into the same storage. The
    // last write, blue, is what r holds, and its blue input is the red sample v.
    b.shareFrom(r);
    NullProgress none;
    ASSERT_EQ(blendExposure(r, g, b, w, h, picture, ExposureWeight::Hyperbolic, none), FrameResult::Applied);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const uchar* p = picture.constScanLine(h - y) + 3 * (x - 1);
            const std::uint16_t v = sample(0)(x, y);
            const Pixel want = blendExposurePixel(v, sample(1)(x, y), v, {p[0], p[1], p[2]}, ExposureWeight::Hyperbolic);
            ASSERT_EQ(r[x][y], want[2]) << x << ", " << y;
            ASSERT_EQ(g[x][y], want[1]) << x << ", " << y;
        }
}

TEST(ExposureBlend, ProgressAndRefusals)
{
    // 3 × 4 planes of 100 and a flat (10, 20, 30) picture in 32-bit format.
    ImagePlane r = makePlane(3, 4, [](int, int) { return 100; }), g = r.clone(), b = r.clone();
    QImage picture(3, 4, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    RecordingProgress progress;
    ASSERT_EQ(blendExposure(r, g, b, 3, 4, picture, ExposureWeight::Logarithmic, progress), FrameResult::Applied);
    // One report per row of 4, in steps of 25 %, then 0 to clear the gauge.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 25, 50, 75, 100, 0}));
    // Any picture format is read as 8-bit RGB.
    EXPECT_EQ((Pixel{r[2][3], g[2][3], b[2][3]}), blendExposurePixel(100, 100, 100, {10, 20, 30}, ExposureWeight::Logarithmic));

    // A snapshot used to show that refusals write nothing.
    const ImagePlane kept = r.clone();
    progress.values.clear();
    // A 3 × 3 picture against a 3 × 4 image.
    EXPECT_EQ(blendExposure(r, g, b, 3, 4, picture.copy(0, 0, 3, 3), ExposureWeight::Logarithmic, progress),
              FrameResult::SizeDiffers);
    // A width of 4 for planes with only 3 columns. Both refusals come before any progress report.
    EXPECT_EQ(blendExposure(r, g, b, 4, 4, picture, ExposureWeight::Logarithmic, progress), FrameResult::PlanesTooSmall);
    EXPECT_TRUE(progress.values.empty());
    EXPECT_EQ(r[2][3], kept[2][3]);
}

TEST(Anaglyph, TakesRedFromTheFirstAndShiftedBlueFromTheSecond)
{
    // First's red is 10a + r + 1 and second's blue is 100 + 10a + r, so each output value names
    // its source pixel.
    QImage first(4, 3, QImage::Format_RGB888), second(4, 3, QImage::Format_RGB888);
    for (int r = 0; r < 3; ++r)
        for (int a = 0; a < 4; ++a) {
            first.setPixelColor(a, r, QColor(10 * a + r + 1, 200, 201));
            second.setPixelColor(a, r, QColor(202, 203, 100 + 10 * a + r));
        }
    RecordingProgress progress;
    const QImage cyan = makeAnaglyph(first, second, 1, 0, true, progress);
    ASSERT_EQ(cyan.format(), QImage::Format_RGB888);
    ASSERT_EQ(cyan.size(), QSize(4, 3));
    // Row 0 and column 3 (a + dx = 4) stay black; the first column takes the second's column 1.
    EXPECT_EQ(cyan.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(cyan.pixelColor(3, 1), QColor(0, 0, 0));
    // Red 2 comes from first at (0, 1). Blue 111 comes from second at (1, 1), one column over, and
    // in cyan mode it fills green and blue. At (2, 2), red is 23 and blue 132 comes from second at
    // (3, 2).
    EXPECT_EQ(cyan.pixelColor(0, 1), QColor(2, 111, 111));
    EXPECT_EQ(cyan.pixelColor(2, 2), QColor(23, 132, 132));
    // One report per row, rounded to 33 and 67, then 100 and the reset to 0.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 33, 67, 100, 0}));
    const QImage blue = makeAnaglyph(first, second, -1, -1, false, progress);
    // Shifted back by one: columns 2..3 and row 2 take a second pixel.
    EXPECT_EQ(blue.pixelColor(2, 2), QColor(23, 0, 111));
    EXPECT_EQ(blue.pixelColor(1, 2), QColor(0, 0, 0));
    EXPECT_EQ(blue.pixelColor(2, 1), QColor(0, 0, 0));

    // One column: no division by width − 1; a single pixel is always black.
    progress.values.clear();
    const QImage one = makeAnaglyph(first.copy(0, 0, 1, 1), second.copy(0, 0, 1, 1), 0, 0, true, progress);
    EXPECT_EQ(one.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(progress.values, (std::vector<int>{0, 100, 0}));
    // Inputs of different sizes give a null image.
    EXPECT_TRUE(makeAnaglyph(first, second.copy(0, 0, 4, 2), 0, 0, true, progress).isNull());
}

// ---- The windows -----------------------------------------------------------------------------------------

class ExposureWindows : public test::EditorTest {
protected:
    // Hides the two windows this fixture opens.
    void TearDown() override
    {
        Form66->Hide();
        Form55->Hide();
    }
    // The three editor planes' samples at (x, y).
    static Pixel pixel(int x, int y) { return {Form11->RedPlane[x][y], Form11->GreenPlane[x][y], Form11->BluePlane[x][y]}; }
    // A random w × h colour image; about one pixel in eight is black and one in eight white.
    static void loadRandom(int w, int h, unsigned seed)
    {
        auto sample = [seed](int c) {
            return [seed, c](int x, int y) {
                // The kind comes from a generator seeded without the channel, so black and white
                // hit all three channels of a pixel at once. The values come from a second
                // generator whose seed includes the channel.
                std::mt19937 pick(seed * 100003u + static_cast<unsigned>(x * 131 + y));
                const unsigned kind = pick() % 8;
                std::mt19937 rng(seed * 100003u + static_cast<unsigned>(c * 7919 + x * 131 + y));
                return kind == 0 ? std::uint16_t(0) : kind == 1 ? std::uint16_t(65535) : std::uint16_t(rng());
            };
        };
        loadColourImage(w, h, sample(0), sample(1), sample(2));
    }
};

TEST_F(ExposureWindows, BlendingAgreesWithNumpyForBitmapsAndJpegs)
{
    const int w = 23, h = 17;
    const QString folder = test::referenceWorkFolder(QStringLiteral("exposure"));
    // The script writes w × h second pictures, as bitmap and JPEG, into the work folder.
    const auto made = test::runReferenceCheck(QStringLiteral("exposure_check.py"),
                                              {QStringLiteral("pictures"), folder, QString::number(w), QString::number(h)});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    // Endings in any case name the kind.
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/second.jpg"), folder + QStringLiteral("/second2.JPEG")));

    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    NullProgress none;
    // RadioButton m is paired with names[m] in the index file.
    QRadioButton* radios[] = {Form66->RadioButton1, Form66->RadioButton2, Form66->RadioButton3, Form66->RadioButton4};
    const char* names[] = {"logarithmic", "square_root", "fourth_root", "hyperbolic"};
    int n = 0;
    // Three pictures times four methods make twelve cases, with seed n giving each case its own
    // image.
    for (const char* picture : {"second.bmp", "second.jpg", "second2.JPEG"})
        for (int m = 0; m < 4; ++m) {
            loadRandom(w, h, static_cast<unsigned>(n));
            const QString stem = QStringLiteral("case%1").arg(n);
            const ImagePlane* before[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
            // The planes are saved before the blend, in signed range, for the script to read.
            ASSERT_TRUE(fits::writeFile(folder + QLatin1Char('/') + stem + QStringLiteral("_in.fits"), before, 3, w, h,
                                        fits::SampleRange::Signed, none)
                            .ok);
            radios[m]->setChecked(true);
            // The window's open dialog answers with this picture.
            scriptedUi().openAnswers.push_back(QStringList{folder + QLatin1Char('/') + QLatin1String(picture)});
            Form66->Show();
            // Set false so the test shows a successful blend sets it back.
            Form11->CommitOnDraw = false;
            Form66->Button1Click();
            EXPECT_FALSE(Form66->Visible());
            EXPECT_TRUE(Form11->CommitOnDraw) << picture << ' ' << names[m];
            EXPECT_EQ(Form11->Gauge1->value(), 0);
            const ImagePlane* after[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
            ASSERT_TRUE(fits::writeFile(folder + QLatin1Char('/') + stem + QStringLiteral("_out.fits"), after, 3, w, h,
                                        fits::SampleRange::Signed, none)
                            .ok);
            // One line per case: input, output, picture and method, read by the verify step.
            index << stem << "_in.fits " << stem << "_out.fits " << picture << ' ' << names[m] << '\n';
            ++n;
        }
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(QLatin1Char('\n')).toStdString();
    // The dialog offers the bitmap and JPEG filters and remembers the last name.
    ASSERT_FALSE(scriptedUi().fileDialogs.empty());
    EXPECT_EQ(scriptedUi().fileDialogs.back().filters.size(), 3);
    EXPECT_TRUE(scriptedUi().fileDialogs.back().filters.first().contains(QStringLiteral("*.bmp *.jpg")));
    // The last picked file name is remembered.
    EXPECT_EQ(Form66->OpenDialog1.FileName, folder + QStringLiteral("/second2.JPEG"));
    indexFile.close();
    // The script checks each output against its own numpy blend.
    const auto r = test::runReferenceCheck(QStringLiteral("exposure_check.py"), {QStringLiteral("verify"), folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

TEST_F(ExposureWindows, BlendingRefusalsChangeNothing)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("exposure_refusals"));
    QImage small(5, 4, QImage::Format_RGB888);
    small.fill(Qt::gray);
    ASSERT_TRUE(small.save(folder + QStringLiteral("/small.bmp"), "BMP"));
    QImage right(6, 4, QImage::Format_RGB888);
    right.fill(Qt::gray);
    ASSERT_TRUE(right.save(folder + QStringLiteral("/right.png"), "PNG"));
    // Bytes that are no picture, saved under a jpg ending.
    test::writeBytes(folder + QStringLiteral("/broken.jpg"), QByteArray("not a picture"));
    const QString cannot = QStringLiteral("Cannot read image file: ") + folder;
    const struct {
        const char* file;
        QString message;
    } cases[] = {
        {"small.bmp", QStringLiteral("Frame size is different from the image size!")},
        {"right.png", cannot + QStringLiteral("/right.png")},
        {"broken.jpg", cannot + QStringLiteral("/broken.jpg")},
        {"missing.bmp", cannot + QStringLiteral("/missing.bmp")},
    };
    for (const auto& c : cases) {
        scriptedUi().clear();
        loadRandom(6, 4, 1);
        const Pixel before = pixel(3, 2);
        scriptedUi().openAnswers.push_back(QStringList{folder + QLatin1Char('/') + QLatin1String(c.file)});
        Form11->CommitOnDraw = false;
        Form66->RemoveOverexposures();
        // For every refusal, CommitOnDraw stays false and pixel (3, 2) is unchanged.
        EXPECT_FALSE(Form11->CommitOnDraw) << c.file;
        EXPECT_EQ(scriptedUi().texts(), QStringList{c.message});
        EXPECT_EQ(pixel(3, 2), before);
    }
    // A cancelled dialog does nothing; incomplete planes are refused before the dialog.
    scriptedUi().clear();
    // openAnswers is empty now, so the dialog is cancelled.
    Form66->RemoveOverexposures();
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(scriptedUi().fileDialogs.size(), 1u);
    // With green unloaded, the message comes before any dialog, so the dialog count stays 1.
    Form11->GreenLoaded = false;
    Form66->RemoveOverexposures();
    EXPECT_EQ(scriptedUi().texts(), QStringList{kIncomplete});
    EXPECT_EQ(scriptedUi().fileDialogs.size(), 1u);
    // The Image menu's item opens the window.
    Form11->menuItem("Removeoverburns1")->setEnabled(true);
    Form11->menuItem("Removeoverburns1")->trigger();
    EXPECT_TRUE(Form66->Visible());
}

class AnaglyphWindow : public ExposureWindows {
protected:
    void SetUp() override
    {
        ExposureWindows::SetUp();
        // The work folder holds the inputs; output is the default output path. It is removed
        // before and after each test, so a leftover file never satisfies a check.
        folder = test::referenceWorkFolder(QStringLiteral("anaglyph"));
        output = Form1->ProgramFolder + QStringLiteral("output/anaglyph.bmp");
        QFile::remove(output);
    }
    void TearDown() override
    {
        QFile::remove(output);
        ExposureWindows::TearDown();
    }
    // Runs "Make 3D image" with the two names, saving as `chosen`.
    void make(const QString& first, const QString& second, const QString& chosen)
    {
        Form55->Edit1->setText(first);
        Form55->Edit2->setText(second);
        // The save dialog answers with chosen.
        scriptedUi().saveAnswers.push_back(chosen);
        Form55->Button1Click();
    }
    QString folder, output;
};

TEST_F(AnaglyphWindow, WritesTwentyFourBitBitmapsThatPillowReads)
{
    // The script writes a 13 × 9 first.bmp and the second pictures.
    const auto made = test::runReferenceCheck(QStringLiteral("exposure_check.py"),
                                              {QStringLiteral("anaglyph_inputs"), folder, QStringLiteral("13"), QStringLiteral("9")});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    // The "Open..." buttons fill the names.
    scriptedUi().openAnswers.push_back(QStringList{folder + QStringLiteral("/first.bmp")});
    scriptedUi().openAnswers.push_back(QStringList{folder + QStringLiteral("/second.jpg")});
    // Button2 fills Edit1 and Button3 fills Edit2, each from its open dialog.
    Form55->Button2Click();
    Form55->Button3Click();
    EXPECT_EQ(Form55->Edit1->text(), folder + QStringLiteral("/first.bmp"));
    EXPECT_EQ(Form55->Edit2->text(), folder + QStringLiteral("/second.jpg"));
    EXPECT_EQ(scriptedUi().fileDialogs.back().filters, QStringList{QStringLiteral("All known files (*.bmp,*.jpg) (*.jpg *.bmp)")});

    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    const struct {
        int dx, dy;
        bool cyan;
        const char* second;
    } cases[] = {{0, 0, true, "second.bmp"}, {3, 2, true, "second.jpg"}, {-2, -1, false, "second.bmp"},
                 {3, 2, false, "second.jpg"}, {-2, -1, true, "second.jpg"}};
    int n = 0;
    for (const auto& c : cases) {
        Form55->SpinEdit1->setValue(c.dx);
        Form55->SpinEdit2->setValue(c.dy);
        (c.cyan ? Form55->RadioButton1 : Form55->RadioButton2)->setChecked(true);
        // Chosen without an ending: ".bmp" is added.
        const QString name = folder + QStringLiteral("/out%1").arg(n);
        make(folder + QStringLiteral("/first.bmp"), folder + QLatin1Char('/') + QLatin1String(c.second), name);
        EXPECT_TRUE(QFileInfo::exists(name + QStringLiteral(".bmp"))) << n;
        // One line per case: output, inputs, shifts and mode, read by the verify step.
        index << "out" << n << ".bmp first.bmp " << c.second << ' ' << c.dx << ' ' << c.dy << ' '
              << (c.cyan ? "cyan" : "blue") << '\n';
        ++n;
    }
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(QLatin1Char('\n')).toStdString();
    // The save dialog opens in the output folder with the bitmap filter.
    const FileDialogRequest& save = scriptedUi().fileDialogs.back();
    EXPECT_EQ(save.directory, Form1->ProgramFolder + QStringLiteral("output"));
    EXPECT_EQ(save.defaultSuffix, QStringLiteral("bmp"));
    EXPECT_EQ(save.filters, QStringList{QStringLiteral("Bitmap 24-bit (*.bmp) (*.bmp)")});
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    indexFile.close();
    // Pillow reads each output and compares it with the expected anaglyph.
    const auto r = test::runReferenceCheck(QStringLiteral("exposure_check.py"), {QStringLiteral("anaglyph_verify"), folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

TEST_F(AnaglyphWindow, RefusalsWriteNothing)
{
    // The bitmaps are 6 and 5 pixels wide; a.png holds a's picture as a png.
    QImage a(6, 4, QImage::Format_RGB888), b(5, 4, QImage::Format_RGB888);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    ASSERT_TRUE(a.save(folder + QStringLiteral("/a.bmp"), "BMP"));
    ASSERT_TRUE(b.save(folder + QStringLiteral("/b.bmp"), "BMP"));
    ASSERT_TRUE(a.save(folder + QStringLiteral("/a.png"), "PNG"));
    const QString aBmp = folder + QStringLiteral("/a.bmp"), bBmp = folder + QStringLiteral("/b.bmp");
    const struct {
        QString first, second;
        QStringList messages;
    } cases[] = {
        {folder + QStringLiteral("/missing.bmp"), aBmp, {QStringLiteral("File not found!")}},
        {aBmp, folder + QStringLiteral("/missing.jpg"), {QStringLiteral("File not found!")}},
        {aBmp, bBmp, {QStringLiteral("Images have different sizes!")}},
        {folder + QStringLiteral("/a.png"), aBmp, {QStringLiteral("Cannot read image file: ") + folder + QStringLiteral("/a.png")}},
        {aBmp, folder + QStringLiteral("/a.png"), {QStringLiteral("Cannot read image file: ") + folder + QStringLiteral("/a.png")}},
    };
    // Each refusal shows a single error and writes no output.
    for (const auto& c : cases) {
        scriptedUi().clear();
        make(c.first, c.second, output);
        EXPECT_EQ(scriptedUi().texts(), c.messages);
        EXPECT_EQ(scriptedUi().messages.back().icon, MsgIcon::Error);
        EXPECT_FALSE(QFileInfo::exists(output)) << c.messages.first().toStdString();
    }

    // An existing file: No keeps it and asks nothing more; Yes replaces it.
    test::writeBytes(output, QByteArray("old"));
    scriptedUi().clear();
    // With No, only the overwrite question appears, so the missing first file raises no further
    // message.
    scriptedUi().answers.push_back(MsgNo);
    make(folder + QStringLiteral("/missing.bmp"), aBmp, output);
    EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("File already exists. Do you want to overwrite it?")});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgYes | MsgNo);
    EXPECT_EQ(test::fileBytes(output), QByteArray("old"));
    scriptedUi().clear();
    scriptedUi().answers.push_back(MsgYes);
    // With Yes, the 6 × 4 anaglyph replaces "old".
    make(aBmp, aBmp, output);
    EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("File already exists. Do you want to overwrite it?")});
    EXPECT_EQ(QImage(output).size(), QSize(6, 4));
    // A cancelled save dialog does nothing.
    scriptedUi().clear();
    // saveAnswers is empty, so the save dialog is cancelled.
    Form55->Button1Click();
    EXPECT_TRUE(scriptedUi().messages.empty());

    // A write that fails is reported and leaves nothing behind.
    scriptedUi().clear();
    // A path inside a folder that does not exist.
    const QString blocked = folder + QStringLiteral("/no-such-folder/out.bmp");
    make(aBmp, aBmp, blocked);
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    // The message begins with "Cannot write " and the path.
    EXPECT_TRUE(scriptedUi().messages[0].text.startsWith(QStringLiteral("Cannot write ") + blocked));
    EXPECT_FALSE(QFileInfo::exists(blocked));
    // The Tools menu item opens the window.
    Form11->menuItem("N3Dimageanaglyph1")->trigger();
    EXPECT_TRUE(Form55->Visible());
}

} // namespace
} // namespace orv
