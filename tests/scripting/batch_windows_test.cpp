// The "Batch", "Add Images" and "Animated GIF" windows through their handlers: the list and its
// menus, the empty-list warnings, what a combine does to the editor's document (and what it
// leaves alone), and the export's file handling.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>

#include <vector>

#include "document/windows/editor_window.h"
#include "formats/bitmap_fixture.h"
#include "scripting/batch_fixture.h"
#include "scripting/windows/animated_gif_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

const QString kEmptyList = QStringLiteral("No files in the list! Add files and try again!");

class BatchWindowsTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form63->ListBox1->clear();
        Form92->RadioButton2->setChecked(true);
        Form91->CheckBox1->setChecked(false);
        Form91->SpinEdit1->setValue(0);
    }
    // A 24-bit bitmap of w × h in the test folder whose pixels come from `pixel`.
    QString bitmap(const QString& name, int w, int h, const std::function<Rgb(int, int)>& pixel)
    {
        const QString path = dir.filePath(name);
        writeBytes(path, makeBitmap(w, h, pixel));
        return name;
    }
    QString flat(const QString& name, int w, int h, Rgb colour)
    {
        return bitmap(name, w, h, [colour](int, int) { return colour; });
    }
    // The editor holds a 4 × 3 colour image in colour space "YIQ", half of it selected.
    void loadImage()
    {
        Form11->ImageWidth = 4;
        Form11->ImageHeight = 3;
        Form11->SetArraySize(4, 3);
        Form11->RedPlane = makePlane(4, 3, [](int x, int y) { return std::uint16_t(x * 1000 + y); });
        Form11->GreenPlane = makePlane(4, 3, [](int x, int y) { return std::uint16_t(x + y * 1000); });
        Form11->BluePlane = makePlane(4, 3, [](int, int) { return std::uint16_t(7); });
        Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
        for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {4, 3};
        Form11->ActiveChannel = "rgb";
        Form11->ColorSpace = "YIQ";
        Form11->SelectionMask = makeMask(4, 3, 0);
        Form11->RetouchMask = makeMask(4, 3, 1);
    }
    void TearDown() override { QObject::disconnect(recording); }
    // Keeps the values the gauge shows, in order, in `values`.
    void recordGauge(QProgressBar* gauge)
    {
        values.clear();
        recording = QObject::connect(gauge, &QProgressBar::valueChanged, gauge, [this](int v) { values.push_back(v); });
    }

    QTemporaryDir dir;
    std::vector<int> values;
    QMetaObject::Connection recording;
};

TEST_F(BatchWindowsTest, ListMenusAndOpenDialog)
{
    EXPECT_EQ(Form63->windowTitle(), QStringLiteral("Batch"));
    EXPECT_EQ(Form63->Addimages1->text(), QStringLiteral("Add images...."));
    EXPECT_FALSE(Form63->Alignimages1->isVisible());
    EXPECT_EQ(Form63->Removeitem1->shortcut(), QKeySequence(Qt::Key_Delete));

    scriptedUi().openAnswers.push_back(QStringList{QStringLiteral("/a/c.bmp"), QStringLiteral("/a/b.JPG")});
    Form63->Open1Click();
    scriptedUi().openAnswers.push_back(QStringList{QStringLiteral("/b/a.jpeg")});
    Form63->Open1Click();
    Form63->Open1Click();  // cancelled: nothing added
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 3u);
    const FileDialogRequest& request = scriptedUi().fileDialogs.front();
    EXPECT_TRUE(request.allowMultiple);
    EXPECT_EQ(request.filters,
              (QStringList{QStringLiteral("All known formats (*.bmp, *.jpg) (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG)"),
                           QStringLiteral(" Bitmap (*.bmp) (*.bmp *.BMP)"),
                           QStringLiteral("JPEG (*.jpg)  (*.jpg *.JPG *.jpeg *.JPEG)")}));
    EXPECT_EQ(scriptedUi().fileDialogs[1].directory, QStringLiteral("/a"));
    EXPECT_EQ(Form63->listedFiles(),
              (QStringList{QStringLiteral("/a/c.bmp"), QStringLiteral("/a/b.JPG"), QStringLiteral("/b/a.jpeg")}));

    // "Remove item" removes the selected rows, "Clear list" all of them.
    Form63->ListBox1->item(0)->setSelected(true);
    Form63->ListBox1->item(2)->setSelected(true);
    Form63->Removeitem1->trigger();
    EXPECT_EQ(Form63->listedFiles(), QStringList{QStringLiteral("/a/b.JPG")});
    Form63->Clearlist1->trigger();
    EXPECT_TRUE(Form63->listedFiles().isEmpty());

    Form63->Addimages1->trigger();
    EXPECT_TRUE(Form92->Visible());
    Form63->ExporttoanimatedGIF1->trigger();
    EXPECT_TRUE(Form91->Visible());
    Form92->Hide();
    Form91->Hide();
}

TEST_F(BatchWindowsTest, EmptyListWarnsInBothWindows)
{
    // "Add Images" hides itself first, then warns.
    Form92->Show();
    Form92->Button1Click();
    EXPECT_FALSE(Form92->Visible());
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text, kEmptyList);
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgOk));

    // "Animated GIF" warns and stays, asking for no file.
    Form91->Show();
    Form91->Button1Click();
    EXPECT_TRUE(Form91->Visible());
    EXPECT_EQ(scriptedUi().texts(), (QStringList{kEmptyList, kEmptyList}));
    EXPECT_TRUE(scriptedUi().fileDialogs.empty());
    Form91->Hide();
}

TEST_F(BatchWindowsTest, CombinedImageIsANewRgbImageWithFreshMasks)
{
    loadImage();
    // The combined image has the old size: the selection still starts anew.
    setBatchList(dir.path(), {flat("a.bmp", 4, 3, {255, 255, 255}), flat("other.bmp", 5, 3, {1, 2, 3}),
                              bitmap("b.bmp", 4, 3, [](int c, int) { return Rgb{std::uint8_t(c * 60), 0, 255}; })});
    Form92->RadioButton1->setChecked(true);
    recordGauge(Form63->Gauge1);
    Form92->Button1Click();
    EXPECT_TRUE(scriptedUi().messages.empty());
    // n drops to 2 at the skipped row: round(100 / 3), then round(200 / 2), round(300 / 2) → 100.
    EXPECT_EQ(values, (std::vector<int>{33, 100, 0}));
    EXPECT_EQ(Form63->Gauge2->value(), 0);

    EXPECT_EQ(Form11->ImageWidth, 4);
    EXPECT_EQ(Form11->ImageHeight, 3);
    EXPECT_EQ(Form11->ActiveChannel.str(), QStringLiteral("rgb"));
    EXPECT_EQ(Form11->ColorSpace.str(), QStringLiteral("RGB"));
    EXPECT_TRUE(Form11->CompositeView);
    EXPECT_TRUE(Form11->LuminanceLoaded);
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(Form11->ChannelSize[c], (TPlaneSize{4, 3}));
    EXPECT_TRUE(samePlane(Form11->SelectionMask, makeMask(4, 3, 255)));
    EXPECT_TRUE(samePlane(Form11->RetouchMask, MaskPlane(5, 4)));
    // "Mean" stays on 0..255: white and (60 c, 0, 255).
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y) {
            EXPECT_EQ(Form11->RedPlane[x][y], (255 + 60 * x) / 2);
            EXPECT_EQ(Form11->GreenPlane[x][y], 127);
            EXPECT_EQ(Form11->BluePlane[x][y], 255);
        }
    EXPECT_TRUE(Form11->Visible());
    Form11->Hide();
}

TEST_F(BatchWindowsTest, CombineThatCannotHappenLeavesTheEditorAlone)
{
    flat("a.bmp", 4, 3, {9, 9, 9});
    flat("b.bmp", 4, 3, {1, 1, 1});
    flat("wide.bmp", 6, 3, {1, 1, 1});
    writeBytes(dir.filePath(QStringLiteral("broken.jpg")), QByteArray("\xFF\xD8\xFF not a picture"));
    const struct {
        const char* name;
        QStringList files;
        const char* message;  // file named in the message; none when silent
    } rows[] = {
        // One usable picture (also when the others have another size or ending): silent.
        {"single", {"a.bmp"}, nullptr},
        {"other size", {"a.bmp", "wide.bmp"}, nullptr},
        {"other ending", {"a.png", "a.bmp", "notes.txt"}, nullptr},
        // A file that cannot be decoded ends the command with one message naming it.
        {"broken", {"a.bmp", "broken.jpg", "b.bmp"}, "broken.jpg"},
        {"missing", {"a.bmp", "b.bmp", "gone.bmp"}, "gone.bmp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loadImage();
        const DocumentState before = DocumentState::take();
        scriptedUi().clear();
        setBatchList(dir.path(), row.files);
        Form92->Button1Click();
        expectUnchanged(before);
        EXPECT_EQ(Form11->ColorSpace.str(), QStringLiteral("YIQ"));
        EXPECT_EQ(Form63->Gauge1->value(), 0);
        if (row.message) {
            EXPECT_EQ(scriptedUi().texts(),
                      QStringList{QStringLiteral("Cannot read image file: ") + dir.filePath(QLatin1String(row.message))});
        } else {
            EXPECT_TRUE(scriptedUi().messages.empty());
        }
    }
}

TEST_F(BatchWindowsTest, ExportAsksBeforeReplacingAndNeverLeavesAPartialFile)
{
    flat("a.bmp", 4, 3, {255, 0, 255});
    flat("b.bmp", 4, 3, {0, 9, 0});
    writeBytes(dir.filePath(QStringLiteral("broken.jpg")), QByteArray("\xFF\xD8\xFF not a picture"));
    const QString gif = dir.filePath(QStringLiteral("out.gif"));
    writeBytes(gif, "old");

    // The sample takes the chosen colour; a cancelled dialog keeps it.
    scriptedUi().colorAnswers.push_back(QColor(255, 0, 255));
    scriptedUi().colorAnswers.push_back(std::nullopt);
    Form91->chooseSampleColour();
    Form91->chooseSampleColour();
    EXPECT_EQ(Form91->sampleColour(), QColor(255, 0, 255));
    Form91->CheckBox1->setChecked(true);

    auto exportList = [&](const QStringList& files, std::optional<QString> name, std::deque<MsgButton> answers) {
        scriptedUi().clear();
        scriptedUi().answers = std::move(answers);
        scriptedUi().saveAnswers.push_back(std::move(name));
        setBatchList(dir.path(), files);
        Form91->Show();
        Form91->Button1Click();
        EXPECT_FALSE(Form91->Visible());
        EXPECT_EQ(Form63->Gauge1->value(), 0);
    };
    const QString overwrite = QStringLiteral("File already exists. Do you want to overwrite it?");

    // Cancelled, then "No": the old file stays.
    exportList({QStringLiteral("a.bmp")}, std::nullopt, {});
    exportList({QStringLiteral("a.bmp")}, gif, {MsgNo});
    EXPECT_EQ(scriptedUi().texts(), QStringList{overwrite});
    EXPECT_EQ(fileBytes(gif), QByteArray("old"));
    const FileDialogRequest& request = scriptedUi().fileDialogs.front();
    EXPECT_EQ(request.filters, QStringList{QStringLiteral("GIF (*.gif)")});
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("gif"));

    // A file that cannot be read: its message, and the old file as it was.
    exportList({QStringLiteral("a.bmp"), QStringLiteral("broken.jpg")}, gif, {MsgYes});
    EXPECT_EQ(scriptedUi().texts(),
              (QStringList{overwrite, QStringLiteral("Cannot read image file: ") + dir.filePath(QStringLiteral("broken.jpg"))}));
    EXPECT_EQ(fileBytes(gif), QByteArray("old"));
    // No usable picture at all: nothing is written.
    exportList({QStringLiteral("notes.txt")}, gif, {MsgYes});
    EXPECT_EQ(fileBytes(gif), QByteArray("old"));

    // "Yes": replaced. A name without an ending gets ".gif".
    exportList({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}, gif, {MsgYes});
    EXPECT_EQ(fileBytes(gif).left(6), QByteArray("GIF89a"));
    exportList({QStringLiteral("b.bmp")}, dir.filePath(QStringLiteral("plain")), {});
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("plain.gif"))));
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.gif*")}, QDir::Files),
              (QStringList{QStringLiteral("out.gif"), QStringLiteral("plain.gif")}));
    Form91->CheckBox1->setChecked(false);
}

} // namespace
} // namespace orv::test
