// The 8-bit picture writers: the rendered picture, each writer read back by the program's own
// readers (the independent readers are in writer_reference_test.cpp), the refusals and what a
// failed write leaves.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressBar>

#include <omp.h>

#include <cstring>

#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "fits_fixtures.h"
#include "formats/bmp_codec.h"
#include "formats/gif_codec.h"
#include "formats/icon_writer.h"
#include "formats/jpeg_codec.h"
#include "formats/jpeg_writer.h"
#include "formats/pcx_codec.h"
#include "formats/rendered_picture.h"
#include "formats/tiff_codec.h"
#include "formats/windows/format_registry.h"
#include "formats/windows/picture_writers.h"
#include "support/editor_test.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

using namespace orv::formats;

// Samples that cover the display window 1000..1510 (scale 0.5) and both sides of it.
std::uint16_t sample(int x, int y, int plane) { return static_cast<std::uint16_t>(980 + (x * 37 + y * 53 + plane * 91) % 560); }

// The display value under 1000..1510 with scale 0.5, written out: below the window 0, above it
// 255, otherwise (v − 1000) / 2 rounded halves to even.
int stretched(int v)
{
    if (v < 1000) return 0;
    if (v > 1510) return 255;
    const int k = v - 1000;
    // For k odd the exact value ends in .5, and the halves go to the even neighbour: k = 1 gives
    // floor 0, which is even, so 0; k = 3 gives floor 1, which is odd, so (3 + 1) / 2 = 2. For k
    // even both branches give k / 2, and k = 510 gives 255.
    return (k % 2 == 1 && (k / 2) % 2 == 0) ? k / 2 : (k + 1) / 2;
}

// Fixture that builds small documents in Form11 and compares any picture against the per-pixel
// formula that stretched() spells out. A helper that builds an image must run before source(),
// rendered() or holdsImage(), because they read Form11's size and active channel.
class PictureWritersTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A window of 510 levels at scale 0.5 spans 0..255, so the stretch fills exactly the 8-bit
        // range.
        Form11->DisplayMin = 1000;
        Form11->DisplayMax = 1510;
        Form11->DisplayScale = 0.5;
    }
    void colourImage(int w, int h)
    {
        Form11->ImageWidth = w;
        Form11->ImageHeight = h;
        Form11->RedPlane = makePlane(w, h, [](int x, int y) { return sample(x, y, 0); });
        Form11->GreenPlane = makePlane(w, h, [](int x, int y) { return sample(x, y, 1); });
        Form11->BluePlane = makePlane(w, h, [](int x, int y) { return sample(x, y, 2); });
        Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
        // The refusal test alters these recorded channel sizes, so each saver checks them against
        // the planes.
        for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {w, h};
        Form11->ActiveChannel = "rgb";
        // Planes are indexed 1..w and 1..h, as the loops in layerImage and the expected() mapping
        // assume.
        Form11->SetArraySize(w, h);
    }
    void layerImage(int w, int h)
    {
        colourImage(w, h);
        // A non-rgb channel makes the writers show the single layer plane, which expected() models
        // with plane index 7 and not the green samples.
        Form11->ActiveChannel = "green";
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) Form11->LayerPlane[x][y] = sample(x, y, 7);
    }
    // The expected value of picture pixel (column c, row r), channel ch.
    int expected(int c, int r, int ch) const
    {
        // Picture row 0 is the top, which is plane row ImageHeight. With height 11, row 0 reads y
        // = 11 and row 10 reads y = 1; column c reads x = c + 1.
        const int x = c + 1, y = Form11->ImageHeight - r;
        return stretched(Form11->ActiveChannel == "rgb" ? sample(x, y, ch) : sample(x, y, 7));
    }
    // The document's picture as the writers render it (the display table kept by the fixture).
    PictureSource source()
    {
        // The table is rebuilt from the current display window on each call, so changes to
        // DisplayMin, DisplayMax or DisplayScale apply to the next source. value() presumes that
        // shownPlanes succeeds for the prepared document.
        table_ = documentDisplayTable(*Form11);
        return PictureSource::of(shownPlanes(*Form11).value(), table_);
    }
    QImage rendered()
    {
        // Progress is discarded here; tests that check the reported values pass a
        // RecordingProgress instead.
        NullProgress none;
        return renderPicture(source(), none);
    }
    DisplayTable table_;

    // Mean absolute difference of a picture of the image's size from the expected one.
    double meanError(const QImage& picture) const
    {
        // Converting first makes every picture three bytes per pixel, whatever format its reader
        // returned.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        double sum = 0;
        for (int r = 0; r < rgb.height(); ++r)
            for (int c = 0; c < rgb.width(); ++c)
                for (int ch = 0; ch < 3; ++ch) sum += std::abs(rgb.constScanLine(r)[3 * c + ch] - expected(c, r, ch));
        return sum / (3.0 * rgb.width() * rgb.height());
    }
    ::testing::AssertionResult holdsImage(const QImage& picture, int tolerance = 0) const
    {
        // The size is checked first, so the pixel loop below never indexes past a picture of the
        // wrong shape.
        if (picture.size() != QSize(Form11->ImageWidth, Form11->ImageHeight))
            return ::testing::AssertionFailure() << "size " << picture.width() << "×" << picture.height();
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        for (int r = 0; r < rgb.height(); ++r)
            for (int c = 0; c < rgb.width(); ++c)
                for (int ch = 0; ch < 3; ++ch) {
                    const int got = rgb.constScanLine(r)[3 * c + ch];
                    // Stops at the first channel outside the tolerance and names that pixel. A
                    // tolerance of 0 demands an exact match.
                    if (std::abs(got - expected(c, r, ch)) > tolerance)
                        return ::testing::AssertionFailure() << "pixel (" << c << ", " << r << ") channel " << ch
                                                             << " is " << got << ", expected " << expected(c, r, ch);
                }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PictureWritersTest, RenderedPictureFollowsTheDisplayStretch)
{
    EXPECT_EQ(stretched(999), 0);     // one below DisplayMin
    EXPECT_EQ(stretched(1000), 0);
    EXPECT_EQ(stretched(1001), 0);    // 0.5 → 0
    EXPECT_EQ(stretched(1003), 2);    // 1.5 → 2
    EXPECT_EQ(stretched(1510), 255);  // DisplayMax
    EXPECT_EQ(stretched(1511), 255);
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "single plane");
        // 23 × 11 is odd in both directions, so no size lines up with the bands below.
        colour ? colourImage(23, 11) : layerImage(23, 11);
        RecordingProgress progress;
        const QImage p = renderPicture(source(), progress);
        EXPECT_EQ(p.format(), QImage::Format_RGB888);
        EXPECT_TRUE(holdsImage(p));
        ASSERT_FALSE(progress.values.empty());
        // However the work is split, the last value reported is 100.
        EXPECT_EQ(progress.values.back(), 100);
        // The same rows band by band, for an encoder that takes them in order.
        PictureRows rows(source(), 4);
        // With bands of 4 rows and height 11, the bands hold 4, 4 and 3 rows, so a short last band
        // is covered. Each row must match byte for byte over 3 × width bytes.
        for (int r = 0; r < p.height(); ++r)
            ASSERT_EQ(std::memcmp(rows.row(r), p.constScanLine(r), 3 * std::size_t(p.width())), 0) << "row " << r;
    }
    // Grey: the same value in the three channels.
    layerImage(3, 2);
    const QImage grey = rendered();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const uchar* px = grey.constScanLine(r) + 3 * c;
            // A single plane goes through one table, so red, green and blue are equal.
            EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]);
        }
}

TEST_F(PictureWritersTest, RenderingALargeImageDoesNotDependOnThreads)
{
    // Large, odd-sized image, so that rendering is split into work for several threads.
    colourImage(1031, 517);
    NullProgress none;
    const QImage many = rendered();
    const int threads = omp_get_max_threads();
    // A single thread gives a reference rendering and JPEG. The previous thread count is restored
    // before the comparisons, so a failed expectation cannot leave later tests on one thread.
    omp_set_num_threads(1);
    const QImage one = rendered();
    const EncodedFile jpegOne = encodePictureJpeg(source(), 85, none);
    omp_set_num_threads(threads);
    EXPECT_EQ(many, one);
    EXPECT_TRUE(holdsImage(many));
    // The JPEG writer's bands, rendered ahead on other threads, give the file of the whole picture.
    EXPECT_EQ(encodePictureJpeg(source(), 85, none).bytes, encodeJpeg(many, 85).bytes);
    // The single-thread JPEG must also equal the whole-picture encoding, so banding gives the same
    // bytes for any thread count.
    EXPECT_EQ(jpegOne.bytes, encodeJpeg(many, 85).bytes);
}

TEST_F(PictureWritersTest, WritersReadBackThroughTheProgramsReaders)
{
    // Decodes through Qt's image plug-in for the named format, for the formats whose reader here
    // is Qt's.
    auto qtRead = [](const QByteArray& bytes, const char* format) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        return reader.read();
    };
    struct Row {
        const char* name;
        std::function<bool(const QString&)> save;
        std::function<QImage(const QByteArray&)> read;
        // A negative tolerance marks the JPEG row, which the loop checks separately. The jp2 row's
        // reader returns a null image and is never called.
        int tolerance;
    } rows[] = {
        {"a.bmp", [](const QString& p) { return Form11->saveBitmap1(p); },
         [](const QByteArray& b) { return decodeBitmapPicture(b).picture; }, 0},
        {"a.gif", [](const QString& p) { return Form11->saveGIF(p); },
         [](const QByteArray& b) { return decodeGifPicture(b).picture; }, 0},
        {"a.jpg", [](const QString& p) { return Form11->saveJPEG(p, 100); },
         [](const QByteArray& b) { return decodeJpegPicture(b).picture; }, -1},
        {"a.png", [](const QString& p) { return Form11->saveImageFile(p); },
         [&](const QByteArray& b) { return qtRead(b, "png"); }, 0},
        {"a.tif", [](const QString& p) { return Form11->saveImageFile(p); },
         [](const QByteArray& b) { return decodeTiffPicture(b).picture; }, 0},
        {"a.TIFF", [](const QString& p) { return Form11->saveImageFile(p); },
         [](const QByteArray& b) { return decodeTiffPicture(b).picture; }, 0},
        {"a.pcx", [](const QString& p) { return Form11->saveImageFile(p); },
         [](const QByteArray& b) { return decodePcxPicture(b).picture; }, 0},
        {"a.ico", [](const QString& p) { return Form11->saveImageFile(p); },
         [&](const QByteArray& b) { return qtRead(b, "ico"); }, 0},
        {"a.cur", [](const QString& p) { return Form11->saveImageFile(p); },
         [&](const QByteArray& b) { return qtRead(b, "cur"); }, 0},
        {"a.mng", [](const QString& p) { return Form11->saveImageFile(p); },
         [&](const QByteArray& b) { return qtRead(b, "mng"); }, 0},
        {"library.bmp", [](const QString& p) { return Form11->saveImageFile(p); },
         [](const QByteArray& b) { return decodeBitmapPicture(b).picture; }, 0},
        {"a.jp2", [](const QString& p) { return Form11->saveImageFile(p); },
         [](const QByteArray&) { return QImage(); }, 0},
    };
    // Grey runs first and colour last, so each file left on disk, including a.bmp, holds the
    // colour picture.
    for (const bool colour : {false, true}) {
        colour ? colourImage(19, 7) : layerImage(19, 7);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (colour ? " colour" : " grey"));
            const QString path = testFile(QString::fromLatin1(r.name));
            // Removing the file first keeps a leftover from an earlier run from passing the
            // read-back.
            QFile::remove(path);
            // Cleared so that the check below sees only the messages from this save.
            scriptedUi().clear();
            ASSERT_TRUE(r.save(path));
            EXPECT_TRUE(scriptedUi().messages.empty());
            const QString written = path;
            if (QFileInfo(path).suffix() == QLatin1String("jp2")) {
                // Through the JPEG 2000 plug-in and back through the image-file library.
                ASSERT_TRUE(Form11->readImageFile(written, 4));
                // Window 0..65535 at scale 255/65535 maps the full 16-bit range onto 0..255 for
                // rendering the file just read.
                Form11->DisplayMin = 0;
                Form11->DisplayMax = 65535;
                Form11->DisplayScale = 255.0 / 65535.0;
                const QImage back = rendered();
                // readImageFile replaced the document, and expected() reads Form11, so the image
                // and window are rebuilt before the comparison.
                colour ? colourImage(19, 7) : layerImage(19, 7);
                Form11->DisplayMin = 1000;
                Form11->DisplayMax = 1510;
                Form11->DisplayScale = 0.5;
                EXPECT_TRUE(holdsImage(back));
                continue;
            }
            const QImage back = r.read(fileBytes(written));
            ASSERT_FALSE(back.isNull());
            if (r.tolerance >= 0) {
                EXPECT_TRUE(holdsImage(back, r.tolerance));
            } else {
                // JPEG at quality 100: grey pictures keep their values closely. Colour ones lose
                // chroma detail to 4:2:0 subsampling, which on this noise-like pattern is large;
                // the reference check measures colour fidelity on smooth content.
                EXPECT_EQ(back.size(), QSize(19, 7));
                // Colour JPEG is checked only for its size here.
                if (!colour) {
                    EXPECT_TRUE(holdsImage(back, 3));
                    EXPECT_LT(meanError(back), 1.0);
                }
            }
        }
    }
    // The bitmap is 32 bits per pixel with an unused byte 0.
    const QByteArray bmp = fileBytes(testFile(QStringLiteral("a.bmp")));
    // A 54-byte header followed by 4 bytes for each of the 19 × 7 pixels, which is 586 bytes with
    // no row padding.
    ASSERT_EQ(bmp.size(), 54 + 4 * 19 * 7);
    // Offset 28 is the BMP info header's bit count.
    EXPECT_EQ(getLE<std::uint16_t>(bmp.constData() + 28), 32);
    // Starts at the fourth byte of the first pixel and steps one pixel at a time.
    for (int i = 54 + 3; i < bmp.size(); i += 4) ASSERT_EQ(bmp[i], '\0');
}

TEST_F(PictureWritersTest, JpegQualityIsClamped)
{
    colourImage(16, 16);
    const QImage p = rendered();
    // Quality is clamped to 1..100; 0 and negative values become 1.
    EXPECT_EQ(jpegQuality(0), 1);
    EXPECT_EQ(jpegQuality(-20), 1);
    EXPECT_EQ(jpegQuality(250), 100);
    EXPECT_EQ(encodeJpeg(p, -5).bytes, encodeJpeg(p, 1).bytes);
    EXPECT_EQ(encodeJpeg(p, 101).bytes, encodeJpeg(p, 100).bytes);
    // Neighbouring qualities must give different files, so the equal pairs above really show
    // clamping and not an encoder that ignores quality.
    EXPECT_NE(encodeJpeg(p, 50).bytes, encodeJpeg(p, 51).bytes);

    const QString path = testFile(QStringLiteral("clamped.jpg"));
    // 1000 is clamped to 100, so the file equals the quality-100 encoding of the picture rendered
    // above.
    ASSERT_TRUE(writeWith(WriteRoutine::saveJPEG, path, 1000));
    EXPECT_EQ(fileBytes(path), encodeJpeg(p, 100).bytes);
}

TEST_F(PictureWritersTest, RefusalsLeaveTheOldFile)
{
    const QString path = testFile(QStringLiteral("kept.png"));
    // Every row targets this file or kept.ico, which must keep its old contents after each
    // refusal.
    writeBytes(path, "old file");
    struct Row {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> save;
        const char* message;
    } rows[] = {
        {"colour planes of different sizes", [this] { colourImage(8, 6); Form11->ChannelSize[2] = {8, 5}; },
         [&] { return Form11->saveImageFile(path); },
         "R,G,B channels are not loaded or channels have different dimensions"},
        {"a colour plane not loaded", [this] { colourImage(8, 6); Form11->BlueLoaded = false; },
         [&] { return Form11->saveBitmap1(path); },
         "R,G,B channels are not loaded or channels have different dimensions"},
        {"colour planes smaller than their recorded size", [this] {
             colourImage(8, 6);
             // All three recorded sizes agree at 9 × 6 but exceed the 8 × 6 planes, so agreement
             // alone is not enough for a save.
             for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {9, 6};
         },
         [&] { return Form11->saveGIF(path); },
         "R,G,B channels are not loaded or channels have different dimensions"},
        {"no image", [] { Form11->ImageWidth = 0; Form11->ImageHeight = 0; Form11->ActiveChannel = "red"; },
         [&] { return Form11->saveJPEG(path, 85); }, "The edited plane is not loaded or has different dimensions"},
        {"an extension no saver takes", [this] { colourImage(8, 6); },
         [&] { return Form11->saveImageFile(path + ".xyz"); }, "Unsupported file format: XYZ"},
        {"a name without extension", [this] { colourImage(8, 6); },
         [&] { return Form11->saveImageFile(testFile(QStringLiteral("noextension"))); }, "Unsupported file format: "},
        {"an icon above 256 pixels", [this] { colourImage(257, 3); },
         [&] { return Form11->saveImageFile(testFile(QStringLiteral("kept.ico"))); },
         "An icon holds at most 256 × 256 pixels"},
        {"a folder that does not exist", [this] { colourImage(8, 6); },
         [&] { return Form11->saveBitmap1(testFile(QStringLiteral("missing/a.bmp"))); }, "Cannot write "},
    };
    // The icon row writes to kept.ico, so it gets its own old contents to keep.
    writeBytes(testFile(QStringLiteral("kept.ico")), "old icon");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.prepare();
        scriptedUi().clear();
        EXPECT_FALSE(r.save());
        // Each refusal reports exactly one message, and it must be an error.
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        EXPECT_TRUE(scriptedUi().messages[0].text.contains(QString::fromUtf8(r.message)))
            << scriptedUi().messages[0].text.toStdString();
        EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    }
    EXPECT_EQ(fileBytes(path), QByteArray("old file"));
    EXPECT_EQ(fileBytes(testFile(QStringLiteral("kept.ico"))), QByteArray("old icon"));
    // A refused extension creates no file at all.
    EXPECT_FALSE(QFileInfo::exists(path + ".xyz"));
}

TEST_F(PictureWritersTest, IconSizes)
{
    const QImage square(256, 256, QImage::Format_RGB888);
    const QByteArray icon = encodeIcon(square, IconKind::Icon);
    ASSERT_FALSE(icon.isEmpty());
    // Bytes 6 and 7 are the width and height of the first directory entry, which follows the
    // 6-byte icon header.
    EXPECT_EQ(icon[6], '\0');  // 256 is written as 0
    EXPECT_EQ(icon[7], '\0');
    // One column too wide gives empty bytes for cursors as well as icons.
    EXPECT_TRUE(encodeIcon(QImage(257, 1, QImage::Format_RGB888), IconKind::Cursor).isEmpty());
}

TEST_F(PictureWritersTest, GaugeRunsWhileRenderingAndEndsAtZero)
{
    // 700 × 400 gives enough work for the gauge to report more than one value.
    colourImage(700, 400);
    std::vector<int> seen;
    QObject::connect(Form11->Gauge1, &QProgressBar::valueChanged, Form11->Gauge1, [&](int v) { seen.push_back(v); });
    ASSERT_TRUE(Form11->saveBitmap1(testFile(QStringLiteral("gauge.bmp"))));
    // The slot captures the local vector by reference, so it is disconnected before the vector
    // goes out of scope.
    QObject::disconnect(Form11->Gauge1, &QProgressBar::valueChanged, nullptr, nullptr);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 100), seen.end());
    // After the save the gauge is reset to 0, even though it reached 100 while rendering.
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

} // namespace
} // namespace orv::test
