/*
 * Turns script lines into highlighting in three stages. highlightSpans finds the first occurrence
 * of each mark in an ASCII-lower-cased copy of the line, and resolveHighlight lays the spans'
 * looks over the characters in order and merges equal neighbours into runs. highlightedScript cuts
 * a rich text into lines while remembering which stretch of each line came from which format run,
 * and appendHighlightedLine walks those stretches and the runs together, splitting wherever either
 * changes. Positions found in the lower-cased copy hold on the original line because asciiLower
 * changes no length.
 */
#include "scripting/script_highlight.h"

#include <algorithm>

#include "scripting/script_language.h"

namespace orv {

namespace {

// The line in lower case, letter for letter: only A to Z change, so every position stays where it
// was (a general lower-casing may lengthen a character, and a case-insensitive search would match
// letters such as the long s to "s"). The command words are plain ASCII.
QString asciiLower(const QString& s)
{
    QString lower = s;
    for (QChar& c : lower)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(char16_t(c.unicode() + 32));
    return lower;
}

// highlightWord on a line already in lower case.
std::optional<HighlightSpan> highlightWordInLower(const QString& word, const QString& lowerLine, int style)
{
    // An empty word is treated as absent, since indexOf would find it at 0. The search is
    // case-sensitive, so `word` must already be lower case.
    const qsizetype p = word.isEmpty() ? -1 : lowerLine.indexOf(word);
    if (p < 0) return std::nullopt;
    // Example: in "crop(3); // x" (13 characters) "//" is found at 9, so a comment span covers
    // 9..12, length 4; any other style covers just the word.
    const int length = style == kHighlightComment ? int(lowerLine.size() - p) : int(word.size());
    return HighlightSpan{int(p), length, style};
}

// What one style assigns.
HighlightLook lookOf(int style)
{
    HighlightLook look;
    // A style outside the six yields a look that assigns nothing, which resolveHighlight then
    // drops. Bold also assigns black, and comment also assigns green.
    switch (style) {
    case kHighlightBold:
        look.setsStyle = true;
        look.bold = true;
        look.setsColour = true;
        look.colour = kHighlightBlack;
        break;
    case kHighlightItalic:
        look.setsStyle = true;
        look.italic = true;
        break;
    case kHighlightUnderline:
        look.setsStyle = true;
        look.underline = true;
        break;
    case kHighlightComment:
        look.setsStyle = true;
        look.italic = true;
        look.setsColour = true;
        look.colour = kHighlightGreenColour;
        break;
    case kHighlightBlue:
        look.setsColour = true;
        look.colour = kHighlightBlueColour;
        break;
    case kHighlightGreen:
        look.setsColour = true;
        look.colour = kHighlightGreenColour;
        break;
    default:
        break;
    }
    return look;
}

// `look` laid over `style`: what it assigns replaces.
void applyLook(HighlightLook& onto, const HighlightLook& look)
{
    // The three style flags are replaced together, so a later italic span clears bold, while
    // colour is replaced on its own; a command word inside a comment thus ends italic and green.
    if (look.setsStyle) {
        onto.setsStyle = true;
        onto.bold = look.bold;
        onto.italic = look.italic;
        onto.underline = look.underline;
    }
    if (look.setsColour) {
        onto.setsColour = true;
        onto.colour = look.colour;
    }
}

RtfFormat withLook(RtfFormat format, const HighlightLook& look)
{
    if (look.setsStyle) {
        format.bold = look.bold;
        format.italic = look.italic;
        format.underline = look.underline;
    }
    if (look.setsColour) {
        format.hasColour = true;
        format.colour = look.colour;
    }
    return format;
}

// A stretch of a line in one format of the text.
struct Segment {
    int start;
    int end;
    const RtfFormat* format;
};

// Appends one line's segments to `out` with the line's highlighting laid over them.
void appendHighlightedLine(RtfText& out, const QString& line, const std::vector<Segment>& segments)
{
    // The segments and the runs are both in line order and the runs do not overlap, so the run
    // index r only moves forward across all segments.
    const std::vector<HighlightRun> runs = highlightLine(line);
    std::size_t r = 0;
    for (const Segment& seg : segments) {
        int p = seg.start;
        while (p < seg.end) {
            while (r < runs.size() && runs[r].start + runs[r].length <= p) ++r;
            int end = seg.end;
            // When p lies inside run r, the piece reaches the run's or the segment's end and takes
            // the look laid over the segment's format; otherwise it is plain text up to the next
            // run's start.
            if (r < runs.size() && runs[r].start <= p) {
                end = std::min(end, runs[r].start + runs[r].length);
                out.append(line.mid(p, end - p), withLook(*seg.format, runs[r].look));
            } else {
                if (r < runs.size()) end = std::min(end, runs[r].start);
                out.append(line.mid(p, end - p), *seg.format);
            }
            p = end;
        }
    }
}

} // namespace

const QStringList& scriptCommandWords()
{
    static const QStringList words = [] {
        QStringList list;
        for (const char* word : script::kScriptWords) list << QString::fromLatin1(word);
        return list;
    }();
    return words;
}

std::optional<HighlightSpan> highlightWord(const QString& word, const QString& line, int style)
{
    return highlightWordInLower(word, asciiLower(line), style);
}

std::vector<HighlightSpan> highlightSpans(const QString& line)
{
    // Order matters: the command words, then the ten digits, then "//" at index words + 10, then
    // "(" and ")", which fall to the default green.
    static const QStringList marks = [] {
        QStringList m;
        for (const QString& word : scriptCommandWords()) m << word;
        for (char d : {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}) m << QString(QLatin1Char(d));
        m << QStringLiteral("//") << QStringLiteral("(") << QStringLiteral(")");
        return m;
    }();
    const int words = int(scriptCommandWords().size());
    const QString lower = asciiLower(line);
    std::vector<HighlightSpan> spans;
    for (int i = 0; i < marks.size(); ++i) {
        int style = kHighlightGreen;
        if (i < words) style = marks[i] == QLatin1String("layer") ? kHighlightItalic : kHighlightBold;
        else if (i < words + 10) style = kHighlightBlue;
        else if (i == words + 10) style = kHighlightComment;
        if (const auto span = highlightWordInLower(marks[i], lower, style)) spans.push_back(*span);
    }
    return spans;
}

std::vector<HighlightRun> resolveHighlight(int lineLength, const std::vector<HighlightSpan>& spans)
{
    std::vector<HighlightLook> looks(std::size_t(std::max(lineLength, 0)));
    for (const HighlightSpan& span : spans) {
        const HighlightLook look = lookOf(span.style);
        const int end = std::min(lineLength, span.start + span.length);
        for (int i = std::max(span.start, 0); i < end; ++i) applyLook(looks[std::size_t(i)], look);
    }
    std::vector<HighlightRun> runs;
    for (int i = 0; i < lineLength;) {
        const HighlightLook& look = looks[std::size_t(i)];
        int j = i + 1;
        while (j < lineLength && looks[std::size_t(j)] == look) ++j;
        if (look.setsStyle || look.setsColour) runs.push_back({i, j - i, look});
        i = j;
    }
    return runs;
}

std::vector<HighlightRun> highlightLine(const QString& line)
{
    return resolveHighlight(int(line.size()), highlightSpans(line));
}

RtfText highlightedScript(const RtfText& text)
{
    RtfText out;
    QString line;
    std::vector<Segment> segments;
    for (const RtfRun& run : text.runs) {
        qsizetype from = 0;
        // With <=, a run ending in "\n" finishes cleanly: from then equals the size, nothing is
        // added, and the loop stops. Only a line end flushes, so one line may span several runs.
        while (from <= run.text.size()) {
            const qsizetype nl = run.text.indexOf(QLatin1Char('\n'), from);
            const qsizetype to = nl < 0 ? run.text.size() : nl;
            if (to > from) {
                // The segment records its place in the assembled line and points at the run's own
                // format, which lives as long as `text`.
                segments.push_back({int(line.size()), int(line.size() + (to - from)), &run.format});
                line += QStringView(run.text).mid(from, to - from);
            }
            if (nl < 0) break;
            appendHighlightedLine(out, line, segments);
            // A line end takes the look of what stands before it, as a text edit gives it.
            out.append(QStringLiteral("\n"), out.runs.empty() ? run.format : out.runs.back().format);
            line.clear();
            segments.clear();
            from = nl + 1;
        }
    }
    appendHighlightedLine(out, line, segments);
    return out;
}

QString caretPositionText(int line, int column)
{
    return QStringLiteral("[ %1 ; %2 ]").arg(line).arg(column);
}

} // namespace orv
