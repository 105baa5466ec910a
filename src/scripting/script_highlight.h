// How the script editor shows a script: the command words bold, "layer" italic, digits blue,
// comments italic green and parentheses green, decided line by line by one rule that the editor's
// view and the script files share.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/rtf_text.h"

namespace orv {

// The thirty command words of the script language, in the order of the command table.
const QStringList& scriptCommandWords();

// Styles of the highlighting.
enum HighlightStyle : int {
    kHighlightBold = 0,       // black and bold
    kHighlightItalic = 1,     // italic
    kHighlightUnderline = 2,  // underlined
    kHighlightComment = 3,    // from the match to the end of the line, italic and green
    kHighlightBlue = 4,       // blue
    kHighlightGreen = 5,      // green
};

// Colours of the highlighting and of the editor's text, 0xRRGGBB.
inline constexpr std::uint32_t kHighlightBlack = 0x000000;
inline constexpr std::uint32_t kHighlightBlueColour = 0x0000FF;
inline constexpr std::uint32_t kHighlightGreenColour = 0x008000;
// Text typed after a highlighting pass: dark grey.
inline constexpr std::uint32_t kScriptTypingColour = 0x444444;
// All text while "use styles" is off: dark olive.
inline constexpr std::uint32_t kScriptUnstyledColour = 0x444404;

// Characters start .. start + length − 1 of a line (0-based) in one style.
struct HighlightSpan {
    int start = 0;
    int length = 0;
    int style = 0;

    friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
};

// The span that styles the first occurrence of `word` (lower case) in `line` read in lower case,
// or nothing when the line does not hold it. The comment style reaches to the end of the line.
std::optional<HighlightSpan> highlightWord(const QString& word, const QString& line, int style);

// The spans of one line, in the order they are applied: each command word ("layer" italic, the
// others bold), the digits "1" to "9" and "0" blue, "//" as a comment, "(" and ")" green. Only
// the first occurrence of each counts, and a word also matches inside a longer one.
std::vector<HighlightSpan> highlightSpans(const QString& line);

// What the spans leave on a character: the style set and the colour they assigned last; a part
// they did not assign keeps the text's own look.
struct HighlightLook {
    bool setsStyle = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool setsColour = false;
    std::uint32_t colour = 0;

    friend bool operator==(const HighlightLook&, const HighlightLook&) = default;
};

struct HighlightRun {
    int start = 0;
    int length = 0;
    HighlightLook look;

    friend bool operator==(const HighlightRun&, const HighlightRun&) = default;
};

// The spans applied one after the other to a line of `lineLength` characters, as runs of one look
// in line order; characters no span reaches are left out. A style replaces the style set before
// it (a command word in a comment is italic, not bold); a colour replaces the colour.
std::vector<HighlightRun> resolveHighlight(int lineLength, const std::vector<HighlightSpan>& spans);

// The runs of a whole line: resolveHighlight(line.size(), highlightSpans(line)).
std::vector<HighlightRun> highlightLine(const QString& line);

// `text` with the highlighting laid over its own look, line by line: the script as the editor
// shows it with "use styles" on, and as it is saved. A line end takes the look of the character
// before it.
RtfText highlightedScript(const RtfText& text);

// The caret read-out: "[ " + line + " ; " + column + " ]", both counted from 0.
QString caretPositionText(int line, int column);

} // namespace orv
