// Channel snapshots of the "Clipboard" window: names, files, list, restore and "Erase All".

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/file_io.h"
#include "document/undo_history.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/hang_guard.h"
#include "support/test_files.h"

using namespace orv;
using namespace orv::test;

namespace {

// The tests append file names straight onto this path, so it ends with a separator.
QString folder() { return TForm20::historyFolder(); }

class ClipboardSnapshotsTest : public EditorTest {
protected:
    // Each test starts from an empty snapshot folder, a counter of 0 and a list refreshed to
    // match.
    void SetUp() override
    {
        EditorTest::SetUp();
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        Form20->ClipboardCounter = 0;
        Form20->refreshSnapshotList();
    }

    // Shows channel `channel` of a w × h image whose samples are base + 10 x + y.
    static void showChannel(const char* channel, int base, int w = 3, int h = 2, const char* space = "RGB")
    {
        Form11->ImageWidth = w;
        Form11->ImageHeight = h;
        // The layer is allocated before it is filled. Indices run from 1 to w and 1 to h. For
        // example, base 100 at (3, 2) gives 132.
        Form11->SetArraySize(w, h);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) Form11->LayerPlane[x][y] = static_cast<std::uint16_t>(base + 10 * x + y);
        Form11->ActiveChannel = channel;
        Form11->ColorSpace = space;
    }

    // This returns the list rows in their displayed order.
    static QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < Form20->ListBox1->count(); ++i) names << Form20->ListBox1->item(i)->text();
        return names;
    }

    // The ASSERT fails if the name is missing or appears twice. Inside this helper it only returns
    // from the helper.
    static void select(const QString& name)
    {
        const auto items = Form20->ListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        Form20->ListBox1->setCurrentItem(items[0]);
    }
};

// The number is zero-padded to at least three digits, so 7 becomes 007 while 1234 is kept whole.
// The suffix depends on the colour space and the channel.
TEST(SnapshotNames, ByColourSpaceAndChannel)
{
    const struct {
        int number;
        const char* space;
        const char* channel;
        const char* name;
    } rows[] = {
        {7, "RGB", "red", "save_007_red.tmp"},
        {12, "YIQ", "green", "save_012_chrom_I.tmp"},
        {12, "YIQ", "red", "save_012_luminance_Y.tmp"},
        {3, "YIQ", "blue", "save_003_chrom_Q.tmp"},
        {100, "XYZ", "blue", "save_100_Z.tmp"},
        {99, "CMY", "green", "save_099_magenta.tmp"},
        {5, "CMY", "luminance", "save_005_luminance.tmp"},
        {1234, "RGB", "red", "save_1234_red.tmp"},
        // A colour space the table does not list is named as RGB.
        {8, "N/A", "green", "save_008_green.tmp"},
        {65535, "", "blue", "save_65535_blue.tmp"},
    };
    // The casts stay within uint16: 65535 is the largest number in the table.
    for (const auto& r : rows)
        EXPECT_EQ(snapshotFileName(static_cast<std::uint16_t>(r.number), r.space, r.channel), r.name) << r.name;
}

// Button2 first increments the counter, then names the file with the new value. For example, a
// counter of 9 becomes 10 and the file is save_010_red.tmp.
TEST_F(ClipboardSnapshotsTest, SaveCountsFirstThenNamesTheFile)
{
    const struct {
        int counter;
        const char* name;
    } rows[] = {{1, "save_002_red.tmp"}, {9, "save_010_red.tmp"}, {99, "save_100_red.tmp"}, {1233, "save_1234_red.tmp"}};
    showChannel("red", 100);
    for (const auto& r : rows) {
        Form20->ClipboardCounter = static_cast<std::uint16_t>(r.counter);
        Form20->Button2Click();
        EXPECT_EQ(Form20->ClipboardCounter, r.counter + 1);
        EXPECT_TRUE(QFileInfo::exists(folder() + r.name)) << r.name;
    }
    EXPECT_EQ(listed(), (QStringList{"save_002_red.tmp", "save_010_red.tmp", "save_100_red.tmp", "save_1234_red.tmp"}));
}

// The file holds width and height as little-endian int32, then the samples as little-endian
// uint16. The samples run x-major, and the unused index-0 entries are left out.
TEST_F(ClipboardSnapshotsTest, SnapshotFileOfAThreeByTwoPlane)
{
    showChannel("green", 500);
    Form20->SaveHistory();
    QFile f(folder() + "save_001_green.tmp");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 8 header bytes plus 3 × 2 samples of 2 bytes each make 20 bytes.
    ASSERT_EQ(bytes.size(), 20);
    EXPECT_EQ(getLE<std::int32_t>(bytes.constData()), 3);
    EXPECT_EQ(getLE<std::int32_t>(bytes.constData() + 4), 2);
    // Columns x = 1..3, each with y = 1..2, no index-0 entries.
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 2; ++y)
            EXPECT_EQ(getLE<std::uint16_t>(bytes.constData() + 8 + 2 * ((x - 1) * 2 + (y - 1))), 500 + 10 * x + y);
}

// save_001 already exists, so the counter moves on to 2. The existing file is left byte for byte
// as it was.
TEST_F(ClipboardSnapshotsTest, AnExistingNumberIsSkipped)
{
    writeBytes(folder() + "save_001_red.tmp", "older snapshot");
    showChannel("red", 0);
    Form20->SaveHistory();
    EXPECT_EQ(Form20->ClipboardCounter, 2);
    QFile older(folder() + "save_001_red.tmp");
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older snapshot"));
    EXPECT_TRUE(QFileInfo::exists(folder() + "save_002_red.tmp"));
}

// With the "rgb" channel shown, saving writes nothing and leaves the counter at 0. A double-click
// restore also does nothing and shows no message.
TEST_F(ClipboardSnapshotsTest, ColourModeDoesNothing)
{
    showChannel("rgb", 0);
    Form20->SaveHistory();
    EXPECT_EQ(Form20->ClipboardCounter, 0);
    EXPECT_TRUE(listed().isEmpty());

    // The file only has to exist so that it can be listed and selected.
    writeBytes(folder() + "save_001_red.tmp", QByteArray(8, '\0'));
    Form20->refreshSnapshotList();
    select("save_001_red.tmp");
    Form11->ImageWidth = 3;
    Form20->ListBox1DblClick();
    EXPECT_EQ(Form11->ImageWidth, 3);
    EXPECT_TRUE(scriptedUi().messages.empty());
}

// A green snapshot is restored while red is shown. The 4 × 3 samples go into the layer (4 + 10 =
// 14 columns), the image takes that size, and ActiveChannel stays "red".
TEST_F(ClipboardSnapshotsTest, GreenSnapshotRestoredWhileRedIsShown)
{
    showChannel("green", 700, 4, 3);
    Form20->SaveHistory();
    showChannel("red", 100, 3, 2);
    Form11->SelectionMask = makeMask(3, 2, 0);
    // CommitOnDraw and the gauge are set beforehand to see which one the restore resets:
    // CommitOnDraw is kept and the gauge is reset.
    Form11->CommitOnDraw = true;
    Form11->Gauge1->setValue(40);
    Form20->refreshSnapshotList();
    select("save_001_green.tmp");

    Form20->ListBox1DblClick();
    EXPECT_EQ(Form11->ActiveChannel, "red");
    EXPECT_EQ(Form11->ImageWidth, 4);
    EXPECT_EQ(Form11->ImageHeight, 3);
    EXPECT_EQ(Form11->LayerPlane.columns(), 14);
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(Form11->LayerPlane[x][y], 700 + 10 * x + y);
    // The next redraw commits as it stands: into the red plane, whose channel is shown.
    EXPECT_TRUE(Form11->CommitOnDraw);
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    // The masks are rebuilt one larger than the image, 4 + 1 columns and 3 + 1 rows, and filled
    // with 255. This replaces the 3 × 2 mask filled with 0.
    ASSERT_EQ(Form11->SelectionMask.columns(), 5);
    EXPECT_EQ(Form11->SelectionMask[4][3], 255);
    EXPECT_EQ(Form11->SelectionMask[1][1], 255);
    EXPECT_EQ(Form11->RetouchMask.rows(), 4);
}

// There are three failure cases: no row selected, a damaged file and a file that no longer exists.
TEST_F(ClipboardSnapshotsTest, RestoreFailures)
{
    showChannel("red", 100);
    Form20->SaveHistory();
    // With no current item, the double-click has nothing to restore.
    Form20->ListBox1->setCurrentItem(nullptr);

    // No row selected: nothing happens.
    Form20->ListBox1DblClick();
    EXPECT_TRUE(scriptedUi().messages.empty());

    // A damaged file: a message, and the document stays as it was.
    writeBytes(folder() + "save_009_red.tmp", QByteArray("\x03\0\0\0\x02\0\0\0\x01\0", 10));
    Form20->refreshSnapshotList();
    select("save_009_red.tmp");
    Form11->Gauge1->setValue(40);
    Form20->ListBox1DblClick();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    // The gauge still reads 40 and the layer still holds 100 + 30 + 2, so the damaged file changed
    // nothing.
    EXPECT_EQ(Form11->Gauge1->value(), 40);
    EXPECT_EQ(Form11->LayerPlane[3][2], 132);

    // A file that vanished: "File not found!", then the masks at the current size.
    scriptedUi().clear();
    select("save_001_red.tmp");
    QFile::remove(folder() + "save_001_red.tmp");
    // The mask is released first, so the rebuilt mask shows the current 3 × 2 size as 4 columns.
    Form11->SelectionMask.release();
    Form20->ListBox1DblClick();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"File not found!"});
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    ASSERT_EQ(Form11->SelectionMask.columns(), 4);
    EXPECT_EQ(Form11->SelectionMask[3][2], 255);
}

// These files hold only a header. A zero width or height is reported as "not valid", and a 60000 ×
// 60000 plane as "Not enough memory".
TEST_F(ClipboardSnapshotsTest, SnapshotsOfNoImageOrOfNoFileAreRefused)
{
    auto header = [](std::int32_t w, std::int32_t h) {
        QByteArray bytes;
        putLE(bytes, w);
        putLE(bytes, h);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fragment;
    } cases[] = {
        {"save_101_red.tmp", header(8, 0), "not valid"},
        {"save_102_red.tmp", header(0, 5), "not valid"},
        {"save_103_red.tmp", header(0, 0x7FFFFFFE), "not valid"},
        {"save_104_red.tmp", header(60000, 60000), "Not enough memory"},
    };
    for (const auto& c : cases) writeBytes(folder() + c.name, c.bytes);
    showChannel("green", 100);
    Form11->SelectionMask = makeMask(3, 2, 7);
    Form11->setWindowTitle(QStringLiteral("Editor - before"));
    Form20->refreshSnapshotList();
    // DocumentState is taken once, then expectUnchanged compares the document against it after
    // each refused restore.
    const DocumentState before = DocumentState::take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scriptedUi().clear();
        select(QString::fromLatin1(c.name));
        Form20->ListBox1DblClick();
        expectUnchanged(before);
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        const RecordedMessage& m = scriptedUi().messages[0];
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("The snapshot %1 cannot be restored (").arg(QLatin1String(c.name))))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QLatin1String(c.fragment))) << m.text.toStdString();
        EXPECT_EQ(m.icon, MsgIcon::Error);
    }

    // A pipe or a device is refused at once by the reader itself.
    const QString pipe = folder() + "save_105_red.tmp";
    // A FIFO with no writer would block a plain open for reading, and /dev/zero never ends.
    // readSnapshot must refuse both within a second, giving "not a regular file".
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = folder() + "save_106_red.tmp";
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {pipe, zero}) {
        const HangGuard guard(path);
        QElapsedTimer clock;
        clock.start();
        QString error;
        EXPECT_FALSE(readSnapshot(path, &error));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(error, QStringLiteral("not a regular file"));
    }
}

// Only regular files ending in .tmp are listed, in any letter case. The status bar shows their
// total size: 1048576 + 524288 bytes is 1.50 MB.
TEST_F(ClipboardSnapshotsTest, ListStatusAndEraseAll)
{
    writeBytes(folder() + "b.tmp", QByteArray(1048576, 'x'));
    writeBytes(folder() + "A.TMP", QByteArray(524288, 'x'));  // letter case is ignored
    writeBytes(folder() + "0.red", QByteArray(100, 'x'));      // undo slots are not listed
    // Only regular files are snapshots: folders, pipes and devices named "*.tmp" are not listed.
    QDir().mkpath(folder() + "folder.tmp");
    ASSERT_EQ(mkfifo(QFile::encodeName(folder() + "pipe.tmp").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder() + "zero.tmp"));
    Form20->refreshSnapshotList();
    EXPECT_EQ(listed(), (QStringList{"A.TMP", "b.tmp"}));
    EXPECT_EQ(Form20->StatusBar1->currentMessage(), " 1.50 MB used (on disk)");

    Form20->ClipboardCounter = 5;
    // Each queued answer is used by the next question. Here "No" cancels the erase, so the files
    // and the counter stay.
    scriptedUi().answers.push_back(MsgNo);
    Form20->Button1Click();
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(Form20->ClipboardCounter, 5);

    scriptedUi().answers.push_back(MsgYes);
    Form20->Button1Click();
    // Both questions are recorded; the second is checked here.
    ASSERT_EQ(scriptedUi().messages.size(), 2u);
    EXPECT_EQ(scriptedUi().messages[1].text, "Are you sure you want to erase clipboard?");
    EXPECT_EQ(scriptedUi().messages[1].icon, MsgIcon::Warning);
    EXPECT_EQ(scriptedUi().messages[1].buttons, MsgYes | MsgNo);
    // "Yes" deletes the listed snapshots and resets the counter. The undo slot "0.red" and the
    // folder named "folder.tmp" are left in place.
    EXPECT_EQ(Form20->ClipboardCounter, 0);
    EXPECT_FALSE(QFileInfo::exists(folder() + "b.tmp"));
    EXPECT_FALSE(QFileInfo::exists(folder() + "A.TMP"));
    EXPECT_TRUE(QFileInfo::exists(folder() + "0.red"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(QFileInfo(folder() + "folder.tmp").isDir());
    EXPECT_EQ(Form20->StatusBar1->currentMessage(), " 0.00 MB used (on disk)");
}

TEST_F(ClipboardSnapshotsTest, WindowLayoutAndItsToggle)
{
    EXPECT_EQ(Form20->windowTitle(), "Clipboard");
    EXPECT_EQ(Form20->Button1->text(), "Erase All");
    EXPECT_EQ(Form20->Button2->text(), "Save");
    EXPECT_EQ(Form11->ToolButton5->toolTip(), "Clipboard");
    EXPECT_EQ(Form11->ToolButton18->toolTip(), "Undo");

    // ToolButton5 opens the Clipboard window. Closing the window unchecks the button.
    Form11->ToolButton5->click();
    EXPECT_TRUE(Form20->Visible());
    Form20->close();
    EXPECT_FALSE(Form20->Visible());
    EXPECT_FALSE(Form11->ToolButton5->isChecked());
}

} // namespace
