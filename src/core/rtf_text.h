// Rich text as the script editor and the script help pages store it: a small reader and writer of
// the rich-text format, covering what a rich-edit control writes for styled plain text.
//
// Read: paragraphs and line breaks (\par, \line), tabs (\tab), characters by code page byte (\'hh,
// Windows-1252) or by number (\uN with \ucN fallbacks), bold, italic and underline (\b, \i, \ul),
// colours (\cfN into \colortbl), fonts (\fN into \fonttbl) and sizes (\fsN), \plain. Groups that
// hold no text of the document ({\*…}, \pict, \object, \info, \stylesheet, headers and footers)
// are skipped. A file that does not start with "{\rtf" is plain text.
//
// Files come from outside (scripts and help pages people pass around), so the reader is bounded:
// groups nest at most kRtfMaxDepth deep (a deeper file is refused), the font and colour tables
// keep at most kRtfMaxTableEntries entries, \binN skips only bytes that are there, \uN outside
// the 16-bit range is dropped, and nothing is ever allocated from a number in the file. A file
// that ends early (missing closing braces, a cut \bin) keeps the text read up to that point.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace orv {

inline constexpr int kRtfMaxDepth = 256;
inline constexpr int kRtfMaxTableEntries = 1024;

// The look of a stretch of text.
struct RtfFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColour = false;    // false: the reader's default text colour
    std::uint32_t colour = 0;  // 0xRRGGBB
    QString font;              // empty: the reader's default font
    int halfPoints = 0;        // font size in half points; 0: the default size

    friend bool operator==(const RtfFormat&, const RtfFormat&) = default;
};

// Text of one format. Lines end with '\n'; tabs are '\t'.
struct RtfRun {
    QString text;
    RtfFormat format;

    friend bool operator==(const RtfRun&, const RtfRun&) = default;
};

// A whole text: runs in order, neighbours of equal format merged, no empty run. The last line has
// no '\n' after it (the paragraph mark that ends a document is not an empty line of its own).
struct RtfText {
    std::vector<RtfRun> runs;

    // Appends `text` in `format`, merging it into the last run when the format is the same.
    void append(const QString& text, const RtfFormat& format);
    // The characters alone.
    QString plainText() const;
};

struct RtfReadResult {
    bool ok = false;
    RtfText text;
    QString error;  // why the file was refused
};

// Reads rich text, or plain text (UTF-8, or Windows-1252 when the bytes are not UTF-8; CR LF and
// CR read as line ends) when the bytes do not start with "{\rtf".
RtfReadResult readRichText(const QByteArray& bytes);

// Writes `text` as rich text: a font table, a colour table and the runs, each line ended by \par.
// Runs without a font or a size use `defaultFont` and `defaultHalfPoints`. Characters of
// Windows-1252 are written as \'hh, all others as \uN with a "?" fallback.
QByteArray writeRichText(const RtfText& text, const QString& defaultFont, int defaultHalfPoints);

// The Windows-1252 character of byte `b` (bytes the code page leaves undefined map to the
// control characters of the same number, as Windows does).
QChar windows1252Char(std::uint8_t b);

} // namespace orv
