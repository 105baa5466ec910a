// The GIF reader: the first frame on its screen, against Pillow and ImageMagick files.

#include <gtest/gtest.h>

#include "core/progress.h"
#include "formats/gif_codec.h"
#include "image_fixtures.h"

using namespace orv;
using namespace orv::test;

TEST(GifReader, ReadsTheFirstFrame)
{
    // An interlaced first frame of two, a transparent index (black), a frame at (5, 4) on a
    // larger screen (black around it).
    for (const char* name : {"gif_interlaced.gif", "gif_transparent.gif", "gif_offset.gif"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixtureBytes(QString::fromLatin1(name));
        const ExpectedPicture expected = expectedPicture(QString::fromLatin1(name));
        for (int code : {kChannelGreen, kChannelAll}) {
            NullProgress progress;
            const DecodeResult r = decodeGif(bytes, code, progress);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(planesMatch(r.image, expected, code, 257)) << "code " << code;
            EXPECT_EQ(r.image.infoRows,
                      QStringList({QStringLiteral("WIDTH      %1 pix.").arg(expected.width),
                                   QStringLiteral("HEIGHT     %1 pix.").arg(expected.height)}));
        }
    }
}

TEST(GifReader, RefusesDamagedFiles)
{
    const QByteArray good = fixtureBytes(QStringLiteral("gif_interlaced.gif"));
    // The logical screen size follows the 6-byte signature.
    QByteArray huge = good;
    for (int i = 6; i < 10; ++i) huge[i] = char(0xFF);
    const qsizetype frame = good.indexOf(QByteArray("\x2c\x00\x00\x00\x00", 5));
    ASSERT_GT(frame, 0);
    // A header, a global colour table of two colours and the trailer: no picture.
    const QByteArray noPicture("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x3b", 20);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fragment;
    } cases[] = {
        {"empty", QByteArray(), "not a GIF"},
        {"not a GIF", fixtureBytes(QStringLiteral("png_rgb.png")), "not a GIF"},
        {"cut in the colour table", truncated(good, 20), "not a GIF"},
        {"cut in the frame header", truncated(good, frame + 5), "damaged"},
        {"cut in the pixel data", truncated(good, frame + 30), "damaged"},
        {"65535 × 65535 screen", huge, "Not enough memory"},
        {"no picture", noPicture, "no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        const DecodeResult r = decodeGif(c.bytes, kChannelAll, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.fragment))) << r.error.toStdString();
        EXPECT_TRUE(progress.values.empty());
    }
}

TEST(GifReader, EnlargesTheScreenToHoldTheFirstFrame)
{
    // gif_offset.gif: a 10 × 8 frame at (5, 4) on a 20 × 15 screen. A screen of 12 × 10, or 0 × 0,
    // becomes 15 × 12 so that the whole frame shows.
    const QByteArray good = fixtureBytes(QStringLiteral("gif_offset.gif"));
    const ExpectedPicture full = expectedPicture(QStringLiteral("gif_offset.gif"));
    for (int screen : {12 + (10 << 16), 0}) {
        QByteArray bytes = good;
        bytes[6] = char(screen & 0xFF);
        bytes[7] = 0;
        bytes[8] = char(screen >> 16);
        bytes[9] = 0;
        NullProgress progress;
        const DecodeResult r = decodeGif(bytes, kChannelAll, progress);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(r.image.width, 15);
        ASSERT_EQ(r.image.height, 12);
        // Picture column c, row k (from the top) is full's column c, row k.
        for (int x = 1; x <= 15; ++x)
            for (int y = 1; y <= 12; ++y)
                for (int p = 0; p < 3; ++p)
                    ASSERT_EQ(r.image.planes[p][x][y], full.at(x - 1, 12 - y, p) * 257) << x << ", " << y;
    }
}
