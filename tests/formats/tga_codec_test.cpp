// The Targa codec: the bytes it writes, the orientations it reads and the files it refuses
// (files from Pillow are read in editor_readers_test.cpp, files we write are checked by Pillow
// and netpbm in exchange_writers_test.cpp).

#include <gtest/gtest.h>

#include <QBuffer>

#include <array>

#include "core/file_io.h"
#include "formats/tga_codec.h"
#include "image_fixtures.h"
#include "support/editor_test.h"

namespace orv::test {
namespace {

// The high byte of each sample: the 8-bit value is easy to read off the sample.
const std::uint8_t* highByteTable()
{
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> t{};
        for (int v = 0; v < 65536; ++v) t[v] = static_cast<std::uint8_t>(v >> 8);
        return t;
    }();
    return table.data();
}

QByteArray encoded(const std::array<const ImagePlane*, 3>& rgb, int w, int h, FileResult* result = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    NullProgress progress;
    const FileResult r = tga::encode(buffer, rgb, w, h, highByteTable(), progress);
    if (result) *result = r;
    else EXPECT_TRUE(r.ok) << r.error.toStdString();
    return buffer.data();
}

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(TgaCodec, WritesTheHeaderAndBlueGreenRedFromTheBottomRow)
{
    // Pixel (x, y) has the 8-bit values red 10x + y, green 100 + 10x + y, blue 200 + 10x + y.
    const ImagePlane red = makePlane(3, 2, [](int x, int y) { return std::uint16_t((10 * x + y) << 8); });
    const ImagePlane green = makePlane(3, 2, [](int x, int y) { return std::uint16_t((100 + 10 * x + y) << 8); });
    const ImagePlane blue = makePlane(3, 2, [](int x, int y) { return std::uint16_t((200 + 10 * x + y) << 8); });
    const QByteArray expected = hex("090002000000000000000200030002001808") + QByteArray("Orvantica") +
                                hex("D36F0B DD7915 E7831F"   // y = 1: x = 1, 2, 3 as B, G, R
                                    "D4700C DE7A16 E88420"); // y = 2
    EXPECT_EQ(encoded({&red, &green, &blue}, 3, 2).toHex(' '), expected.toHex(' '));

    // One plane three times gives a grey file.
    const QByteArray grey = encoded({&red, &red, &red}, 3, 2);
    EXPECT_EQ(grey.mid(27, 6).toHex(), QByteArray("0b0b0b151515"));
}

TEST(TgaCodec, ReadsEveryOrientationAndWhatItWrites)
{
    // A 2 × 2 file whose stored pixels are 1, 2 (first row) and 3, 4; each pixel's B, G, R are
    // its number, + 10, + 20.
    auto file = [](int descriptor) {
        QByteArray bytes = hex("000002000000000000000000020002001800");
        bytes[17] = char(descriptor);
        for (int p = 1; p <= 4; ++p) bytes.append(char(p)).append(char(p + 10)).append(char(p + 20));
        return bytes;
    };
    // The stored pixel number at document positions [1][1], [2][1], [1][2], [2][2].
    const struct {
        int descriptor;
        std::array<int, 4> stored;
    } rows[] = {
        {0x00, {1, 2, 3, 4}},  // bottom-left: first row is y = 1
        {0x08, {1, 2, 3, 4}},  // attribute bits alone change nothing
        {0x20, {3, 4, 1, 2}},  // top-left
        {0x10, {2, 1, 4, 3}},  // bottom-right
        {0x30, {4, 3, 2, 1}},  // top-right
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.descriptor);
        NullProgress progress;
        const DecodeResult d = decodeBytes(tga::decode, file(r.descriptor), progress);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        ASSERT_EQ(d.image.channels, 3);
        const int at[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
        for (int i = 0; i < 4; ++i) {
            const int p = r.stored[i];
            const int x = at[i][0], y = at[i][1];
            EXPECT_EQ(d.image.planes[2][x][y], p * 257);
            EXPECT_EQ(d.image.planes[1][x][y], (p + 10) * 257);
            EXPECT_EQ(d.image.planes[0][x][y], (p + 20) * 257);
        }
        EXPECT_EQ(d.image.infoRows, (QStringList{"WIDTH      2 pix.", "HEIGHT     2 pix.", "DEPTH      24 bits",
                                                 "IMAGE TYPE 2"}));
    }

    // What the writer wrote reads back as its 8-bit values × 257, in 64-column tiles and blocks.
    const int w = 701, h = 530;  // more than one read buffer
    auto sample = [](int x, int y, int p) { return std::uint16_t((x * 37 + y * 11 + p * 101) * 97 % 65536); };
    const ImagePlane planes[3] = {makePlane(w, h, [&](int x, int y) { return sample(x, y, 0); }),
                                  makePlane(w, h, [&](int x, int y) { return sample(x, y, 1); }),
                                  makePlane(w, h, [&](int x, int y) { return sample(x, y, 2); })};
    RecordingProgress progress;
    const DecodeResult d = decodeBytes(tga::decode, encoded({&planes[0], &planes[1], &planes[2]}, w, h), progress);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    int wrong = 0;
    for (int p = 0; p < 3; ++p)
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) wrong += d.image.planes[p][x][y] != (sample(x, y, p) >> 8) * 257;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(d.image.planes[0][0][0], 0);
    EXPECT_EQ(progress.values.back(), 100);
}

TEST(TgaCodec, RefusesOtherKindsAndDamagedFilesBeforeAllocating)
{
    const QByteArray good = hex("000002000000000000000000020002001800") + QByteArray(12, 'x');
    auto patched = [&](int offset, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;  // a part of the message
        bool infoRows;
    } rows[] = {
        {"empty", {}, "too short", false},
        {"header cut", good.left(17), "too short", false},
        {"colour map", patched(1, hex("01")), "Non RGB palette specified! Can't open file", true},
        {"run-length encoded", patched(2, hex("0A")), "Non RGB palette specified! Can't open file", true},
        {"grey", patched(2, hex("03")), "Non RGB palette specified! Can't open file", true},
        {"32 bits", patched(16, hex("20")), "Non RGB palette specified! Can't open file", true},
        {"width 0", patched(12, hex("0000")), "not valid", true},
        {"pixels cut", good.left(good.size() - 1), "ends before its pixel data: 29 bytes of 30", true},
        {"image ID beyond the end", patched(0, hex("05")), "ends before", true},
        {"absurd size", patched(12, hex("FFFFFFFF")), "Not enough memory to open 65535 × 65535 pixels", true},
        {"large but short", patched(12, hex("00400040")), "ends before", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        NullProgress progress;
        const DecodeResult d = decodeBytes(tga::decode, r.bytes, progress);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.error.contains(QString::fromUtf8(r.error))) << d.error.toStdString();
        EXPECT_EQ(d.image.infoRows.size(), r.infoRows ? 4 : 0);
        EXPECT_TRUE(d.image.planes[0].empty());
    }
}

TEST(TgaCodec, RefusesSizesItsHeaderCannotHold)
{
    const ImagePlane wide(65537, 2);
    FileResult result;
    const QByteArray bytes = encoded({&wide, &wide, &wide}, 65536, 1, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QLatin1String("65535"))) << result.error.toStdString();
    EXPECT_TRUE(bytes.isEmpty());

    // 65535 is the largest side: the header holds it exactly.
    const ImagePlane widest(65536, 2);
    const QByteArray ok = encoded({&widest, &widest, &widest}, 65535, 1);
    EXPECT_EQ(ok.mid(10, 6).toHex(), QByteArray("0100ffff0100"));
    EXPECT_EQ(ok.size(), 27 + 65535 * 3);
}

} // namespace
} // namespace orv::test
