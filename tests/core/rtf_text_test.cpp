// The rich-text reader and writer: files in the style a rich-edit control writes, read to their
// exact lines and looks; plain files; malformed and hostile files that must end cleanly; and a
// seeded mutation loop whose every readable result survives a write and a second read.

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <vector>

#include "core/rtf_text.h"

namespace orv {
namespace {

// Splitting the joined text on '\n' gives one entry per line, so a trailing line end shows as a
// final empty entry.
QStringList linesOf(const RtfText& text) { return text.plainText().split(QLatin1Char('\n')); }

RtfFormat plain() { return {}; }
// A colour of -1 leaves hasColour unset; an empty font and 0 half-points mean none was set, which
// is how the reader reports runs whose file names none.
RtfFormat look(bool bold, bool italic, bool underline, int colour = -1, const char* font = "", int halfPoints = 0)
{
    RtfFormat f;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    if (colour >= 0) {
        f.hasColour = true;
        f.colour = std::uint32_t(colour);
    }
    f.font = QString::fromLatin1(font);
    f.halfPoints = halfPoints;
    return f;
}

// A script as a rich-edit control saves it: generator group, \deflang, CR LF between words.
const char kRichEditScript[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}"
    "{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\cf1\\b\\f0\\fs20 crop\\cf0\\b0 (10;20;300;200);\\par\r\n"
    "\\cf2\\i // caf\\'e9 \\u8364?\\cf0\\i0\\par\r\n"
    "\\f1\\fs24 layer(1);\\par\r\n"
    "}\r\n";

TEST(RtfTextTest, RichEditScriptReadsToItsLinesAndLooks)
{
    const RtfReadResult read = readRichText(QByteArray(kRichEditScript));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(linesOf(read.text), (QStringList{"crop(10;20;300;200);", QString::fromUtf8("// café €"), "layer(1);"}));
    // Neighbouring text with equal looks merges into one run, so the text after \b0 and the line
    // end of its \par form the single run "(10;20;300;200);\n"; \fs20 gives 20 half-points.
    const std::vector<RtfRun> expected = {
        {"crop", look(true, false, false, 0x0000FF, "Courier New", 20)},
        {"(10;20;300;200);\n", look(false, false, false, -1, "Courier New", 20)},
        {QString::fromUtf8("// café €"), look(false, true, false, 0x008000, "Courier New", 20)},
        {"\n", look(false, false, false, -1, "Courier New", 20)},
        {"layer(1);", look(false, false, false, -1, "Arial", 24)},
    };
    EXPECT_EQ(read.text.runs, expected);
}

TEST(RtfTextTest, FixturesReadToExactText)
{
    const struct {
        const char* name;
        const char* rtf;
        const char* text;  // UTF-8, lines joined by '\n'
    } cases[] = {
        {"paragraph, line break and tab", "{\\rtf1 a\\par b\\line c\\tab d\\par}", "a\nb\nc\td"},
        {"escaped braces and backslash", "{\\rtf1 \\{x\\} \\\\y\\par}", "{x} \\y"},
        {"blank after a word belongs to it", "{\\rtf1\\b  two\\b0   three}", " two  three"},
        {"code page bytes", "{\\rtf1\\ansi caf\\'e9 \\'80 \\'93q\\'94\\par}", "café € “q”"},
        {"unicode with fallback", "{\\rtf1 \\u8364?\\u233?x\\par}", "€éx"},
        {"unicode with two fallback characters", "{\\rtf1\\uc2 \\u8364 EUx\\par}", "€x"},
        {"fallback written as a byte", "{\\rtf1 \\u8364\\'80x}", "€x"},
        {"negative unicode", "{\\rtf1 \\u-3913?}", "\xEF\x82\xB7"},
        {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
        {"lone surrogate", "{\\rtf1 a\\u-10179?b}", "a\xEF\xBF\xBD" "b"},
        {"fallback count ends with its group", "{\\rtf1\\uc3 {\\u8364 A}BC}", "€BC"},
        {"skipped destinations",
         "{\\rtf1{\\info{\\title T}{\\author W}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator G;}"
         "{\\header H}{\\*\\unknown{\\nested U}}a{\\pict\\wmetafile8\\picw10 0102ff}b{\\object\\objemb{\\*\\objdata 00}}c\\par}",
         "abc"},
        {"binary data is skipped", "{\\rtf1 a{\\pict\\bin5 {}\\\\x}b\\par}", "ab"},
        {"named characters", "{\\rtf1 \\lquote a\\rquote \\ldblquote b\\rdblquote \\emdash\\endash\\bullet}",
         "‘a’“b”—–•"},
        {"non-breaking space and hyphen", "{\\rtf1 a\\~b\\_c\\-d}", "a\xC2\xA0" "b\xE2\x80\x91" "cd"},
        {"backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"},
        {"raw line ends are not text", "{\\rtf1 a\r\nb\nc}", "abc"},
        {"last paragraph mark is no line of its own", "{\\rtf1 a\\par\\par}", "a\n"},
        {"text after the closing brace", "{\\rtf1 a}b{c}", "a"},
        {"empty document", "{\\rtf1}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RtfReadResult read = readRichText(QByteArray(c.rtf));
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.text.plainText(), QString::fromUtf8(c.text));
    }
}

TEST(RtfTextTest, LooksFollowGroupsTablesAndPlain)
{
    const QByteArray rtf =
        "{\\rtf1\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fmodern Courier New;}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red1\\green2\\blue3}"
        "a{\\b b{\\i c}d}e\\ul f\\ulnone g\\ul h\\ul0 i\\cf1 j\\cf0 k\\cf2 l\\cf9 m\\f0\\fs30 n\\plain o\\b\\cf1 p\\plain q}";
    const RtfReadResult read = readRichText(rtf);
    ASSERT_TRUE(read.ok);
    const std::vector<RtfRun> expected = {
        {"a", look(false, false, false, -1, "Courier New")},
        {"b", look(true, false, false, -1, "Courier New")},
        {"c", look(true, true, false, -1, "Courier New")},
        {"d", look(true, false, false, -1, "Courier New")},
        {"e", look(false, false, false, -1, "Courier New")},
        {"f", look(false, false, true, -1, "Courier New")},
        {"g", look(false, false, false, -1, "Courier New")},
        {"h", look(false, false, true, -1, "Courier New")},
        {"i", look(false, false, false, -1, "Courier New")},
        {"j", look(false, false, false, 0xFF0000, "Courier New")},
        {"k", look(false, false, false, -1, "Courier New")},
        // The last entry lacks its ";" and still counts; an index past the table is no colour.
        {"l", look(false, false, false, 0x010203, "Courier New")},
        {"m", look(false, false, false, -1, "Courier New")},
        {"n", look(false, false, false, -1, "Arial", 30)},
        {"o", look(false, false, false, -1, "Courier New")},
        {"p", look(true, false, false, 0xFF0000, "Courier New")},
        {"q", look(false, false, false, -1, "Courier New")},
    };
    EXPECT_EQ(read.text.runs, expected);
}

// Bytes that do not open as rich text become one plain run: CR LF, LF and CR each end a line and a
// final line end adds no line; valid UTF-8 is decoded as such with a byte order mark dropped, and
// anything else, a cut UTF-8 sequence included, is read as Windows-1252.
TEST(RtfTextTest, PlainFilesReadAsText)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"CR LF lines with a closing line end", "gamma(1.2);\r\nlayer(1);\r\n", "gamma(1.2);\nlayer(1);"},
        {"LF and CR", "a\nb\rc", "a\nb\nc"},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", "café €"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBFx", "x"},
        {"Windows-1252", "caf\xE9 \x80", "café €"},
        {"cut UTF-8 sequence reads as Windows-1252", "a\xC3", "aÃ"},
        {"almost rich text", "{\\rt x", "{\\rt x"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RtfReadResult read = readRichText(c.bytes);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.text.plainText(), QString::fromUtf8(c.text));
        for (const RtfRun& run : read.text.runs) EXPECT_EQ(run.format, plain());
    }
}

// Unbalanced braces do not fail a read, but nesting past kRtfMaxDepth does: the document's own
// group plus kRtfMaxDepth - 1 inner groups is the deepest that reads, and one more fails with an
// error message.
TEST(RtfTextTest, MalformedFilesEndCleanly)
{
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    const QByteArray deepest = "{\\rtf1 " + QByteArray(kRtfMaxDepth - 1, '{') + "x" + QByteArray(kRtfMaxDepth, '}');
    const QByteArray tooDeep = "{\\rtf1 " + QByteArray(kRtfMaxDepth, '{') + "x" + QByteArray(kRtfMaxDepth + 1, '}');
    QByteArray manyFonts = "{\\rtf1{\\fonttbl";
    QByteArray manyColours = "{\\rtf1{\\colortbl;";
    // Font i is named F<i>, so the font a run ends up with tells which table entry it came from.
    for (int i = 0; i < 5000; ++i) {
        manyFonts += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
        manyColours += "\\red1\\green2\\blue3;";
    }
    // Index 1023 is the last one kept; 1024 and 4999 fall past it.
    manyFonts += "}\\f1023 a\\f1024 b\\f4999 c}";
    manyColours += "}\\cf1023 a\\cf1024 b}";
    const struct {
        const char* name;
        QByteArray rtf;
        bool ok;
        const char* text;
    } cases[] = {
        {"missing closing braces", "{\\rtf1 abc{\\b def", true, "abcdef"},
        {"extra closing braces", "{\\rtf1 abc}}}} def", true, "abc"},
        {"only opening braces", "{\\rtf1 {{{{", true, ""},
        {"100,000 nested groups", deep, false, ""},
        {"deepest nesting allowed", deepest, true, "x"},
        {"one group too deep", tooDeep, false, ""},
        {"\\bin past the end", "{\\rtf1 ab\\bin999999999 cd}", true, "ab"},
        {"\\bin beyond 32 bits", "{\\rtf1 ab\\bin99999999999999 cd}", true, "ab"},
        {"negative \\bin", "{\\rtf1 ab\\bin-5 cd}", true, "ab"},
        {"\\bin without a number", "{\\rtf1 ab\\bin cd}", true, "ab"},
        {"\\u out of range", "{\\rtf1 a\\u70000?b\\u-40000?c\\u99999999999?d}", true, "abcd"},
        {"huge \\uc", "{\\rtf1\\uc999999999 \\u65 bcd}", true, "A"},
        {"cut inside a control word", "{\\rtf1 ab\\pa", true, "ab"},
        {"cut after a backslash", "{\\rtf1 ab\\", true, "ab"},
        {"cut inside a byte", "{\\rtf1 ab\\'e", true, "ab"},
        {"byte without digits", "{\\rtf1 a\\'zz}", true, "azz"},
        {"very long control word", "{\\rtf1 a\\" + QByteArray(1000, 'p') + " b}", true, "ab"},
        {"very long number", "{\\rtf1 a\\fs999999999999999999999 b}", true, "ab"},
        {"NUL and control bytes", QByteArray("{\\rtf1 a\0b\x01" "c}", 13), true, "abc"},
        {"font table of 5000 entries", manyFonts, true, "abc"},
        {"colour table of 5000 entries", manyColours, true, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RtfReadResult read = readRichText(c.rtf);
        EXPECT_EQ(read.ok, c.ok);
        if (c.ok) EXPECT_EQ(read.text.plainText(), QString::fromUtf8(c.text));
        else EXPECT_FALSE(read.error.isEmpty());
    }
    // The tables keep their first 1024 entries.
    const RtfReadResult fonts = readRichText(manyFonts);
    // b and c both lie past the font table, share the empty font and merge, which leaves two runs;
    // the colours below split the same way at \cf1024.
    ASSERT_EQ(fonts.text.runs.size(), 2u);
    EXPECT_EQ(fonts.text.runs[0].format.font, QStringLiteral("F1023"));
    EXPECT_EQ(fonts.text.runs[1].format.font, QString());
    const RtfReadResult colours = readRichText(manyColours);
    ASSERT_EQ(colours.text.runs.size(), 2u);
    EXPECT_TRUE(colours.text.runs[0].format.hasColour);
    EXPECT_FALSE(colours.text.runs[1].format.hasColour);
}

// `text` as it reads back: runs without a font or size take the writer's defaults.
RtfText withDefaults(RtfText text, const QString& font, int halfPoints)
{
    // Each run is appended again with an empty font filled by the writer's font and a size of 0 by
    // its size, matching how those runs read back after a write.
    RtfText out;
    for (RtfRun run : text.runs) {
        if (run.format.font.isEmpty()) run.format.font = font;
        if (run.format.halfPoints == 0) run.format.halfPoints = halfPoints;
        out.append(run.text, run.format);
    }
    return out;
}

TEST(RtfTextTest, WrittenTextReadsBackUnchanged)
{
    RtfText text;
    text.append(QStringLiteral("crop"), look(true, false, false, 0x000000));
    text.append(QStringLiteral("(1;2;3;4);\n"), look(false, false, false, 0x444444));
    text.append(QString::fromUtf8("// café € Ω {x} \\y\t;"), look(false, true, true, 0x008000, "Arial", 24));
    text.append(QStringLiteral("\n\n"), plain());
    text.append(QString::fromUtf8("\xF0\x9F\x98\x80 \x01 \xC2\x80"), plain());
    text.append(QStringLiteral("end"), look(false, false, false, -1, "Font;with;semicolons", 0));
    const QByteArray written = writeRichText(text, QStringLiteral("Courier New"), 20);
    // The writer names the given font as font 0 and makes it the default with \deff0.
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}"));
    const RtfReadResult read = readRichText(written);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.text.runs, withDefaults(text, QStringLiteral("Courier New"), 20).runs);
    // A text that ends with an empty line keeps it.
    RtfText trailing;
    trailing.append(QStringLiteral("a\n"), plain());
    EXPECT_EQ(readRichText(writeRichText(trailing, QStringLiteral("F"), 20)).text.plainText(), QStringLiteral("a\n"));
    // One empty line is the empty text.
    EXPECT_EQ(readRichText(writeRichText(RtfText{}, QStringLiteral("F"), 20)).text.plainText(), QString());
}

// Bytes 0x80 to 0x9F map to other characters, 0x80 to U+20AC and 0x9F to U+0178, except undefined
// ones such as 0x81, which keep their value, as every other byte does.
TEST(RtfTextTest, Windows1252MapsItsUpperControlRange)
{
    EXPECT_EQ(windows1252Char(0x80), QChar(0x20AC));
    EXPECT_EQ(windows1252Char(0x9F), QChar(0x0178));
    EXPECT_EQ(windows1252Char(0x81), QChar(0x0081));
    EXPECT_EQ(windows1252Char(0xE9), QChar(0x00E9));
    EXPECT_EQ(windows1252Char(0x41), QChar('A'));
}

// Each round applies 1 to 8 random edits to one of three fixtures; a read may fail, but one that
// succeeds must write back into rich text that reads again to the same runs, defaults filled in.
TEST(RtfTextTest, MutatedFixturesEndCleanlyAndSurviveARewrite)
{
    const QByteArray fixtures[] = {
        QByteArray(kRichEditScript),
        "{\\rtf1{\\fonttbl\\f0\\fswiss Arial;}{\\colortbl;\\red255\\green0\\blue0;}a{\\b b{\\i c}d}\\cf1 e\\par "
        "\\u8364?\\uc2\\u233 xy{\\pict\\bin3 {}\\}\\'e9\\tab z\\line}",
        "{\\rtf1{\\info{\\title t}}{\\*\\x{\\y}}\\plain\\fs30\\ul u\\ulnone\\{\\}\\\\\\~\\par\\par}",
    };
    // Edits mostly insert characters RTF gives a meaning to, plus digits, letters, line ends and
    // one code page byte.
    const QByteArray alphabet = "{}\\'*;0123456789abfiuxp -\r\n\xE9";
    // A fixed seed makes every run produce the same 2000 inputs, so a failure can be repeated.
    std::mt19937 random(20240613u);
    int readable = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = fixtures[round % 3];
        const int edits = 1 + int(random() % 8);
        // The loop stops on empty bytes, since the position is taken modulo the size.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = int(random() % std::uint32_t(bytes.size()));
            // Five edits: overwrite a byte, insert one from the alphabet, remove 1 to 4 bytes, cut
            // the rest off, or copy up to 15 bytes from elsewhere to the position.
            switch (random() % 5) {
            case 0:
                bytes[at] = char(random() % 256);
                break;
            case 1:
                bytes.insert(at, alphabet[int(random() % std::uint32_t(alphabet.size()))]);
                break;
            case 2:
                bytes.remove(at, 1 + int(random() % 4));
                break;
            case 3:
                bytes.truncate(at);
                break;
            default:
                bytes.insert(at, bytes.mid(int(random() % std::uint32_t(bytes.size())), int(random() % 16)));
                break;
            }
        }
        // The trace prints the mutated bytes, so a failing input can be rebuilt by hand.
        SCOPED_TRACE(bytes.toStdString());
        const RtfReadResult read = readRichText(bytes);
        if (!read.ok) continue;
        ++readable;
        const RtfReadResult again = readRichText(writeRichText(read.text, QStringLiteral("Courier New"), 20));
        ASSERT_TRUE(again.ok);
        ASSERT_EQ(again.text.runs, withDefaults(read.text, QStringLiteral("Courier New"), 20).runs);
    }
    // Mutations rarely nest groups too deep: nearly every case goes through the round trip.
    EXPECT_GT(readable, 1900);
}

} // namespace
} // namespace orv
