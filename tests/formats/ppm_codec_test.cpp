// The portable pixmap codec: the text it writes, the grey rule, the layouts it reads and the
// files it refuses (files from netpbm and Pillow are read in editor_readers_test.cpp, files we
// write are checked by netpbm and Pillow in exchange_writers_test.cpp).

#include <gtest/gtest.h>

#include <QBuffer>

#include <array>
#include <random>

#include "formats/ppm_codec.h"
#include "image_fixtures.h"
#include "support/editor_test.h"

namespace orv::test {
namespace {

const std::uint8_t* lowByteTable()
{
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> t{};
        for (int v = 0; v < 65536; ++v) t[v] = static_cast<std::uint8_t>(v & 0xFF);
        return t;
    }();
    return table.data();
}

QByteArray written(const ImagePlane& plane, int w, int h)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    NullProgress progress;
    const FileResult r = ppm::encode(buffer, plane, w, h, lowByteTable(), progress);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return buffer.data();
}

DecodeResult read(const QByteArray& bytes)
{
    NullProgress progress;
    return decodeBytes(ppm::decode, bytes, progress);
}

TEST(PpmCodec, WritesTwoPixelsOnTheFirstLineAndOneOnEveryOther)
{
    // a = 11 (top left), b = 22 (top right), c = 33 (bottom left), d = 44 (bottom right).
    const ImagePlane square = makePlane(2, 2, [](int x, int y) { return std::uint16_t(y == 2 ? 11 * x : 22 + 11 * x); });
    EXPECT_EQ(written(square, 2, 2), QByteArray("P3\r\n2 2\r\n255\r\n11 11 11 22 22 22\r\n33 33 33\r\n44 44 44\r\n"));

    const ImagePlane single = makePlane(1, 1, [](int, int) { return std::uint16_t(0x1207); });
    EXPECT_EQ(written(single, 1, 1), QByteArray("P3\r\n1 1\r\n255\r\n7 7 7 "));

    // Every value's text, across blocks of rows.
    const int w = 256, h = 3;
    const ImagePlane all = makePlane(w, h, [](int x, int) { return std::uint16_t(x - 1); });
    const QList<QByteArray> lines = written(all, w, h).split('\n');
    ASSERT_EQ(lines.size(), 3 + w * h - 1 + 1);
    EXPECT_EQ(lines[3], QByteArray("0 0 0 1 1 1\r"));
    EXPECT_EQ(lines[4], QByteArray("2 2 2\r"));
    EXPECT_EQ(lines[3 + 255 - 1], QByteArray("255 255 255\r"));
    EXPECT_EQ(lines.back(), QByteArray());
}

// The fast evaluations (double, and a table of sums for 8-bit samples) give the extended-precision formula's value everywhere, halves included.
TEST(PpmCodec, GreyRuleMatchesTheExtendedFormula)
{
    std::mt19937 random(20240611);
    int halves = 0;
    for (const std::uint32_t m : {1u, 3u, 127u, 255u, 256u, 1000u, 4095u, 65535u}) {
        SCOPED_TRACE(m);
        const ppm::GreyRule grey(m);
        const std::uint32_t top = std::min<std::uint32_t>(65535, m + m / 4 + 1);  // a little above m too
        std::uniform_int_distribution<std::uint32_t> value(0, top);
        int wrong = 0;
        for (int i = 0; i < 200000; ++i) {
            const std::uint32_t r = value(random), g = value(random), b = value(random);
            wrong += grey(r, g, b) != grey.extended(r, g, b);
            if (r <= 255 && g <= 255 && b <= 255) wrong += grey.sample8(r, g, b) != grey.extended(r, g, b) * 257;
        }
        // Pixels whose exact grey is a half: 51 s = 20 m (k + 1/2) with s = 30 r + 59 g + 11 b.
        for (std::uint32_t r = 0; r <= std::min<std::uint32_t>(top, 300); ++r)
            for (std::uint32_t g = 0; g <= std::min<std::uint32_t>(top, 60); ++g)
                for (std::uint32_t b = 0; b <= std::min<std::uint32_t>(top, 20); ++b) {
                    const std::uint64_t twice = 2 * 51 * std::uint64_t(30 * r + 59 * g + 11 * b);
                    if (twice % (20 * m) == 0 && twice / (20 * m) % 2 == 1) {
                        ++halves;
                        wrong += grey(r, g, b) != grey.extended(r, g, b);
                        if (r <= 255 && g <= 255 && b <= 255)
                            wrong += grey.sample8(r, g, b) != grey.extended(r, g, b) * 257;
                    }
                }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_GT(halves, 1000);
    // (0, 50, 0) is exactly 29.5; the extended formula lands just below it.
    EXPECT_EQ(ppm::GreyRule(255)(0, 50, 0), 29);
    // White of a file with maximum value 127.
    EXPECT_EQ(ppm::GreyRule(127)(127, 127, 127), 255);
}

TEST(PpmCodec, ReadsPlainAndBinaryLayouts)
{
    // Three pixels (10, 20, 30), (200, 100, 0), (0, 50, 0) of a 3 × 1 image, m = 255.
    const QByteArray binary = QByteArray::fromHex("0A141E C86400 003200");
    const struct {
        const char* name;
        QByteArray bytes;
        std::uint32_t unit;  // the samples are these multiples of 10, 20, 30 / 200, 100, 0 / 0, 50, 0
        std::uint32_t m;
    } rows[] = {
        {"own layout", "P3\r\n3 1\r\n255\r\n10 20 30 200 100 0\r\n0 50 0\r\n", 1, 255},
        {"one line", "P3 3 1 255 10 20 30 200 100 0 0 50 0", 1, 255},
        {"comments and tabs", "P3#x\n# w h\n3\t1 #\n255#\n10 20 30 #a\n200 100 0#b\n0 50\n0#c", 1, 255},
        {"binary", "P6\n3 1\n255\n" + binary, 1, 255},
        {"binary one line", "P6 3 1 255\r" + binary + "trailing", 1, 255},
        {"binary comments", "P6 # c\n3 1 # c\n255\n" + binary, 1, 255},
        {"binary 16-bit", "P6\n3 1\n65535\n" + QByteArray::fromHex("0A0A 1414 1E1E C8C8 6464 0000 0000 3232 0000"),
         257, 65535},
        {"plain 16-bit", "P3 3 1 1000 100 200 300 2000 1000 0 0 500 0", 10, 1000},
        // Leading zeros carry no value, however many there are (netpbm and Pillow read them so).
        {"leading zeros", "P3 0003 01 000255 0000000010 020 " + QByteArray(60, '0') + "30 200 100 0000000000 0 50 00",
         1, 255},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const DecodeResult d = read(r.bytes);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        ASSERT_EQ(d.image.channels, 1);
        ASSERT_EQ(d.image.width, 3);
        ASSERT_EQ(d.image.height, 1);
        const ppm::GreyRule grey(r.m);
        const std::uint32_t u = r.unit;
        EXPECT_EQ(d.image.planes[0][1][1], grey.extended(10 * u, 20 * u, 30 * u) * 257);
        EXPECT_EQ(d.image.planes[0][2][1], grey.extended(200 * u, 100 * u, 0) * 257);
        EXPECT_EQ(d.image.planes[0][3][1], grey.extended(0, 50 * u, 0) * 257);
        const char* type = r.bytes.startsWith("P3") ? "P3" : "P6";
        EXPECT_EQ(d.image.infoRows, (QStringList{"WIDTH      3 pix.", "HEIGHT     1 pix.",
                                                 QStringLiteral("%1 FILE TYPE     %1 pix.").arg(type)}));
    }

    // File row 1 is the top row; the written file reads back as its values.
    const int w = 70, h = 5;
    const ImagePlane plane = makePlane(w, h, [](int x, int y) { return std::uint16_t((x * 7 + y * 50) % 256); });
    RecordingProgress progress;
    const DecodeResult d = decodeBytes(ppm::decode, written(plane, w, h), progress);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    int wrong = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) wrong += d.image.planes[0][x][y] != plane[x][y] * 257;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(progress.values.back(), 100);
}

// Files of several read buffers: numbers, comments and binary rows cut by the buffer's ends.
TEST(PpmCodec, ReadsFilesLargerThanItsBuffer)
{
    const int w = 700, h = 400;
    auto sample = [](int i) { return std::uint32_t((i * 7919u + i / 3) % 256); };
    QByteArray plain = "P3\n# made for the test\n700 400\n255\n";
    QByteArray binary = "P6\n700 400\n255\n";
    for (int i = 0; i < w * h * 3; ++i) {
        if (i % 1000 == 500) plain += QByteArray(100, '0');  // some runs of zeros cross a buffer's end
        plain += QByteArray::number(sample(i));
        plain += i % 1000 == 999 ? "  # a comment\r\n" : i % 7 == 0 ? "\t" : " ";
        if (i == w * h * 3 / 2) plain += "# " + QByteArray(1500000, 'c') + "\n";
        binary += char(sample(i));
    }
    ASSERT_GT(plain.size(), 3 << 20);
    const ppm::GreyRule grey(255);
    for (const QByteArray& bytes : {plain, binary}) {
        const DecodeResult d = read(bytes);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        int wrong = 0;
        for (int k = 0; k < h; ++k)
            for (int j = 0; j < w; ++j) {
                const int i = (k * w + j) * 3;
                wrong += d.image.planes[0][j + 1][h - k] != grey.extended(sample(i), sample(i + 1), sample(i + 2)) * 257;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Binary 8-bit files of shapes around the groups of 64 columns, the 16 pixels worked out at once,
// the tiles of 8 and the slices of 256 rows, for maximum values whose grey values are worked out
// in 16 bits (multiples of 51) and the others; samples above m too. Every pixel equals the
// extended-precision formula, the halves (about 1 % of random pixels) included.
TEST(PpmCodec, ReadsBinaryPixelsOfEveryShapeAsTheFormula)
{
    const struct {
        int w, h;
        std::uint32_t m;
    } rows[] = {
        {1, 1, 255},    {15, 3, 255},  {16, 9, 255},   {17, 17, 255},  {64, 8, 255},   {65, 257, 255},
        {203, 300, 255}, {130, 520, 51}, {77, 33, 102}, {90, 40, 153},  {33, 65, 204},  {130, 300, 127},
        {47, 20, 200},  {70, 20, 3},   {40, 10, 1},
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " × " << r.h << ", m = " << r.m);
        QByteArray bytes = QByteArray("P6\n") + QByteArray::number(r.w) + ' ' + QByteArray::number(r.h) + '\n' +
                           QByteArray::number(r.m) + '\n';
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(r.w) * r.h * 3);
        for (qsizetype i = start; i < bytes.size(); ++i) bytes[i] = char(byte(random));
        const DecodeResult d = read(bytes);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        const ppm::GreyRule grey(r.m);
        const auto* pixels = reinterpret_cast<const std::uint8_t*>(bytes.constData() + start);
        int wrong = 0;
        for (int k = 0; k < r.h; ++k)
            for (int j = 0; j < r.w; ++j) {
                const std::uint8_t* p = pixels + (std::size_t(k) * r.w + j) * 3;
                wrong += d.image.planes[0][j + 1][r.h - k] != grey.extended(p[0], p[1], p[2]) * 257;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(d.image.planes[0][0][0], 0);
        EXPECT_EQ(d.image.planes[0][r.w][0], 0);
    }
}

TEST(PpmCodec, RefusesWhatItCannotReadBeforeAllocating)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;  // a part of the message
    } rows[] = {
        {"empty", "", "not a P3 or P6"},
        {"bitmap", "P1\n2 2\n0 1 1 0\n", "not a P3 or P6 portable pixmap (it starts with \"P1\")"},
        {"grey", "P5\n1 1\n255\n\x01", "\"P5\""},
        {"magic glued to the size", "P32 1 255", "\"P32\""},
        {"no size", "P3\n", "no valid image size"},
        {"width 0", "P3 0 1 255", "not valid"},
        {"absurd size", "P6 99999999 99999999 255\n", "larger than 1048576"},
        {"too many pixels", "P6 1048576 1048576 255\n", "Not enough memory to open 1048576 × 1048576 pixels"},
        {"maximum 0", "P6\n1 1\n0\n\x01\x02\x03", "maximum value is 0"},
        {"maximum above 65535", "P3 1 1 65536 1 2 3", "65536 is larger than 65535"},
        {"negative maximum", "P3 1 1 -255 1 2 3", "\"-255\" is not a number"},
        {"plain cut", "P3 2 1 255 1 2 3 4 5", "too short"},
        {"plain sample missing", "P3 2 1 255 1 2 3 4 5       ", "Sample 6 of 6: The file ends early"},
        {"plain word", "P3 1 1 255 1 x 3", "Sample 2 of 3: \"x\" is not a number"},
        {"plain glued", "P3 1 1 255 1 2a 3", "\"2a\" is not a number"},
        {"plain too large", "P3 1 1 255 1 70000 3", "70000 is larger than 65535"},
        {"plain too large after zeros", "P3 1 1 255 1 000000000070000 3", "70000 is larger than 65535"},
        {"binary cut", "P6 2 1 255\n\x01\x02\x03\x04\x05", "5 bytes of 6"},
        {"binary 16-bit cut", "P6 1 1 256\n\x01\x02\x03\x04\x05", "5 bytes of 6"},
        {"binary glued", "P6 1 1 255", "No white space"},
        {"binary after a comment", "P6 1 1 255#\n\x01\x02\x03", "No white space"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const DecodeResult d = read(r.bytes);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.error.contains(QString::fromUtf8(r.error))) << d.error.toStdString();
        EXPECT_TRUE(d.image.planes[0].empty());
    }
}

} // namespace
} // namespace orv::test
