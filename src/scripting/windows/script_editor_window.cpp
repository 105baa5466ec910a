/*
 * The script editor window: a text edit holding the script under a syntax highlighter, a row of
 * buttons that hand running, checking and the run window to Form79, a log memo, and menu items
 * that load and save scripts as rich text in the program's scripts folder. Each text change
 * re-highlights through HighlightLines while "use styles" is checked, and unchecking it turns the
 * highlighter off and flattens the whole document to the unstyled colour. The highlighting_ flag,
 * shared by those two paths, keeps the change signal that drawing raises from re-entering.
 * scriptLines and applyCheckedLines read and rewrite the document one block per script line.
 */
#include "scripting/windows/script_editor_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "acquisition/windows/camera_control_window.h"
#include "frame/startup.h"
#include "scripting/windows/menu_item.h"
#include "scripting/script_highlight.h"
#include "scripting/script_language.h"
#include "scripting/windows/help_editor_window.h"
#include "scripting/windows/rich_text_document.h"
#include "scripting/windows/script_help_window.h"
#include "scripting/windows/script_highlighter.h"
#include "scripting/windows/script_run_window.h"

// Holds nullptr until assigned; ExecuteScript and the other windows reach the editor through it.
TForm78* Form78 = nullptr;

namespace {

// Plain text in `colour`.
QTextCharFormat plainFormat(std::uint32_t colour)
{
    // Weight, italic and underline are set explicitly so that merging this format clears any bold,
    // italic or underline left in the text, not just the colour.
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setForeground(QColor::fromRgb(QRgb(colour)));
    return format;
}

} // namespace

TForm78::TForm78() : Form(78, QStringLiteral("Script editor"), FormKind::Tool, QSize(620, 410))
{
    setMinimumSize(620, 410);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    Open1 = orv::addMenuItem(file, "Open1", "Open...", "Ctrl+O");
    Saveas1 = orv::addMenuItem(file, "Saveas1", "Save ...", "Ctrl+S");
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    utorial1 = orv::addMenuItem(help, "utorial1", "Script language help...");
    Helpeditor1 = orv::addMenuItem(help, "Helpeditor1", "Help editor...");

    RichEdit1 = addControl<QTextEdit>("RichEdit1");
    // Pasted or dropped text comes in plain, so the script's look comes only from the highlighter
    // and from loaded files.
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setFont(orv::courierNewFont(13));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Text without a colour of its own shows in the typing colour.
    QPalette palette = RichEdit1->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(QRgb(orv::kScriptTypingColour)));
    RichEdit1->setPalette(palette);
    RichEdit1->installEventFilter(this);
    bodyLayout()->setStretchFactor(RichEdit1, 3);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copy1 = orv::addMenuItem(PopupMenu1, "Copy1", "Copy");
    Paste1 = orv::addMenuItem(PopupMenu1, "Paste1", "Paste");
    highlighter_ = new ScriptHighlighter(RichEdit1->document());

    QWidget* row = addRow();
    CheckBox1 = addControlTo<QCheckBox>(row, "CheckBox1", QStringLiteral("use styles"));
    // The toggled handler is connected only further down, so checking the box here runs no
    // HighlightLines; the first text change does.
    CheckBox1->setChecked(true);
    Label1 = addControlTo<QLabel>(row, "Label1", QStringLiteral("Position"));
    Label1->setMinimumWidth(110);
    CheckBox2 = addControlTo<QCheckBox>(row, "CheckBox2", QStringLiteral("Debug mode"));
    static_cast<QBoxLayout*>(row->layout())->addStretch(1);
    Button3 = addControlTo<QPushButton>(row, "Button3", QStringLiteral("Check syntax"));
    Button4 = addControlTo<QPushButton>(row, "Button4", QStringLiteral("Clear index"));
    Button1 = addControlTo<QPushButton>(row, "Button1", QStringLiteral("Quick run"));
    Button2 = addControlTo<QPushButton>(row, "Button2", QStringLiteral("Run..."));

    Memo1 = addControl<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFont(orv::courierNewFont(12));
    bodyLayout()->setStretchFactor(Memo1, 1);

    onSignal(RichEdit1, &QTextEdit::textChanged, [this] { RichEdit1Change(); });
    onSignal(RichEdit1, &QTextEdit::cursorPositionChanged, [this] { showCaretPosition(); });
    onSignal(RichEdit1, &QWidget::customContextMenuRequested,
             [this](const QPoint& p) { PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(p)); });
    onSignal(Copy1, &QAction::triggered, [this] { Copy1Click(); });
    onSignal(Paste1, &QAction::triggered, [this] { Paste1Click(); });
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    onSignal(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    onSignal(Open1, &QAction::triggered, [this] { Open1Click(); });
    onSignal(Saveas1, &QAction::triggered, [this] { Saveas1Click(); });
    onSignal(utorial1, &QAction::triggered, [this] { utorial1Click(); });
    onSignal(Helpeditor1, &QAction::triggered, [this] { Helpeditor1Click(); });
}

void TForm78::FormCreate() { startupTick(); }

QString TForm78::scriptFolder() { return Form1->ProgramFolder + QStringLiteral("scripts"); }

QString TForm78::imageIndexFile() { return orv::script::imageIndexPath(Form1->ProgramFolder); }

bool TForm78::eventFilter(QObject* watched, QEvent* event)
{
    // Shift+Enter would break the line inside its paragraph; every line of a script is a
    // paragraph of its own, as the interpreter and the checker count them.
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
        // insertBlock starts a new paragraph instead of the in-paragraph line separator, and
        // returning true swallows the key so the edit never sees it.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)) {
            RichEdit1->textCursor().insertBlock();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void TForm78::RichEdit1Change()
{
    // Mode 1: only the changed line needs its look, and the highlighter has already redrawn it.
    if (CheckBox1->isChecked()) HighlightLines(1);
}

void TForm78::CheckBox1Click()
{
    if (CheckBox1->isChecked()) {
        HighlightLines(0);
        return;
    }
    {
        // The flag stays raised while the inactive highlighter redraws the document, so any change
        // handler reaching HighlightLines meanwhile returns at once; leaving the block restores
        // it.
        const QScopedValueRollback<bool> guard(highlighting_, true);
        highlighter_->setActive(false);
        highlighter_->rehighlight();
    }
    // The document's own formats are merged too, so bold or coloured runs from a loaded file are
    // flattened, not just the highlighter's look.
    QTextCursor all(RichEdit1->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(plainFormat(orv::kScriptUnstyledColour));
    // With a selection, setCurrentCharFormat would reformat that selection, so the typing format
    // is set only when nothing is selected.
    if (!RichEdit1->textCursor().hasSelection()) RichEdit1->setCurrentCharFormat(plainFormat(orv::kScriptUnstyledColour));
}

void TForm78::HighlightLines(int mode)
{
    // Drawing the look marks the document changed, which runs the change handler again.
    if (highlighting_) return;
    const QScopedValueRollback<bool> guard(highlighting_, true);
    highlighter_->setActive(true);
    // The caret's line (mode 1) was highlighted by the highlighter as it changed.
    if (mode == 0) highlighter_->rehighlight();
    // Text typed from here on is plain dark grey.
    if (!RichEdit1->textCursor().hasSelection()) RichEdit1->setCurrentCharFormat(plainFormat(orv::kScriptTypingColour));
}

void TForm78::showCaretPosition()
{
    const QTextCursor cursor = RichEdit1->textCursor();
    // Both numbers are zero-based: the block index and the offset inside it.
    Label1->setText(orv::caretPositionText(cursor.blockNumber(), cursor.positionInBlock()));
}

void TForm78::Button1Click() { Form79->Interpreter(); }

void TForm78::Button2Click() { Form79->Show(); }

void TForm78::Button3Click() { Form79->CheckSyntax(); }

void TForm78::Button4Click()
{
    // A missing index file counts as cleared; only an existing one that cannot be deleted shows an
    // error. The next numbered save then recreates it holding 0 and writes file number 1.
    const QString index = imageIndexFile();
    if (QFileInfo::exists(index) && !QFile::remove(index)) {
        orv::messageDlg(QStringLiteral("Cannot delete ") + index, orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    Memo1->appendPlainText(QStringLiteral("Index cleared."));
}

void TForm78::Copy1Click() { RichEdit1->copy(); }

void TForm78::Paste1Click() { RichEdit1->paste(); }

void TForm78::Undo1Click() { RichEdit1->undo(); }

void TForm78::utorial1Click() { Form35->Show(); }

void TForm78::Helpeditor1Click() { Form80->Show(); }

void TForm78::Open1Click()
{
    // A cancelled dialog loads nothing; a failed read has already shown its message, so
    // loadScript's result is not used.
    if (const std::optional<QString> chosen = orv::chooseTextFileToOpen(scriptFolder())) loadScript(*chosen);
}

void TForm78::Saveas1Click()
{
    if (const std::optional<QString> path = orv::chooseTextFileToSave(scriptFolder())) saveScript(*path);
}

bool TForm78::loadScript(const QString& path)
{
    const std::optional<orv::RtfText> text = orv::readRichTextFile(path);
    if (!text) return false;
    // Without fonts, the editor keeps its 13-pixel Courier New; runs without a colour take the
    // typing colour.
    orv::setRichText(RichEdit1, *text, false, QColor::fromRgb(QRgb(orv::kScriptTypingColour)));
    return true;
}

bool TForm78::saveScript(const QString& path)
{
    // richTextOf gives the document's own look, without the highlighter's; with styles on,
    // highlightedScript lays the highlight onto that text so the file carries the colours shown.
    orv::RtfText text = orv::richTextOf(RichEdit1->document());
    if (CheckBox1->isChecked()) text = orv::highlightedScript(text);
    // Runs without a font of their own are written in Courier New at the editor's size in half
    // points.
    return orv::writeRichTextFile(path, text, QStringLiteral("Courier New"), orv::halfPointsOf(RichEdit1->font()));
}

QStringList TForm78::scriptLines() const
{
    QStringList lines;
    // Each block is one line; for example "a\nb\n" gives the blocks "a", "b" and "".
    for (QTextBlock block = RichEdit1->document()->begin(); block.isValid(); block = block.next()) lines << block.text();
    // The empty paragraph after a final line end is not a line: empty text has no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TForm78::applyCheckedLines(const QStringList& lines)
{
    // Block k is paired with lines[k]; when the block is longer and ends with that line, its
    // leading extra characters are removed. For example, block "  crop 1" with line "crop 1" loses
    // its first 2 characters, while equal or non-matching blocks are left alone.
    QTextCursor cursor(RichEdit1->document());
    bool editing = false;
    int k = 0;
    for (QTextBlock block = RichEdit1->document()->begin(); block.isValid() && k < lines.size(); block = block.next(), ++k) {
        const QString text = block.text();
        const qsizetype removed = text.size() - lines[k].size();
        if (removed <= 0 || !text.endsWith(lines[k])) continue;
        // The edit block opens only at the first removal, so all removals undo as one step and an
        // unchanged document records nothing.
        if (!editing) cursor.beginEditBlock();
        editing = true;
        cursor.setPosition(block.position());
        // The difference is a qsizetype; positions in QTextCursor are int.
        cursor.setPosition(block.position() + int(removed), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (editing) cursor.endEditBlock();
}

void TForm78::setRunInProgress(bool running)
{
    // Only opening and the two run buttons are disabled while running; saving, syntax checking and
    // editing the text stay available.
    Open1->setEnabled(!running);
    Button1->setEnabled(!running);
    Button2->setEnabled(!running);
}
