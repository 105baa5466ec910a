// The 8-bit writers read back by independent tools (tests/reference/picture_writers_check.py):
// Pillow, pngcheck, tiffinfo, giftext, pcxtoppm, opj_decompress and opj_dump, and a record-by-record
// check of the metafile; the expected pictures come from numpy's display stretch of the samples.
// Also the plug-in colour spaces against scikit-image (Lab) and Pillow (YCbCr).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include "core/file_io.h"
#include "document/display_table.h"
#include "document/windows/editor_window.h"
#include "formats/plugin_pictures.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// The display window of the check: 1000..60000, whose scale is not a short binary fraction.
constexpr int kLow = 1000;
constexpr int kHigh = 60000;

class WriterReferenceTest : public EditorTest {
protected:
    // Loads an image of w × h (three planes when `colour`, else LayerPlane) with samples f, sets
    // the display window and writes the samples and the window for the check.
    void prepare(const QString& stem, int w, int h, bool colour,
                 const std::function<std::uint16_t(int x, int y, int plane)>& f)
    {
        Form11->ImageWidth = w;
        Form11->ImageHeight = h;
        Form11->RedPlane = makePlane(w, h, [&](int x, int y) { return f(x, y, 0); });
        Form11->GreenPlane = makePlane(w, h, [&](int x, int y) { return f(x, y, 1); });
        Form11->BluePlane = makePlane(w, h, [&](int x, int y) { return f(x, y, 2); });
        Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
        for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {w, h};
        Form11->SetArraySize(w, h);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) Form11->LayerPlane[x][y] = f(x, y, 0);
        Form11->ActiveChannel = colour ? "rgb" : "red";
        Form11->DisplayMin = kLow;
        Form11->DisplayMax = kHigh;
        Form11->DisplayScale = displayScale(kLow, kHigh);

        // Samples as rows from the top, channel after channel (one channel for a single plane).
        QByteArray samples;
        for (int p = 0; p < (colour ? 3 : 1); ++p)
            for (int y = h; y >= 1; --y)
                for (int x = 1; x <= w; ++x) putLE<std::uint16_t>(samples, f(x, y, p));
        writeBytes(path(stem + QStringLiteral(".samples")), samples);
        QJsonObject info{{"width", w}, {"height", h}, {"channels", colour ? 3 : 1}, {"low", kLow}, {"high", kHigh}};
        writeBytes(path(stem + QStringLiteral(".json")), QJsonDocument(info).toJson());
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    QString folder = referenceWorkFolder(QStringLiteral("picture-writers"));
};

TEST_F(WriterReferenceTest, EveryWriterAgainstIndependentReaders)
{
    // Smooth colour: every writer. The corners hold DisplayMin − 1, DisplayMin, DisplayMax and
    // DisplayMax + 1.
    prepare(QStringLiteral("smooth"), 61, 37, true, [](int x, int y, int p) -> std::uint16_t {
        if (x == 1 && y == 1) return kLow - 1;
        if (x == 61 && y == 1) return kLow;
        if (x == 1 && y == 37) return kHigh;
        if (x == 61 && y == 37) return kHigh + 1;
        return static_cast<std::uint16_t>(500 + x * 500 + y * 200 * (p + 1) + p * 2000);
    });
    ASSERT_TRUE(Form11->saveBitmap1(path(QStringLiteral("smooth.bmp"))));
    ASSERT_TRUE(Form11->saveGIF(path(QStringLiteral("smooth.gif"))));
    for (const int q : {10, 50, 85, 100})
        ASSERT_TRUE(Form11->saveJPEG(path(QStringLiteral("smooth.q%1.jpg").arg(q)), q));
    for (const char* extension : {"png", "tif", "ico", "cur", "pcx", "wmf", "mng", "jp2"})
        ASSERT_TRUE(Form11->saveImageFile(path(QStringLiteral("smooth.") + QLatin1String(extension)))) << extension;

    // At most 256 colours in colour mode, and a single plane: the GIF keeps them exactly.
    prepare(QStringLiteral("few"), 29, 13, true, [](int x, int y, int p) -> std::uint16_t {
        return static_cast<std::uint16_t>(kLow + ((x * 3 + y * 5 + p * 7) % 11) * 5900);
    });
    ASSERT_TRUE(Form11->saveGIF(path(QStringLiteral("few.gif"))));
    prepare(QStringLiteral("grey"), 33, 17, false, [](int x, int y, int) -> std::uint16_t {
        return static_cast<std::uint16_t>(std::min(65535, 990 + x * 1500 + y * 700));
    });
    ASSERT_TRUE(Form11->saveGIF(path(QStringLiteral("grey.gif"))));
    ASSERT_TRUE(Form11->saveBitmap1(path(QStringLiteral("grey.bmp"))));
    ASSERT_TRUE(Form11->saveImageFile(path(QStringLiteral("grey.png"))));
    ASSERT_TRUE(Form11->saveImageFile(path(QStringLiteral("grey.jp2"))));
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(QLatin1Char('\n')).toStdString();

    const ReferenceResult checked = runReferenceCheck(QStringLiteral("picture_writers_check.py"), {QStringLiteral("files"), folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

TEST_F(WriterReferenceTest, Jpeg2000PluginReadsWhatOpenJpegWrites)
{
    const QString made = referenceWorkFolder(QStringLiteral("jpeg2000"));
    const ReferenceResult r = runReferenceCheck(QStringLiteral("picture_writers_check.py"), {QStringLiteral("jpeg2000"), made});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const ImagePlugin* plugin = programPlugins().loaderFor(QStringLiteral("JP2"));
    ASSERT_NE(plugin, nullptr);
    for (const char* name : {"rgb8.jp2", "rgb8.j2k", "rgb8.jpc", "grey16.jp2", "rgb16.j2k", "rgba8.jp2"}) {
        SCOPED_TRACE(name);
        const QString file = QDir(made).filePath(QLatin1String(name));
        const PictureResult p = loadPluginPicture(*plugin, file);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        const QImage expected(QDir(made).filePath(QString::fromLatin1(name).replace(QLatin1Char('.'), QLatin1Char('_')) +
                                                  QStringLiteral(".expect.ppm")));
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(p.picture.convertToFormat(QImage::Format_RGB888), expected.convertToFormat(QImage::Format_RGB888));
        EXPECT_EQ(p.notice, QLatin1String(name) == QLatin1String("rgba8.jp2")
                                ? QStringLiteral("The image contains 4 color planes, only 3 were loaded")
                                : QString());
    }
    // Through the editor: "All known formats" sends .jpc to readImageFile.
    ASSERT_TRUE(Form11->OpenImage(QDir(made).filePath(QStringLiteral("rgb8.jpc"))));
    EXPECT_EQ(Form11->ImageWidth, 21);
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - ") + QDir(made).filePath(QStringLiteral("rgb8.jpc")));

    // Two components, subsampled chroma, a damaged file and a file of another kind.
    QFile::copy(QDir(made).filePath(QStringLiteral("rgb8.jp2")), QDir(made).filePath(QStringLiteral("cut.jp2")));
    QFile cut(QDir(made).filePath(QStringLiteral("cut.jp2")));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    writeBytes(QDir(made).filePath(QStringLiteral("text.jp2")), "not a picture");
    struct Refusal {
        const char* name;
        const char* error;
    } refusals[] = {{"la8.jp2", "Unsupported pixel format"}, {"sub.j2k", "Unsupported pixel format"},
                    {"cut.jp2", "Error in bitmap data"}, {"text.jp2", "Error in bitmap data"},
                    {"missing.jp2", "Unable to open file"}};
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.name);
        const PictureResult p = loadPluginPicture(*plugin, QDir(made).filePath(QLatin1String(f.name)));
        EXPECT_EQ(p.error, QString::fromLatin1(f.error));
    }
}

TEST(PluginColourReference, YCbCrAndLabAgainstPillowAndScikitImage)
{
    // Every 15th value of each sample: 18³ triples, through a three-sample container of each space.
    QByteArray input;
    for (int a = 0; a < 256; a += 15)
        for (int b = 0; b < 256; b += 15)
            for (int c = 0; c < 256; c += 15) input.append(char(a)).append(char(b)).append(char(c));
    const int pixels = static_cast<int>(input.size() / 3);
    const QString folder = referenceWorkFolder(QStringLiteral("plugin-colours"));
    writeBytes(QDir(folder).filePath(QStringLiteral("input.rgb")), input);
    for (const char* space : {"YCbCr", "Lab"}) {
        char text[ORV_COLOR_SPACE_BUFFER] = {};
        std::strncpy(text, space, sizeof text - 1);
        TImageContainer image{};
        image.width = pixels;
        image.height = 1;
        image.bytesPerLine = pixels * 3;
        image.pixelFormat = ORV_PIXELS_RGB8;
        image.pixels = input.data();
        image.colorSpace = text;
        const PictureResult p = pictureFromContainer(image);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        writeBytes(QDir(folder).filePath(QLatin1String(space) + QStringLiteral(".rgb")),
                   QByteArray(reinterpret_cast<const char*>(p.picture.constScanLine(0)), pixels * 3));
    }
    const ReferenceResult checked = runReferenceCheck(QStringLiteral("picture_writers_check.py"), {QStringLiteral("colours"), folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

} // namespace
} // namespace orv::test
