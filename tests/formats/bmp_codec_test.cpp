// The own bitmap parser and the platform bitmap reader against files made by Pillow, ImageMagick
// and by hand.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/progress.h"
#include "formats/bmp_codec.h"
#include "formats/picture_reading.h"
#include "image_fixtures.h"

using namespace orv;
using namespace orv::test;

namespace {

// Copies the four bytes of `value` over `bytes` at `offset` and returns the changed copy. Callers
// use offset 10 for the data offset, 18 for width and 22 for height.
QByteArray patched(QByteArray bytes, int offset, std::int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
}

// 24- and 32-bit files of every padding, V5 headers (data at byte 138), top-down and trailing bytes.
const char* const kColourBitmaps[] = {
    "bmp24_w1.bmp", "bmp24_w2.bmp", "bmp24_w3.bmp",  "bmp24_w4.bmp",      "bmp24_w5.bmp",
    "bmp32.bmp",    "bmp24_v5.bmp", "bmp32_v5.bmp", "bmp24_topdown.bmp", "bmp24_trailing.bmp",
};

} // namespace

// Each fixture goes through three readers: the own RGB decoder (samples × 257), the own
// one-channel decoder (raw 0..255), and the platform reader (× 257). They must agree with the
// expected picture.
TEST(OwnBitmapParser, ReadsEveryLayoutAsStored)
{
    for (const char* name : kColourBitmaps) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixtureBytes(QString::fromLatin1(name));
        const ExpectedPicture expected = expectedPicture(QString::fromLatin1(name));
        NullProgress progress;

        const DecodeResult rgb = decodeBitmapRGB(bytes, progress);
        ASSERT_TRUE(rgb.ok) << rgb.error.toStdString();
        EXPECT_TRUE(planesMatch(rgb.image, expected, kChannelAll, 257));
        EXPECT_EQ(rgb.image.bitsPerSample, 8);
        // The own parser's rows use four spaces, while the platform reader's rows below use six.
        EXPECT_EQ(rgb.image.infoRows,
                  QStringList({QStringLiteral("WIDTH    %1 pix.").arg(expected.width),
                               QStringLiteral("HEIGHT   %1 pix.").arg(expected.height)}));

        // One channel keeps the bytes as they are: 0..255.
        for (int channel : {kChannelRed, kChannelGreen, kChannelBlue}) {
            const DecodeResult one = decodeBitmapChannel(bytes, channel, progress);
            ASSERT_TRUE(one.ok) << one.error.toStdString();
            EXPECT_TRUE(planesMatch(one.image, expected, channel, 1)) << "channel " << channel;
        }

        // The platform reader gives the same picture × 257 (255 becomes 65535).
        for (int code : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAll}) {
            const DecodeResult platform = decodeBitmapWindows(bytes, code, progress);
            ASSERT_TRUE(platform.ok) << platform.error.toStdString();
            EXPECT_TRUE(planesMatch(platform.image, expected, code, 257)) << "code " << code;
            EXPECT_EQ(platform.image.infoRows,
                      QStringList({QStringLiteral("WIDTH      %1 pix.").arg(expected.width),
                                   QStringLiteral("HEIGHT     %1 pix.").arg(expected.height)}));
        }
    }
}

// 8-bit grey and run-length files are refused by both own decoders with the depth text, yet the
// platform reader decodes them to the expected picture.
TEST(OwnBitmapParser, RefusesOtherDepthsThatThePlatformReaderReads)
{
    for (const char* name : {"bmp8_grey.bmp", "bmp8_rle.bmp"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixtureBytes(QString::fromLatin1(name));
        NullProgress progress;
        const DecodeResult own = decodeBitmapRGB(bytes, progress);
        EXPECT_FALSE(own.ok);
        EXPECT_EQ(own.error, QStringLiteral("Wrong color depth. Bitmap is not 24 bit/32bit"));
        EXPECT_EQ(decodeBitmapChannel(bytes, kChannelGreen, progress).error, wrongColorDepthText());

        const DecodeResult platform = decodeBitmapWindows(bytes, kChannelAll, progress);
        ASSERT_TRUE(platform.ok) << platform.error.toStdString();
        EXPECT_TRUE(planesMatch(platform.image, expectedPicture(QString::fromLatin1(name)), kChannelAll, 257));
    }
}

TEST(OwnBitmapParser, RefusesDamagedHeadersBeforeDecoding)
{
    // bmp24_w5: 5 × 3 pixels, rows of 15 bytes padded to 16, data at 54: 102 bytes.
    const QByteArray good = fixtureBytes(QStringLiteral("bmp24_w5.bmp"));
    // 102 = 54 header bytes plus 3 rows of 16, each with 15 pixel bytes and 1 padding byte.
    ASSERT_EQ(good.size(), 102);
    QByteArray notBitmap = good;
    notBitmap[0] = 'X';
    // Each damaged copy must fail in all three readers, and the own parser must report no
    // progress, so the checks happen before decoding.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fragment;  // part of the expected message
    } cases[] = {
        {"empty file", QByteArray(), "too short"},
        {"header cut", truncated(good, 40), "too short"},
        {"no BM signature", notBitmap, "not a bitmap"},
        {"width 0", patched(good, 18, 0), "not valid"},
        {"height 0", patched(good, 22, 0), "not valid"},
        {"negative width", patched(good, 18, -5), "not valid"},
        {"most negative height", patched(good, 22, INT_MIN), "too large"},
        {"absurd size", patched(patched(good, 18, 60000), 22, 60000), "Not enough memory to open 60000 × 60000 pixels"},
        {"width beyond the side limit", patched(patched(good, 18, (1 << 20) + 1), 22, 1), "too large"},
        {"data offset before the header's end", patched(good, 10, 20), "offset"},
        {"data offset past the end", patched(good, 10, 5000), "offset"},
        {"last row cut", truncated(good, 100), "incomplete"},
        {"rows missing", patched(good, 22, 4), "incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        const DecodeResult r = decodeBitmapRGB(c.bytes, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.fragment))) << r.error.toStdString();
        EXPECT_TRUE(progress.values.empty()) << "progress shown for a refused file";
        EXPECT_FALSE(decodeBitmapChannel(c.bytes, kChannelRed, progress).ok);
        EXPECT_FALSE(decodeBitmapWindows(c.bytes, kChannelAll, progress).ok);
    }
    // Only the last row's padding may be missing.
    NullProgress progress;
    // At 101 bytes, the last row's 15 pixel bytes (86..100) are all present and only its padding
    // byte is missing, which is accepted.
    const DecodeResult lastPadMissing = decodeBitmapRGB(truncated(good, 101), progress);
    ASSERT_TRUE(lastPadMissing.ok) << lastPadMissing.error.toStdString();
    EXPECT_TRUE(planesMatch(lastPadMissing.image, expectedPicture(QStringLiteral("bmp24_w5.bmp")), kChannelAll, 257));
}

TEST(OwnBitmapParser, HeaderFieldsAndDepthCheck)
{
    const QByteArray v5 = fixtureBytes(QStringLiteral("bmp32_v5.bmp"));
    const BitmapHeaderResult r = readBitmapHeader(v5);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.header.width, 6);
    EXPECT_EQ(r.header.height, 5);
    EXPECT_FALSE(r.header.topDown);
    EXPECT_EQ(r.header.bitsPerPixel, 32);
    EXPECT_EQ(r.header.dataOffset, 138u);
    EXPECT_TRUE(bitmapDataError(r.header, v5.size()).isEmpty());

    const BitmapHeaderResult top = readBitmapHeader(fixtureBytes(QStringLiteral("bmp24_topdown.bmp")));
    ASSERT_TRUE(top.ok);
    EXPECT_TRUE(top.header.topDown);
    EXPECT_EQ(top.header.height, 4);

    // A 16-bit or 8-bit header is refused with the depth text before its size is looked at.
    BitmapHeader h = r.header;
    // Any depth other than 24 or 32, including 0 and 48, gets the depth text even though the rest
    // of the header fits the data.
    for (int bits : {1, 8, 16, 0, 48}) {
        h.bitsPerPixel = bits;
        EXPECT_EQ(bitmapDataError(h, v5.size()), wrongColorDepthText()) << bits;
    }
}

// Three rows give 0, 33, 67, 100, then 0.
TEST(OwnBitmapParser, ReportsProgressPerRowAndEndsAtZero)
{
    const QByteArray bytes = fixtureBytes(QStringLiteral("bmp24_w2.bmp"));  // 3 rows
    RecordingProgress own;
    ASSERT_TRUE(decodeBitmapChannel(bytes, kChannelRed, own).ok);
    EXPECT_EQ(own.values, (std::vector<int>{0, 33, 67, 100, 0}));

    // The platform reader fills plane by plane: 0..33, 33..66, 66..99.
    RecordingProgress platform;
    ASSERT_TRUE(decodeBitmapWindows(bytes, kChannelAll, platform).ok);
    // For all channels, the platform reader spreads nine row steps of 11 over three planes: red
    // 0..33, green 33..66, blue 66..99. A single channel uses the full 0..100 range.
    EXPECT_EQ(platform.values, (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 0}));
    RecordingProgress single;
    ASSERT_TRUE(decodeBitmapWindows(bytes, kChannelBlue, single).ok);
    EXPECT_EQ(single.values, (std::vector<int>{0, 33, 67, 100, 0}));
}

// The platform reader must fail with a non-empty message on empty, foreign, cut and oversized
// files, including a cut colour table and cut run-length data.
TEST(PlatformBitmapReader, RefusesDamagedFiles)
{
    const QByteArray rle = fixtureBytes(QStringLiteral("bmp8_rle.bmp"));
    const QByteArray grey = fixtureBytes(QStringLiteral("bmp8_grey.bmp"));
    const QByteArray colour = fixtureBytes(QStringLiteral("bmp24_w4.bmp"));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a bitmap", QByteArray("GIF89a\x01\x00\x01\x00", 10)},
        {"colour table cut", truncated(grey, 300)},
        {"24-bit rows cut", truncated(colour, colour.size() - 20)},
        {"absurd size", patched(patched(colour, 18, 70000), 22, 70000)},
        {"run-length data cut", truncated(rle, rle.size() - 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NullProgress progress;
        const DecodeResult r = decodeBitmapWindows(c.bytes, kChannelAll, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
}
