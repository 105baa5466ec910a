/*
 * Formats each text block of the editor with the runs from the shared script-highlighting routine;
 * while inactive it sets no format, so the block keeps its own look.
 */
#include "scripting/windows/script_highlighter.h"

#include <QFont>
#include <QTextCharFormat>

#include "scripting/script_highlight.h"

ScriptHighlighter::ScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void ScriptHighlighter::highlightBlock(const QString& text)
{
    if (!active_) return;
    for (const orv::HighlightRun& run : orv::highlightLine(text)) {
        QTextCharFormat format;
        // Style and colour are applied separately, so a run may change only the colour and leave
        // the text's own weight, italic and underline.
        if (run.look.setsStyle) {
            format.setFontWeight(run.look.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.look.italic);
            format.setFontUnderline(run.look.underline);
        }
        if (run.look.setsColour) format.setForeground(QColor::fromRgb(QRgb(run.look.colour)));
        setFormat(run.start, run.length, format);
    }
}
