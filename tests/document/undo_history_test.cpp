// The undo history on disk: slot files, the ring, Undo and its drop-down.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "acquisition/windows/camera_control_window.h"
#include "core/file_io.h"
#include "document/undo_history.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "frame/settings_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/file_size_limit.h"
#include "support/hang_guard.h"
#include "support/reference.h"
#include "support/test_files.h"

using namespace orv;
using namespace orv::test;

namespace {

QString folder() { return TForm20::historyFolder(); }

// Sample of colour plane c (0..2) of "image number" n.
std::uint16_t sample(int n, int c, int x, int y) { return static_cast<std::uint16_t>(n * 1000 + c * 100 + x * 10 + y); }

class UndoHistoryTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        Form11->CheckBox2->setChecked(true);
        Form85->SpinEdit2->setValue(10);
        Form20->ClipboardCounter = 0;
        Form20->UnsavedStep = false;
        Form11->PopupMenu3Popup();  // as when the drop-down opens: items 0..10 enabled
    }

    // Puts image n (w × h, all three planes) in the document, shown in colour mode.
    static void loadImage(int n, int w = 3, int h = 2)
    {
        TImagePlane* planes[3] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        for (int c = 0; c < 3; ++c) {
            *planes[c] = makePlane(w, h, [=](int x, int y) { return sample(n, c, x, y); });
            Form11->ChannelSize[c + 1] = {w, h};
        }
        Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
        Form11->ImageWidth = w;
        Form11->ImageHeight = h;
        Form11->ActiveChannel = "rgb";
        Form11->ColorSpace = "RGB";
    }

    // An operation: the document becomes image n and the redraw takes its snapshot.
    static void operation(int n)
    {
        loadImage(n);
        Form20->SaveHistory2();
    }

    // The image number the red plane holds (its sample (1, 1) encodes it).
    static int shownImage() { return (Form11->RedPlane[1][1] - 11) / 1000; }

    // The image number stored in slot k.
    static int slotImage(int k)
    {
        auto plane = readSlotPlane(undoSlotPath(folder(), k, "red"), nullptr);
        return plane ? (plane->plane[1][1] - 11) / 1000 : -1;
    }
};

TEST_F(UndoHistoryTest, SlotFilesOfAThreeByTwoImage)
{
    loadImage(7);
    Form11->ActiveChannel = "red";
    Form11->RedPlane[0][0] = 0xABCD;  // index-0 entries are stored as they are
    Form20->SaveHistory2();

    const QByteArray red = fileBytes(undoSlotPath(folder(), 0, "red"));
    ASSERT_EQ(red.size(), 32);
    EXPECT_EQ(getLE<std::int32_t>(red.constData()), 3);
    EXPECT_EQ(getLE<std::int32_t>(red.constData() + 4), 2);
    // Column 0 (entries 0..2), then column 1 ..: sample (x, y) at 8 + 2 (x · 3 + y).
    EXPECT_EQ(getLE<std::uint16_t>(red.constData() + 8), 0xABCD);
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 2; ++y)
            EXPECT_EQ(getLE<std::uint16_t>(red.constData() + 8 + 2 * (x * 3 + y)), sample(7, 0, x, y)) << x << y;
    EXPECT_EQ(fileBytes(undoSlotPath(folder(), 0, "grn")).size(), 32);
    EXPECT_EQ(fileBytes(undoSlotPath(folder(), 0, "blu")).size(), 32);
    EXPECT_EQ(fileBytes(undoSlotPath(folder(), 0, "inf")), QByteArray("RGB\r\nred\r\n"));
    EXPECT_EQ(Form11->UndoLevel, 0);
}

TEST_F(UndoHistoryTest, NoSnapshotWhileTheUndoBoxIsUnchecked)
{
    Form11->CheckBox2->setChecked(false);
    operation(1);
    EXPECT_FALSE(QFileInfo::exists(undoSlotPath(folder(), 0, "red")));
}

TEST_F(UndoHistoryTest, PlaneWithoutStorageIsWrittenAndRestoredAtItsRecordedSize)
{
    loadImage(1);
    Form11->BluePlane.release();
    Form11->ChannelSize[3] = {3, 2};  // size recorded, storage missing
    Form11->GreenPlane.release();
    Form11->ChannelSize[2] = {0, 0};  // never loaded
    Form20->SaveHistory2();
    EXPECT_EQ(fileBytes(undoSlotPath(folder(), 0, "blu")).size(), 32);
    EXPECT_EQ(fileBytes(undoSlotPath(folder(), 0, "grn")).size(), 10);

    operation(2);
    Form11->ToolButton18Click();
    ASSERT_EQ(Form11->UndoLevel, 1);
    EXPECT_EQ(Form11->BluePlane.columns(), 4);
    EXPECT_EQ(Form11->BluePlane.rows(), 3);
    EXPECT_EQ(Form11->BluePlane[3][2], 0);
    EXPECT_EQ(Form11->ChannelSize[2], (TPlaneSize{0, 0}));
    EXPECT_EQ(Form11->GreenPlane.columns(), 1);
    EXPECT_EQ(shownImage(), 1);
}

TEST_F(UndoHistoryTest, DepthThreeWithFiveOperations)
{
    Form85->SpinEdit2->setValue(3);
    for (int n = 1; n <= 5; ++n) operation(n);
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(slotImage(k), 5 - k) << k;
    EXPECT_FALSE(QFileInfo::exists(undoSlotPath(folder(), 4, "red")));
    EXPECT_FALSE(QFileInfo::exists(undoSlotPath(folder(), 4, "inf")));

    // "- 3 operations" restores the image three operations back.
    Form11->PopupMenu3Items[3]->trigger();
    EXPECT_EQ(Form11->UndoLevel, 3);
    EXPECT_EQ(shownImage(), 2);
    EXPECT_TRUE(Form11->PopupMenu3Items[3]->isChecked());
    EXPECT_EQ(slotImage(0), 5);  // the restore's redraw took no snapshot

    // Back to the newest, then Undo walks back one slot per press; the fourth press is refused.
    Form11->PopupMenu3Items[0]->trigger();
    EXPECT_EQ(shownImage(), 5);
    for (int press = 1; press <= 3; ++press) {
        Form11->ToolButton18Click();
        EXPECT_EQ(Form11->UndoLevel, press);
        EXPECT_EQ(shownImage(), 5 - press);
    }
    EXPECT_TRUE(scriptedUi().messages.empty());
    Form11->Undo1->trigger();  // Ctrl+Z
    EXPECT_EQ(Form11->UndoLevel, 3);
    EXPECT_EQ(shownImage(), 2);
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text, "Only 3 operations can be undone");
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgOk);
    EXPECT_EQ(Form11->Undo1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
}

TEST_F(UndoHistoryTest, NewOperationAfterUndoDropsTheUndoneSlots)
{
    for (int n = 1; n <= 4; ++n) operation(n);
    Form11->ToolButton18Click();
    Form11->ToolButton18Click();
    ASSERT_EQ(shownImage(), 2);

    operation(9);  // applied to image 2
    EXPECT_EQ(Form11->UndoLevel, 0);
    EXPECT_EQ(slotImage(0), 9);
    EXPECT_EQ(slotImage(1), 2);
    EXPECT_EQ(slotImage(2), 1);
    EXPECT_FALSE(undoSlotExists(folder(), 3));

    // Undo returns to the operation's input.
    Form11->ToolButton18Click();
    EXPECT_EQ(shownImage(), 2);
}

TEST_F(UndoHistoryTest, LoweringTheDepthKeepsTheOlderSlotsOnDisk)
{
    for (int n = 0; n <= 10; ++n) operation(n);
    const QByteArray slot3 = fileBytes(undoSlotPath(folder(), 3, "red"));
    const QByteArray slot10 = fileBytes(undoSlotPath(folder(), 10, "blu"));
    Form85->SpinEdit2->setValue(2);

    Form11->PopupMenu3Popup();
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(Form11->PopupMenu3Items[k]->isEnabled(), k <= 2) << k;

    operation(11);
    EXPECT_EQ(slotImage(0), 11);
    EXPECT_EQ(slotImage(1), 10);
    EXPECT_EQ(slotImage(2), 9);  // slot 2 (image 8) was deleted before 1 moved to 2
    EXPECT_EQ(fileBytes(undoSlotPath(folder(), 3, "red")), slot3);
    EXPECT_EQ(fileBytes(undoSlotPath(folder(), 10, "blu")), slot10);
}

TEST_F(UndoHistoryTest, DepthLoweredBelowTheStepShownKeepsTheStateShown)
{
    for (int n = 1; n <= 10; ++n) operation(n);  // slot k holds image 10 − k
    for (int press = 1; press <= 5; ++press) Form11->ToolButton18Click();
    ASSERT_EQ(shownImage(), 5);

    Form85->SpinEdit2->setValue(2);
    Form11->ToolButton18Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Only 2 operations can be undone"});
    EXPECT_EQ(shownImage(), 5);
    EXPECT_EQ(Form11->UndoLevel, 5) << "UndoLevel names the state on screen";

    operation(11);  // applied to image 5
    EXPECT_EQ(slotImage(0), 11);
    EXPECT_EQ(slotImage(1), 5);
    Form11->ToolButton18Click();
    EXPECT_EQ(shownImage(), 5);
}

TEST_F(UndoHistoryTest, UndoPastTheSlotsOnDiskSaysHowFarItReaches)
{
    operation(1);
    operation(2);
    Form11->ToolButton18Click();
    ASSERT_EQ(Form11->UndoLevel, 1);
    Form11->ToolButton18Click();
    EXPECT_EQ(Form11->UndoLevel, 1);
    EXPECT_EQ(shownImage(), 1);
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Only 1 operations can be undone"});

    scriptedUi().clear();
    Form11->PopupMenu3Items[5]->trigger();
    EXPECT_EQ(Form11->UndoLevel, 1);
    EXPECT_TRUE(Form11->PopupMenu3Items[1]->isChecked());
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Only 1 operations can be undone"});
}

TEST_F(UndoHistoryTest, DamagedSlotLeavesTheDocumentUntouched)
{
    const struct {
        const char* name;
        std::function<void()> damage;
        MsgIcon icon = MsgIcon::Error;
    } cases[] = {
        // A plane file whose length disagrees with its size header is no complete slot: Undo
        // passes it over and, with no other slot, says how far it reaches.
        {"truncated", [] {
             QFile f(undoSlotPath(folder(), 1, "grn"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.resize(31);
         }, MsgIcon::Information},
        {"one byte too many", [] {
             QFile f(undoSlotPath(folder(), 1, "blu"));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("x");
         }, MsgIcon::Information},
        {"negative width", [] {
             QByteArray bytes = fileBytes(undoSlotPath(folder(), 1, "red"));
             bytes.replace(0, 4, QByteArray("\xff\xff\xff\xff", 4));
             writeBytes(undoSlotPath(folder(), 1, "red"), bytes);
         }, MsgIcon::Information},
        {"huge size", [] {
             QByteArray bytes = fileBytes(undoSlotPath(folder(), 1, "grn"));
             bytes.replace(0, 8, QByteArray("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8));
             writeBytes(undoSlotPath(folder(), 1, "grn"), bytes);
         }, MsgIcon::Information},
        // A slot that holds no image: it would leave the document 0 × 0.
        {"0 × 0 slot", [] {
             for (const char* ext : {"red", "grn", "blu"})
                 writeBytes(undoSlotPath(folder(), 1, ext), QByteArray(10, '\0'));
         }},
        {"8 × 0 plane", [] {
             writeBytes(undoSlotPath(folder(), 1, "red"), QByteArray("\x08\0\0\0\0\0\0\0", 8) + QByteArray(18, '\0'));
         }},
        {"0 × 5 plane", [] {
             writeBytes(undoSlotPath(folder(), 1, "grn"), QByteArray("\0\0\0\0\x05\0\0\0", 8) + QByteArray(12, '\0'));
         }},
        // Pipes and devices are no slot files: the slot counts as missing, at once.
        {"plane is a pipe", [] {
             QFile::remove(undoSlotPath(folder(), 1, "red"));
             ASSERT_EQ(mkfifo(QFile::encodeName(undoSlotPath(folder(), 1, "red")).constData(), 0600), 0);
         }, MsgIcon::Information},
        {"plane is /dev/zero", [] {
             QFile::remove(undoSlotPath(folder(), 1, "blu"));
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), undoSlotPath(folder(), 1, "blu")));
         }, MsgIcon::Information},
        // An incomplete slot counts as missing: Undo says how far it reaches.
        {"blue plane missing", [] { QFile::remove(undoSlotPath(folder(), 1, "blu")); }, MsgIcon::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scriptedUi().clear();
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        operation(1);
        loadImage(2, 4, 5);
        Form20->SaveHistory2();
        Form11->ActiveChannel = "green";
        Form11->CommitOnDraw = true;
        c.damage();
        const DocumentState before = DocumentState::take();

        {
            const HangGuard guard(QString::fromUtf8(c.name));
            Form11->ToolButton18Click();
        }
        expectUnchanged(before);
        EXPECT_EQ(Form11->UndoLevel, 0);
        EXPECT_EQ(shownImage(), 2);
        EXPECT_EQ(Form11->ChannelSize[1], (TPlaneSize{4, 5}));
        EXPECT_EQ(Form11->ChannelSize[2], (TPlaneSize{4, 5}));
        EXPECT_EQ(Form11->GreenPlane[4][5], sample(2, 1, 4, 5));
        EXPECT_EQ(Form11->ImageWidth, 4);
        EXPECT_EQ(Form11->ActiveChannel, "green");
        EXPECT_TRUE(Form11->CommitOnDraw);
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        EXPECT_EQ(scriptedUi().messages[0].icon, c.icon);
    }
}

TEST_F(UndoHistoryTest, RestoreTakesModeAndSizeFromTheSlot)
{
    // Slot 1: a 3 × 2 image shown as its green channel in XYZ; slot 0: a 4 × 5 image.
    loadImage(1);
    Form11->ActiveChannel = "green";
    Form11->ColorSpace = "XYZ";
    Form11->ChannelSize[2] = {3, 2};
    Form20->SaveHistory2();
    loadImage(2, 4, 5);
    Form11->SelectionMask = makeMask(4, 5, 0);
    Form20->SaveHistory2();

    Form11->ToolButton18Click();
    EXPECT_EQ(Form11->ColorSpace, "XYZ");
    EXPECT_EQ(Form11->ActiveChannel, "green");
    EXPECT_EQ(Form11->ImageWidth, 3);
    EXPECT_EQ(Form11->ImageHeight, 2);
    ASSERT_EQ(Form11->SelectionMask.columns(), 4);
    ASSERT_EQ(Form11->SelectionMask.rows(), 3);
    EXPECT_EQ(Form11->SelectionMask[3][2], 255);
    EXPECT_EQ(Form11->RetouchMask.columns(), 4);

    // Without its .inf a slot keeps the current mode.
    QFile::remove(undoSlotPath(folder(), 0, "inf"));
    Form11->ActiveChannel = "blue";
    Form11->PopupMenu3Items[0]->trigger();
    EXPECT_EQ(Form11->ActiveChannel, "blue");
    EXPECT_EQ(Form11->ColorSpace, "XYZ");
    EXPECT_EQ(Form11->ImageWidth, 4);
    EXPECT_EQ(shownImage(), 2);
}

TEST_F(UndoHistoryTest, EveryFailedSnapshotIsReportedAndTheRingStays)
{
    operation(1);
    operation(2);
    QDir(folder()).removeRecursively();
    const QString blocker = folder().chopped(1);
    writeBytes(blocker, "not a folder");
    loadImage(3);
    Form20->SaveHistory2();
    Form20->SaveHistory2();
    QFile::remove(blocker);
    EXPECT_EQ(Form11->UndoLevel, 0);
    ASSERT_EQ(scriptedUi().messages.size(), 2u);
    for (const RecordedMessage& m : scriptedUi().messages)
        EXPECT_TRUE(m.text.contains(blocker)) << m.text.toStdString();
    Form20->SaveHistory2();  // the folder is created again
    EXPECT_TRUE(undoSlotExists(folder(), 0));
    EXPECT_FALSE(Form20->UnsavedStep);
}

// A full disk (a file-size limit here): each snapshot that cannot be written is reported, no
// partial slot joins the ring, Undo goes back to the image the unsaved steps started from, and
// once space returns every complete step is reached.
TEST_F(UndoHistoryTest, AFullDiskLeavesEveryCompleteStepReachable)
{
    operation(1);
    operation(2);
    operation(3);
    const QStringList ringBefore = QDir(folder()).entryList(QDir::Files, QDir::Name);
    for (const rlim_t limit : {rlim_t(0), rlim_t(12)}) {  // nothing fits; the .inf and a header fit
        SCOPED_TRACE(limit);
        const FileSizeLimit full(limit);
        operation(4);
        operation(5);
    }
    ASSERT_EQ(scriptedUi().messages.size(), 4u);
    for (const RecordedMessage& m : scriptedUi().messages) {
        EXPECT_TRUE(m.text.contains(QString::fromLocal8Bit(fileTooLargeText()))) << m.text.toStdString();
        EXPECT_EQ(m.icon, MsgIcon::Warning);
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name), ringBefore);
    EXPECT_EQ(slotImage(0), 3);
    EXPECT_TRUE(Form20->UnsavedStep);

    // The image shown (5) is in no slot: Undo first brings back 3, which it was made from.
    scriptedUi().clear();
    Form11->ToolButton18Click();
    EXPECT_EQ(shownImage(), 3);
    EXPECT_EQ(Form11->UndoLevel, 0);
    EXPECT_FALSE(Form20->UnsavedStep);

    // Space returns: the next operation is saved, and Undo walks back over every complete slot.
    operation(6);
    EXPECT_EQ(slotImage(0), 6);
    for (int expected : {3, 2, 1}) {
        Form11->ToolButton18Click();
        EXPECT_EQ(shownImage(), expected);
    }
    Form11->ToolButton18Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Only 3 operations can be undone"});
}

TEST_F(UndoHistoryTest, UndoPassesOverAnIncompleteSlotLeftByAnEarlierRun)
{
    operation(1);
    operation(2);
    operation(3);
    // Slot 1 (image 2) lost its blue plane: Undo reaches slot 2 (image 1) and counts one step.
    QFile::remove(undoSlotPath(folder(), 1, "blu"));
    EXPECT_EQ(availableUndoSteps(folder(), 10), 1);
    Form11->ToolButton18Click();
    EXPECT_EQ(shownImage(), 1);
    EXPECT_EQ(Form11->UndoLevel, 2);
    Form11->ToolButton18Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Only 1 operations can be undone"});
}

// numpy reads our slot and snapshot files on its own.
TEST_F(UndoHistoryTest, NumpyReadsSlotAndSnapshotFiles)
{
    const int w = 5, h = 3;
    loadImage(4, w, h);
    for (TImagePlane* p : {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane}) {
        for (int x = 0; x <= w; ++x) (*p)[x][0] = 0xABCD;
        for (int y = 0; y <= h; ++y) (*p)[0][y] = 0xABCD;
    }
    Form11->ActiveChannel = "blue";
    Form20->SaveHistory2();
    Form11->SetArraySize(w, h);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) Form11->LayerPlane[x][y] = sample(4, 2, x, y);
    Form20->SaveHistory();
    const QString snapshot = folder() + QStringLiteral("save_001_blue.tmp");
    ASSERT_TRUE(QFileInfo::exists(snapshot));

    const auto result = runReferenceCheck(QStringLiteral("undo_slot_check.py"),
                                          {folder(), QString::number(w), QString::number(h), snapshot});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

} // namespace

namespace {

TEST(UndoSlotFolderTest, CopiesTakeTheFirstFreeFolderAndClearItsOldSlots)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString temp = dir.path() + QStringLiteral("/temp/");
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("2")));
    writeBytes(undoSlotPath(temp, 0, "red"), "first copy's history");
    writeBytes(undoSlotPath(temp + QStringLiteral("2/"), 3, "inf"), "left by an earlier second copy");

    const UndoSlotFolder first = UndoSlotFolder::claim(temp);
    EXPECT_EQ(first.path(), temp);
    EXPECT_TRUE(QFileInfo::exists(undoSlotPath(temp, 0, "red"))) << "the first copy's slots last between runs";
    {
        const UndoSlotFolder second = UndoSlotFolder::claim(temp);
        EXPECT_EQ(second.path(), temp + QStringLiteral("2/"));
        EXPECT_FALSE(QFileInfo::exists(undoSlotPath(second.path(), 3, "inf")));
        EXPECT_EQ(UndoSlotFolder::claim(temp).path(), temp + QStringLiteral("3/"));
    }
    EXPECT_EQ(UndoSlotFolder::claim(temp).path(), temp + QStringLiteral("2/")) << "a released folder is free again";

    // No folder can be made: the temp folder serves as it is, unlocked.
    writeBytes(dir.path() + QStringLiteral("/plain"), "a file, not a folder");
    const QString blocked = dir.path() + QStringLiteral("/plain/temp/");
    EXPECT_EQ(UndoSlotFolder::claim(blocked).path(), blocked);
}

} // namespace
