// The loader of the 8-bit pictures operations read beside the open image.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "formats/bitmap_fixture.h"
#include "formats/image_fixtures.h"
#include "formats/windows/second_image.h"
#include "support/test_files.h"

namespace {

using orv::formats::loadBmpOrJpeg;
using orv::formats::SecondImageKind;
using orv::formats::secondImageKind;

// Each name is classed by its final extension alone, in any letter case: "bmp" with no dot, ".jpe"
// and a ".bmp" that names a folder in the middle of the path all give None.
TEST(SecondImage, KindByTheEndOfTheNameInAnyCase)
{
    const struct {
        const char* name;
        SecondImageKind kind;
    } rows[] = {
        {"dark.bmp", SecondImageKind::Bitmap}, {"x.Bmp", SecondImageKind::Bitmap},
        {"D.BMP", SecondImageKind::Bitmap},    {"f.jpg", SecondImageKind::Jpeg},
        {"f.JPG", SecondImageKind::Jpeg},      {"f.jpeg", SecondImageKind::Jpeg},
        {"f.JPEG", SecondImageKind::Jpeg},     {"f.jpe", SecondImageKind::None},
        {"f.png", SecondImageKind::None},      {"bmp", SecondImageKind::None},
        {"folder.bmp/file", SecondImageKind::None},
    };
    // The name is streamed after each failure, so a failing row shows which file name was
    // misjudged.
    for (const auto& row : rows) EXPECT_EQ(secondImageKind(QString::fromLatin1(row.name)), row.kind) << row.name;
}

TEST(SecondImage, BitmapPixelsTopRowFirst)
{
    QTemporaryDir dir;
    // The mixed-case ".Bmp" name also checks that the loader accepts the extension in any case.
    const QString path = dir.filePath(QStringLiteral("frame.Bmp"));
    // Column c, row r from the bottom: a picture whose every pixel differs.
    orv::test::writeBytes(path, orv::test::makeBitmap(3, 2, [](int c, int r) {
        // The column and row are numbered from 1, with rows counted from the bottom; for example,
        // c = 2, r = 1 gives red 21, green 102 and blue 201.
        return orv::test::Rgb{std::uint8_t(10 * c + r), std::uint8_t(100 + c), std::uint8_t(200 + r)};
    }));
    const auto loaded = loadBmpOrJpeg(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error.toStdString();
    // Format_RGB888 stores red, green and blue as consecutive bytes, which is why p[0..2] are read
    // as R, G, B below.
    ASSERT_EQ(loaded.picture.format(), QImage::Format_RGB888);
    ASSERT_EQ(loaded.picture.size(), QSize(3, 2));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const uchar* p = loaded.picture.constScanLine(row) + 3 * col;
            const int r = 2 - row;  // picture row 0 is the top, the bitmap's row 2
            // For top-left (col 0, row 0) the bitmap pixel is c = 1, r = 2, so the expected bytes
            // are 12, 101 and 202.
            EXPECT_EQ(p[0], 10 * (col + 1) + r);
            EXPECT_EQ(p[1], 100 + col + 1);
            EXPECT_EQ(p[2], 200 + r);
        }
}

TEST(SecondImage, GreyJpegGivesThreeEqualChannels)
{
    // A grey JPEG has a single channel, yet the loader must still return three bytes per pixel,
    // each holding the grey value.
    const auto loaded = loadBmpOrJpeg(orv::test::fixturePath(QStringLiteral("jpeg_grey.jpg")));
    ASSERT_TRUE(loaded.ok()) << loaded.error.toStdString();
    const auto expected = orv::test::expectedPicture(QStringLiteral("jpeg_grey"));
    ASSERT_EQ(loaded.picture.width(), expected.width);
    for (int row = 0; row < expected.height; ++row)
        for (int col = 0; col < expected.width; ++col) {
            const uchar* p = loaded.picture.constScanLine(row) + 3 * col;
            ASSERT_EQ(p[0], expected.at(col, row, 0));
            ASSERT_EQ(p[1], p[0]);
            ASSERT_EQ(p[2], p[0]);
        }
}

TEST(SecondImage, RefusalsNameTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    const QString other = dir.filePath(QStringLiteral("frame.png"));
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    // These are valid bitmap bytes under a .png name, so they are refused by name even though the
    // content is readable.
    orv::test::writeBytes(other, orv::test::makeBitmap(2, 2, [](int, int) { return orv::test::Rgb{1, 2, 3}; }));
    // The bytes open with the JPEG start marker and then hold no valid image data, so the decoder
    // fails part-way.
    orv::test::writeBytes(broken, QByteArray("\xFF\xD8\xFF garbage", 12));
    // The folder path itself is passed too; every refusal, whatever its cause, must give the same
    // message ending in the path.
    for (const QString& path : {missing, other, broken, dir.path()}) {
        const auto loaded = loadBmpOrJpeg(path);
        EXPECT_FALSE(loaded.ok()) << path.toStdString();
        EXPECT_EQ(loaded.error, QStringLiteral("Cannot read image file: ") + path);
    }
}

} // namespace
