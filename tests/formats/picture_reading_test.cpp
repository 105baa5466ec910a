// Turning decoded pictures into planes, and Qt's reader set up for large pictures.


#include <gtest/gtest.h>

#include <cstring>

#include "core/progress.h"
#include "formats/bmp_codec.h"
#include "formats/picture_reading.h"

using namespace orv;

// Seven QImage formats of one picture must all give planes equal to the 8-bit value times 257,
// whatever the fill order.
TEST(PlanesFromPicture, EveryPictureFormatGivesBytesTimes257)
{
    // A 3 × 2 picture: top row (10, 20, 30) (40, 50, 60) (70, 80, 90), bottom row the same + 100.
    QImage rgb(3, 2, QImage::Format_RGB888);
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c) rgb.setPixel(c, k, qRgb(10 + 30 * c + 100 * k, 20 + 30 * c + 100 * k, 30 + 30 * c + 100 * k));
    // The six distinct colours fit in an 8-bit palette, so the Indexed8 copy still holds the exact
    // values.
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"RGB888", rgb},
        {"RGB32", rgb.convertToFormat(QImage::Format_RGB32)},
        {"ARGB32 half transparent", [&] {
             QImage a = rgb.convertToFormat(QImage::Format_ARGB32);
             // Alpha is ignored: the half-transparent pixel still expects 10, 20, 30, since ARGB32
             // stores colour that is not premultiplied.
             a.setPixel(0, 0, qRgba(10, 20, 30, 128));
             return a;
         }()},
        {"RGBA8888", rgb.convertToFormat(QImage::Format_RGBA8888)},
        {"RGBX64", rgb.convertToFormat(QImage::Format_RGBX64)},
        {"BGR30", rgb.convertToFormat(QImage::Format_BGR30)},
        {"Indexed8", rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int code : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAll}) {
            NullProgress progress;
            const DecodeResult r = planesFromPicture(c.picture, code, PlaneFillOrder::BlueGreenRed, progress);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(r.image.width, 3);
            EXPECT_EQ(r.image.height, 2);
            EXPECT_EQ(r.image.channels, code == kChannelAll ? 3 : 1);
            EXPECT_EQ(r.image.bitsPerSample, 8);
            for (int p = 0; p < r.image.channels; ++p) {
                const int channel = code == kChannelAll ? p : code;
                // Planes carry an unused column 0 and row 0, hence 4 × 3 for a 3 × 2 picture;
                // element [0][0] must stay 0.
                ASSERT_EQ(r.image.planes[p].columns(), 4);
                ASSERT_EQ(r.image.planes[p].rows(), 3);
                for (int x = 1; x <= 3; ++x)
                    for (int y = 1; y <= 2; ++y) {
                        // y = 1 is the bottom picture row (k = 1).
                        const int k = 2 - y;
                        // For example, green (channel 1) at x = 2, y = 1 is the bottom row, so k =
                        // 1 and the value is 20 + 30 + 100 = 150, stored as 38550.
                        const int want = 10 * (channel + 1) + 30 * (x - 1) + 100 * k;
                        EXPECT_EQ(r.image.planes[p][x][y], want * 257) << "channel " << channel << " at " << x << ", " << y;
                    }
                EXPECT_EQ(r.image.planes[p][0][0], 0);
            }
        }
    }
}

TEST(PlanesFromPicture, GreyPicturesGiveEqualPlanesAndBadCodesAreRefused)
{
    QImage grey(2, 2, QImage::Format_Grayscale8);
    grey.fill(77);
    NullProgress progress;
    // A grey picture copies its one value into each of the three planes.
    const DecodeResult r = planesFromPicture(grey, kChannelAll, PlaneFillOrder::RedGreenBlue, progress);
    ASSERT_TRUE(r.ok);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(r.image.planes[p][2][1], 77 * 257);
    // Only 0, 1, 2 and kChannelAll are taken; 3, 5 and -1 are refused before any progress is
    // reported.
    for (int code : {3, 5, -1}) {
        RecordingProgress recorded;
        const DecodeResult bad = planesFromPicture(grey, code, PlaneFillOrder::RedGreenBlue, recorded);
        EXPECT_FALSE(bad.ok);
        EXPECT_TRUE(recorded.values.empty());
    }
}

TEST(PlanesFromPicture, ProgressStaysWithinOnePercentOnTallPictures)
{
    QImage tall(2, 1000, QImage::Format_RGB32);
    tall.fill(qRgb(1, 2, 3));
    RecordingProgress progress;
    ASSERT_TRUE(planesFromPicture(tall, kChannelAll, PlaneFillOrder::RedGreenBlue, progress).ok);
    ASSERT_GE(progress.values.size(), 3u);
    EXPECT_EQ(progress.values.front(), 0);
    EXPECT_EQ(progress.values.back(), 0);
    // Every percentage from 1 to 99 is shown once, in order.
    const std::vector<int> middle(progress.values.begin() + 1, progress.values.end() - 1);
    // With 1000 rows, the reports between the opening and closing 0 are exactly 1 to 99, each
    // shown once.
    ASSERT_EQ(middle.size(), 99u);
    for (int i = 0; i < 99; ++i) EXPECT_EQ(middle[static_cast<std::size_t>(i)], i + 1);
}

TEST(QtImageReading, ReadsPicturesAboveQtsDefaultAllocationLimit)
{
    // A 24-bit bitmap of 8000 × 6000: Qt reads it into a 32-bit picture of 183 MiB, above the
    // 128 MiB it refuses by default.
    const int w = 8000, h = 6000, stride = w * 3;
    // The file and info headers take 54 bytes. Rows of 24000 bytes are already a multiple of four,
    // so no padding is needed.
    QByteArray bmp(54 + qsizetype(stride) * h, '\0');
    char* p = bmp.data();
    const auto put32 = [&](int at, std::uint32_t v) { std::memcpy(p + at, &v, 4); };
    p[0] = 'B';
    p[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    // A positive height means the rows are stored bottom-up.
    put32(22, h);
    p[26] = 1;
    p[28] = 24;
    // Blue, green, red of the bottom-left and the top-right pixel.
    p[54 + 2] = char(200);
    p[54 + qsizetype(stride) * (h - 1) + (w - 1) * 3 + 2] = char(7);
    NullProgress progress;
    const DecodeResult r = decodeBitmapWindows(bmp, kChannelRed, progress);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.image.width, w);
    EXPECT_EQ(r.image.height, h);
    // Plane [1][1] is the bottom-left and [w][h] the top-right, matching the two bytes set above.
    // The middle pixel was left at 0.
    EXPECT_EQ(r.image.planes[0][1][1], 200 * 257);
    EXPECT_EQ(r.image.planes[0][w][h], 7 * 257);
    EXPECT_EQ(r.image.planes[0][w / 2][h / 2], 0);
}
