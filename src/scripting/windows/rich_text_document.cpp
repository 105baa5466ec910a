/*
 * Converts between the contents of a QTextEdit document and RtfText runs, and wraps the dialogs
 * and file reads and writes for text help pages. charFormatOf maps an RtfFormat to a Qt character
 * format for setRichText, and formatOf maps a Qt format back for richTextOf; sizes are kept in
 * half points in both directions. readRichTextFile and writeRichTextFile show their own error
 * dialogs.
 */
#include "scripting/windows/rich_text_document.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "core/file_io.h"
#include "core/rounding.h"
#include "formats/windows/editor_file_commands.h"
#include "platform/ui.h"

namespace orv {

namespace {

QTextCharFormat charFormatOf(const RtfFormat& f, bool withFonts, const std::optional<QColor>& defaultColour)
{
    QTextCharFormat cf;
    cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    cf.setFontItalic(f.italic);
    cf.setFontUnderline(f.underline);
    // A run without its own colour takes defaultColour when one is given; otherwise it keeps the
    // document's colour.
    if (f.hasColour) cf.setForeground(QColor::fromRgb(QRgb(f.colour)));
    else if (defaultColour) cf.setForeground(*defaultColour);
    if (withFonts) {
        if (!f.font.isEmpty()) cf.setFontFamilies(QStringList{f.font});
        // Half points become points: 21 gives 10.5.
        if (f.halfPoints > 0) cf.setFontPointSize(f.halfPoints / 2.0);
    }
    return cf;
}

RtfFormat formatOf(const QTextCharFormat& cf)
{
    RtfFormat f;
    f.bold = cf.fontWeight() >= QFont::Bold;
    f.italic = cf.fontItalic();
    f.underline = cf.fontUnderline();
    if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush) {
        f.hasColour = true;
        // The mask keeps the 24-bit RGB value and drops alpha.
        f.colour = cf.foreground().color().rgb() & 0xFFFFFFu;
    }
    if (cf.hasProperty(QTextFormat::FontFamilies)) f.font = cf.fontFamilies().toStringList().value(0);
    // Points times 2, rounded half to even: 10.25 points gives 20.5, which becomes 20. A pixel
    // size is multiplied by 1.5: 13 px gives 19.5, which becomes 20.
    if (cf.hasProperty(QTextFormat::FontPointSize)) f.halfPoints = int(roundHalfEven(cf.fontPointSize() * 2.0L));
    else if (cf.hasProperty(QTextFormat::FontPixelSize))
        f.halfPoints = int(roundHalfEven(cf.intProperty(QTextFormat::FontPixelSize) * 1.5L));
    return f;
}

} // namespace

void setRichText(QTextEdit* edit, const RtfText& text, bool withFonts, const std::optional<QColor>& defaultColour)
{
    QTextDocument* document = edit->document();
    // Loading is kept out of the undo history; turning undo back on starts with an empty history.
    document->setUndoRedoEnabled(false);
    edit->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // With withFonts false, runs keep the editor's own font and size and take only style and
    // colour.
    for (const RtfRun& run : text.runs) cursor.insertText(run.text, charFormatOf(run.format, withFonts, defaultColour));
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    edit->moveCursor(QTextCursor::Start);
}

RtfText richTextOf(const QTextDocument* document)
{
    RtfText text;
    RtfFormat last;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The newline between blocks takes the format of the previous block's last fragment;
        // before the first fragment that is a default RtfFormat.
        if (block != document->begin()) text.append(QStringLiteral("\n"), last);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QString s = fragment.text();
            // A line break inside a block ends a line; an embedded object is no text.
            s.replace(QChar::LineSeparator, QLatin1Char('\n'));
            s.remove(QChar::ObjectReplacementCharacter);
            last = formatOf(fragment.charFormat());
            text.append(s, last);
        }
    }
    return text;
}

int halfPointsOf(const QFont& font)
{
    // Qt reports pointSizeF as -1 for a font sized in pixels, which is when the pixel size is used
    // instead. For example, 10 points gives 20.
    if (font.pointSizeF() > 0) return int(roundHalfEven(font.pointSizeF() * 2.0L));
    return int(roundHalfEven(font.pixelSize() * 1.5L));
}

std::optional<RtfText> readRichTextFile(const QString& path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path, nullptr, kMaxRichTextFileBytes);
    RtfReadResult read = bytes ? readRichText(*bytes) : RtfReadResult{};
    // A failed read shows "Cannot read " plus the path and gives no text.
    if (!read.ok) {
        messageDlg(QStringLiteral("Cannot read ") + path, MsgIcon::Error, MsgOk);
        return std::nullopt;
    }
    return std::move(read.text);
}

bool writeRichTextFile(const QString& path, const RtfText& text, const QString& family, int halfPoints)
{
    const FileResult written = writeFileAtomically(path, writeRichText(text, family, halfPoints));
    if (!written) messageDlg(writeFailureText(path, written.error), MsgIcon::Error, MsgOk);
    return bool(written);
}

} // namespace orv

namespace orv {

namespace {

FileDialogRequest textFileDialog(const QString& folder)
{
    FileDialogRequest request;
    request.directory = folder;
    request.filters = {QStringLiteral("Text (*.txt)")};
    request.defaultSuffix = QStringLiteral("txt");
    return request;
}

} // namespace

std::optional<QString> chooseTextFileToOpen(const QString& folder)
{
    FileDialogRequest request = textFileDialog(folder);
    const std::optional<QString> chosen = openFileName(request);
    // A cancelled dialog and an empty name both give no path.
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<QString> chooseTextFileToSave(const QString& folder)
{
    FileDialogRequest request = textFileDialog(folder);
    const std::optional<QString> chosen = ui().saveFileName(request);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // The extension is added before the overwrite check, so the check sees the name that will
    // actually be written.
    const QString path = formats::withDefaultExtension(*chosen, QStringLiteral(".txt"));
    if (!mayOverwrite(path)) return std::nullopt;
    return path;
}

QFont courierNewFont(int pixels)
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(pixels);
    // QFontInfo reports the font actually matched. When that is not fixed-pitch, the system fixed
    // font is used at the same pixel size.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(pixels);
    }
    return font;
}

} // namespace orv
