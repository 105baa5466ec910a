// The help pages shipped in "help1/" through the "Script language help" window, the "Help editor"
// (styles, fonts, files) and the never-shown "Console" with its input history.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "scripting/script_highlight.h"
#include "scripting/windows/console_window.h"
#include "scripting/windows/help_editor_window.h"
#include "scripting/windows/rich_text_document.h"
#include "scripting/windows/script_help_window.h"
#include "support/reference.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Fixture for the help window (Form35). SetUp empties the scripted-UI record, so each test sees
// only its own messages and dialog answers. Tests that write pages into the real help folder list
// their names in extraPages, and TearDown deletes those pages.
class ScriptHelpTest : public ::testing::Test {
protected:
    void SetUp() override { scriptedUi().clear(); }
    void TearDown() override
    {
        // TearDown runs even after a failed assertion, so the help folder is left as shipped for
        // the next test.
        for (const QString& name : extraPages) QFile::remove(TForm35::helpFolder() + name);
        QDir(TForm35::helpFolder() + QStringLiteral("folder.txt")).removeRecursively();
        Form35->Hide();
    }
    // The row of the topic list that loads `file`.
    int rowOf(const QString& file) const
    {
        // Searches by the file name stored under Qt::UserRole, not by the visible topic, because
        // topics are shortened (a.b.txt shows as a). Returns -1 when no row loads that file, which
        // the tests use to prove a file was left out.
        for (int row = 0; row < Form35->ListBox2->count(); ++row)
            if (Form35->ListBox2->item(row)->data(Qt::UserRole).toString() == file) return row;
        return -1;
    }
    // The first block is the page title, so this compares only the heading of the page currently
    // shown.
    QString firstLine() const { return Form35->RichEdit1->document()->firstBlock().text(); }

    QStringList extraPages;
};

// The topic list must be exactly the command words plus the syntax and folder run pages, sorted
// ignoring case. Each command's page must open with a bold Courier New title and a Syntax section
// naming the word, without raising any message box.
TEST_F(ScriptHelpTest, EveryCommandWordHasAPageTheWindowOpens)
{
    Form35->Show();
    QStringList topics;
    for (int row = 0; row < Form35->ListBox2->count(); ++row) topics << Form35->ListBox2->item(row)->text();
    QStringList expected = scriptCommandWords();
    expected << QStringLiteral("syntax") << QStringLiteral("folder run");
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(topics, expected);
    for (const QString& word : scriptCommandWords()) {
        SCOPED_TRACE(word.toStdString());
        const int row = rowOf(word + QStringLiteral(".txt"));
        // ASSERT rather than EXPECT: selecting row -1 would show nothing new, and the checks below
        // would read the previously shown page.
        ASSERT_GE(row, 0);
        Form35->ListBox2->setCurrentRow(row);
        EXPECT_EQ(firstLine(), word);
        // The title is bold, in the page's font; the syntax line names the word.
        const QTextCharFormat title = Form35->RichEdit1->document()->firstBlock().begin().fragment().charFormat();
        EXPECT_EQ(title.fontWeight(), QFont::Bold);
        EXPECT_EQ(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
        EXPECT_TRUE(Form35->RichEdit1->toPlainText().contains(QStringLiteral("Syntax\n   ") + word));
    }
    Form35->ListBox2->setCurrentRow(rowOf(QStringLiteral("syntax.txt")));
    EXPECT_TRUE(Form35->RichEdit1->toPlainText().contains(QStringLiteral("undo(0);")));
    EXPECT_TRUE(Form35->RichEdit1->toPlainText().contains(QStringLiteral("layer(n);")));
    Form35->ListBox2->setCurrentRow(rowOf(QStringLiteral("folder run.txt")));
    EXPECT_EQ(firstLine(), QStringLiteral("Running a script on a folder"));
    EXPECT_TRUE(Form35->RichEdit1->isReadOnly());
    EXPECT_TRUE(scriptedUi().messages.empty());
    // unrtf reads every command's page to the same title.
    const ReferenceResult pages =
        runReferenceCheck(QStringLiteral("rtf_check.py"), QStringList{QStringLiteral("--pages"), TForm35::helpFolder()} + scriptCommandWords());
    // A nonzero exit code from the external check fails the test, and the script's output is
    // printed.
    EXPECT_EQ(pages.exitCode, 0) << pages.output.toStdString();
}

// Runs the page generator from the source tree into a temporary folder. It requires the same file
// names and byte-identical contents as resources/help1, so the shipped pages must match what the
// generator writes. The 60-second wait bounds a hung interpreter.
TEST_F(ScriptHelpTest, ShippedPagesAreWhatTheirMakerWrites)
{
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(ORV_SOURCE_DIR "/scripts/make_help_pages"), made.path()});
    ASSERT_TRUE(maker.waitForFinished(60000));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    const QDir shipped(QStringLiteral(ORV_SOURCE_DIR "/resources/help1"));
    // Comparing the listings first catches pages the generator adds or drops; the loop then
    // compares each shipped file's contents.
    EXPECT_EQ(QDir(made.path()).entryList(QDir::Files), shipped.entryList(QDir::Files));
    for (const QString& name : shipped.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(fileBytes(made.filePath(name)), fileBytes(shipped.filePath(name)));
    }
}

// Puts odd entries into the help folder: an upper-case name, a name with two dots, a hidden file,
// a page with a thousand unclosed braces, and a directory whose name ends in .txt.
TEST_F(ScriptHelpTest, TopicsKeepTheirFilesNames)
{
    extraPages = {QStringLiteral("Zeta.txt"), QStringLiteral("a.b.txt"), QStringLiteral(".hidden.txt"),
                  QStringLiteral("broken.txt")};
    writeBytes(TForm35::helpFolder() + QStringLiteral("Zeta.txt"), "{\\rtf1 upper case\\par}");
    writeBytes(TForm35::helpFolder() + QStringLiteral("a.b.txt"), "two full stops");
    writeBytes(TForm35::helpFolder() + QStringLiteral(".hidden.txt"), "hidden");
    writeBytes(TForm35::helpFolder() + QStringLiteral("broken.txt"), "{\\rtf1 " + QByteArray(1000, '{'));
    QDir().mkpath(TForm35::helpFolder() + QStringLiteral("folder.txt"));
    Form35->Show();
    // A name starting with a dot and a directory are both left out, even though they end in .txt.
    EXPECT_EQ(rowOf(QStringLiteral(".hidden.txt")), -1);
    EXPECT_EQ(rowOf(QStringLiteral("folder.txt")), -1);
    const struct {
        const char* file;
        const char* topic;
        const char* text;
    } cases[] = {{"Zeta.txt", "zeta", "upper case"}, {"a.b.txt", "a", "two full stops"}};
    for (const auto& c : cases) {
        const int row = rowOf(QLatin1String(c.file));
        ASSERT_GE(row, 0);
        EXPECT_EQ(Form35->ListBox2->item(row)->text(), QLatin1String(c.topic));
        Form35->ListBox2->setCurrentRow(row);
        EXPECT_EQ(Form35->RichEdit1->toPlainText(), QLatin1String(c.text));
    }
    // A page that cannot be read is reported and the view keeps the page it shows.
    Form35->ListBox2->setCurrentRow(rowOf(QStringLiteral("broken.txt")));
    EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("Cannot read ") + TForm35::helpFolder() + "broken.txt"});
    // The broken page is selected right after a.b.txt in the loop above, so the unchanged view
    // must still read "two full stops".
    EXPECT_EQ(Form35->RichEdit1->toPlainText(), QStringLiteral("two full stops"));
}

// The look of the first fragment of line `line` of the help editor.
QTextCharFormat lookOf(int line)
{
    return Form80->RichEdit1->document()->findBlockByNumber(line).begin().fragment().charFormat();
}

// Selects the whole of block `line` without its paragraph break, so the style buttons act on that
// line alone.
void selectLine(int line)
{
    QTextCursor cursor(Form80->RichEdit1->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Form80->RichEdit1->setTextCursor(cursor);
}

// Styles three lines through the editor's buttons, saves them as RTF and checks the written runs.
// Then it reopens the file, and finally checks that saving over an existing page asks before
// writing.
TEST_F(ScriptHelpTest, HelpEditorStylesAndSavesAPage)
{
    extraPages = {QStringLiteral("my page.txt")};
    EXPECT_EQ(Form80->italicButton->text(), QStringLiteral("Itallic"));
    EXPECT_EQ(Form80->tenPointButton->text(), QStringLiteral("10pt."));
    Form80->RichEdit1->setPlainText(QStringLiteral("Title\nbody\nplain"));
    selectLine(0);
    Form80->boldClick();
    selectLine(1);
    Form80->boldClick();
    Form80->italicClick();
    Form80->ColorBox1->setCurrentIndex(Form80->ColorBox1->findText(QStringLiteral("Red")));
    Form80->ColorBox1Change();
    selectLine(2);
    Form80->italicClick();
    Form80->normalClick();
    Form80->courierNewClick();
    Form80->tenPointClick();
    EXPECT_EQ(lookOf(0).fontWeight(), QFont::Bold);
    EXPECT_FALSE(lookOf(1).fontWeight() == QFont::Bold);
    EXPECT_TRUE(lookOf(1).fontItalic());
    EXPECT_EQ(lookOf(1).foreground().color(), QColor(Qt::red));
    EXPECT_FALSE(lookOf(2).fontItalic());
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(lookOf(line).fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
        EXPECT_EQ(lookOf(line).fontPointSize(), 10.0);
    }

    // The dialog answer has no .txt, yet the page is read back from "my page.txt", so saving adds
    // the extension. The dialog must also open in the help folder.
    scriptedUi().saveAnswers.push_back(TForm35::helpFolder() + QStringLiteral("my page"));
    Form80->Save1Click();
    EXPECT_EQ(QDir(scriptedUi().fileDialogs.back().directory), QDir(TForm35::helpFolder()));
    const RtfReadResult saved = readRichText(fileBytes(TForm35::helpFolder() + QStringLiteral("my page.txt")));
    ASSERT_TRUE(saved.ok);
    // Three runs: the bold title, the red italic body and the last line. halfPoints 20 is RTF's
    // half-point measure for 10 points.
    ASSERT_EQ(saved.text.runs.size(), 3u);
    EXPECT_EQ(saved.text.runs[0].text, QStringLiteral("Title\n"));
    EXPECT_TRUE(saved.text.runs[0].format.bold);
    EXPECT_EQ(saved.text.runs[1].text, QStringLiteral("body\n"));
    EXPECT_TRUE(saved.text.runs[1].format.italic);
    EXPECT_EQ(saved.text.runs[1].format.colour, 0xFF0000u);
    for (const RtfRun& run : saved.text.runs) {
        EXPECT_EQ(run.format.font, QStringLiteral("Courier New"));
        EXPECT_EQ(run.format.halfPoints, 20);
    }

    // Opened again: the editor is emptied and shows the page with its look.
    Form80->RichEdit1->setPlainText(QStringLiteral("something else"));
    scriptedUi().openAnswers.push_back(QStringList{TForm35::helpFolder() + QStringLiteral("my page.txt")});
    Form80->Open1Click();
    EXPECT_EQ(Form80->RichEdit1->toPlainText(), QStringLiteral("Title\nbody\nplain"));
    EXPECT_EQ(lookOf(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(lookOf(1).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(lookOf(2).fontPointSize(), 10.0);

    // Saving over it asks first; No keeps the file.
    const QByteArray before = fileBytes(TForm35::helpFolder() + QStringLiteral("my page.txt"));
    Form80->RichEdit1->setPlainText(QStringLiteral("other"));
    scriptedUi().saveAnswers.push_back(TForm35::helpFolder() + QStringLiteral("my page.txt"));
    scriptedUi().answers.push_back(MsgNo);
    Form80->Save1Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("File already exists. Do you want to overwrite it?")});
    EXPECT_EQ(fileBytes(TForm35::helpFolder() + QStringLiteral("my page.txt")), before);
}

// The console keeps the last 20 entered lines, so entering 21 drops c1. Return clears the input,
// and Up and Down walk the history, stopping at either end instead of wrapping.
TEST(ConsoleTest, HistoryOfTwentyLines)
{
    EXPECT_EQ(Form34->kind(), FormKind::Empty);
    EXPECT_TRUE(Form34->Label3->text().isEmpty());
    EXPECT_EQ(Form34->promptLabel->text(), QStringLiteral("\\"));
    for (int i = 1; i <= 21; ++i) {
        Form34->Edit1->setText(QStringLiteral("c%1").arg(i));
        QTest::keyClick(Form34->Edit1, Qt::Key_Return);
    }
    EXPECT_TRUE(Form34->Edit1->text().isEmpty());
    ASSERT_EQ(Form34->ListBox1->count(), 20);
    EXPECT_EQ(Form34->ListBox1->item(0)->text(), QStringLiteral("c2"));
    EXPECT_EQ(Form34->ListBox1->item(19)->text(), QStringLiteral("c21"));
    const struct {
        Qt::Key key;
        const char* line;
        int row;
    } steps[] = {{Qt::Key_Up, "c21", 19}, {Qt::Key_Up, "c20", 18}, {Qt::Key_Up, "c19", 17},
                 {Qt::Key_Down, "c20", 18}, {Qt::Key_Down, "c21", 19}, {Qt::Key_Down, "c21", 19}};
    for (const auto& step : steps) {
        QTest::keyClick(Form34->Edit1, step.key);
        EXPECT_EQ(Form34->Edit1->text(), QLatin1String(step.line));
        EXPECT_EQ(Form34->ListBox1->currentRow(), step.row);
    }
    // Thirty presses are more than the 20 rows, so the walk must stop at the oldest kept line, c2.
    for (int i = 0; i < 30; ++i) QTest::keyClick(Form34->Edit1, Qt::Key_Up);
    EXPECT_EQ(Form34->Edit1->text(), QStringLiteral("c2"));
    EXPECT_EQ(Form34->ListBox1->currentRow(), 0);
}

} // namespace
} // namespace orv::test
