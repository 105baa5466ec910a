// The editor's Open, Save and Mix commands, OpenImage and the import and export dialogs, driven
// end to end through the scripted user interface.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "document/windows/editor_window.h"
#include "filters/windows/statistics_window.h"
#include "fits_fixtures.h"
#include "formats/windows/bitmap_import_window.h"
#include "formats/windows/editor_file_commands.h"
#include "formats/windows/format_registry.h"
#include "formats/windows/jpeg_export_window.h"
#include "formats/windows/jpeg_import_window.h"
#include "frame/settings_window.h"
#include "support/editor_test.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

using namespace orv::formats;

// One recorded reader or writer call: the routine's name, the path, and the reader's code or the
// writer's quality. The defaulted equality lets whole call lists be compared in one expectation.
struct Call {
    QString routine;
    QString path;
    int code;
    bool operator==(const Call&) const = default;
};

// Googletest finds this by name and uses it to print a Call in failure messages instead of raw
// bytes.
void PrintTo(const Call& c, std::ostream* os)
{
    *os << c.routine.toStdString() << "(" << c.path.toStdString() << ", " << c.code << ")";
}

// Every reader routine with the name its recorder writes into a Call.
const std::pair<ReadRoutine, const char*> kReaders[] = {
    {ReadRoutine::readFITSfile, "readFITSfile"}, {ReadRoutine::LoadPPM, "LoadPPM"},
    {ReadRoutine::readTGA, "readTGA"}, {ReadRoutine::readBMP_Windows, "readBMP_Windows"},
    {ReadRoutine::readBitmap, "readBitmap"}, {ReadRoutine::readBitmapLRGB, "readBitmapLRGB"},
    {ReadRoutine::readJPEG, "readJPEG"}, {ReadRoutine::readGIF, "readGIF"},
    {ReadRoutine::readImageFile, "readImageFile"}, {ReadRoutine::readImageFileEX, "readImageFileEX"},
    {ReadRoutine::readFITSmix, "readFITSmix"}, {ReadRoutine::readBMP_Windows2, "readBMP_Windows2"},
};

// Every writer routine with the name its recorder writes into a Call.
const std::pair<WriteRoutine, const char*> kWriters[] = {
    {WriteRoutine::saveFITS, "saveFITS"}, {WriteRoutine::saveFITS48bit, "saveFITS48bit"},
    {WriteRoutine::saveBitmap1, "saveBitmap1"}, {WriteRoutine::savePPM, "savePPM"},
    {WriteRoutine::saveTGA, "saveTGA"}, {WriteRoutine::saveTGA24bit, "saveTGA24bit"},
    {WriteRoutine::saveImageFile, "saveImageFile"}, {WriteRoutine::saveGIF, "saveGIF"},
    {WriteRoutine::saveEPS, "saveEPS"}, {WriteRoutine::saveJPEG, "saveJPEG"},
};

class FileCommandsTest : public EditorTest {
protected:
    // Each test starts from the same editor state: empty info list, a fixed title, no recent
    // files, fresh dialogs, save filter 1 in both modes, the dialogs' options at their defaults,
    // and the import and quality dialogs hidden.
    void SetUp() override
    {
        EditorTest::SetUp();
        // The registry is copied here because many tests replace readers and writers with
        // recorders; TearDown puts the copy back.
        saved_ = formatRegistry();
        Form11->ListBox1->clear();
        Form11->setWindowTitle(QStringLiteral("Editor"));
        Form11->MRUFiles1.clear();
        Form11->OpenDialog1 = {};
        Form11->OpenDialog2 = {};
        Form11->SaveDialog2 = {};
        // FilterIndex values are 1-based positions in the dialog's filter list.
        Form11->SaveFilterIndexColour = 1;
        Form11->SaveFilterIndexLayer = 1;
        // With these defaults, opening a bitmap or JPEG loads at once without showing its dialog;
        // tests that need the dialog check RadioButton3 themselves.
        Form85->RadioButton1->setChecked(true);
        Form85->RadioButton4->setChecked(true);
        Form21->RadioButton5->setChecked(true);
        Form21->ComboBox1->setCurrentIndex(0);
        Form49->RadioButton5->setChecked(true);
        // The JPEG quality dialog starts at 85, the value its label is expected to show before any
        // change.
        Form50->TrackBar1->setValue(85);
        for (Form* f : std::initializer_list<Form*>{Form21, Form49, Form50}) f->Hide();
    }
    void TearDown() override
    {
        // Restoring the registry here keeps one test's recorders from serving the next test's
        // reads and writes.
        formatRegistry() = saved_;
        for (Form* f : std::initializer_list<Form*>{Form21, Form49, Form50}) f->Hide();
        Form85->RadioButton4->setChecked(true);
    }

    // Every reader and writer replaced by one that records its call.
    void recordEverything(bool result = true)
    {
        // Readers return the given result and writers always succeed; no endings are passed, so
        // each recorder keeps the registry's own matching.
        for (const auto& [routine, name] : kReaders) recordReader(routine, name, {}, result);
        for (const auto& [routine, name] : kWriters) recordWriter(routine, name, {});
    }
    void recordReader(ReadRoutine routine, const char* name, const QStringList& endings, bool result = true)
    {
        // The recorder replaces the routine's implementation; when endings are given, the registry
        // matches those endings to it as well.
        formatRegistry().registerReader(
            routine,
            [this, name, result](const QString& path, int code) {
                // The name is a string literal, so capturing the pointer stays valid for the whole
                // test; the code passed by the caller is stored as it came.
                calls.push_back({QString::fromLatin1(name), path, code});
                return result;
            },
            endings);
    }
    void recordWriter(WriteRoutine routine, const char* name, const QStringList& endings)
    {
        formatRegistry().registerWriter(
            routine,
            [this, name](const QString& path, int quality) {
                // A writer's quality argument goes into the Call's code field.
                calls.push_back({QString::fromLatin1(name), path, quality});
                return true;
            },
            endings);
    }

    // A colour image of w × h, as a reader leaves it.
    void colourImage(int w, int h)
    {
        Form11->ImageWidth = w;
        Form11->ImageHeight = h;
        Form11->RedPlane = patternPlane(w, h, 0);
        Form11->GreenPlane = patternPlane(w, h, 1);
        Form11->BluePlane = patternPlane(w, h, 2);
        Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
        for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {w, h};
        // "rgb" selects the colour save list; chooseSave and the save tests depend on it.
        Form11->ActiveChannel = "rgb";
    }
    // A single-channel image (red) of w × h.
    void layerImage(int w, int h)
    {
        // Built on the colour image so the RGB planes stay loaded, then switched to the red
        // channel with the edited plane filled from pattern 5, distinct from the colour planes'
        // patterns 0 to 2.
        colourImage(w, h);
        Form11->ActiveChannel = "red";
        Form11->SetArraySize(w, h);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) Form11->LayerPlane[x][y] = patternSample(x, y, 5);
    }

    void chooseOpen(const QString& path, int filterIndex)
    {
        // Index 1 is "All known formats" and 2 the FITS filter, as the filter list checked in the
        // open test shows.
        Form11->OpenDialog2.FilterIndex = filterIndex;
        // The answer is queued before the command runs; Open1Click takes it as the dialog's
        // choice.
        scriptedUi().openAnswers.push_back(QStringList{path});
        Form11->Open1Click();
    }
    void chooseSave(const QString& path, int filterIndex)
    {
        (Form11->ActiveChannel == "rgb" ? Form11->SaveFilterIndexColour : Form11->SaveFilterIndexLayer) = filterIndex;
        scriptedUi().saveAnswers.push_back(path);
        Form11->Save1Click();
    }

    // Every recorder appends here in call order, so expectations check both which routines ran and
    // in what order.
    std::vector<Call> calls;

private:
    FormatRegistry saved_;
};

TEST_F(FileCommandsTest, EndingTableChoosesTheReader)
{
    // Every reader is a recorder, so matching is checked without reading any file.
    recordEverything();
    struct Row {
        const char* name;
        const char* routine;  // nullptr: no row matches
    } rows[] = {
        {"a.fits", "readFITSfile"}, {"/data/A.FIT", "readFITSfile"}, {"x/b.Fits", "readFITSfile"},
        {"a.bmp", "readBMP_Windows"}, {"a.ppm", "LoadPPM"}, {"a.TGA", "readTGA"},
        {"a.jpeg", "readJPEG"}, {"a.jpg", "readJPEG"}, {"a.JPE", "readJPEG"},
        {"/home/u/.local/x.png", "readImageFileEX"}, {"a.jp2", "readImageFile"}, {"a.jpc", "readImageFile"},
        {"a.hips", "readImageFile"}, {"a.hip", "readImageFile"}, {"a.mng", "readImageFile"},
        {"a.ico", "readImageFile"}, {"a.cur", "readImageFile"}, {"a.wmf", "readImageFile"},
        {"a.emf", "readImageFile"}, {"a.pcx", "readImageFile"}, {"a.ras", "readImageFile"},
        {"a.gif", "readGIF"}, {"a.tiff", "readImageFileEX"}, {"a.tif", "readImageFileEX"},
        {"a.bw", "readImageFileEX"}, {"a.rgb", "readImageFileEX"}, {"x.rgba", "readImageFileEX"},
        {"a.sgi", "readImageFileEX"}, {"a.psp", "readImageFileEX"}, {"a.psd", "readImageFileEX"},
        {"a.pdd", "readImageFileEX"}, {"my.data/picture.fit", "readFITSfile"},
        {"image.fits.bak", nullptr}, {"my.data/picture", nullptr}, {"a.b", nullptr},
    };
    // Matching ignores case (A.FIT, b.Fits, a.JPE) and looks only at the file name's last ending:
    // "image.fits.bak" and a name whose only full stop is in a folder match nothing.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both recordings are cleared per row so each expectation sees only that row's call or
        // message.
        calls.clear();
        scriptedUi().clear();
        const QString name = QString::fromLatin1(r.name);
        const bool opened = Form11->OpenImage(name);
        // The name is kept even when no reader matches.
        EXPECT_EQ(Form11->OpenFileName, name);
        if (r.routine) {
            EXPECT_TRUE(opened);
            // Each match calls the reader once with the path unchanged and code 4.
            EXPECT_EQ(calls, (std::vector<Call>{{QString::fromLatin1(r.routine), name, 4}}));
            EXPECT_TRUE(scriptedUi().messages.empty());
        } else {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(calls.empty());
            ASSERT_EQ(scriptedUi().messages.size(), 1u);
            EXPECT_TRUE(scriptedUi().messages[0].text.startsWith(QStringLiteral("Unsupported file format: ")));
        }
    }
    EXPECT_TRUE(Form11->MRUFiles1.items().isEmpty());  // OpenImage leaves the recent files alone
}

TEST_F(FileCommandsTest, UnsupportedTextNamesTheEnding)
{
    // The ending after the last full stop is upper-cased; without a full stop the text takes the
    // name's last four characters, so "picture" gives "TURE".
    EXPECT_EQ(unsupportedFormatText(QStringLiteral("image.fits.bak")), QStringLiteral("Unsupported file format: .BAK"));
    EXPECT_EQ(unsupportedFormatText(QStringLiteral("a.xy")), QStringLiteral("Unsupported file format: .XY"));
    EXPECT_EQ(unsupportedFormatText(QStringLiteral("picture")), QStringLiteral("Unsupported file format: TURE"));
}

TEST_F(FileCommandsTest, CommandLineOpensBitmapsAndJpegsWithoutDialogs)
{
    recordEverything();
    // Even with the option that normally shows the import dialogs, a command-line open reads at
    // once.
    Form85->RadioButton3->setChecked(true);  // "ask for channel to load"
    EXPECT_TRUE(openByEnding(QStringLiteral("a.bmp"), OpenCaller::CommandLine));
    EXPECT_TRUE(openByEnding(QStringLiteral("a.jpg"), OpenCaller::CommandLine));
    // Both files go to the same readers and code 4 as an Open with the default options.
    EXPECT_EQ(calls, (std::vector<Call>{{"readBMP_Windows", "a.bmp", 4}, {"readJPEG", "a.jpg", 4}}));
    EXPECT_FALSE(Form21->Visible());
    EXPECT_FALSE(Form49->Visible());
}

TEST_F(FileCommandsTest, OpenWithAllKnownFormatsLoadsAFitsFile)
{
    // A real three-plane 4 × 3 FITS file, since no recorders are registered and the real reader
    // runs.
    const QString path = testFile(QStringLiteral("open.fits"));
    const ImagePlane planes[3] = {patternPlane(4, 3, 0), patternPlane(4, 3, 1), patternPlane(4, 3, 2)};
    const ImagePlane* p[] = {&planes[0], &planes[1], &planes[2]};
    NullProgress progress;
    ASSERT_TRUE(fits::writeFile(path, p, 3, 4, 3, fits::SampleRange::Signed, progress));
    // The old list row, view shift and picked point are set so the checks below show that a
    // successful open resets them.
    Form11->ListBox1->addItem(QStringLiteral("old row"));
    Form11->ViewShiftX = 5;
    Form16->PointPicked = true;

    chooseOpen(path, 1);
    ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(", ").toStdString();
    EXPECT_EQ(Form11->OpenFileName, path);
    // A successful open adds the path to the recent files, unlike OpenImage.
    EXPECT_EQ(Form11->MRUFiles1.items(), QStringList{path});
    EXPECT_EQ(Form11->ViewShiftX, 0);
    EXPECT_FALSE(Form16->PointPicked);
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (FITS) ") + path);
    const QStringList rows = infoRows();
    ASSERT_FALSE(rows.isEmpty());
    // The first row is the FITS header's first card, so the old row was removed before the header
    // was listed.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("SIMPLE  ")));  // the list was cleared first
    EXPECT_EQ(Form11->RedPlane[4][3], patternSample(4, 3, 0));

    // The dialog offered all twenty filters as Qt name filters.
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    const QStringList filters = scriptedUi().fileDialogs[0].filters;
    // Each Qt filter is the display text followed by its patterns in parentheses separated by
    // spaces, e.g. "(*.fits,*.fit)" becomes "(*.fits *.fit)".
    ASSERT_EQ(filters.size(), 20);
    EXPECT_EQ(filters[1], QStringLiteral("FITS 8,16,48 bits(*.fits,*.fit) (*.fits *.fit)"));
    EXPECT_EQ(filters[17], QStringLiteral("SGI Images (*.rgb,*.rgba,*.sgi,*.bw) (*.rgb *.rgba *.sgi *.bw)"));
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("All known formats  (*.fits *.fit *.bmp ")));
}

TEST_F(FileCommandsTest, AnExplicitFilterChoosesTheReaderWhateverTheName)
{
    // A FITS file whose name ends in .bak, so only the chosen filter can pick its reader.
    const QString path = testFile(QStringLiteral("image.fits.bak"));
    const ImagePlane plane = patternPlane(3, 2, 0);
    const ImagePlane* p[] = {&plane};
    NullProgress progress;
    ASSERT_TRUE(fits::writeFile(path, p, 1, 3, 2, fits::SampleRange::Signed, progress));

    // Under "All known formats " the name matches no row: nothing opens, nothing is recorded.
    Form11->ListBox1->addItem(QStringLiteral("old row"));
    // Under filter 1 the ending decides and ".bak" matches nothing: one message, and the recent
    // files, info list and image stay as they were.
    chooseOpen(path, 1);
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Unsupported file format: .BAK"});
    EXPECT_TRUE(Form11->MRUFiles1.items().isEmpty());
    EXPECT_EQ(infoRows(), QStringList{"old row"});
    EXPECT_EQ(Form11->ImageWidth, 0);

    // Under the FITS filter it opens as FITS.
    scriptedUi().clear();
    // Filter 2 opens it with the FITS reader whatever the ending.
    chooseOpen(path, 2);
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(Form11->ImageWidth, 3);
    EXPECT_EQ(Form11->MRUFiles1.items(), QStringList{path});

    // A codec registered for the TIFF endings serves the TIFF filter for any name.
    recordReader(ReadRoutine::readImageFileEX, "tiff", {"TIFF", ".TIF"});
    const QString scan = writeTestFile(QStringLiteral("scan.dat"), "x");
    chooseOpen(scan, 7);
    EXPECT_EQ(calls, (std::vector<Call>{{"tiff", scan, 4}}));
}

TEST_F(FileCommandsTest, OpenWithoutAReaderOrAFileReadsNothing)
{
    // An empty registry: even a known ending has no reader to serve it.
    formatRegistry() = FormatRegistry();  // nothing registered
    const QString png = writeTestFile(QStringLiteral("p.png"), "x");
    chooseOpen(png, 1);
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Unsupported file format: .PNG"});
    EXPECT_TRUE(Form11->MRUFiles1.items().isEmpty());

    // Recorders are back, so any read that got past the existence check would show in calls.
    recordEverything();
    scriptedUi().clear();
    // A file that vanished after the dialog's OK: the message a reader gives for a file that
    // cannot be opened, and nothing is read or remembered.
    const QString gone = testFile(QStringLiteral("gone.fits"));
    // The file does not exist, so the command reports it before any reader runs.
    chooseOpen(gone, 1);
    // No answer is queued this time, so the dialog is cancelled: no message, and OpenFileName is
    // not changed.
    Form11->OpenDialog2.FilterIndex = 1;
    Form11->Open1Click();  // cancelled: OpenFileName keeps the dialog's last name
    Form11->OpenDialog1.FilterIndex = 1;
    scriptedUi().openAnswers.push_back(QStringList{gone});
    // Mix checks the file's existence the same way.
    Form11->MixWith1Click();
    EXPECT_TRUE(calls.empty());
    const QString vanished = QStringLiteral("Cannot read the file %1: No such file or directory").arg(gone);
    // Two messages, one from Open and one from Mix; the cancelled Open added none.
    EXPECT_EQ(scriptedUi().texts(), (QStringList{vanished, vanished}));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(Form11->MRUFiles1.items().isEmpty());
    EXPECT_EQ(Form11->OpenFileName, gone);

    // The reader's own message when the file vanishes a moment later is the same.
    scriptedUi().clear();
    // The real FITS reader, called directly rather than through the registry, gives the same text
    // for the missing file.
    EXPECT_FALSE(Form11->readFITSfile(gone));
    EXPECT_EQ(scriptedUi().texts(), QStringList{vanished});
}

TEST_F(FileCommandsTest, BitmapRouteWithAndWithoutTheDialog)
{
    recordEverything();
    const QString bmp = writeTestFile(QStringLiteral("p.bmp"), "x");

    // "always load RGB": the dialog's Load runs at once, with its defaults.
    chooseOpen(bmp, 1);
    EXPECT_EQ(calls, (std::vector<Call>{{"readBMP_Windows", bmp, 4}}));
    EXPECT_FALSE(Form21->Visible());
    EXPECT_TRUE(Form11->ColorSpace == "RGB");

    // "ask for channel to load": the dialog is shown and loads what the user picks.
    Form11->ColorSpace = "N/A";
    Form85->RadioButton3->setChecked(true);
    calls.clear();
    // Filter 3 is the bitmap filter; with the asking option the dialog is shown and nothing is
    // read yet.
    chooseOpen(bmp, 3);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Form21->Visible());
    Form21->RadioButton2->setChecked(true);
    // The load hides the dialog; its call, readBMP_Windows with code 1, is the first in the list
    // checked below.
    EXPECT_TRUE(Form21->Button1Click());
    EXPECT_FALSE(Form21->Visible());
    EXPECT_TRUE(Form11->ColorSpace == "N/A");  // only the RGB choice sets the colour space

    // The built-in codec: RGB through the three-channel parser, one channel through the other.
    Form21->ComboBox1->setCurrentIndex(1);
    Form21->RadioButton5->setChecked(true);
    Form21->Button1Click();
    Form21->RadioButton3->setChecked(true);
    Form21->Button1Click();
    EXPECT_EQ(calls, (std::vector<Call>{{"readBMP_Windows", bmp, 1}, {"readBitmapLRGB", bmp, 4}, {"readBitmap", bmp, 2}}));
}

TEST_F(FileCommandsTest, ImportDialogShownWithAlwaysRgbLoadsOnce)
{
    recordEverything();
    Form11->OpenFileName = QStringLiteral("a.jpg");
    // The load runs from the event loop rather than inside Show, so queued events are processed
    // before checking.
    Form49->Show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (std::vector<Call>{{"readJPEG", "a.jpg", 4}}));
    EXPECT_FALSE(Form49->Visible());

    calls.clear();
    Form85->RadioButton3->setChecked(true);
    Form49->Show();
    QCoreApplication::processEvents();
    // With the asking option the dialog stays open and nothing is read until its button is
    // pressed.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Form49->Visible());
    Form49->RadioButton1->setChecked(true);
    Form49->Button1Click();
    // RadioButton1 loads with code 0.
    EXPECT_EQ(calls, (std::vector<Call>{{"readJPEG", "a.jpg", 0}}));
    EXPECT_FALSE(Form49->Visible());
}

TEST_F(FileCommandsTest, ARefusedFileStaysInTheRecentFiles)
{
    // Every reader reports failure.
    recordEverything(/*result=*/false);
    colourImage(2, 2);
    const QString gif = writeTestFile(QStringLiteral("bad.gif"), "x");
    chooseOpen(gif, 1);
    EXPECT_EQ(calls.size(), 1u);
    // The path stays in the recent files although the reader refused it, and the active channel is
    // left as "rgb".
    EXPECT_EQ(Form11->MRUFiles1.items(), QStringList{gif});
    EXPECT_TRUE(Form11->ActiveChannel == "rgb");
}

TEST_F(FileCommandsTest, MixChoosesByFilterAndEnding)
{
    recordEverything();
    const QString fitsName = writeTestFile(QStringLiteral("m.fits"), "x");
    const QString bmp = writeTestFile(QStringLiteral("m.bmp"), "x");
    const QString png = writeTestFile(QStringLiteral("m.png"), "x");
    const QString dat = writeTestFile(QStringLiteral("m.dat"), "x");
    // Mix uses its own dialog and filter index, separate from Open's.
    auto mix = [&](const QString& path, int index) {
        Form11->OpenDialog1.FilterIndex = index;
        scriptedUi().openAnswers.push_back(QStringList{path});
        Form11->MixWith1Click();
    };
    // Set so the check afterwards shows that Mix clears it.
    Form16->PointPicked = true;
    mix(fitsName, 1);
    mix(bmp, 1);
    mix(png, 1);
    mix(dat, 2);
    mix(dat, 3);
    EXPECT_FALSE(Form16->PointPicked);
    // Under filter 1 the ending chooses, so the PNG is refused; filters 2 and 3 choose FITS or
    // bitmap mixing for the ".dat" file whatever its ending.
    EXPECT_EQ(calls, (std::vector<Call>{{"readFITSmix", fitsName, 4},
                                        {"readBMP_Windows2", bmp, 4},
                                        {"readFITSmix", dat, 4},
                                        {"readBMP_Windows2", dat, 4}}));
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Unsupported file format: .PNG"});
    // The last file mixed becomes OpenFileName.
    EXPECT_EQ(Form11->OpenFileName, dat);
    ASSERT_FALSE(scriptedUi().fileDialogs.empty());
    EXPECT_EQ(scriptedUi().fileDialogs[0].filters,
              (QStringList{"All known formats (*.fits,*.bmp)  (*.fits *.fit *.bmp)",
                           "FITS 8,16-bit(*.fit, *.fits) (*.fits *.fit)", "Bitmap (*.bmp) (*.bmp)"}));
}

TEST_F(FileCommandsTest, MixThroughTheCommandMixesAFitsFile)
{
    layerImage(3, 3);
    // Every edited sample starts at 1000, so the ones the mix leaves untouched can be told apart.
    Form11->LayerPlane.fill(1000);
    // An 8-bit 3 × 3 FITS file whose nine data bytes are all 1, padded to one 2880-byte block.
    const QString path = writeTestFile(
        QStringLiteral("mix.fit"), fitsHeader({{"BITPIX  ", "8"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "3"}, {"NAXIS2  ", "3"}}) +
                                       QByteArray(9, '\x01').leftJustified(2880, '\0'));
    Form11->OpenDialog1.FilterIndex = 1;
    scriptedUi().openAnswers.push_back(QStringList{path});
    Form11->MixWith1Click();
    // After mixing, pixel (1, 1) reads 257 while (1, 2) keeps its 1000.
    EXPECT_EQ(Form11->LayerPlane[1][1], 257);
    EXPECT_EQ(Form11->LayerPlane[1][2], 1000);
    EXPECT_TRUE(Form11->windowTitle().endsWith(QStringLiteral(" (mixed with ") + path + " )"));
}

TEST_F(FileCommandsTest, DefaultExtensionOnlyWhenTheFileNameHasNoFullStop)
{
    struct Row {
        const char* chosen;
        const char* saved;
    } rows[] = {
        {"/photos/picture", "/photos/picture.fits"},
        {"/my.data/picture", "/my.data/picture.fits"},
        {"/home/u/.local/picture", "/home/u/.local/picture.fits"},
        {"/photos/picture.png", "/photos/picture.png"},
        {"/photos/.hidden", "/photos/.hidden"},
    };
    // The extension is added only when the file name itself has no full stop: full stops in
    // folders do not count, and ".hidden" keeps its name.
    for (const Row& r : rows)
        EXPECT_EQ(withDefaultExtension(QString::fromLatin1(r.chosen), QStringLiteral(".fits")), QString::fromLatin1(r.saved));
}

TEST_F(FileCommandsTest, SaveOffersTheListOfTheMode)
{
    recordEverything();
    // The queued cancel is not used by the first Save, which has no image and shows no dialog.
    scriptedUi().saveAnswers.push_back(std::nullopt);
    Form11->Save1Click();  // no image: no dialog
    EXPECT_TRUE(scriptedUi().fileDialogs.empty());

    layerImage(4, 4);
    // The first dialog takes the queued cancel and the second has no answer, so neither save
    // writes anything.
    Form11->Save1Click();
    colourImage(4, 4);
    Form11->Save1Click();
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 2u);
    const QStringList layer = scriptedUi().fileDialogs[0].filters;
    const QStringList colour = scriptedUi().fileDialogs[1].filters;
    // Both modes offer fourteen filters but different ones; colour entry 12 is EPS, reached as
    // FilterIndex 13 because the index is 1-based.
    ASSERT_EQ(layer.size(), 14);
    ASSERT_EQ(colour.size(), 14);
    EXPECT_EQ(layer[0], QStringLiteral("FITS 16-bit(*.fit,*.fits) (*.fit *.fits)"));
    EXPECT_EQ(colour[2], QStringLiteral("FITS 48-bit (*.fits) (*.fit *.fits)"));
    EXPECT_EQ(colour[12], QStringLiteral("EPS (*.eps) (*.eps)"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(FileCommandsTest, SaveDispatchesByFilterAndAddsTheExtension)
{
    recordEverything();
    // A base name without an extension, so each filter's default extension is appended.
    const QString base = testFile(QStringLiteral("out"));
    layerImage(4, 4);
    struct Row {
        int index;
        const char* writer;
        const char* extension;
    } layerRows[] = {{2, "saveBitmap1", ".bmp"}, {3, "savePPM", ".ppm"}, {5, "saveTGA", ".tga"},
                     {6, "saveImageFile", ".png"}, {9, "saveImageFile", ".wmf"}, {12, "saveImageFile", ".tif"},
                     {14, "saveGIF", ".gif"}, {1, "saveFITS", ".fits"}},
      colourRows[] = {{1, "saveBitmap1", ".bmp"}, {3, "saveFITS48bit", ".fits"}, {4, "saveTGA24bit", ".tga"},
                      {10, "saveImageFile", ".mng"}, {13, "saveEPS", ".eps"}};
    // Layer rows end on index 1, which the check on the kept layer index relies on.
    for (const Row& r : layerRows) {
        calls.clear();
        chooseSave(base, r.index);
        // Each save calls exactly one writer with the extended path and quality 0.
        EXPECT_EQ(calls, (std::vector<Call>{{r.writer, base + r.extension, 0}})) << r.index;
        EXPECT_EQ(Form11->SaveFileName, base + r.extension);
    }
    colourImage(4, 4);
    for (const Row& r : colourRows) {
        calls.clear();
        chooseSave(base, r.index);
        EXPECT_EQ(calls, (std::vector<Call>{{r.writer, base + r.extension, 0}})) << r.index;
    }
    // Each list keeps its own last filter.
    EXPECT_EQ(Form11->SaveFilterIndexLayer, 1);
    // The colour list kept 13, its last row's filter, while the layer list kept 1.
    EXPECT_EQ(Form11->SaveFilterIndexColour, 13);
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(FileCommandsTest, OverwriteQuestion)
{
    recordEverything();
    colourImage(4, 4);
    const QString existing = writeTestFile(QStringLiteral("old.gif"), "old");
    // Answering No to the overwrite question calls no writer.
    scriptedUi().answers.push_back(MsgNo);
    chooseSave(existing, 14);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text, QStringLiteral("File already exists. Do you want to overwrite it?"));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    // The question is a warning with Yes and No buttons.
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgYes | MsgNo));

    scriptedUi().answers.push_back(MsgYes);
    // After Yes the writer runs on the existing path, which already has its extension.
    chooseSave(existing, 14);
    EXPECT_EQ(calls, (std::vector<Call>{{"saveGIF", existing, 0}}));
}

TEST_F(FileCommandsTest, IconsAndCursorsMustBeSmallerThan256)
{
    recordEverything();
    const QString name = testFile(QStringLiteral("small"));
    // 255 × 255 is accepted for both icon (filter 6) and cursor (filter 7).
    colourImage(255, 255);
    chooseSave(name, 6);
    chooseSave(name, 7);
    EXPECT_EQ(calls, (std::vector<Call>{{"saveImageFile", name + ".ico", 0}, {"saveImageFile", name + ".cur", 0}}));
    calls.clear();
    // A side of 256 in either direction, in colour or layer mode, is refused before any writer
    // runs.
    colourImage(256, 10);
    chooseSave(name + "2", 6);
    layerImage(10, 256);
    chooseSave(name + "3", 8);
    EXPECT_TRUE(calls.empty());
    // One error message with an OK button per refused save.
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"Image too large!", "Image too large!"}));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgOk));
}

TEST_F(FileCommandsTest, JpegSaveGoesThroughTheQualityDialog)
{
    recordEverything();
    colourImage(4, 4);
    const QString name = testFile(QStringLiteral("photo"));
    // Filter 2 in colour mode is JPEG: the quality dialog opens and nothing is written yet.
    chooseSave(name, 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Form50->Visible());
    // The name already has its extension before the dialog writes.
    EXPECT_EQ(Form11->SaveFileName, name + ".jpg");
    EXPECT_EQ(Form50->Label1->text(), QStringLiteral("85 %"));
    // The label follows the slider.
    Form50->TrackBar1->setValue(50);
    EXPECT_EQ(Form50->Label1->text(), QStringLiteral("50 %"));
    // Accepting hides the dialog and writes with the slider's value as the quality.
    EXPECT_TRUE(Form50->Button1Click());
    EXPECT_FALSE(Form50->Visible());
    EXPECT_EQ(calls, (std::vector<Call>{{"saveJPEG", name + ".jpg", 50}}));
}

// A window that a command shows after its file dialog becomes the active window with the
// keyboard focus inside it, so that it answers keys at once rather than the editor behind it.
TEST_F(FileCommandsTest, AWindowShownAfterTheFileDialogTakesTheFocus)
{
    recordEverything();
    colourImage(4, 4);
    const QString bmp = writeTestFile(QStringLiteral("p.bmp"), "x");
    const QString jpg = writeTestFile(QStringLiteral("p.jpg"), "x");
    // The asking option, so opening a bitmap or JPEG shows its import dialog.
    Form85->RadioButton3->setChecked(true);  // "ask for channel to load"
    const struct {
        const char* name;
        std::function<void()> command;
        Form* shown;
    } cases[] = {
        {"Saving JPEG", [&] { chooseSave(testFile(QStringLiteral("photo")), 2); }, Form50},
        {"Opening bitmap", [&] { chooseOpen(bmp, 3); }, Form21},
        {"Opening JPEG", [&] { chooseOpen(jpg, 6); }, Form49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The X server hands the focus over asynchronously: wait for it (at most two seconds).
        Form11->Show();
        Form11->activateWindow();
        // The editor must be active before the command, so a later change of active window comes
        // from the command.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form11; }, 2000));
        c.command();
        ASSERT_TRUE(c.shown->Visible());
        // The shown window must become active as well as visible, and the focus widget must lie
        // inside it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.shown; }, 2000));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(c.shown->isAncestorOf(QApplication::focusWidget()));
        // Hidden again so the next case starts with only the editor shown.
        c.shown->Hide();
    }
    Form11->Hide();
}

TEST_F(FileCommandsTest, SaveRefusesWhatCannotBeWritten)
{
    // No writers at all.
    formatRegistry() = FormatRegistry();
    colourImage(4, 4);
    const QString name = testFile(QStringLiteral("nothing"));
    // Filter 14 is GIF.
    chooseSave(name, 14);  // no GIF writer yet
    // Filter 2, JPEG, is refused before its quality dialog would open.
    chooseSave(name, 2);   // no JPEG writer yet: the dialog is not shown
    EXPECT_FALSE(Form50->Visible());
    Form11->BlueLoaded = false;  // colour writers need the three planes
    // Filter 3 is FITS 48-bit; with blue unloaded the colour check refuses even with no writer
    // registered.
    chooseSave(name, 3);
    EXPECT_EQ(scriptedUi().texts(),
              (QStringList{"Unsupported file format: .GIF", "Unsupported file format: .JPG",
                           "R,G,B channels are not loaded or channels have different dimensions"}));
    // None of the three refusals created a file.
    EXPECT_FALSE(QFileInfo::exists(name + ".fits"));
}

TEST_F(FileCommandsTest, RefusalsComeBeforeTheOverwriteQuestion)
{
    // Over an existing file, a save that cannot be written says so without asking first: a Yes
    // is never followed by a refusal.
    const struct {
        const char* file;
        int filter;
        bool writers;
        std::function<void()> image;
        const char* refusal;
    } rows[] = {
        {"old.gif", 14, false, [this] { colourImage(4, 4); }, "Unsupported file format: .GIF"},
        {"old.jpg", 2, false, [this] { colourImage(4, 4); }, "Unsupported file format: .JPG"},
        {"old.bmp", 1, true, [this] { colourImage(4, 4); Form11->BlueLoaded = false; },
         "R,G,B channels are not loaded or channels have different dimensions"},
        {"old.ico", 6, true, [this] { colourImage(256, 10); }, "Image too large!"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        // A fresh registry per row; recorders are added only for rows whose refusal comes from the
        // image rather than a missing writer.
        formatRegistry() = FormatRegistry();
        if (r.writers) recordEverything();
        calls.clear();
        scriptedUi().clear();
        r.image();
        // The file exists, so without the refusal the overwrite question would come next.
        const QString existing = writeTestFile(QString::fromLatin1(r.file), "old");
        chooseSave(existing, r.filter);
        // Only the refusal is shown, never the question.
        EXPECT_EQ(scriptedUi().texts(), QStringList{QString::fromLatin1(r.refusal)});
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(Form50->Visible());
        // The existing file keeps its bytes.
        EXPECT_EQ(fileBytes(existing), QByteArray("old"));
    }
}

TEST_F(FileCommandsTest, OpenSaveAndReopenAFitsImage)
{
    // A three-plane file opened through Open, saved through Save, reopened through OpenImage.
    const QString original = testFile(QStringLiteral("trip.fits"));
    const ImagePlane planes[3] = {patternPlane(9, 7, 0), patternPlane(9, 7, 1), patternPlane(9, 7, 2)};
    const ImagePlane* p[] = {&planes[0], &planes[1], &planes[2]};
    NullProgress progress;
    // The real FITS writer and readers run here; no recorders are registered.
    ASSERT_TRUE(fits::writeFile(original, p, 3, 9, 7, fits::SampleRange::Signed, progress));
    chooseOpen(original, 1);
    ASSERT_EQ(Form11->ImageWidth, 9);

    const QString copy = testFile(QStringLiteral("trip-copy"));
    // Removed first so the save asks no overwrite question and needs no queued answer.
    QFile::remove(copy + ".fits");
    // Colour filter 3 is FITS 48-bit; the file written is expected to equal the original byte for
    // byte.
    chooseSave(copy, 3);
    ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(", ").toStdString();
    EXPECT_EQ(readTestFile(copy + ".fits"), readTestFile(original));

    // The editor is reset so the values compared next can only come from the reopened file.
    Form11->resetToCreationDefaults();
    ASSERT_TRUE(Form11->OpenImage(copy + ".fits"));
    for (int c = 0; c < 3; ++c) {
        const ImagePlane* loaded[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        for (int x = 1; x <= 9; ++x)
            for (int y = 1; y <= 7; ++y) ASSERT_EQ((*loaded[c])[x][y], planes[c][x][y]);
    }

    // One plane: the edited layer saved as FITS opens in the three colour planes.
    layerImage(5, 3);
    const QString layer = testFile(QStringLiteral("layer-trip"));
    QFile::remove(layer + ".fits");
    // Layer filter 1 saves FITS 16-bit; reopened, the one plane fills both the red and the blue
    // plane with pattern 5.
    chooseSave(layer, 1);
    ASSERT_TRUE(Form11->OpenImage(layer + ".fits"));
    for (int x = 1; x <= 5; ++x)
        for (int y = 1; y <= 3; ++y) {
            EXPECT_EQ(Form11->RedPlane[x][y], patternSample(x, y, 5));
            EXPECT_EQ(Form11->BluePlane[x][y], patternSample(x, y, 5));
        }
}

TEST_F(FileCommandsTest, MenuItemsRunTheCommands)
{
    QMenu* file = Form11->findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    // The File menu is the first entry of the menu bar.
    EXPECT_EQ(Form11->menuBar()->actions().first(), file->menuAction());
    EXPECT_EQ(Form11->Open1->text(), QStringLiteral("Open..."));
    EXPECT_EQ(Form11->Open1->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(Form11->Save1->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    Form11->Open1->trigger();
    // A disabled QAction ignores trigger, so Mix is enabled before it is triggered.
    Form11->MixWith1->setEnabled(true);
    Form11->MixWith1->trigger();
    // Open's dialog offered twenty filters and Mix's three.
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 2u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].filters.size(), 20);
    EXPECT_EQ(scriptedUi().fileDialogs[1].filters.size(), 3);
}

} // namespace
} // namespace orv::test
