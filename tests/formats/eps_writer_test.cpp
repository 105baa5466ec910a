// The EPS writer: header, hexadecimal stream and line breaks, from planes and from a picture
// (Ghostscript renders what we write in exchange_writers_test.cpp).

#include <gtest/gtest.h>

#include <QBuffer>

#include "formats/eps_writer.h"
#include "support/editor_test.h"

namespace orv::test {
namespace {

QByteArray fromPlanes(const ImagePlane& r, const ImagePlane& g, const ImagePlane& b, int w, int h,
                      RecordingProgress* progress = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordingProgress own;
    const FileResult result = eps::encode(buffer, {&r, &g, &b}, w, h, progress ? *progress : own);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return buffer.data();
}

QByteArray fromPicture(const QImage& picture, RecordingProgress& progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const FileResult result = eps::encode(buffer, picture, progress);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return buffer.data();
}

const QByteArray kHeader100x1 = "%!PS-Adobe-3.0 EPSF-3.0\r\n"
                                "%%Creator: Orvantica Version 3.0.0.5\r\n"
                                "%%BoundingBox: 0 0 100 1\r\n"
                                "%%LanguageLevel: 2\r\n"
                                "%%Pages: 1\r\n"
                                "%%DocumentData: Clean7Bit\r\n"
                                "100 1 scale\r\n"
                                "100 1 8 [100 0 0 -1 0 1]\r\n"
                                "{currentfile 3 100 mul string readhexstring pop} bind false 3 colorimage\r\n";

TEST(EpsWriter, BreaksTheStreamEvery84PixelsAndEndsWithEof)
{
    // Red 65535, green 128, blue 129 give FF, 00, 01; the last pixel differs so the end shows.
    const ImagePlane r = makePlane(100, 1, [](int x, int) { return std::uint16_t(x == 100 ? 257 * 0xAB : 65535); });
    const ImagePlane g = makePlane(100, 1, [](int, int) { return std::uint16_t(128); });
    const ImagePlane b = makePlane(100, 1, [](int, int) { return std::uint16_t(129); });
    RecordingProgress progress;
    const QByteArray eps = fromPlanes(r, g, b, 100, 1, &progress);
    ASSERT_TRUE(eps.startsWith(kHeader100x1));
    QByteArray pixel = "FF0001";
    const QByteArray expected = kHeader100x1 + pixel.repeated(84) + "\r\n" + pixel.repeated(15) + "AB0001\r\n" +
                                "%%EOF\r\n";
    EXPECT_EQ(eps, expected);
    EXPECT_EQ(progress.values, (std::vector<int>{0, 100}));

    // The stream runs on across rows; a last line that is full gets no second line end.
    const ImagePlane zero(43, 3);
    const QByteArray rows = fromPlanes(zero, zero, zero, 42, 2);
    EXPECT_TRUE(rows.endsWith("{currentfile 3 42 mul string readhexstring pop} bind false 3 colorimage\r\n" +
                              QByteArray("000000").repeated(84) + "\r\n%%EOF\r\n"));
}

TEST(EpsWriter, APictureWritesTheBytesOfTheSamePlanes)
{
    // 90 × 3: rows from the top; a pixel's bytes are (x, y, x + y) as its red, green, blue.
    const int w = 90, h = 3;
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < h; ++k)
        for (int c = 0; c < w; ++c) picture.setPixel(c, k, qRgb(c + 1, h - k, c + 1 + h - k));
    auto plane = [&](int channel) {
        return makePlane(w, h, [channel](int x, int y) { return std::uint16_t(257 * (channel == 0 ? x : channel == 1 ? y : x + y)); });
    };
    const ImagePlane r = plane(0), g = plane(1), b = plane(2);
    RecordingProgress progress;
    EXPECT_EQ(fromPicture(picture, progress), fromPlanes(r, g, b, w, h));
    // round(k × 100 / (H − 1)) after row k.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 50, 100}));

    RecordingProgress oneRow;
    fromPicture(picture.copy(0, 0, w, 1), oneRow);
    EXPECT_EQ(oneRow.values, (std::vector<int>{0, 100}));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(eps::encode(buffer, QImage(), progress).ok);
    EXPECT_TRUE(buffer.data().isEmpty());
}

} // namespace
} // namespace orv::test
