// The "Run" window: a run on the open image, and folder runs with their titles, the files they
// take, skip and read, through a recording application shell.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <stdexcept>

#include "document/windows/editor_window.h"
#include "formats/windows/format_registry.h"
#include "platform/app_shell.h"
#include "scripting/script_fixture.h"
#include "scripting/windows/script_editor_window.h"
#include "scripting/windows/script_run_window.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Stands in for the application shell and keeps every title change, minimise and restore, in
// order, for tests to compare.
class RecordingShell final : public AppShell {
public:
    QStringList events;
    void setTitle(const QString& title) override
    {
        // The title is stored as well as logged, so title() gives back the last title set.
        title_ = title;
        events << QStringLiteral("title ") + title;
    }
    QString title() const override { return title_; }
    void minimiseAll() override { events << QStringLiteral("minimise"); }
    void restoreAll() override { events << QStringLiteral("restore"); }

private:
    // This is the title the shell starts with. The tests expect a run to set it again ("title
    // Orvantica") before restoring the windows.
    QString title_ = QStringLiteral("Orvantica");
};

class ScriptRunWindowTest : public ScriptTest {
protected:
    // Every test starts as a folder run over the bitmap row of the file list, on this fixture's
    // empty temporary folder.
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The shell that was installed is kept so TearDown can put it back.
        previous_ = setAppShell(&shell);
        Form79->RadioButton2->setChecked(true);
        Form79->ComboBox1->setCurrentIndex(0);
        Form79->chooseFolder(folder());
    }
    void TearDown() override
    {
        // This is undone before the base teardown, so no later code reaches this fixture's shell
        // once the fixture is destroyed.
        setAppShell(previous_);
        ScriptTest::TearDown();
    }

    QString folder() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
    // A bitmap of a w × h colour image (salt varies it).
    void writeBitmap(const QString& path, int salt, int w = 7, int h = 5)
    {
        loadScriptImage(w, h, salt);
        // An ASSERT inside a void helper only leaves the helper, so the calling test goes on after
        // a failed save.
        ASSERT_TRUE(Form11->saveBitmap1(path));
    }
    // Runs the folder job with `script` as "Run" does.
    void runFolder(const QString& script)
    {
        Form78->RichEdit1->setPlainText(script);
        Form79->Button1Click();
    }
    // The log lines that start reading a file.
    QStringList loadedFiles() const
    {
        QStringList loaded;
        for (const QString& line : logLines())
            if (line.startsWith(QStringLiteral("Loading..."))) loaded << QFileInfo(line.mid(10)).fileName();
        return loaded;
    }

    RecordingShell shell;

private:
    QTemporaryDir dir_;
    AppShell* previous_ = nullptr;
};

TEST_F(ScriptRunWindowTest, FolderRunTitlesEachFile)
{
    // Widths 7 to 10 with salts 0 to 3 make each file different. The last one, p3.bmp, is 10 wide.
    for (int i = 0; i < 4; ++i) writeBitmap(file(QStringLiteral("p%1.bmp").arg(i)), i, 7 + i, 5);
    // Shown first, so the check below proves the run hides the window.
    Form79->Show();
    runFolder(QStringLiteral("save_bmp;"));
    EXPECT_FALSE(Form79->Visible());
    // With four files the title climbs in steps of 100 / 4 = 25%, after an opening
    // "Processing...". The old title comes back before the windows are restored.
    EXPECT_EQ(shell.events, (QStringList{"minimise", "title Processing...", "title 25% - Processing",
                                         "title 50% - Processing", "title 75% - Processing", "title 100% - Processing",
                                         "title Orvantica", "restore"}));
    EXPECT_EQ(loadedFiles(), (QStringList{"p0.bmp", "p1.bmp", "p2.bmp", "p3.bmp"}));
    EXPECT_EQ(logLines().count(QStringLiteral("save_bmp;... Done")), 4);
    // Saves are numbered across the whole run, one per file here.
    EXPECT_EQ(outputFiles(), (QStringList{"save001.bmp", "save002.bmp", "save003.bmp", "save004.bmp"}));
    // The last file is the image now, in colour mode.
    EXPECT_EQ(Form11->ImageWidth, 10);
    EXPECT_EQ(Form11->ActiveChannel, QStringLiteral("rgb"));
    // A folder run finishes inside Button1Click, so nothing is left running.
    EXPECT_FALSE(Form79->runInProgress());
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
}

TEST_F(ScriptRunWindowTest, ARefusedFileIsSkippedWithoutANumber)
{
    writeBitmap(file("a.bmp"), 1);
    // The file starts with "BM" but the rest is not a bitmap, so it is found by the bitmap row and
    // then refused on reading.
    writeBytes(file("b.bmp"), "BM this is no bitmap");
    writeBitmap(file("c.bmp"), 1);
    writeBitmap(file("d.bmp"), 2);
    // Every file is read as RGB: the same file gives the same result after a script that left
    // the planes in another colour space.
    runFolder(QStringLiteral("layer(5);\nsave_fits16bit;"));
    // A single message is expected, for b.bmp.
    EXPECT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(loadedFiles(), (QStringList{"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
    // The refused file takes no number, so c.bmp's result is save002 rather than save003.
    EXPECT_EQ(outputFiles(), (QStringList{"save001.fits", "save002.fits", "save003.fits"}));
    EXPECT_EQ(fileBytes(outputFolder() + QStringLiteral("save001.fits")),
              fileBytes(outputFolder() + QStringLiteral("save002.fits")));
    // d.bmp was saved with another salt, so its result must differ from c.bmp's.
    EXPECT_NE(fileBytes(outputFolder() + QStringLiteral("save002.fits")),
              fileBytes(outputFolder() + QStringLiteral("save003.fits")));
    // mid(1, 5) skips "minimise". The refused file still counts toward the percentages, so four
    // files still step by 25%.
    EXPECT_EQ(shell.events.mid(1, 5), (QStringList{"title Processing...", "title 25% - Processing", "title 50% - Processing",
                                                   "title 75% - Processing", "title 100% - Processing"}));

    // A refused last file leaves the image and its colour space as the last script left them.
    ASSERT_TRUE(QFile::rename(file("d.bmp"), file("e.txt")));
    writeBytes(file("d.bmp"), "BM");
    shell.events.clear();
    runFolder(QStringLiteral("layer(5);"));
    // The colour space stays as layer(5) left it on c.bmp, the last file read.
    EXPECT_EQ(Form11->ColorSpace, QStringLiteral("YIQ"));
    EXPECT_EQ(shell.events.last(), QStringLiteral("restore"));
}

TEST_F(ScriptRunWindowTest, FilesSavedIntoTheScannedFolderAreNotRun)
{
    // The inputs go straight into the output folder, and that folder is then chosen for the run.
    writeBitmap(outputFolder() + QStringLiteral("in1.bmp"), 1);
    writeBitmap(outputFolder() + QStringLiteral("in2.bmp"), 2);
    Form79->chooseFolder(outputFolder());
    runFolder(QStringLiteral("save_bmp;\nsave_bmp;"));
    EXPECT_EQ(loadedFiles(), (QStringList{"in1.bmp", "in2.bmp"}));
    // Two inputs, each saved twice, give 2 + 2 × 2 = 6 files. Only in1 and in2 were loaded, so the
    // saves made during the run were not taken as inputs.
    EXPECT_EQ(outputFiles().size(), 6);
}

TEST_F(ScriptRunWindowTest, EachFileTypeReadsItsOwnFiles)
{
    loadScriptImage(9, 6, 4);
    ASSERT_TRUE(Form11->saveBitmap1(file("a.bmp")));
    ASSERT_TRUE(Form11->saveJPEG(file("b.jpg"), 90));
    ASSERT_TRUE(Form11->saveJPEG(file("b2.jpeg"), 90));
    ASSERT_TRUE(Form11->saveFITS48bit(file("c.fits")));
    ASSERT_TRUE(Form11->saveFITS48bit(file("d.FIT")));
    ASSERT_TRUE(Form11->saveTGA24bit(file("e.tga")));
    // Each row takes only its own extension: the JPEG row skips b2.jpeg, the FITS row skips d.FIT,
    // and the FIT row takes d.FIT but not c.fits.
    const QStringList expected[] = {{"a.bmp"}, {"b.jpg"}, {"c.fits"}, {"d.FIT"}, {"e.tga"}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // Clearing the log and resetting the editor means each row's checks can pass only on what
        // that row's run read.
        Form78->Memo1->clear();
        Form11->resetToCreationDefaults();
        Form79->ComboBox1->setCurrentIndex(row);
        runFolder(QStringLiteral("undo(1);"));
        ASSERT_EQ(loadedFiles(), expected[row]);
        EXPECT_EQ(logLines().last(), QStringLiteral("undo(1);... Done"));
        // Each reader loads the three colour planes.
        EXPECT_EQ(Form11->ActiveChannel, QStringLiteral("rgb"));
        EXPECT_TRUE(Form11->colourPlanesComplete());
        // A width of 9 shows this row's file was read, not an image left over from the reset.
        EXPECT_EQ(Form11->ImageWidth, 9);
    }
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
}

TEST_F(ScriptRunWindowTest, NoFilesOfTheTypeIsReported)
{
    writeBitmap(file("only.bmp"), 1);
    // Row 4 is the TGA row, and the folder holds only a bitmap.
    Form79->ComboBox1->setCurrentIndex(4);
    runFolder(QStringLiteral("save_bmp;"));
    EXPECT_EQ(scriptedUi().texts(), QStringList{"No files of the specified type were found !"});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    // With nothing to process there are no percentage titles, yet the title and windows are still
    // put back.
    EXPECT_EQ(shell.events, (QStringList{"minimise", "title Processing...", "title Orvantica", "restore"}));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(ScriptRunWindowTest, AReadThatThrowsStillRestoresTheProgram)
{
    writeBitmap(file("a.bmp"), 1);
    // A copy of the registry is kept so the real readers return after the throwing one has been
    // used.
    const formats::FormatRegistry saved = formats::formatRegistry();
    // The bitmap reader is replaced by one that always throws.
    formats::formatRegistry().registerReader(formats::ReadRoutine::readBitmapLRGB,
                                             [](const QString&, int) -> bool { throw std::runtime_error("broken"); });
    Form78->RichEdit1->setPlainText(QStringLiteral("save_bmp;"));
    EXPECT_THROW(Form79->Button1Click(), std::runtime_error);
    // The registry is restored after EXPECT_THROW, so later tests get the real bitmap reader.
    formats::formatRegistry() = saved;
    // The exception passed out of Button1Click, yet the title and windows were restored and the
    // run was cleared.
    EXPECT_EQ(shell.events, (QStringList{"minimise", "title Processing...", "title Orvantica", "restore"}));
    EXPECT_FALSE(Form79->runInProgress());
    // The read threw before the script ran, so nothing was saved.
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ScriptRunWindowTest, TheOpenImageRunIsQueued)
{
    loadScriptLayer(8, 6);
    Form79->RadioButton1->setChecked(true);
    runFolder(QStringLiteral("brightness(100);"));
    // The shell steps happen at once, but the script itself waits in the event queue.
    EXPECT_EQ(shell.events, (QStringList{"minimise", "title Processing...", "title Orvantica", "restore"}));
    // Nothing has run yet, and no second run is taken while this one waits.
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(Form79->runInProgress());
    // Interpreter() is false while the queued run waits.
    EXPECT_FALSE(Form79->Interpreter());
    shell.events.clear();
    // The second click while a run waits changes nothing in the shell.
    Form79->Button1Click();
    EXPECT_TRUE(shell.events.isEmpty());

    // Delivering the posted events runs the queued script on Form79.
    QCoreApplication::sendPostedEvents(Form79);
    EXPECT_EQ(logLines(), QStringList{"brightness(100);... Done"});
    EXPECT_FALSE(Form79->runInProgress());
    EXPECT_TRUE(Form79->Interpreter());
    // The test expects a second delivery to log one more line.
    QCoreApplication::sendPostedEvents(Form79);
    EXPECT_EQ(logLines().size(), 2);
}

TEST_F(ScriptRunWindowTest, ControlsAndDrives)
{
    EXPECT_EQ(Form79->windowTitle(), QStringLiteral("Run"));
    EXPECT_EQ(Form79->RadioButton1->text(), QStringLiteral("currently opened file"));
    EXPECT_EQ(Form79->RadioButton2->text(), QStringLiteral("all files in the specified directory"));
    EXPECT_EQ(Form79->Button1->text(), QStringLiteral("Run"));
    QStringList rows;
    for (int i = 0; i < Form79->ComboBox1->count(); ++i) rows << Form79->ComboBox1->itemText(i);
    EXPECT_EQ(rows, (QStringList{"Bitmap (*.bmp)", "JPEG (*.jpg)", "FITS (*.fits)", "FIT (*.fit)", "TGA (*.tga)"}));
    // Canonical paths are compared, because the temporary folder's path can be spelled through a
    // symbolic link.
    EXPECT_EQ(QFileInfo(Form79->chosenFolder()).canonicalFilePath(), QFileInfo(folder()).canonicalFilePath());

    // Choosing a drive shows its root folder.
    ASSERT_GT(Form79->DriveComboBox1->count(), 0);
    Form79->DriveComboBox1->setCurrentIndex(0);
    Form79->DriveComboBox1Change();
    EXPECT_EQ(QDir(Form79->chosenFolder()), QDir(Form79->DriveComboBox1->itemText(0)));
}

} // namespace
} // namespace orv::test
