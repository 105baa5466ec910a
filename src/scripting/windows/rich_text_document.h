// Rich text between the text edits of the script windows and the files they keep it in: a text
// edit's document as runs of one look (core/rtf_text.h) and back, and reading and writing the
// script and help files.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

#include "core/rtf_text.h"

class QTextDocument;
class QTextEdit;

namespace orv {

// The largest script or help file read.
inline constexpr qint64 kMaxRichTextFileBytes = qint64(16) << 20;

// Replaces the text of `edit` by `text` and puts the caret at its start; the edit's undo history
// starts afresh. Bold, italic, underline and colour come from the text; runs without a colour get
// `defaultColour` when one is given. Fonts and sizes are applied only `withFonts`.
void setRichText(QTextEdit* edit, const RtfText& text, bool withFonts,
                 const std::optional<QColor>& defaultColour = std::nullopt);

// The text of `document` with its own look (not the look a highlighter lays over it), one line
// per block; a line end takes the look of the character before it.
RtfText richTextOf(const QTextDocument* document);

// The size of `font` in half points (pixels read at 96 per inch).
int halfPointsOf(const QFont& font);

// Reads `path` as rich text. When the file cannot be read, or is refused, shows "Cannot read " +
// path and returns nothing.
std::optional<RtfText> readRichTextFile(const QString& path);

// Writes `text` to `path` as rich text (replacing the file as a whole), runs without a font of
// their own in `family` at `halfPoints`; a failure is shown and gives false.
bool writeRichTextFile(const QString& path, const RtfText& text, const QString& family, int halfPoints);

// The open dialog of script and help files ("Text (*.txt)", default extension "txt") in `folder`:
// the chosen file, or nothing when cancelled.
std::optional<QString> chooseTextFileToOpen(const QString& folder);
// Its save dialog: the chosen name with ".txt" added when it has no extension, once an existing
// file may be overwritten; nothing when cancelled or declined.
std::optional<QString> chooseTextFileToSave(const QString& folder);

// "Courier New" at `pixels`, or the system's fixed-pitch font at that size where no fixed-pitch
// font answers to that name.
QFont courierNewFont(int pixels);

} // namespace orv
