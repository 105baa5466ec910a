// Start-up: the splash gauge, the splash outline, the launcher, and the completion run by the
// settings window's creation handler, with and without a file named on the command line.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "document/undo_history.h"
#include "formats/fits_codec.h"
#include "formats/windows/editor_file_commands.h"
#include "formats/windows/format_registry.h"
#include "frame/forms.h"
#include "frame/startup.h"
#include "frame/startup_completion.h"
#include "frame/version.h"
#include "support/editor_test.h"

namespace orv::test {
namespace {

using namespace orv::formats;

// Sample (x, y) of plane p of the fixture image.
std::uint16_t sample(int x, int y, int p) { return static_cast<std::uint16_t>((x * 7919 + y * 104729 + p * 31337) & 0xFFFF); }

// A folder of the test's own files, emptied for each test.
QString scratchFolder()
{
    // The folder has a fixed name under the system temporary path. It is removed and then created
    // again, so each call returns the same path with nothing in it. That includes the directory
    // and FIFO made by the unopenable-file test. Later checks compare FileListFolder and
    // InitialDir with this exact path, which has no trailing slash.
    QDir dir(QDir::tempPath() + QStringLiteral("/orvantica-startup-test"));
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

// A three-plane FITS file of w × h written by the program's own writer (signed range, the
// settings' default).
QString writeFits(const QString& path, int w, int h)
{
    // Each plane is filled from sample with its own plane index, so every pixel can be recomputed
    // later and compared one by one after the file is read back.
    ImagePlane planes[3];
    for (int p = 0; p < 3; ++p) planes[p] = makePlane(w, h, [p](int x, int y) { return sample(x, y, p); });
    // The writer takes an array of plane pointers plus a count, so the three planes are passed by
    // address in red, green, blue order.
    const ImagePlane* list[3] = {&planes[0], &planes[1], &planes[2]};
    NullProgress none;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void and this one returns the path.
    EXPECT_TRUE(fits::writeFile(path, list, 3, w, h, fits::SampleRange::Signed, none));
    return path;
}

// Writes a few bytes that are not an image. The name then exists as a regular file, so start-up
// gets past its existence check to the reader. For broken.fits this makes the FITS reader refuse
// the content.
void touch(const QString& path)
{
    QFile f(path);
    // Truncate makes a rerun overwrite any earlier contents. ASSERT is allowed here because the
    // function returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not an image");
}

// Clears everything start-up reads or writes, so each completeStartup call behaves like a fresh
// start: the undo history folder, settings.txt, MRU.txt, the recent-file list, the editor's
// folder, dialog and Info list. It also shows the splash and saves the format registry, which
// TearDown puts back.
class StartupCompletion : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        folder_ = scratchFolder();
        // Removing the history folder means the undo-slot checks see only snapshots taken during
        // this test.
        QDir(TForm20::historyFolder()).removeRecursively();
        // Without a settings file, start-up reads no language or recent files left behind by an
        // earlier test. A test that needs settings writes them itself with SaveSettings1.
        QFile::remove(Form1->ProgramFolder + QStringLiteral("settings.txt"));
        QFile::remove(Form1->ProgramFolder + QStringLiteral("MRU.txt"));
        Form11->MRUFiles1.clear();
        Form11->FileListFolder.clear();
        Form11->OpenDialog1 = {};
        Form11->ListBox1->clear();
        Form11->setWindowTitle(QStringLiteral("Editor"));
        // RadioButton4 is the baseline choice. The ending-table test switches to RadioButton3 and
        // switches back at its end.
        Form85->RadioButton4->setChecked(true);
        // The splash is shown before every test, so each test can check that completeStartup hides
        // it.
        Form100->Show();
        // A copy of the registry, so readers registered during a test can be dropped in TearDown.
        savedRegistry_ = formatRegistry();
    }

    void TearDown() override
    {
        // Restoring the registry removes the stub readers of the ending-table test. Their lambdas
        // hold a reference to a vector local to that test, which is gone once it returns.
        formatRegistry() = savedRegistry_;
        Form11->Hide();
        Form100->Hide();
    }

    QString folder_;
    FormatRegistry savedRegistry_;
};

// startupTick adds one to CreatedFormCount and sets the splash gauge to that count's share of 85,
// as a percentage rounded to the nearest whole number.
TEST(SplashGauge, EachTickShowsTheRoundedShareOfEightyFive)
{
    // CreatedFormCount is global, so it is saved here and restored at the end for the tests that
    // follow.
    const std::uint16_t created = CreatedFormCount;
    for (int n = 1; n <= 85; ++n) {
        // The count is set just before each tick, so every n from 1 to 85 is checked from a known
        // starting value.
        CreatedFormCount = static_cast<std::uint16_t>(n - 1);
        startupTick();
        // (n × 200 + 85) / 170 is n × 100 / 85 rounded half up in integers. For n = 43 it gives
        // 8685 / 170 = 51, since 4300 / 85 = 50.59. For n = 85 it gives exactly 100.
        EXPECT_EQ(CreatedFormCount, n);
        // n × 100 / 85 never ends in exactly one half: integer rounding is exact here.
        EXPECT_EQ(Form100->Gauge1->value(), (n * 200 + 85) / 170) << n;
    }
    // Restores the counter saved above.
    CreatedFormCount = created;
}

TEST(SplashOutline, RectangleInsetByOnePixelWithRoundedCorners)
{
    // For a 361 × 119 window the outline starts at (1, 1) and is 361 − 2 = 359 wide and 119 − 2 =
    // 117 high. The last pixels inside are x = 359 and y = 117.
    const QRegion outline = TForm100::roundedOutline(QSize(361, 119));
    EXPECT_EQ(outline.boundingRect(), QRect(1, 1, 359, 117));
    // Each row gives a point and whether the outline contains it. The rows cover the centre, both
    // sides of every edge, the four corner pixels, which are cut off, and points six pixels along
    // each edge from a corner, which are inside again.
    const struct {
        QPoint p;
        bool inside;
    } rows[] = {
        {{180, 60}, true},  {{0, 60}, false},   {{1, 60}, true},    {{359, 60}, true},  {{360, 60}, false},
        {{180, 0}, false},  {{180, 1}, true},   {{180, 117}, true}, {{180, 118}, false},
        {{1, 1}, false},    {{359, 1}, false},  {{1, 117}, false},  {{359, 117}, false},  // cut corners
        {{7, 1}, true},     {{1, 7}, true},     {{353, 117}, true}, {{359, 111}, true},
    };
    // Both coordinates are printed so a failing row can be identified.
    for (const auto& r : rows) EXPECT_EQ(outline.contains(r.p), r.inside) << r.p.x() << "," << r.p.y();
}

// Checks each launcher button's caption, flat style, icon and hand cursor, the bold "Close
// launcher" text, the version label, the title, and the window's position at the top-left of the
// primary screen.
TEST(Launcher, ButtonsCaptionsAndPlace)
{
    const struct {
        QPushButton* button;
        const char* caption;
    } rows[] = {
        {Form38->SpeedButton1, "Camera control"},          {Form38->SpeedButton3, "Converter         "},
        {Form38->SpeedButton2, "Editor                "}, {Form38->SpeedButton4, "Batch                "},
        {Form38->SpeedButton8, "Video capture"},           {Form38->SpeedButton5, "Homepage         "},
        {Form38->SpeedButton6, "About                  "}, {Form38->SpeedButton7, "Language           "},
    };
    for (const auto& r : rows) {
        // The comparison is exact, so the trailing blanks in the expected captions are part of
        // what is checked.
        EXPECT_EQ(r.button->text(), QString::fromLatin1(r.caption));
        EXPECT_TRUE(r.button->isFlat()) << r.caption;
        EXPECT_FALSE(r.button->icon().isNull()) << r.caption;
        EXPECT_EQ(r.button->cursor().shape(), Qt::PointingHandCursor) << r.caption;
    }
    EXPECT_EQ(Form38->StaticText3->text(), QStringLiteral("Close launcher"));
    EXPECT_TRUE(Form38->StaticText3->font().bold());
    EXPECT_EQ(Form38->StaticText3->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Form38->Label1->text(), QStringLiteral("Orvantica Version 3.0.0.5"));
    EXPECT_EQ(Form38->windowTitle(), QStringLiteral("Launcher"));
    // Qt's available geometry leaves out areas the desktop reserves, such as task bars. The
    // launcher is expected at the first free corner, not at the screen origin.
    EXPECT_EQ(Form38->pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

// The first six buttons show their window directly. About runs a modal window and Homepage opens a
// link, and both are recorded by the scripted UI, which is cleared here so only this test's
// records count.
TEST(Launcher, ButtonsOpenTheirWindows)
{
    scriptedUi().clear();
    const struct {
        QPushButton* button;
        Form* window;
    } rows[] = {
        {Form38->SpeedButton1, Form1}, {Form38->SpeedButton3, Form4},  {Form38->SpeedButton2, Form11},
        {Form38->SpeedButton4, Form63}, {Form38->SpeedButton8, Form26}, {Form38->SpeedButton7, Form102},
    };
    for (const auto& r : rows) {
        // ASSERT_FALSE makes sure the window is hidden first, so it only counts as visible if the
        // click showed it.
        ASSERT_FALSE(r.window->Visible());
        r.button->click();
        EXPECT_TRUE(r.window->Visible()) << r.window->objectName().toStdString();
        // Each window is hidden again, so later rows and later tests start with it hidden.
        r.window->Hide();
    }
    // About is expected to run the Form2 window modally, recorded by object name, not to show a
    // non-modal window.
    Form38->SpeedButton6->click();
    EXPECT_EQ(scriptedUi().modalRuns, std::vector<QString>{QStringLiteral("Form2")});
    // Homepage should open exactly one URL, the one homepageAddress returns, and raise no message
    // or exit request.
    Form38->SpeedButton5->click();
    ASSERT_EQ(scriptedUi().openedUrls.size(), 1u);
    EXPECT_EQ(scriptedUi().openedUrls[0], QUrl(orv::homepageAddress()));
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_TRUE(scriptedUi().exitCodes.empty());
}

// With no file named, start-up reads the saved settings (language index and recent files) and
// hides the splash. It leaves the editor hidden, with no image and no undo snapshot.
TEST_F(StartupCompletion, WithoutFileReadsSettingsAppliesLanguageAndHidesSplash)
{
    // The settings as the program writes them, with the language and a recent file changed.
    Form102->ComboBox1->clear();
    // Three languages are listed so that index 2 can be saved and read back.
    Form102->ComboBox1->addItems({QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Polski")});
    Form102->ComboBox1->setCurrentIndex(2);
    Form11->MRUFiles1.add(QStringLiteral("/data/m42.fits"));
    // The settings are written with index 2 and one recent file. Both are then changed in memory,
    // so the checks below can only pass if start-up reads them back from the file.
    Form1->SaveSettings1();
    Form102->ComboBox1->setCurrentIndex(0);
    Form11->MRUFiles1.clear();

    // An empty QString means no file was named on the command line.
    completeStartup(QString());

    EXPECT_EQ(Form102->LanguageIndex, 2);
    EXPECT_EQ(Form102->ComboBox1->currentIndex(), 2);
    EXPECT_EQ(Form11->MRUFiles1.items(), QStringList{QStringLiteral("/data/m42.fits")});
    EXPECT_FALSE(Form100->Visible());
    EXPECT_FALSE(Form11->Visible());
    // "N/A" as the colour space and a Layers plane with no columns mean that no image was loaded.
    EXPECT_EQ(Form11->ColorSpace, "N/A");
    EXPECT_EQ(Form11->LayerPlane.columns(), 0);
    EXPECT_TRUE(Form11->FileListFolder.isEmpty());
    EXPECT_FALSE(undoSlotExists(TForm20::historyFolder(), 0));
    // On failure, the texts of any unexpected messages are printed.
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    // The three-item list is removed so other tests see an empty combo box.
    Form102->ComboBox1->clear();
}

// A FITS file named at start-up must give the same Info list and caption as opening it by name. It
// must also set the recent file and folders and leave snapshots in undo slots 0 and 1.
TEST_F(StartupCompletion, WithFitsFileOpensItAsOpenDoesAndTakesUndoSlotZero)
{
    const int w = 7, h = 5;
    // The space in the file name checks that a name containing a blank reaches the reader whole.
    const QString path = writeFits(folder_ + QStringLiteral("/m 42.fits"), w, h);

    // The same file through the editor's open by name, for the Info list and the caption.
    ASSERT_TRUE(Form11->OpenImage(path));
    QStringList openedInfo;
    for (int i = 0; i < Form11->ListBox1->count(); ++i) openedInfo << Form11->ListBox1->item(i)->text();
    const QString openedCaption = Form11->windowTitle();
    Form11->resetToCreationDefaults();
    Form11->ListBox1->clear();
    QDir(TForm20::historyFolder()).removeRecursively();

    completeStartup(path);

    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    // ASSERT, because the pixel loops below index planes by w and h and would read out of range if
    // the size were wrong.
    ASSERT_EQ(Form11->ImageWidth, w);
    ASSERT_EQ(Form11->ImageHeight, h);
    EXPECT_EQ(Form11->ActiveChannel, "rgb");
    EXPECT_EQ(Form11->ColorSpace, "RGB");
    const ImagePlane* planes[3] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
    // Planes are indexed from 1 in x and y, with the same coordinates sample received when the
    // file was written. So each read pixel must equal its recomputed value.
    for (int p = 0; p < 3; ++p)
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) ASSERT_EQ((*planes[p])[x][y], sample(x, y, p)) << p << " " << x << " " << y;
    QStringList info;
    for (int i = 0; i < Form11->ListBox1->count(); ++i) info << Form11->ListBox1->item(i)->text();
    EXPECT_EQ(info, openedInfo);
    EXPECT_EQ(Form11->windowTitle(), openedCaption);
    // The caption starts with "Editor - (FITS) ", showing the format before the name.
    EXPECT_TRUE(openedCaption.startsWith(QStringLiteral("Editor - (FITS) ")));

    // The named file becomes the first recent file. The folder used for the file list and the open
    // dialog's initial folder are both the file's folder, without a trailing slash.
    EXPECT_EQ(Form11->MRUFiles1.items().value(0), path);
    EXPECT_EQ(Form11->FileListFolder, folder_);
    EXPECT_EQ(Form11->OpenDialog1.InitialDir, folder_);
    EXPECT_FALSE(Form100->Visible());

    QString error;
    // readUndoSlot returns an empty result and fills error when the slot cannot be read. The error
    // text is printed if the assertion fails.
    const auto slot = readUndoSlot(TForm20::historyFolder(), 0, &error);
    ASSERT_TRUE(slot) << error.toStdString();
    ASSERT_TRUE(slot->info);
    EXPECT_EQ(slot->info->colorSpace, QStringLiteral("RGB"));
    EXPECT_EQ(slot->info->activeChannel, QStringLiteral("rgb"));
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(slot->planes[p].size.width, w);
        ASSERT_EQ(slot->planes[p].size.height, h);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) ASSERT_EQ(slot->planes[p].plane[x][y], sample(x, y, p));
    }

    // Two snapshots of the opened image: the reader's redraw commits (the background pattern's
    // redraw at the end of reading the settings left the commit flag set), and the start-up
    // then takes its own.
    const auto earlier = readUndoSlot(TForm20::historyFolder(), 1, &error);
    // Slot 1 holds the earlier snapshot, and its pixels must equal slot 0's for every plane.
    ASSERT_TRUE(earlier) << error.toStdString();
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(earlier->planes[p].size.width, w);
        EXPECT_TRUE(samePixels(earlier->planes[p].plane, slot->planes[p].plane, w, h)) << p;
    }
    // No slot 2, so exactly two snapshots were taken.
    EXPECT_FALSE(undoSlotExists(TForm20::historyFolder(), 2));
}

TEST_F(StartupCompletion, NoUndoSlotWhenUndoIsOff)
{
    // CheckBox2 switches undo off. It is switched back on straight after start-up, before the
    // checks, so later tests see undo on even if a check fails.
    Form11->CheckBox2->setChecked(false);
    completeStartup(writeFits(folder_ + QStringLiteral("/a.fit"), 3, 2));
    Form11->CheckBox2->setChecked(true);
    // The 3 × 2 image is still loaded, but slot 0 was never written.
    EXPECT_EQ(Form11->ImageWidth, 3);
    EXPECT_FALSE(undoSlotExists(TForm20::historyFolder(), 0));
}

// Every row of the ending table opens from the command line, BMP and JPEG with their readers
// called directly (in colour, code 4) instead of the import dialogs, whatever the settings say.
TEST_F(StartupCompletion, EveryEndingOpensWithItsReaderWithoutImportDialogs)
{
    // One record per reader call: which routine ran, the path it got and the load code.
    struct Call {
        ReadRoutine routine;
        QString path;
        int code;
    };
    std::vector<Call> calls;
    // Every routine the ending table can pick is replaced by a stub that only records the call and
    // reports success. The touched files therefore never need to be real images. TearDown restores
    // the registry.
    for (ReadRoutine r : {ReadRoutine::LoadPPM, ReadRoutine::readTGA, ReadRoutine::readBMP_Windows,
                          ReadRoutine::readBitmap, ReadRoutine::readBitmapLRGB, ReadRoutine::readJPEG,
                          ReadRoutine::readGIF, ReadRoutine::readImageFile, ReadRoutine::readImageFileEX})
        formatRegistry().registerReader(r, [&calls, r](const QString& path, int code) {
            calls.push_back({r, path, code});
            return true;
        });
    // The one that asks for the channel to load is chosen here. It must not lead to a dialog when
    // the file comes from the command line.
    Form85->RadioButton3->setChecked(true);  // "ask for channel to load"

    const struct {
        const char* name;
        ReadRoutine routine;
    } rows[] = {
        {"a.bmp", ReadRoutine::readBMP_Windows}, {"a.JPG", ReadRoutine::readJPEG},
        {"a.jpeg", ReadRoutine::readJPEG},       {"a.jpe", ReadRoutine::readJPEG},
        {"a.ppm", ReadRoutine::LoadPPM},         {"a.tga", ReadRoutine::readTGA},
        {"a.png", ReadRoutine::readImageFileEX}, {"a.tif", ReadRoutine::readImageFileEX},
        {"a.tiff", ReadRoutine::readImageFileEX}, {"a.psd", ReadRoutine::readImageFileEX},
        {"a.bw", ReadRoutine::readImageFileEX},  {"a.pcx", ReadRoutine::readImageFile},
        {"a.jp2", ReadRoutine::readImageFile},   {"a.gif", ReadRoutine::readGIF},
    };
    for (const auto& r : rows) {
        // "a.JPG" in the table checks that endings match regardless of case.
        const QString path = folder_ + QLatin1Char('/') + QString::fromLatin1(r.name);
        // The file must exist, or start-up stops at its existence check before any reader runs.
        touch(path);
        // Cleared for each row, so a size of one means exactly one reader call per start-up.
        calls.clear();
        completeStartup(path);
        ASSERT_EQ(calls.size(), 1u) << r.name;
        EXPECT_EQ(calls[0].routine, r.routine) << r.name;
        EXPECT_EQ(calls[0].path, path);
        EXPECT_EQ(calls[0].code, kLoadColour) << r.name;
        EXPECT_EQ(Form11->MRUFiles1.items().value(0), path);
    }
    EXPECT_FALSE(Form21->Visible());
    EXPECT_FALSE(Form49->Visible());
    // No modal window ran for any row, so no dialog stood between the command line and the reader.
    EXPECT_TRUE(scriptedUi().modalRuns.empty());
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    // Puts back the baseline choice made in SetUp.
    Form85->RadioButton4->setChecked(true);
}

// A name the program cannot open: one message naming it, nothing loaded, and the rest of
// start-up for the name all the same (recent files, folder), the splash hidden.
TEST_F(StartupCompletion, UnopenableFileGivesOneMessageAndStartupCompletes)
{
    // Five ways a name can fail: missing, a directory, a FIFO, an unknown ending, and a FITS name
    // with content the reader refuses. The first three all carry the .fits ending, so they are
    // refused for what they are, not for their ending.
    const QString missing = folder_ + QStringLiteral("/missing.fits");
    const QString directory = folder_ + QStringLiteral("/folder.fits");
    QDir().mkpath(directory);
    const QString pipe = folder_ + QStringLiteral("/pipe.fits");
    // A FIFO with mode 0600 is not a regular file. Opening it for reading would wait for a writer,
    // so it has to be refused before any read.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString unknown = folder_ + QStringLiteral("/notes.txt");
    touch(unknown);
    const QString broken = folder_ + QStringLiteral("/broken.fits");
    touch(broken);

    const struct {
        QString path;
        const char* messagePart;
    } rows[] = {
        {missing, "does not exist"},
        {directory, "not a regular file"},
        {pipe, "not a regular file"},
        {unknown, "Unsupported file format"},
        {broken, nullptr},  // the FITS reader's own refusal
    };
    for (const auto& r : rows) {
        // Each row clears the recorded messages, resets the editor and shows the splash again,
        // because the previous row hid it.
        scriptedUi().clear();
        Form11->resetToCreationDefaults();
        Form100->Show();
        completeStartup(r.path);
        ASSERT_EQ(scriptedUi().messages.size(), 1u) << r.path.toStdString() << "\n"
                                                    << scriptedUi().texts().join('\n').toStdString();
        const QString text = scriptedUi().messages[0].text;
        // A null part means only the count of one message is checked, because the text is whatever
        // the FITS reader reports.
        if (r.messagePart) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(r.messagePart))) << text.toStdString();
        }
        EXPECT_EQ(Form11->LayerPlane.columns(), 0);
        EXPECT_EQ(Form11->ImageWidth, 0);
        // The recent-file list and both folders are updated even though nothing loaded.
        EXPECT_EQ(Form11->MRUFiles1.items().value(0), r.path);
        EXPECT_EQ(Form11->FileListFolder, folder_);
        EXPECT_EQ(Form11->OpenDialog1.InitialDir, folder_);
        EXPECT_FALSE(Form100->Visible());
    }
}

// With a file named on the command line the colour-processing window's creation handler shows
// the editor maximised.
TEST(StartupCompletionAtCreation, EditorShownMaximisedWhenStartedWithFile)
{
    // The creation handler may advance the global creation counter, so it is saved and put back
    // afterwards.
    const std::uint16_t created = CreatedFormCount;
    // StartedWithFile is set by hand, because this binary was started without a file.
    Form1->StartedWithFile = true;
    Form58->FormCreate();
    EXPECT_TRUE(Form11->Visible());
    EXPECT_TRUE(Form11->isMaximized());
    Form1->StartedWithFile = false;
    CreatedFormCount = created;
    // showNormal before hiding, so the editor is not left maximised. The next test expects it not
    // to be.
    Form11->showNormal();
    Form11->Hide();
}

TEST(StartupCompletionAtCreation, ProgramStartedWithoutFileShowsNoEditor)
{
    // The window set of this binary was created without a file on the command line.
    EXPECT_TRUE(CommandLineFile.isEmpty());
    // These values come from the binary's own start-up, not from anything set in this test.
    EXPECT_FALSE(Form1->StartedWithFile);
    EXPECT_FALSE(Form11->isMaximized());
}

} // namespace
} // namespace orv::test
