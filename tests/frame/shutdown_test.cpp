// Closing the four top-level windows: the last one visible ends the program (settings written,
// exit code 0), the others only hide; the launcher and the editor ask first when an image would
// be lost.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include "document/windows/editor_window.h"
#include "formats/fits_fixtures.h"
#include "frame/forms.h"
#include "frame/shutdown.h"
#include "pixelops/windows/new_image_window.h"
#include "support/editor_test.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Drives the program's real global windows in process and checks what closing them does. Each case
// sets which windows are visible, whether the editor holds an image and the confirmation box, and
// queues the answer the scripted dialog will give. It then closes a window and inspects the
// recorded messages, the exit codes, the visibility of the windows and the two settings files. The
// forms are globals shared by every test, so CloseRule resets them before and after each test and
// between table rows. The question text is compared word for word with what the program shows.
const char* const exitQuestion =
    "Are you sure you want to close the application? All unsaved information will be lost.";

// A plain concatenation, so ProgramFolder carries its trailing separator; the folder listing in
// AFullDiskAtExitKeepsBothFiles expects settings.txt directly inside it.
QString settingsPath() { return Form1->ProgramFolder + QStringLiteral("settings.txt"); }
QString recentPath() { return Form1->ProgramFolder + QStringLiteral("MRU.txt"); }

// The values index the names array in nameOf directly, so their order must match it.
enum Window { Launcher, Camera, Converter, Editor };

// Gives nullptr only for a value outside the four enumerators; callers dereference the result
// without checking.
Form* window(Window w)
{
    switch (w) {
    case Launcher: return Form38;
    case Camera: return Form1;
    case Converter: return Form4;
    case Editor: return Form11;
    }
    return nullptr;
}

const char* nameOf(Window w)
{
    // There is no bounds check, so only the four enumerators are valid arguments.
    static const char* names[] = {"launcher", "camera control", "converter", "editor"};
    return names[w];
}

class CloseRule : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Runs after the base setup; TearDown runs it again so no visible window, settings file or
        // queued answer reaches the next test.
        reset();
    }

    void TearDown() override { reset(); }

    // No top-level window visible, no settings files, confirmation on, no recorded messages.
    static void reset()
    {
        for (Window w : {Launcher, Camera, Converter, Editor}) window(w)->Hide();
        // A directory may sit at the settings path, because
        // FailedSettingsWriteIsReportedAndTheProgramStillEnds creates one there, and QFile::remove
        // does not delete directories.
        QDir(settingsPath()).removeRecursively();
        QFile::remove(settingsPath());
        QFile::remove(recentPath());
        // Confirmation on is the starting state; each table row then sets its own value.
        Form85->CheckBox2->setChecked(true);
        Form11->resetToCreationDefaults();
        scriptedUi().clear();
    }

    static void loadImage()
    {
        // A 2 × 2 array is enough for the editor to hold an image that closing would lose.
        Form11->ImageWidth = 2;
        Form11->ImageHeight = 2;
        Form11->SetArraySize(2, 2);
    }

    // Exactly one exit call with code 0; a nonzero code or a second exit call makes this false.
    static bool ended() { return scriptedUi().exitCodes == std::vector<int>{0}; }
    // Both files must exist; one written alone counts as not written.
    static bool settingsWritten() { return QFileInfo(settingsPath()).isFile() && QFileInfo(recentPath()).isFile(); }
};

// One table case: the first four fields set up the scene, and asks and ends are the expected
// outcomes.
struct Row {
    Window closing;
    std::vector<Window> otherVisible;
    bool image;
    bool confirm;      // "Confirmation before closing"
    MsgButton answer;  // to the exit question, when it is asked
    bool asks;
    bool ends;
};

// Lets SCOPED_TRACE label failures by their setup; the expected outcomes are left out of the
// label.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << "closing " << nameOf(r.closing) << ", others visible " << r.otherVisible.size() << ", image " << r.image
        << ", confirm " << r.confirm;
}

TEST_F(CloseRule, LastVisibleEndsOthersOnlyHide)
{
    // For example, {Launcher, {}, true, true, MsgNo, true, false}: the launcher is alone, an image
    // is loaded and confirmation is on, so the question is asked, No refuses it, nothing exits,
    // and the launcher stays visible.
    const Row rows[] = {
        // The launcher.
        {Launcher, {Editor}, true, true, MsgYes, false, false},
        {Launcher, {Camera}, true, true, MsgYes, false, false},
        {Launcher, {Converter}, true, true, MsgYes, false, false},
        {Launcher, {}, false, true, MsgYes, false, true},
        {Launcher, {}, true, true, MsgNo, true, false},
        {Launcher, {}, true, true, MsgYes, true, true},
        {Launcher, {}, true, false, MsgYes, false, true},
        // The editor.
        {Editor, {Launcher}, true, true, MsgYes, false, false},
        {Editor, {Camera, Converter}, true, true, MsgYes, false, false},
        {Editor, {}, false, true, MsgYes, false, true},
        {Editor, {}, true, true, MsgNo, true, false},
        {Editor, {}, true, true, MsgYes, true, true},
        {Editor, {}, true, false, MsgYes, false, true},
        // Camera control and the converter never ask.
        {Camera, {Launcher}, true, true, MsgYes, false, false},
        {Camera, {Editor}, true, true, MsgYes, false, false},
        {Camera, {}, true, true, MsgNo, false, true},
        {Converter, {Launcher}, true, true, MsgYes, false, false},
        {Converter, {Camera}, true, true, MsgYes, false, false},
        {Converter, {}, true, true, MsgNo, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r));
        // All rows run in one fixture instance, so the state of each previous row must be cleared
        // here.
        reset();
        if (r.image) loadImage();
        Form85->CheckBox2->setChecked(r.confirm);
        Form* closing = window(r.closing);
        closing->Show();
        for (Window w : r.otherVisible) window(w)->Show();
        // The answer is queued even when no question is expected; reset discards any unused answer
        // at the next row.
        scriptedUi().answers.push_back(r.answer);

        closing->close();

        if (r.asks) {
            ASSERT_EQ(scriptedUi().messages.size(), 1u);
            EXPECT_EQ(scriptedUi().messages[0].text, QString::fromLatin1(exitQuestion));
            EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgYes | MsgNo));
        } else {
            EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
        }
        EXPECT_EQ(ended(), r.ends);
        // The settings are written exactly when the program ends, never when a window only hides.
        EXPECT_EQ(settingsWritten(), r.ends);
        // Refusing the question keeps the window open; otherwise it is hidden (the launcher stays
        // on screen only when the program ends through it, which ends everything anyway).
        const bool keptOpen = r.asks && r.answer == MsgNo;
        if (r.closing != Launcher || !r.ends) {
            EXPECT_EQ(closing->Visible(), keptOpen);
        }
        for (Window w : r.otherVisible) EXPECT_TRUE(window(w)->Visible()) << nameOf(w);
        if (r.image) {
            EXPECT_EQ(Form11->LayerPlane.columns(), 12) << "the image is kept";
        }
    }
}

// Every way an image comes into the editor counts as an image to lose, in colour and in
// single-plane mode, on every path that ends the program: the readers that leave LayerPlane
// alone (FITS) as much as those that allocate it.
TEST_F(CloseRule, EveryLoadedImageAsksOnEveryPathThatEnds)
{
    // One 3 × 2 picture is saved as BMP and JPEG, and three pattern planes are written as FITS
    // files with one and with three planes.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    const QString bmp = testFile(QStringLiteral("close.bmp"));
    const QString jpeg = testFile(QStringLiteral("close.jpg"));
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
    const ImagePlane fitsPlanes[3] = {patternPlane(3, 2, 0), patternPlane(3, 2, 1), patternPlane(3, 2, 2)};
    const ImagePlane* planes[] = {&fitsPlanes[0], &fitsPlanes[1], &fitsPlanes[2]};
    const QString fits1 = testFile(QStringLiteral("close1.fits"));
    const QString fits3 = testFile(QStringLiteral("close3.fits"));
    NullProgress progress;
    ASSERT_TRUE(fits::writeFile(fits1, planes, 1, 3, 2, fits::SampleRange::Signed, progress));
    ASSERT_TRUE(fits::writeFile(fits3, planes, 3, 3, 2, fits::SampleRange::Signed, progress));

    struct Source {
        const char* name;
        // A failing ASSERT inside load only returns from the lambda, so the loop goes on with the
        // next path.
        std::function<void()> load;
    };
    const Source sources[] = {
        {"FITS, one plane", [&] { ASSERT_TRUE(Form11->readFITSfile(fits1)); }},
        {"FITS, three planes", [&] { ASSERT_TRUE(Form11->readFITSfile(fits3)); }},
        {"FITS, then the green channel", [&] {
             ASSERT_TRUE(Form11->readFITSfile(fits3));
             Form11->Green1Click();
         }},
        {"BMP, colour", [&] { ASSERT_TRUE(Form11->readBMP_Windows(bmp, 4)); }},
        {"BMP, one channel", [&] { ASSERT_TRUE(Form11->readBMP_Windows(bmp, 0)); }},
        {"JPEG, colour", [&] { ASSERT_TRUE(Form11->readJPEG(jpeg, 4)); }},
        {"JPEG, one channel", [&] { ASSERT_TRUE(Form11->readJPEG(jpeg, 2)); }},
        {"new image", [] { Form82->Button1Click(); }},
        {"new image, then the red channel", [] {
             Form82->Button1Click();
             Form11->Red1Click();
         }},
    };
    enum Path { EditorClose, EditorExit, LauncherClose };
    for (const Source& source : sources)
        for (Path path : {EditorClose, EditorExit, LauncherClose}) {
            SCOPED_TRACE(::testing::Message() << source.name << ", path " << path);
            reset();
            Form82->SpinEdit1->setValue(4);
            Form82->SpinEdit2->setValue(3);
            source.load();
            // Loading must raise no message of its own, or the text comparison below would fail on
            // it.
            ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
            // The cast gives both branches of the conditional one type.
            Form* closing = path == LauncherClose ? static_cast<Form*>(Form38) : Form11;
            closing->Show();
            // No keeps the program running, so the closing window must still be visible
            // afterwards.
            scriptedUi().answers.push_back(MsgNo);

            if (path == EditorExit)
                Form11->Exit1Click();
            else
                closing->close();

            // The joined texts must equal the exit question alone, so any extra message fails
            // this.
            EXPECT_EQ(scriptedUi().texts().join('\n').toStdString(), exitQuestion);
            EXPECT_TRUE(scriptedUi().exitCodes.empty());
            EXPECT_TRUE(closing->Visible());
        }
    Form82->SpinEdit1->setValue(800);
    Form82->SpinEdit2->setValue(600);
}

TEST_F(CloseRule, CloseLauncherTextFollowsTheSameRule)
{
    Form38->Show();
    Form11->Show();
    // With the editor still visible, clicking the launcher's close text only hides the launcher.
    Form38->StaticText3->click();
    EXPECT_FALSE(Form38->Visible());
    EXPECT_TRUE(scriptedUi().exitCodes.empty());

    // The editor is hidden, so the launcher becomes the last visible window and the image is at
    // stake.
    Form11->Hide();
    Form38->Show();
    loadImage();
    scriptedUi().answers.push_back(MsgNo);
    Form38->StaticText3->click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{QString::fromLatin1(exitQuestion)});
    EXPECT_TRUE(Form38->Visible());
    EXPECT_TRUE(scriptedUi().exitCodes.empty());

    // Yes to the same question ends the program and writes both files.
    scriptedUi().answers.push_back(MsgYes);
    Form38->StaticText3->click();
    EXPECT_TRUE(ended());
    EXPECT_TRUE(settingsWritten());
}

// The launcher hidden while the editor is open; the editor closed afterwards with an image asks,
// and No leaves the editor open and the launcher hidden.
TEST_F(CloseRule, LauncherFirstThenEditorAsks)
{
    loadImage();
    Form38->Show();
    Form11->Show();
    // The editor is still visible, so this only hides the launcher and asks nothing, although an
    // image is loaded.
    Form38->close();
    EXPECT_FALSE(Form38->Visible());
    scriptedUi().answers.push_back(MsgNo);
    Form11->close();
    EXPECT_EQ(scriptedUi().texts(), QStringList{QString::fromLatin1(exitQuestion)});
    EXPECT_TRUE(Form11->Visible());
    EXPECT_FALSE(Form38->Visible());
    EXPECT_TRUE(scriptedUi().exitCodes.empty());
}

TEST_F(CloseRule, EditorHidesItsToolWindowsAndRaisesItsToggles)
{
    Form38->Show();
    Form11->Show();
    // Tool windows that the editor hides along with itself; the editor's own close is what hides
    // them.
    const std::initializer_list<Form*> tools = {Form12, Form20, Form56, Form85, Form88};
    for (Form* w : tools) w->Show();
    // The toggles are checked first so the test can see that closing unchecks them.
    Form11->ToolButton5->setChecked(true);
    Form11->ToolButton13->setChecked(true);

    Form11->close();

    EXPECT_FALSE(Form11->Visible());
    for (Form* w : tools) EXPECT_FALSE(w->Visible()) << w->objectName().toStdString();
    EXPECT_FALSE(Form11->ToolButton5->isChecked());
    EXPECT_FALSE(Form11->ToolButton13->isChecked());
    EXPECT_TRUE(Form38->Visible());
    EXPECT_TRUE(scriptedUi().exitCodes.empty());
}

TEST_F(CloseRule, RefusedQuestionHidesNothing)
{
    loadImage();
    Form11->Show();
    Form12->Show();
    Form11->ToolButton5->setChecked(true);
    scriptedUi().answers.push_back(MsgNo);
    Form11->close();
    EXPECT_TRUE(Form11->Visible());
    EXPECT_TRUE(Form12->Visible());
    EXPECT_TRUE(Form11->ToolButton5->isChecked());
    // Cleanup by hand, since reset hides only the four top-level windows and leaves this tool
    // window and its toggle alone.
    Form12->Hide();
    Form11->ToolButton5->setChecked(false);
}

// A settings file that cannot be written is reported with its path and reason, and the program
// ends all the same: every window is hidden by now, and it must not stay running unseen.
TEST_F(CloseRule, FailedSettingsWriteIsReportedAndTheProgramStillEnds)
{
    ASSERT_TRUE(QDir().mkpath(settingsPath()));  // a folder where the file should be
    Form11->Show();
    Form11->close();
    // The write failure must be reported even though the program then exits.
    ASSERT_FALSE(scriptedUi().messages.empty());
    const RecordedMessage& m = scriptedUi().messages[0];
    EXPECT_TRUE(m.text.contains(settingsPath())) << m.text.toStdString();
    EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_TRUE(ended());
    // A failed settings file does not stop the recent-files list from being written.
    EXPECT_TRUE(QFileInfo(recentPath()).isFile());
}

// On a full disk (a file-size limit here) both files keep what they held, one message gives the
// reason for each, and the program ends with code 0.
TEST_F(CloseRule, AFullDiskAtExitKeepsBothFiles)
{
    // Limit 0 fails the first byte, while 2 lets a short write succeed before failing; both must
    // leave the old contents intact.
    for (const rlim_t limit : {rlim_t(0), rlim_t(2)}) {
        SCOPED_TRACE(limit);
        reset();
        // Known old contents, so the check after close can tell whether either file was touched.
        writeBytes(settingsPath(), "settings of the last run\r\n");
        writeBytes(recentPath(), "/data/m31.fits\r\n");
        Form11->MRUFiles1.clear();
        Form11->MRUFiles1.add(QStringLiteral("/data/ngc7000.fits"));
        Form1->Show();
        {
            // The limit holds only during close and is lifted before the files are read back.
            const FileSizeLimit full(limit);
            Form1->close();
        }
        EXPECT_TRUE(ended());
        EXPECT_EQ(fileBytes(settingsPath()), QByteArray("settings of the last run\r\n"));
        EXPECT_EQ(fileBytes(recentPath()), QByteArray("/data/m31.fits\r\n"));
        // Only the two original names match, hidden files included, so no partial or temporary
        // copy may be left behind.
        EXPECT_EQ(QDir(Form1->ProgramFolder).entryList({QStringLiteral("*settings*"), QStringLiteral("*MRU*")},
                                                       QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("MRU.txt"), QStringLiteral("settings.txt")}));
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        const QString text = scriptedUi().messages[0].text;
        EXPECT_TRUE(text.contains(settingsPath()) && text.contains(recentPath())) << text.toStdString();
        // The size-limit reason appears once for each file, in a single message.
        EXPECT_EQ(text.count(QString::fromLocal8Bit(fileTooLargeText())), 2) << text.toStdString();
    }
    Form11->MRUFiles1.clear();
}

TEST_F(CloseRule, SettingsAndRecentFilesHoldTheCurrentValues)
{
    Form11->MRUFiles1.clear();
    Form11->MRUFiles1.add(QStringLiteral("/data/ngc7000.fits"));
    // Unchecked confirmation is the value whose written form is checked below.
    Form85->CheckBox2->setChecked(false);
    Form1->Show();
    Form1->close();
    ASSERT_TRUE(ended());
    QFile recent(recentPath());
    ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
    EXPECT_EQ(recent.readAll(), QByteArray("/data/ngc7000.fits\r\n"));
    QFile settings(settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll().split('\n').value(41), QByteArray("FALSE\r"));  // line 42
    // MRUFiles1 is outside reset, so the entry added here is cleared by hand.
    Form11->MRUFiles1.clear();
}

} // namespace
} // namespace orv::test
