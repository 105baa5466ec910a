// The script editor's rules on lines: which spans the highlighting styles and the look they leave,
// the script as it is saved, the caret read-out, and the checker's messages and mended lines.

#include <gtest/gtest.h>

#include <vector>

#include "scripting/script_checker.h"
#include "scripting/script_highlight.h"

namespace orv {
namespace {

using Spans = std::vector<HighlightSpan>;

// Looks are written field by field. As these cases use them, the second flag is bold, the third
// italic and the fourth underline. The fifth says whether the last field, the colour, applies.
HighlightLook bold() { return {true, true, false, false, true, kHighlightBlack}; }
HighlightLook italic() { return {true, false, true, false, false, 0}; }
HighlightLook comment() { return {true, false, true, false, true, kHighlightGreenColour}; }
HighlightLook blue() { return {false, false, false, false, true, kHighlightBlueColour}; }
HighlightLook boldBlue() { return {true, true, false, false, true, kHighlightBlueColour}; }
HighlightLook green() { return {false, false, false, false, true, kHighlightGreenColour}; }

// Spans listed later win where they overlap: the comment span turns the bold crop italic green. A
// blue digit inside a bold word adds only its colour (boldBlue). Neighbouring spans with the same
// look merge into one run, so {8,1} and {9,1} in save_tga24bit become {8,2}.
TEST(ScriptHighlightTest, SpansAndLooksOfLines)
{
    const struct {
        const char* line;
        Spans spans;
        std::vector<HighlightRun> runs;
    } cases[] = {
        // "layer" is italic (no colour of its own), the digit blue, both parentheses green.
        {"layer(2);",
         {{0, 5, kHighlightItalic}, {6, 1, kHighlightBlue}, {5, 1, kHighlightGreen}, {7, 1, kHighlightGreen}},
         {{0, 5, italic()}, {5, 1, green()}, {6, 1, blue()}, {7, 1, green()}}},
        // A word also matches inside a longer one; digits keep the bold of the word they are in.
        {"save_tga24bit;",
         {{0, 13, kHighlightBold}, {0, 8, kHighlightBold}, {8, 1, kHighlightBlue}, {9, 1, kHighlightBlue}},
         {{0, 8, bold()}, {8, 2, boldBlue()}, {10, 3, bold()}}},
        // A command word in a comment ends up italic green, not bold.
        {"brightness(10); // crop",
         {{19, 4, kHighlightBold},
          {0, 10, kHighlightBold},
          {11, 1, kHighlightBlue},
          {12, 1, kHighlightBlue},
          {16, 7, kHighlightComment},
          {10, 1, kHighlightGreen},
          {13, 1, kHighlightGreen}},
         {{0, 10, bold()}, {10, 1, green()}, {11, 2, blue()}, {13, 1, green()}, {16, 7, comment()}}},
        // Only the first occurrence of each digit and each parenthesis.
        {"x(1;1;11)(1)",
         {{2, 1, kHighlightBlue}, {1, 1, kHighlightGreen}, {8, 1, kHighlightGreen}},
         {{1, 1, green()}, {2, 1, blue()}, {8, 1, green()}}},
        // Words are found in any case; "autothreshold" inside "localautothreshold" too.
        {"LocalAutoThreshold(5);",
         {{5, 13, kHighlightBold}, {0, 18, kHighlightBold}, {19, 1, kHighlightBlue}, {18, 1, kHighlightGreen},
          {20, 1, kHighlightGreen}},
         {{0, 18, bold()}, {18, 1, green()}, {19, 1, blue()}, {20, 1, green()}}},
        // Lower-casing keeps every position: only A to Z change.
        {"\xC4\xB0" "crop;", {{1, 4, kHighlightBold}}, {{1, 4, bold()}}},
        {"\xC5\xBF" "ave_bmp;", {}, {}},
        {"", {}, {}},
        {"undo", {{0, 4, kHighlightBold}}, {{0, 4, bold()}}},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        SCOPED_TRACE(line.toStdString());
        // highlightSpans gives the raw, overlapping matches in the order found, and highlightLine
        // resolves them into sorted runs that do not overlap. Comparing both pins down the order
        // as well as the result.
        EXPECT_EQ(highlightSpans(line), c.spans);
        EXPECT_EQ(highlightLine(line), c.runs);
    }
}

// resolveHighlight takes the line length (4 here) and splits the bold span into three runs around
// the underline over positions 1 and 2.
TEST(ScriptHighlightTest, WordStyles)
{
    // The word is found ignoring case, and only its first match counts (GAMMA at 2, not gamma at
    // 8). For // the span runs from the slashes to the end of the line (2 + 4 = 6).
    EXPECT_EQ(highlightWord(QStringLiteral("gamma"), QStringLiteral("x GAMMA gamma"), kHighlightUnderline),
              (HighlightSpan{2, 5, kHighlightUnderline}));
    EXPECT_EQ(highlightWord(QStringLiteral("//"), QStringLiteral("a // b"), kHighlightComment),
              (HighlightSpan{2, 4, kHighlightComment}));
    // No match gives no span, whether the word is split by a blank or the word is empty.
    EXPECT_FALSE(highlightWord(QStringLiteral("crop"), QStringLiteral("cro p"), kHighlightBold));
    EXPECT_FALSE(highlightWord(QString(), QStringLiteral("abc"), kHighlightBold));
    // Underline replaces the style set and keeps the colour.
    EXPECT_EQ(resolveHighlight(4, {{0, 4, kHighlightBold}, {1, 2, kHighlightUnderline}}),
              (std::vector<HighlightRun>{{0, 1, bold()},
                                         {1, 2, {true, false, false, true, true, kHighlightBlack}},
                                         {3, 1, bold()}}));
}

TEST(ScriptHighlightTest, ThirtyCommandWords)
{
    const QStringList& words = scriptCommandWords();
    EXPECT_EQ(words.size(), 30);
    EXPECT_EQ(words.front(), QStringLiteral("copyright"));
    EXPECT_EQ(words.back(), QStringLiteral("save_eps"));
    QStringList unique = words;
    // removeDuplicates returns how many it dropped, so 0 means no word repeats.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

// A word is found across the boundary of typed runs ("gam" + "ma"). Its bold look drops the
// underline typed on part of it, while the parentheses and the digit keep the underline and only
// take their colour. Text matched by nothing, such as ";\nfoo" and the blank, stays exactly as
// typed.
TEST(ScriptHighlightTest, SavedScriptCarriesTheHighlighting)
{
    RtfFormat grey;
    grey.hasColour = true;
    grey.colour = kScriptTypingColour;
    RtfFormat underlined = grey;
    underlined.underline = true;
    RtfText text;
    text.append(QStringLiteral("gam"), grey);
    text.append(QStringLiteral("ma(1);\nfoo"), underlined);
    text.append(QStringLiteral(" // x\n"), grey);

    const auto format = [](bool b, bool i, bool u, std::uint32_t colour) {
        RtfFormat f;
        f.bold = b;
        f.italic = i;
        f.underline = u;
        f.hasColour = true;
        f.colour = colour;
        return f;
    };
    const std::vector<RtfRun> expected = {
        {"gamma", format(true, false, false, kHighlightBlack)},
        {"(", format(false, false, true, kHighlightGreenColour)},
        {"1", format(false, false, true, kHighlightBlueColour)},
        {")", format(false, false, true, kHighlightGreenColour)},
        {";\nfoo", underlined},
        {" ", grey},
        // The line end takes the look before it.
        {"// x\n", format(false, true, false, kHighlightGreenColour)},
    };
    EXPECT_EQ(highlightedScript(text).runs, expected);
    EXPECT_EQ(highlightedScript(RtfText{}).runs, std::vector<RtfRun>{});
}

TEST(ScriptHighlightTest, CaretPosition)
{
    EXPECT_EQ(caretPositionText(12, 34), QStringLiteral("[ 12 ; 34 ]"));
    EXPECT_EQ(caretPositionText(0, 0), QStringLiteral("[ 0 ; 0 ]"));
}

// Each expected message is "[Error] (" or "[Warning] (", then the zero-based line number, then one
// of these tails.
const QString kFixed = QStringLiteral(") : Unnecessary space(s) found! Error fixed.");
const QString kSemicolon = QStringLiteral(") : Semicolon (;) ommited at the end of line");
const QString kBlanks = QStringLiteral(") : Probably unnecessary space(s) found! ");

// Leading blanks are removed and reported as a fixed error; leading tabs are neither removed nor
// reported. A mended line that is not empty, does not start with '/' and does not end in ';' is an
// error. Two blanks before '(' or a blank before the final ';' is only a warning. "Blanks only" is
// mended to an empty line and so gets no semicolon error.
TEST(ScriptCheckerTest, MessagesAndMendedLines)
{
    const struct {
        const char* name;
        QString line;
        QStringList messages;  // for line 0
        QString mended;
    } cases[] = {
        {"blank before the final semicolon", "crop(1;2;3;4) ;", {"[Warning] (0" + kBlanks}, "crop(1;2;3;4) ;"},
        {"one blank before the parenthesis", "crop (1;2;3;4);", {}, "crop (1;2;3;4);"},
        {"two blanks before the parenthesis", "crop  (1;2;3;4);", {"[Warning] (0" + kBlanks}, "crop  (1;2;3;4);"},
        {"two leading blanks", "  gamma(1.2);", {"[Error] (0" + kFixed}, "gamma(1.2);"},
        {"comment", "// gamma", {}, "// gamma"},
        {"comment led by a blank", " // a ;", {"[Error] (0" + kFixed}, "// a ;"},
        {"a slash is enough", "/x", {}, "/x"},
        {"empty line", "", {}, ""},
        {"blanks only", "   ", {"[Error] (0" + kFixed}, ""},
        {"tab-led line", "\tgamma(1.2);", {}, "\tgamma(1.2);"},
        {"tab-led line without semicolon", "\tdrawimage", {"[Error] (0" + kSemicolon}, "\tdrawimage"},
        {"no semicolon", "drawimage", {"[Error] (0" + kSemicolon}, "drawimage"},
        {"mended, then no semicolon", " crop (1)", {"[Error] (0" + kFixed, "[Error] (0" + kSemicolon}, "crop (1)"},
        {"all three", "  a  (", {"[Error] (0" + kFixed, "[Error] (0" + kSemicolon, "[Warning] (0" + kBlanks}, "a  ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptCheck check = checkScript({c.line});
        EXPECT_EQ(check.messages, c.messages);
        EXPECT_EQ(check.lines, QStringList{c.mended});
    }
}

// Messages are grouped by step, not by line: every fix for the whole script comes first, then
// every missing semicolon, then every warning, each group in line order.
TEST(ScriptCheckerTest, OnePassPerStepInOrder)
{
    const ScriptCheck check = checkScript({" a", "b", "", " c ;", "// d"});
    EXPECT_EQ(check.messages, (QStringList{"[Error] (0" + kFixed, "[Error] (3" + kFixed, "[Error] (0" + kSemicolon,
                                           "[Error] (1" + kSemicolon, "[Warning] (3" + kBlanks}));
    EXPECT_EQ(check.lines, (QStringList{"a", "b", "", "c ;", "// d"}));
}

} // namespace
} // namespace orv
