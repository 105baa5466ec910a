// The FITS codec on its own: written bytes, round trips and the headers it reads or refuses.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>

#include "formats/fits_codec.h"
#include "fits_fixtures.h"

namespace orv::test {
namespace {

using fits::SampleRange;

// Offset of the card starting with "END" ("EXTENDED" holds those letters too).
int endCardOffset(const QByteArray& header)
{
    // Cards are 80 bytes, so the scan steps one card at a time and compares only the first three
    // bytes of each. A keyword such as "EXTENDED" can then never match, because its letters "END"
    // sit at byte 5 of its card. The bound at + 3 <= size keeps mid() inside the header.
    for (int at = 0; at + 3 <= header.size(); at += 80)
        if (header.mid(at, 3) == "END") return at;
    // No card starts with END.
    return -1;
}

// Counts the blanks that run from just after the three letters of END up to the first non-blank
// byte or the end of the header. For END at offset 800 in a 2880-byte block filled with blanks,
// the count is 2880 - 803 = 2077.
int blanksAfterEnd(const QByteArray& header)
{
    const int end = endCardOffset(header);
    int n = 0;
    for (int i = end + 3; i < header.size() && header[i] == ' '; ++i) ++n;
    return n;
}

TEST(FitsCards, LayoutOfIntegerAndTextCards)
{
    // The keyword is padded to 8 bytes and followed by "= ". The value is right-aligned so that
    // its last digit lands in column 30, and the rest of the card is blank. Here 12000 fills
    // columns 26 to 30, and 50 blanks follow.
    const QByteArray width = fits::integerCard("NAXIS1  ", 12000);
    ASSERT_EQ(width.size(), 80);
    EXPECT_EQ(width.left(30), QByteArray("NAXIS1  =                12000"));
    EXPECT_EQ(width.mid(30), QByteArray(50, ' '));
    // A negative value is right-aligned the same way, with its sign directly before the digits.
    EXPECT_EQ(fits::integerCard("MIPS-LO ", -5).left(30), QByteArray("MIPS-LO =                   -5"));
    // textCard writes the given text exactly as passed, quotes included, right-aligned to column
    // 30. This is why "T" for SIMPLE takes the same path as a quoted string.
    EXPECT_EQ(fits::textCard("CREATOR ", "'Orvantica'").left(30),
              QByteArray("CREATOR =          'Orvantica'"));
    EXPECT_EQ(fits::textCard("SIMPLE  ", "T").left(30), QByteArray("SIMPLE  =                    T"));
}

TEST(FitsCards, HeaderBlocksOfTheFourVariants)
{
    // cards is the number of cards before END, and blanks is the count blanksAfterEnd should
    // report. Both follow from the card list: 10 cards put END at 800, which leaves 2880 - 803 =
    // 2077 blanks.
    struct Row {
        int planes;
        SampleRange range;
        int cards;
        int blanks;
    } rows[] = {
        {1, SampleRange::Signed, 10, 2077},
        {1, SampleRange::Unsigned, 9, 2157},
        {3, SampleRange::Signed, 11, 1997},
        {3, SampleRange::Unsigned, 10, 2077},
    };
    // The four variants differ only in card count. A third plane adds NAXIS3, and the Signed range
    // adds BZERO, so counts run from 9 to 11. Each header still fits in one 2880-byte block.
    for (const Row& r : rows) {
        const QByteArray h = fits::headerBlock(r.planes, 640, 480, r.range);
        ASSERT_EQ(h.size(), 2880);
        EXPECT_EQ(endCardOffset(h), r.cards * 80) << r.planes;
        EXPECT_EQ(blanksAfterEnd(h), r.blanks) << r.planes;
        QList<QByteArray> keys;
        // The first 8 bytes of each card are its keyword, so this collects the keywords in the
        // order they were written.
        for (int i = 0; i < r.cards; ++i) keys << h.mid(i * 80, 8);
        QList<QByteArray> expected = {"SIMPLE  ", "BITPIX  ", "NAXIS   ", "NAXIS1  ", "NAXIS2  "};
        if (r.planes == 3) expected << "NAXIS3  ";
        expected << "MIPS-HI " << "MIPS-LO " << "EXTENDED" << "CREATOR ";
        // BZERO appears only for the Signed range, and always as the last card before END.
        if (r.range == SampleRange::Signed) expected << "BZERO   ";
        EXPECT_EQ(keys, expected);
    }
}

TEST(FitsCards, TextAndCommentCards)
{
    // The string is put in quotes and padded inside them to at least 8 characters ("M 42" plus 4
    // blanks). The card is then padded to 80 bytes.
    EXPECT_EQ(fits::stringCard("OBJECT", "M 42"), QByteArray("OBJECT  = 'M 42    '").leftJustified(80, ' '));
    // The single quote in O'Neil is doubled. The é comes out as one '?'. The quoted text is 9
    // characters long, so no inner padding is added, and the card goes on with blanks after the
    // closing quote.
    EXPECT_EQ(fits::stringCard("OBSERVER", "O'Neil \u00e9").left(25), QByteArray("OBSERVER= 'O''Neil ?'    "));
    // A long text is cut inside the card, never in the middle of a doubled quote.
    const QByteArray longCard = fits::stringCard("TELESCOP", QString(67, 'x') + "'y");
    // The prefix "TELESCOP= '" is 11 bytes, and 67 x's bring it to 78. The doubled quote would
    // need two more bytes plus the closing quote, which makes 81. So it is dropped entirely, and
    // the card ends with the closing quote and one blank.
    EXPECT_EQ(longCard, "TELESCOP= '" + QByteArray(67, 'x') + "' ");
    // Each comment card takes "COMMENT " (8 bytes) plus up to 72 characters. So 100 characters
    // split into 72 + 28, and only the last card is padded.
    const QList<QByteArray> comments = fits::commentCards(QString(100, 'c'));
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments[0], "COMMENT " + QByteArray(72, 'c'));
    EXPECT_EQ(comments[1], ("COMMENT " + QByteArray(28, 'c')).leftJustified(80, ' '));
    // An empty text still yields one card holding just the keyword.
    EXPECT_EQ(fits::commentCards(QString()), QList<QByteArray>{QByteArray("COMMENT").leftJustified(80, ' ')});

    // Cards beyond the first block make the header two blocks long, and it still reads.
    QList<QByteArray> many;
    for (int i = 0; i < 30; ++i) many << fits::stringCard("OBSERVER", QString::number(i));
    // One plane with the Signed range gives 10 standard cards, and the 30 extras make 40. END then
    // sits at 40 * 80 = 3200, which is past the first 2880-byte block, so the header grows to two
    // blocks.
    const QByteArray h = fits::headerBlock(1, 2, 2, SampleRange::Signed, many);
    EXPECT_EQ(h.size(), 2 * 2880);
    EXPECT_EQ(endCardOffset(h), 40 * 80);
    // Planes are indexed [x][y] from 1, so a 3x3 plane carries a 2x2 image. Index 0 is not part of
    // the image.
    ImagePlane plane(3, 3);
    plane[2][2] = 7;
    const ImagePlane* planes[] = {&plane};
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    NullProgress progress;
    // Two header blocks plus one padded data block give the three blocks checked below.
    ASSERT_TRUE(fits::encode(out, planes, 1, 2, 2, SampleRange::Signed, progress, many));
    EXPECT_EQ(bytes.size(), 3 * 2880);
    // decodeFile reads from a path, so the encoded bytes go through a fixture file first.
    const QString path = writeTestFile("two-block-header.fits", bytes);
    const DecodeResult read = fits::decodeFile(path, SampleRange::Signed, fits::Planes::All, progress);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // The pixel only comes back right if the reader starts the data after the second header block,
    // not the first.
    EXPECT_EQ(read.image.planes[0][2][2], 7);
}

TEST(FitsWrite, GoldenBytesOfATwoByTwoFile)
{
    // Row y = 1 holds 0 and 1, row y = 2 holds 32768 and 65535.
    ImagePlane plane(3, 3);
    plane[1][1] = 0;
    plane[2][1] = 1;
    plane[1][2] = 32768;
    plane[2][2] = 65535;
    const ImagePlane* planes[] = {&plane};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    NullProgress progress;
    // With the Signed range each sample is stored as sample - 32768 in big-endian 16 bits, in the
    // order x then y, starting at y = 1. So 0 → 8000, 1 → 8001, 32768 → 0000, and 65535 → 7fff.
    ASSERT_TRUE(fits::encode(out, planes, 1, 2, 2, SampleRange::Signed, progress));
    const QByteArray bytes = out.data();
    // 2880 bytes of header plus one data block, where the 8 data bytes are followed by zero
    // padding.
    ASSERT_EQ(bytes.size(), 5760);
    EXPECT_EQ(bytes.left(2880), fits::headerBlock(1, 2, 2, SampleRange::Signed));
    EXPECT_EQ(bytes.mid(2880, 8), QByteArray::fromHex("8000800100007fff"));
    EXPECT_EQ(bytes.mid(2888), QByteArray(2872, '\0'));

    QBuffer unsignedOut;
    unsignedOut.open(QIODevice::WriteOnly);
    ASSERT_TRUE(fits::encode(unsignedOut, planes, 1, 2, 2, SampleRange::Unsigned, progress));
    // With the Unsigned range the samples are written unshifted, still big-endian.
    EXPECT_EQ(unsignedOut.data().mid(2880, 8), QByteArray::fromHex("000000018000ffff"));
}

TEST(FitsWrite, DataLengthIsPaddedToWholeBlocks)
{
    // 1440 samples fill exactly one data block: no padding block follows.
    const ImagePlane plane = patternPlane(40, 36, 0);
    const ImagePlane* planes[] = {&plane};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    NullProgress progress;
    ASSERT_TRUE(fits::encode(out, planes, 1, 40, 36, SampleRange::Signed, progress));
    // The header block plus one data block, and nothing more.
    EXPECT_EQ(out.data().size(), 2 * 2880);
}

TEST(FitsRoundTrip, RangesPlanesAndSizes)
{
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {1, 7}, {9, 1}, {7, 5}, {70, 1100}, {12000, 3}};
    for (const SampleRange range : {SampleRange::Signed, SampleRange::Unsigned}) {
        for (const int count : {1, 3}) {
            for (const Size s : sizes) {
                SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " planes " << count
                                                << (range == SampleRange::Signed ? " signed" : " unsigned"));
                // Three planes are always built, and count decides how many of them writeFile
                // stores.
                ImagePlane source[3] = {patternPlane(s.w, s.h, 0), patternPlane(s.w, s.h, 1),
                                        patternPlane(s.w, s.h, 2)};
                const ImagePlane* planes[] = {&source[0], &source[1], &source[2]};
                const QString path = testFile(QStringLiteral("roundtrip.fits"));
                NullProgress progress;
                ASSERT_TRUE(fits::writeFile(path, planes, count, s.w, s.h, range, progress));
                // Header and data are both padded to whole 2880-byte blocks, so the file length is
                // a multiple of 2880.
                EXPECT_EQ(QFileInfo(path).size() % 2880, 0);

                const DecodeResult same = fits::decodeFile(path, range, fits::Planes::All, progress);
                ASSERT_TRUE(same.ok) << same.error.toStdString();
                EXPECT_EQ(same.image.width, s.w);
                EXPECT_EQ(same.image.height, s.h);
                EXPECT_EQ(same.image.channels, count);
                // Written files are always 16-bit, whatever the range.
                EXPECT_EQ(same.image.bitsPerSample, 16);
                // Reading back with the opposite range checks that the two ranges differ only by
                // the 32768 offset.
                const SampleRange other = range == SampleRange::Signed ? SampleRange::Unsigned : SampleRange::Signed;
                const DecodeResult shifted = fits::decodeFile(path, other, fits::Planes::All, progress);
                ASSERT_TRUE(shifted.ok);
                int wrong = 0, wrongShift = 0;
                for (int p = 0; p < count; ++p)
                    for (int x = 1; x <= s.w; ++x)
                        for (int y = 1; y <= s.h; ++y) {
                            wrong += same.image.planes[p][x][y] != source[p][x][y];
                            // Read with the other range every value moves by 32768 modulo 65536.
                            wrongShift += shifted.image.planes[p][x][y] != ((source[p][x][y] + 32768) & 0xFFFF);
                        }
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(wrongShift, 0);
            }
        }
    }
}

TEST(FitsRead, FirstStoredSampleIsTheBottomLeftPixel)
{
    // A 3x2 image whose six stored samples are 1 to 6, with the data padded to one block.
    const QByteArray bytes =
        fitsHeader({{"SIMPLE  ", "T"}, {"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "3"}, {"NAXIS2  ", "2"}}) +
        bigEndian16({0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006}).leftJustified(2880, '\0');
    NullProgress progress;
    const DecodeResult r = fits::decodeFile(writeTestFile("order.fits", bytes), SampleRange::Unsigned,
                                            fits::Planes::All, progress);
    ASSERT_TRUE(r.ok);
    // The first stored row becomes y = 1, which is the bottom row, so row-major file order maps to
    // x rising within y rising.
    EXPECT_EQ(r.image.planes[0][1][1], 1);  // bottom row, left
    EXPECT_EQ(r.image.planes[0][3][1], 3);
    EXPECT_EQ(r.image.planes[0][1][2], 4);  // top row
    EXPECT_EQ(r.image.planes[0][3][2], 6);
}

// Each 8-bit sample is multiplied by 257, so 255 becomes 65535, 1 becomes 257, and 128 becomes
// 32896. Even with the Signed range asked for, the values are not shifted by 32768.
TEST(FitsRead, EightBitSamplesAreScaledBy257)
{
    QByteArray data;
    data += char(255);
    data += char(1);
    data += char(0);
    data += char(128);
    const QByteArray bytes =
        fitsHeader({{"SIMPLE  ", "T"}, {"BITPIX  ", "8"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}}) +
        data.leftJustified(2880, '\0');
    NullProgress progress;
    const DecodeResult r = fits::decodeFile(writeTestFile("eight.fits", bytes), SampleRange::Signed,
                                            fits::Planes::All, progress);
    ASSERT_TRUE(r.ok);
    // bitsPerSample reports the stored depth, even though the values now span 16 bits.
    EXPECT_EQ(r.image.bitsPerSample, 8);
    EXPECT_EQ(r.image.planes[0][1][1], 65535);
    EXPECT_EQ(r.image.planes[0][2][1], 257);
    EXPECT_EQ(r.image.planes[0][1][2], 0);
    EXPECT_EQ(r.image.planes[0][2][2], 128 * 257);
}

TEST(FitsRead, DataStartAfterTheBlockHoldingEnd)
{
    // 35 cards + END fill one block exactly; 36 cards + END need a second one.
    for (const int cards : {35, 36}) {
        QByteArray h = fits::textCard("SIMPLE  ", "T") + fits::integerCard("BITPIX  ", 16) +
                       fits::integerCard("NAXIS   ", 2) + fits::integerCard("NAXIS1  ", 1) +
                       fits::integerCard("NAXIS2  ", 1);
        // Five cards are already written, so this adds filler cards up to the requested count.
        for (int i = 5; i < cards; ++i) h += fits::textCard("COMMENT ", "'x'");
        h += QByteArray("END").leftJustified(80, ' ');
        while (h.size() % 2880) h += ' ';
        const QByteArray bytes = h + bigEndian16({0x1234}).leftJustified(2880, '\0');
        fits::FileReader reader;
        ASSERT_TRUE(reader.open(writeTestFile("cards.fits", bytes)));
        // dataOffset is the first byte after the block that holds END.
        EXPECT_EQ(reader.header().dataOffset, cards == 35 ? 2880 : 5760);
        // infoRows lists every card, END included.
        EXPECT_EQ(reader.infoRows().size(), cards + 1);
        NullProgress progress;
        const DecodeResult r = reader.decode(SampleRange::Unsigned, fits::Planes::All, progress);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.image.planes[0][1][1], 0x1234);
    }
}

TEST(FitsRead, InfoRowsKeepTheRawCardText)
{
    const QByteArray bytes =
        fitsHeader({{"SIMPLE  ", "T"}, {"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "1"}, {"NAXIS2  ", "1"}}) +
        QByteArray(2880, '\0');
    fits::FileReader reader;
    ASSERT_TRUE(reader.open(writeTestFile("info.fits", bytes)));
    // Five cards plus END give six rows.
    const QStringList rows = reader.infoRows();
    ASSERT_EQ(rows.size(), 6);
    // Each row is 82 characters long. It holds the 8-character keyword and four blanks, then a
    // 70-character field, here holding the value right-aligned in 20 characters.
    EXPECT_EQ(rows[1], QStringLiteral("BITPIX  ") + QStringLiteral("    ") +
                           QStringLiteral("                  16").leftJustified(70, ' '));
    EXPECT_EQ(rows[1].size(), 82);
    // The END row keeps the same 82-character width.
    EXPECT_EQ(rows[5], QStringLiteral("END     ") + QString(74, ' '));
}

TEST(FitsRead, HeadersThatAreReadOrRefused)
{
    struct Row {
        const char* name;
        QByteArray header;
        qint64 dataBytes;     // data bytes present after the header
        const char* error;    // nullptr: accepted
        int channels;
    };
    // None of these headers carries SIMPLE, yet the good ones are accepted. dataBytes follows from
    // width × height × planes × bytes per sample: 2 × 2 × 4 × 2 = 32. The "truncated" rows are one
    // byte short of that product, for example 3 × 3 × 2 = 18 needed and 17 given. NAXIS3 of 1, 3
    // or 4 is read, but NAXIS3 of 2 is refused, and a missing NAXIS is reported as NAXIS 0.
    const Row rows[] = {
        {"naxis3 one is one plane",
         fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "3"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}, {"NAXIS3  ", "1"}}), 8,
         nullptr, 1},
        {"naxis3 four gives the first three",
         fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "3"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}, {"NAXIS3  ", "4"}}), 32,
         nullptr, 3},
        {"eight-bit cube", fitsHeader({{"BITPIX  ", "8"}, {"NAXIS   ", "3"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}, {"NAXIS3  ", "3"}}),
         12, nullptr, 3},
        {"value with a comment",
         fitsHeader({{"BITPIX  ", "16  / bits"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "2 / w"}, {"NAXIS2  ", "2"}}), 8, nullptr, 1},
        {"width above 9999 in the value field",
         fitsHeader({{"BITPIX  ", "8"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "12000"}, {"NAXIS2  ", "1"}}), 12000, nullptr, 1},
        {"naxis3 two", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "3"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}, {"NAXIS3  ", "2"}}),
         16, "Unsupported FITS format (NAXIS3 2)", 0},
        {"float samples", fitsHeader({{"BITPIX  ", "-32"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}}), 16,
         "Unsupported FITS format (BITPIX -32, NAXIS 2)", 0},
        {"32-bit integers", fitsHeader({{"BITPIX  ", "32"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}}), 16,
         "Unsupported FITS format (BITPIX 32, NAXIS 2)", 0},
        {"one axis", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "1"}, {"NAXIS1  ", "2"}}), 4,
         "Unsupported FITS format (BITPIX 16, NAXIS 1)", 0},
        {"no NAXIS card", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}}), 8,
         "Unsupported FITS format (BITPIX 16, NAXIS 0)", 0},
        {"four axes", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "4"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}}), 8,
         "Unsupported FITS format (BITPIX 16, NAXIS 4)", 0},
        {"no NAXIS2 card", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "2"}}), 8,
         "Invalid FITS header: no NAXIS2 card", 0},
        {"zero width", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "0"}, {"NAXIS2  ", "2"}}), 8,
         "FITS image size out of range", 0},
        {"negative height", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "-2"}}), 8,
         "FITS image size out of range", 0},
        {"huge sizes from a tiny file",
         fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "999999"}, {"NAXIS2  ", "999999"}}), 8,
         "shorter than its header declares", 0},
        {"truncated data", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "3"}, {"NAXIS2  ", "3"}}), 17,
         "shorter than its header declares", 0},
        {"truncated third plane",
         fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "3"}, {"NAXIS1  ", "2"}, {"NAXIS2  ", "2"}, {"NAXIS3  ", "3"}}), 23,
         "shorter than its header declares", 0},
        {"text where a number belongs", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "'wide'"}, {"NAXIS2  ", "2"}}),
         8, "the value of NAXIS1 is not an integer", 0},
        {"no END card", fits::textCard("BITPIX  ", "16").leftJustified(2880, ' '), 0, "the header has no END card", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The data bytes are filled with 0x11, so accepted headers decode to nonzero samples.
        const QString path = writeTestFile(QStringLiteral("header.fits"), r.header + QByteArray(r.dataBytes, '\x11'));
        NullProgress progress;
        const DecodeResult result = fits::decodeFile(path, SampleRange::Signed, fits::Planes::All, progress);
        if (!r.error) {
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            EXPECT_EQ(result.image.channels, r.channels);
        } else {
            EXPECT_FALSE(result.ok);
            // Errors are matched as substrings, since the full messages can carry more text, such
            // as the file path.
            EXPECT_TRUE(result.error.contains(QLatin1String(r.error))) << result.error.toStdString();
            // On failure the first plane is left empty.
            EXPECT_TRUE(result.image.planes[0].empty());
            // The cards are kept for an accepted header only; a header without END has none.
            EXPECT_EQ(result.image.infoRows.isEmpty(), QByteArray(r.name) == "no END card");
        }
    }
}

TEST(FitsRead, MixingTakesTheFirstPlaneOfAnyCube)
{
    // A 1x1 cube with two planes holding 7 and 9. With Planes::All, NAXIS3 2 is refused (see the
    // table above).
    const QByteArray bytes =
        fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "3"}, {"NAXIS1  ", "1"}, {"NAXIS2  ", "1"}, {"NAXIS3  ", "2"}}) +
        bigEndian16({7, 9}).leftJustified(2880, '\0');
    NullProgress progress;
    // With Planes::First the same cube is accepted, and only its first plane is read.
    const DecodeResult r = fits::decodeFile(writeTestFile("pair.fits", bytes), SampleRange::Unsigned,
                                            fits::Planes::First, progress);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image.channels, 1);
    EXPECT_EQ(r.image.planes[0][1][1], 7);
}

TEST(FitsRead, MissingFilesAndDevicesAreRefused)
{
    NullProgress progress;
    const DecodeResult r = fits::decodeFile(testFile("absent.fits"), SampleRange::Signed, fits::Planes::All, progress);
    EXPECT_FALSE(r.ok);
    // The error names the missing file.
    EXPECT_TRUE(r.error.contains(QLatin1String("absent.fits")));
    // A device that never ends (no END card would ever be found).
    const DecodeResult zero = fits::decodeFile("/dev/zero", SampleRange::Signed, fits::Planes::All, progress);
    EXPECT_FALSE(zero.ok);
    EXPECT_TRUE(zero.error.contains(QLatin1String("not a regular file")));
}

} // namespace
} // namespace orv::test
