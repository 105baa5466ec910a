// The editor's Targa, portable pixmap and EPS writers: what they save, through the display
// stretch, read back by Pillow, netpbm and Ghostscript (tests/reference/exchange_check.py), and
// what they refuse.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include "document/display_table.h"
#include "document/windows/editor_window.h"
#include "fits_fixtures.h"
#include "formats/windows/format_registry.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

using namespace orv::formats;

// Adds nothing to EditorTest; each test works on the editor window and scripted user interface
// that the base fixture sets up.
class ExchangeWritersTest : public EditorTest {};

// A colour image of w × h with the given planes and display window, as after a load; LayerPlane
// holds the red plane.
void setImage(ImagePlane red, ImagePlane green, ImagePlane blue, int w, int h, std::uint16_t lo, std::uint16_t hi)
{
    // The image's size is set first, and the same w × h is recorded for each channel below, so the
    // writers' checks on loaded planes and matching sizes all pass.
    Form11->ImageWidth = w;
    Form11->ImageHeight = h;
    // The clone must be taken before red is moved away, or LayerPlane would copy an emptied plane;
    // the grey writers' descriptions read LayerPlane as all three channels.
    Form11->LayerPlane = red.clone();
    Form11->RedPlane = std::move(red);
    Form11->GreenPlane = std::move(green);
    Form11->BluePlane = std::move(blue);
    Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
    // Entries 1 to 3 hold one size per colour plane; the refusal test changes entry 3 alone to
    // make the sizes disagree.
    for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {w, h};
    Form11->DisplayMin = lo;
    Form11->DisplayMax = hi;
    // The scale is derived from the window as given, so the "inverted" row passes a lo above hi
    // straight through.
    Form11->DisplayScale = displayScale(lo, hi);
}

// What exchange_check.py needs beside a file: the samples written (top row first, red, green,
// blue) and the display window.
void describe(const QString& path, const ImagePlane* const* rgb, int w, int h)
{
    // Everything before the last full stop, so ".../small_colour.tga" gives ".../small_colour" and
    // the side files sit beside the written file as small_colour.u16 and small_colour.txt.
    const QString stem = path.left(path.lastIndexOf(QLatin1Char('.')));
    QByteArray samples;
    // Planes are indexed [x][y] from 1 with y = h as the top row, so counting y down from h writes
    // the top row first, each pixel as three interleaved little-endian 16-bit samples.
    for (int y = h; y >= 1; --y)
        for (int x = 1; x <= w; ++x)
            for (int c = 0; c < 3; ++c) putLE<std::uint16_t>(samples, (*rgb[c])[x][y]);
    writeBytes(stem + QStringLiteral(".u16"), samples);
    // One line of four numbers, e.g. "100 3 1000 60000" for the "window" row.
    writeBytes(stem + QStringLiteral(".txt"), QStringLiteral("%1 %2 %3 %4")
                                                  .arg(w)
                                                  .arg(h)
                                                  .arg(Form11->DisplayMin)
                                                  .arg(Form11->DisplayMax)
                                                  .toLatin1());
}

TEST_F(ExchangeWritersTest, WrittenFilesReadInPillowNetpbmAndGhostscript)
{
    // One work folder holds every file of this test, so the single reference run at the end checks
    // them all.
    const QString folder = referenceWorkFolder(QStringLiteral("exchange-writers"));
    const struct {
        const char* name;
        int w, h;
        std::uint16_t lo, hi;
    } images[] = {
        {"small", 7, 5, 0, 65535},
        {"window", 100, 3, 1000, 60000},  // EPS lines run across rows
        {"halves", 31, 2, 0, 18},          // (v − 0) × 255 / 18 lands on halves
        {"inverted", 9, 4, 40000, 30000},  // a window with min above max
        {"pixel", 1, 1, 100, 100},
    };
    for (const auto& im : images) {
        SCOPED_TRACE(im.name);
        const int w = im.w, h = im.h;
        // The "halves" row (the only one with hi 18) takes values (x + y + p) mod 31, all from 0
        // to 30, so some fall above the window's top and some map to exact halves: 9 × 255 / 18 =
        // 127.5. The other rows use the shared pattern.
        auto plane = [&](int p) {
            if (im.hi == 18) return makePlane(w, h, [p](int x, int y) { return std::uint16_t((x + y + p) % 31); });
            return patternPlane(w, h, p);
        };
        setImage(plane(0), plane(1), plane(2), w, h, im.lo, im.hi);
        const ImagePlane* colour[3] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        // The grey writers save the edited plane, so their description repeats LayerPlane as red,
        // green and blue.
        const ImagePlane* grey[3] = {&Form11->LayerPlane, &Form11->LayerPlane, &Form11->LayerPlane};
        const QString stem = QDir(folder).filePath(QString::fromLatin1(im.name));
        const struct {
            WriteRoutine routine;
            const char* suffix;
            const ImagePlane* const* planes;
        } files[] = {
            {WriteRoutine::saveTGA24bit, "_colour.tga", colour},
            {WriteRoutine::saveTGA, "_grey.tga", grey},
            {WriteRoutine::savePPM, "_grey.ppm", grey},
            {WriteRoutine::saveEPS, "_colour.eps", colour},
        };
        for (const auto& f : files) {
            const QString path = stem + QLatin1String(f.suffix);
            // The gauge is set to 50 first so that finding it at 0 afterwards shows the writer
            // itself reset it.
            Form11->Gauge1->setValue(50);
            // On failure the scripted interface's texts are printed, which show why the writer
            // refused.
            ASSERT_TRUE(writeWith(f.routine, path)) << scriptedUi().texts().join(" | ").toStdString();
            EXPECT_EQ(Form11->Gauge1->value(), 0);
            describe(path, f.planes, w, h);
        }

        // A chart's picture: its bytes are what EPS writes.
        QImage picture(w, h, QImage::Format_RGB32);
        // Row k of the picture counts from the top and maps to plane row y = h − k. Red takes the
        // high byte of the red sample, green the low byte of the green one, and blue (3x + y) &
        // 0xFF, so the three channels differ.
        for (int k = 0; k < h; ++k)
            for (int c = 0; c < w; ++c) {
                const int y = h - k, x = c + 1;
                picture.setPixel(c, k, qRgb(Form11->RedPlane[x][y] >> 8, Form11->GreenPlane[x][y] & 0xFF,
                                            (x * 3 + y) & 0xFF));
            }
        const QString chart = stem + QStringLiteral("_chart.eps");
        ASSERT_TRUE(Form11->saveBitmapToEPS(picture, chart));
        // Planes one larger each way, so the 1-based indices x up to w and y up to h fit; the
        // bytes read back from the picture go here.
        ImagePlane bytes[3] = {ImagePlane(w + 1, h + 1), ImagePlane(w + 1, h + 1), ImagePlane(w + 1, h + 1)};
        for (int k = 0; k < h; ++k)
            for (int c = 0; c < w; ++c) {
                const QRgb p = picture.pixel(c, k);
                // Each byte is spread to 16 bits by × 257 (0xAB gives 0xABAB), the form describe
                // writes for every file.
                bytes[0][c + 1][h - k] = std::uint16_t(qRed(p) * 257);
                bytes[1][c + 1][h - k] = std::uint16_t(qGreen(p) * 257);
                bytes[2][c + 1][h - k] = std::uint16_t(qBlue(p) * 257);
            }
        const ImagePlane* chartPlanes[3] = {&bytes[0], &bytes[1], &bytes[2]};
        describe(chart, chartPlanes, w, h);
    }
    // Checked once after all rows: no writer showed any message.
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(" | ").toStdString();
    // A non-zero exit from the Python check fails the test, with its output as the message.
    const ReferenceResult checked = runReferenceCheck(QStringLiteral("exchange_check.py"), {folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

TEST_F(ExchangeWritersTest, ColourWritersNeedThreeLoadedPlanesOfOneSize)
{
    // Both colour writers give this one text for each of the three faults below.
    const QString text = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        setImage(patternPlane(4, 3, 0), patternPlane(4, 3, 1), patternPlane(4, 3, 2), 4, 3, 0, 65535);
        // Variant 0 marks green unloaded; variant 1 records a blue size of 4 × 2 against 4 × 3;
        // variant 2 keeps flags and sizes but replaces the blue plane.
        if (variant == 0) Form11->GreenLoaded = false;
        if (variant == 1) Form11->ChannelSize[3] = {4, 2};
        if (variant == 2) Form11->BluePlane = ImagePlane(4, 4);  // too small for its size
        for (const char* name : {"refused.tga", "refused.eps"}) {
            // Cleared before each writer, so exactly one message is expected per refusal.
            scriptedUi().clear();
            const QString path = testFile(QString::fromLatin1(name));
            EXPECT_FALSE(QString::fromLatin1(name).endsWith(".tga") ? Form11->saveTGA24bit(path) : Form11->saveEPS(path));
            EXPECT_EQ(scriptedUi().texts(), QStringList{text});
            // A refusal creates no file at all.
            EXPECT_FALSE(QFileInfo::exists(path));
        }
    }
    // The grey writers need the edited plane.
    Form11->ImageWidth = 0;
    // With the width at 0 the edited plane no longer matches the image, and the grey PPM writer
    // refuses with its own text.
    scriptedUi().clear();
    EXPECT_FALSE(Form11->savePPM(testFile(QStringLiteral("refused.ppm"))));
    EXPECT_EQ(scriptedUi().texts(), QStringList{"The edited plane is not loaded or has different dimensions"});
}

TEST_F(ExchangeWritersTest, TargaWritersRefuseSidesAboveTheHeadersLimitAndKeepTheOldFile)
{
    // The file already exists with known bytes, so a refusal can be shown to leave it as it was.
    const QString path = writeTestFile(QStringLiteral("kept.tga"), "old contents");
    // A width of 65536 is one past what a Targa header's 16-bit width field can hold.
    setImage(ImagePlane(65538, 2), ImagePlane(65538, 2), ImagePlane(65538, 2), 65536, 1, 0, 65535);
    scriptedUi().clear();
    // Both the grey and the colour Targa writer refuse; each gives one error message that names
    // the path.
    EXPECT_FALSE(Form11->saveTGA(path));
    EXPECT_FALSE(Form11->saveTGA24bit(path));
    ASSERT_EQ(scriptedUi().messages.size(), 2u);
    for (const RecordedMessage& m : scriptedUi().messages) {
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Cannot write ") + path + QStringLiteral(": A Targa file holds")))
            << m.text.toStdString();
        EXPECT_EQ(m.icon, MsgIcon::Error);
    }
    EXPECT_EQ(fileBytes(path), QByteArray("old contents"));
    // Only kept.tga matches "kept" in the folder, so the refused writes left no other file beside
    // it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).filter(QStringLiteral("kept")),
              QStringList{"kept.tga"});
}

} // namespace
} // namespace orv::test
