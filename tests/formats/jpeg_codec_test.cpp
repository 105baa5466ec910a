// The JPEG reader against djpeg, and its refusals.

#include <gtest/gtest.h>

#include "core/progress.h"
#include "formats/jpeg_codec.h"
#include "image_fixtures.h"

using namespace orv;
using namespace orv::test;

// Each fixture is decoded once per channel code and compared with djpeg's picture, with samples
// scaled by 257 so that 255 becomes 65535. JPEG gives no information rows and always reports 8
// bits.
TEST(JpegReader, DecodesExactlyAsDjpeg)
{
    // Colour 4:2:0, grey, progressive 4:4:4, 4:2:2 with odd sizes, and a file whose EXIF
    // orientation asks for a turn (the picture is taken as stored).
    for (const char* name : {"jpeg_colour.jpg", "jpeg_grey.jpg", "jpeg_progressive.jpg", "jpeg_422.jpg",
                             "jpeg_exif_turned.jpg"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixtureBytes(QString::fromLatin1(name));
        const ExpectedPicture expected = expectedPicture(QString::fromLatin1(name));
        for (int code : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAll}) {
            NullProgress progress;
            const DecodeResult r = decodeJpeg(bytes, code, progress);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(planesMatch(r.image, expected, code, 257)) << "code " << code;
            EXPECT_TRUE(r.image.infoRows.isEmpty());
            EXPECT_EQ(r.image.bitsPerSample, 8);
        }
    }
}

TEST(JpegReader, FillsThreePlanesWithPlaneProgress)
{
    // Even a grey file fills three planes for kChannelAll and reports progress while doing so.
    RecordingProgress progress;
    const DecodeResult r = decodeJpeg(fixtureBytes(QStringLiteral("jpeg_grey.jpg")), kChannelAll, progress);
    ASSERT_TRUE(r.ok);
    // Progress starts at 0, never goes back, reaches 99, and is reset to 0 at the end. The sort
    // check leaves out that final 0.
    ASSERT_GE(progress.values.size(), 3u);
    EXPECT_EQ(progress.values.front(), 0);
    EXPECT_EQ(progress.values.back(), 0);
    EXPECT_EQ(progress.values[progress.values.size() - 2], 99);
    EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end() - 1));
}

TEST(JpegReader, RefusesDamagedFiles)
{
    const QByteArray good = fixtureBytes(QStringLiteral("jpeg_colour.jpg"));
    const QByteArray progressive = fixtureBytes(QStringLiteral("jpeg_progressive.jpg"));
    // The frame header (SOF0) holds the height and width as big-endian 16-bit values.
    const qsizetype sof = good.indexOf(QByteArray("\xFF\xC0", 2));
    // The file opens with the start-of-image marker, so the first FF C0 pair lies past 0. After it
    // come two length bytes and a precision byte, which puts the height at +5 and the width at +7.
    ASSERT_GT(sof, 0);
    QByteArray huge = good;
    // 60000 × 60000: within what libjpeg takes, beyond the program's limit.
    huge[sof + 5] = huge[sof + 7] = char(0xEA);
    huge[sof + 6] = huge[sof + 8] = char(0x60);
    QByteArray empty = good;
    // A height of zero leaves a frame with no rows.
    empty[sof + 5] = 0;
    empty[sof + 6] = 0;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fragment;
    } cases[] = {
        {"empty", QByteArray(), "could not be read"},
        {"not a JPEG", QByteArray("GIF89a\x01\x00\x01\x00", 10), "could not be read"},
        {"cut in the header", truncated(good, sof + 4), "could not be read"},
        {"cut in the data", truncated(good, good.size() / 2), "could not be read"},
        {"last scan bytes missing", truncated(good, good.size() - 12), "could not be read"},
        {"only the end marker missing", truncated(good, good.size() - 2), "could not be read"},
        {"progressive file cut", truncated(progressive, progressive.size() - 200), "could not be read"},
        {"60000 × 60000", huge, "Not enough memory"},
        {"no rows", empty, "could not be read"},
        {"CMYK colours", fixtureBytes(QStringLiteral("jpeg_cmyk.jpg")), "CMYK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        const DecodeResult r = decodeJpeg(c.bytes, kChannelAll, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.fragment))) << r.error.toStdString();
        // Every refusal comes before the first progress report, so none is recorded.
        EXPECT_TRUE(progress.values.empty());
    }
}
