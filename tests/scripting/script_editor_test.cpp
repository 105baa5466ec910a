// The "Script editor" through its handlers: the highlighting drawn over the script, "use styles",
// the caret read-out, "Check syntax" on the editor's lines, script files (open, save, cancel,
// overwrite, unreadable files), "Clear index", and the unrtf reading of a saved script.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/editor_window.h"
#include "scripting/script_highlight.h"
#include "scripting/windows/rich_text_document.h"
#include "scripting/windows/script_editor_window.h"
#include "support/reference.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// QColor::fromRgb with a QRgb ignores the alpha byte, so constants compare equal to colours read
// back from formats.
QColor rgb(std::uint32_t c) { return QColor::fromRgb(QRgb(c)); }

class ScriptEditorTest : public ::testing::Test {
protected:
    // Form78 is one window shared by every test, so each test starts with styles on, an empty
    // script and log, and no run in progress.
    void SetUp() override
    {
        scriptedUi().clear();
        Form78->CheckBox1->setChecked(true);
        Form78->RichEdit1->clear();
        Form78->Memo1->clear();
        Form78->setRunInProgress(false);
    }

    void setScript(const QString& text) { Form78->RichEdit1->setPlainText(text); }
    // An empty log splits into a single empty string, not an empty list.
    QStringList log() const { return Form78->Memo1->toPlainText().split(QLatin1Char('\n')); }
    QString script(const QString& name) const { return TForm78::scriptFolder() + QLatin1Char('/') + name; }

    // The look drawn over line `line`: (start, length, format) in order.
    QList<QTextLayout::FormatRange> drawn(int line) const
    {
        // Highlighting lives in the block layout's extra formats, not in the stored text, so it is
        // read from the layout and sorted by start so indexes do not depend on the order the
        // ranges were added.
        QList<QTextLayout::FormatRange> ranges =
            Form78->RichEdit1->document()->findBlockByNumber(line).layout()->formats();
        std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        return ranges;
    }
};

TEST_F(ScriptEditorTest, StartsWithItsControlsAndMenus)
{
    EXPECT_EQ(Form78->windowTitle(), QStringLiteral("Script editor"));
    EXPECT_EQ(Form78->minimumSize(), QSize(620, 410));
    EXPECT_TRUE(Form78->CheckBox1->isChecked());
    EXPECT_FALSE(Form78->CheckBox2->isChecked());
    EXPECT_EQ(Form78->CheckBox2->text(), QStringLiteral("Debug mode"));
    EXPECT_TRUE(Form78->Memo1->isReadOnly());
    EXPECT_EQ(Form78->RichEdit1->document()->blockCount(), 1);
    EXPECT_EQ(Form78->Open1->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(Form78->Saveas1->text(), QStringLiteral("Save ..."));
    EXPECT_EQ(Form78->Saveas1->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    // The editor's Tools menu reaches the window.
    QAction* item = Form11->menuItem("Scripteditor1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled() && item->isVisible());
    item->trigger();
    EXPECT_TRUE(Form78->Visible());
    Form78->Hide();
}

TEST_F(ScriptEditorTest, TypedScriptIsHighlightedAsTyped)
{
    Form78->RichEdit1->setFocus();
    // Typed key by key, so the highlighting must follow each keystroke: "layer" spans 0–5, "(" is
    // at 5, "2" at 6 and ")" at 7, and ";" at 8 gets no range, giving four.
    QTest::keyClicks(Form78->RichEdit1, QStringLiteral("layer(2);"));
    const auto ranges = drawn(0);
    ASSERT_EQ(ranges.size(), 4);
    // "layer" italic in the text's own colour, the digit blue, the parentheses green.
    EXPECT_EQ(ranges[0].start, 0);
    EXPECT_EQ(ranges[0].length, 5);
    EXPECT_TRUE(ranges[0].format.fontItalic());
    EXPECT_EQ(ranges[0].format.fontWeight(), QFont::Normal);
    EXPECT_FALSE(ranges[0].format.hasProperty(QTextFormat::ForegroundBrush));
    const struct {
        int start;
        QColor colour;
    } marks[] = {{5, rgb(kHighlightGreenColour)}, {6, rgb(kHighlightBlueColour)}, {7, rgb(kHighlightGreenColour)}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ranges[i + 1].start, marks[i].start);
        EXPECT_EQ(ranges[i + 1].length, 1);
        EXPECT_EQ(ranges[i + 1].format.foreground().color(), marks[i].colour);
    }
    // The typed text itself stays plain dark grey; the look is only drawn over it.
    for (auto it = Form78->RichEdit1->document()->begin().begin(); !it.atEnd(); ++it) {
        EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Normal);
        EXPECT_FALSE(it.fragment().charFormat().fontItalic());
    }
    EXPECT_EQ(Form78->RichEdit1->currentCharFormat().foreground().color(), rgb(kScriptTypingColour));
    EXPECT_EQ(Form78->Label1->text(), QStringLiteral("[ 0 ; 9 ]"));
}

TEST_F(ScriptEditorTest, UseStylesOffShowsAllTextPlainOlive)
{
    setScript(QStringLiteral("crop(1;2;3;4);\n// save_bmp"));
    ASSERT_FALSE(drawn(0).isEmpty());
    Form78->CheckBox1->setChecked(false);
    // With styles off no ranges are drawn and the stored text itself turns olive at normal weight.
    EXPECT_TRUE(drawn(0).isEmpty());
    EXPECT_TRUE(drawn(1).isEmpty());
    for (QTextBlock b = Form78->RichEdit1->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            EXPECT_EQ(it.fragment().charFormat().foreground().color(), rgb(kScriptUnstyledColour));
            EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Normal);
        }
    // Typing changes nothing drawn while styles are off.
    Form78->RichEdit1->moveCursor(QTextCursor::End);
    // " gamma" lengthens the comment line to 17 characters while styles are off; turning them on
    // again draws the whole line as one italic green range.
    Form78->RichEdit1->insertPlainText(QStringLiteral(" gamma"));
    EXPECT_TRUE(drawn(1).isEmpty());
    Form78->CheckBox1->setChecked(true);
    const auto ranges = drawn(1);
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].start, 0);
    EXPECT_EQ(ranges[0].length, 17);
    EXPECT_TRUE(ranges[0].format.fontItalic());
    EXPECT_EQ(ranges[0].format.fontWeight(), QFont::Normal);
    EXPECT_EQ(ranges[0].format.foreground().color(), rgb(kHighlightGreenColour));
    EXPECT_EQ(drawn(0).front().format.fontWeight(), QFont::Bold);
}

TEST_F(ScriptEditorTest, CaretReadOutCountsFromZero)
{
    QStringList lines;
    // Thirteen lines, numbered 0 to 12; the caret is placed 34 characters into the last one.
    for (int i = 0; i < 13; ++i) lines << QStringLiteral("brightness(%1); // a line of forty characters").arg(i);
    setScript(lines.join(QLatin1Char('\n')));
    QTextCursor cursor(Form78->RichEdit1->document()->findBlockByNumber(12));
    cursor.setPosition(cursor.position() + 34);
    Form78->RichEdit1->setTextCursor(cursor);
    EXPECT_EQ(Form78->Label1->text(), QStringLiteral("[ 12 ; 34 ]"));
    // A mouse press moves the caret and the read-out follows at once.
    Form78->show();
    const QRect start = Form78->RichEdit1->cursorRect(QTextCursor(Form78->RichEdit1->document()->findBlockByNumber(0)));
    QTest::mouseClick(Form78->RichEdit1->viewport(), Qt::LeftButton, {}, start.center() + QPoint(1, 0));
    EXPECT_EQ(Form78->Label1->text(), QStringLiteral("[ 0 ; 0 ]"));
    Form78->Hide();
    // Shift+Enter starts a line of its own, as the checker and the interpreter count lines.
    Form78->RichEdit1->setFocus();
    Form78->RichEdit1->moveCursor(QTextCursor::End);
    // The block count rising to 14 shows Shift+Enter made a new block rather than a line break
    // inside the last one.
    QTest::keyClick(Form78->RichEdit1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Form78->RichEdit1->document()->blockCount(), 14);
    EXPECT_EQ(Form78->Label1->text(), QStringLiteral("[ 13 ; 0 ]"));
}

TEST_F(ScriptEditorTest, CheckSyntaxLogsAndMendsTheLinesInOneUndoStep)
{
    Form78->Memo1->appendPlainText(QStringLiteral("an earlier run"));
    const QString original = QStringLiteral("  gamma(1.2);\ncrop(1;2;3;4) ;\n// comment\n\n\tcrop (1;2;3;4);\n drawimage");
    setScript(original);
    Form78->Button3Click();
    // The earlier log line is gone, so a check clears the log first; errors come before the
    // warning.
    EXPECT_EQ(log(), (QStringList{"[Error] (0) : Unnecessary space(s) found! Error fixed.",
                                  "[Error] (5) : Unnecessary space(s) found! Error fixed.",
                                  "[Error] (5) : Semicolon (;) ommited at the end of line",
                                  "[Warning] (1) : Probably unnecessary space(s) found! "}));
    EXPECT_EQ(Form78->scriptLines(),
              (QStringList{"gamma(1.2);", "crop(1;2;3;4) ;", "// comment", "", "\tcrop (1;2;3;4);", "drawimage"}));
    // Line 0 is drawn with its highlighting from its new first character.
    EXPECT_EQ(drawn(0).front().start, 0);
    // One undo restores the original text, so all mends form a single edit.
    Form78->Undo1Click();
    EXPECT_EQ(Form78->RichEdit1->toPlainText(), original);
    // Nothing to mend: no edit at all.
    setScript(QStringLiteral("crop(1;2;3;4);"));
    Form78->Button3Click();
    EXPECT_EQ(Form78->Memo1->toPlainText(), QString());
    EXPECT_FALSE(Form78->RichEdit1->document()->isUndoAvailable());
}

// A script as a rich-edit control writes it, with looks of its own and characters beyond ASCII.
const QByteArray kStyledScript =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red68\\green68\\blue68;}\r\n"
    "\\viewkind4\\uc1\\pard\\cf2\\f0\\fs20 undo(0);\\par\r\n"
    "\\cf1\\ul crop\\ulnone (10;20;300;200);\\cf2\\par\r\n"
    "\\i // caf\\'e9 \\u8364? \\{x\\}\\i0\\par\r\n"
    "\\par\r\n"
    "gamma(1.2); \\b bold\\b0  tail\\par\r\n"
    "}\r\n";

TEST_F(ScriptEditorTest, OpenSaveOpenKeepsTextAndLook)
{
    // The escaped characters and braces in the file must come out as the expected third line, and
    // the underlined red "crop" must keep its look as run 1.
    writeBytes(script(QStringLiteral("styled.txt")), kStyledScript);
    scriptedUi().openAnswers.push_back(QStringList{script(QStringLiteral("styled.txt"))});
    Form78->Open1Click();
    ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(';').toStdString();
    const FileDialogRequest& request = scriptedUi().fileDialogs.back();
    // The open dialog starts in the script folder with a single "Text (*.txt)" filter and "txt"
    // suffix.
    EXPECT_EQ(QDir(request.directory), QDir(TForm78::scriptFolder()));
    EXPECT_EQ(request.filters, QStringList{QStringLiteral("Text (*.txt)")});
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(Form78->scriptLines(), (QStringList{"undo(0);", "crop(10;20;300;200);", QString::fromUtf8("// café € {x}"),
                                                  "", "gamma(1.2); bold tail"}));
    const RtfText opened = richTextOf(Form78->RichEdit1->document());
    EXPECT_TRUE(opened.runs[1].format.underline);
    EXPECT_EQ(opened.runs[1].format.colour, 0xFF0000u);

    // Saved without an extension: ".txt" is added.
    scriptedUi().saveAnswers.push_back(script(QStringLiteral("round")));
    Form78->Saveas1Click();
    const QByteArray saved = fileBytes(script(QStringLiteral("round.txt")));
    ASSERT_FALSE(saved.isEmpty());
    scriptedUi().openAnswers.push_back(QStringList{script(QStringLiteral("round.txt"))});
    Form78->Open1Click();
    const RtfText reopened = richTextOf(Form78->RichEdit1->document());
    EXPECT_EQ(reopened.plainText(), opened.plainText());
    // What is shown is what was shown: the saved look is the highlighted one.
    EXPECT_EQ(highlightedScript(reopened).runs, highlightedScript(opened).runs);
    EXPECT_EQ(reopened.runs, highlightedScript(opened).runs);
    // A second save writes the same bytes (after the overwrite question, answered Yes).
    scriptedUi().saveAnswers.push_back(script(QStringLiteral("round.txt")));
    Form78->Saveas1Click();
    // With no queued answer the overwrite question goes on, and the rewrite yields byte for byte
    // the first save.
    EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("File already exists. Do you want to overwrite it?")});
    EXPECT_EQ(fileBytes(script(QStringLiteral("round.txt"))), saved);
}

TEST_F(ScriptEditorTest, CancelledOrDeclinedDialogsChangeNothing)
{
    setScript(QStringLiteral("crop(1;2;3;4);"));
    // A nullopt answer cancels the dialog; two dialogs are still recorded, and the script is
    // untouched.
    scriptedUi().openAnswers.push_back(std::nullopt);
    Form78->Open1Click();
    scriptedUi().saveAnswers.push_back(std::nullopt);
    Form78->Saveas1Click();
    EXPECT_EQ(Form78->RichEdit1->toPlainText(), QStringLiteral("crop(1;2;3;4);"));
    EXPECT_EQ(scriptedUi().fileDialogs.size(), 2u);

    const QString kept = script(QStringLiteral("kept.txt"));
    writeBytes(kept, "old");
    scriptedUi().saveAnswers.push_back(kept);
    // Answering No to the overwrite warning keeps the old bytes; the question is a warning box
    // with Yes and No.
    scriptedUi().answers.push_back(MsgNo);
    Form78->Saveas1Click();
    EXPECT_EQ(fileBytes(kept), QByteArray("old"));
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgYes | MsgNo));
}

TEST_F(ScriptEditorTest, UnreadableFilesLeaveTheScript)
{
    setScript(QStringLiteral("gamma(1.2);"));
    const QString deep = script(QStringLiteral("deep.txt"));
    // 300 opening and 301 closing braces, so the group nesting does not balance.
    writeBytes(deep, "{\\rtf1 " + QByteArray(300, '{') + QByteArray(301, '}'));
    // Each path fails to load: over-nested or unbalanced braces, a folder, and a missing file;
    // each gives one "Cannot read" box and keeps the script.
    for (const QString& path : {deep, TForm78::scriptFolder(), script(QStringLiteral("missing.txt"))}) {
        scriptedUi().clear();
        scriptedUi().openAnswers.push_back(QStringList{path});
        Form78->Open1Click();
        EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("Cannot read ") + path});
        EXPECT_EQ(Form78->RichEdit1->toPlainText(), QStringLiteral("gamma(1.2);"));
    }
    // A plain text file is a script too.
    writeBytes(script(QStringLiteral("plain.txt")), "undo(0);\r\nlayer(1);\r\n");
    // Lines ending in CRLF load as two lines with no empty line after the last.
    EXPECT_TRUE(Form78->loadScript(script(QStringLiteral("plain.txt"))));
    EXPECT_EQ(Form78->scriptLines(), (QStringList{"undo(0);", "layer(1);"}));
}

TEST_F(ScriptEditorTest, ClearIndexDeletesTheIndexFile)
{
    const QString index = TForm78::imageIndexFile();
    // The index file is image.idx in the scripts folder under the program folder.
    EXPECT_EQ(index, Form1->ProgramFolder + QStringLiteral("scripts/image.idx"));
    writeBytes(index, "41");
    Form78->Button4Click();
    EXPECT_FALSE(QFile::exists(index));
    EXPECT_EQ(log(), QStringList{QStringLiteral("Index cleared.")});
    // A second click with the file already gone still logs "Index cleared." and shows no box; the
    // log keeps both lines.
    Form78->Button4Click();
    EXPECT_EQ(log(), (QStringList{QStringLiteral("Index cleared."), QStringLiteral("Index cleared.")}));
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(ScriptEditorTest, RunsInProgressDisableOpenAndRuns)
{
    // During a run Open and the two run buttons are disabled, while Check syntax and Save stay
    // usable.
    Form78->setRunInProgress(true);
    EXPECT_FALSE(Form78->Open1->isEnabled());
    EXPECT_FALSE(Form78->Button1->isEnabled());
    EXPECT_FALSE(Form78->Button2->isEnabled());
    EXPECT_TRUE(Form78->Button3->isEnabled());
    EXPECT_TRUE(Form78->Saveas1->isEnabled());
    Form78->setRunInProgress(false);
    EXPECT_TRUE(Form78->Open1->isEnabled() && Form78->Button1->isEnabled() && Form78->Button2->isEnabled());
}

TEST_F(ScriptEditorTest, SavedScriptReadsBackThroughUnrtf)
{
    // Each case writes a saved .rtf and a .lines file holding the expected UTF-8 text, covering
    // braces, backslashes, characters beyond ASCII and an empty script; an external Python check
    // then reads every pair.
    const QString folder = referenceWorkFolder(QStringLiteral("rtf"));
    const struct {
        const char* name;
        const char* lines;
    } cases[] = {
        {"script", "undo(0);\nlayer(1);\ncrop(10;20;300;200); // caf\xC3\xA9\n\n{braces} and \\back\\slash\ngamma(1.2);"},
        {"unicode", "// 12 \xE2\x82\xAC for caf\xC3\xA9 \xCE\xA9\nsave_bmp;"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.lines);
        setScript(text);
        ASSERT_TRUE(Form78->saveScript(QDir(folder).filePath(QLatin1String(c.name) + QStringLiteral(".rtf"))));
        writeBytes(QDir(folder).filePath(QLatin1String(c.name) + QStringLiteral(".lines")), text.toUtf8());
    }
    // With "use styles" off the file holds the olive text alone.
    Form78->CheckBox1->setChecked(false);
    setScript(QStringLiteral("brightness(500);"));
    ASSERT_TRUE(Form78->saveScript(QDir(folder).filePath(QStringLiteral("unstyled.rtf"))));
    writeBytes(QDir(folder).filePath(QStringLiteral("unstyled.lines")), "brightness(500);");
    const ReferenceResult result = runReferenceCheck(QStringLiteral("rtf_check.py"), {folder});
    // The check's output is printed when its exit code is not 0.
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

} // namespace
} // namespace orv::test
