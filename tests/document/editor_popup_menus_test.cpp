// The commands of the editor's pop-up menus that do more than move the view: "Center 3D view here"
// on the view and "Save to TXT..." on the Info list.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>

#include <climits>
#include <optional>
#include <tuple>
#include <unistd.h>

#include "document/windows/bitmap_view.h"
#include "editor_view_fixture.h"
#include "filters/cursor_point.h"
#include "frame/forms.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// ---- "Center 3D view here" --------------------------------------------------------------------------

TEST(View3dCentrePoint, TakesThePointOnTheImageWithRowsFromTheTop)
{
    // The image is 20 columns by 10 rows; the cases walk each edge and step one past it. From the
    // cases, view point plus shift gives the image point at zoomPosition 10; for example "shifted"
    // gives 2 + 7 = 9 and 1 + 4 = 5.
    const int w = 20, h = 10;
    const struct {
        const char* name;
        QPoint view;
        int zoomPosition;
        std::int32_t shiftX, shiftY;
        // An empty optional means the pop-up point lies off the image, so there is no centre to
        // pass on.
        std::optional<ImagePoint> expected;
    } cases[] = {
        {"top row", {5, 0}, 10, 0, 0, ImagePoint{5, 0}},
        {"bottom row", {5, 9}, 10, 0, 0, ImagePoint{5, 9}},
        {"one past the bottom row", {5, 10}, 10, 0, 0, std::nullopt},
        {"above the image", {5, 0}, 10, 0, -1, std::nullopt},
        {"first column", {1, 3}, 10, 0, 0, ImagePoint{1, 3}},
        {"column 0 holds no sample", {0, 3}, 10, 0, 0, std::nullopt},
        {"last column", {20, 3}, 10, 0, 0, ImagePoint{20, 3}},
        {"right of the image", {21, 3}, 10, 0, 0, std::nullopt},
        {"shifted", {2, 1}, 10, 7, 4, ImagePoint{9, 5}},
        // z = 1.5: 4.5 and 9.0, then 10.5, truncated.
        {"zoomed out, truncated", {3, 6}, 15, 0, 0, ImagePoint{4, 9}},
        {"zoomed out, past the bottom", {3, 7}, 15, 0, 0, std::nullopt},
        // z = 0.5: 2.5 and 4.5.
        {"zoomed in, truncated", {5, 9}, 5, 0, 0, ImagePoint{2, 4}},
        {"far outside does not wrap", {2000000000, 5}, 40, INT32_MAX, 0, std::nullopt},
        {"far before does not wrap", {-2000000000, 5}, 40, INT32_MIN, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same 20 × 10 image, so only the view point, zoom and shift differ
        // between rows.
        EXPECT_EQ(view3dCentrePoint(c.view, c.zoomPosition, c.shiftX, c.shiftY, w, h), c.expected);
    }
}

// The tests below open pop-up menus, show the 3D window and fill the Info list, so the fixture
// undoes these between tests.
class PopupMenus : public EditorViewTest {
protected:
    // Everything shown or filled is put back first, and the base TearDown runs last, so no test
    // starts with a menu or the 3D window left open.
    void TearDown() override
    {
        Form43->Hide();
        Form11->PopupMenu1->hide();
        Form11->PopupMenu4->hide();
        Form11->ListBox1->clear();
        EditorViewTest::TearDown();
    }
};

// What MoveToPosition leaves in the 3D view: the pan and the "Height" slider.
using View3dState = std::tuple<std::int32_t, std::int32_t, int>;

// A tuple, so that two states compare with a single EXPECT_EQ or EXPECT_NE.
View3dState view3dState() { return {Form43->View3dPanX, Form43->View3dPanY, Form43->TrackBar3->value()}; }

// Marks the 3D view so that a move shows: pan (777, 555), "Height" 100.
void markView3d()
{
    // Comparing against these values shows whether a trigger moved the view: an unchanged tuple
    // means no MoveToPosition ran.
    Form43->View3dPanX = 777;
    Form43->View3dPanY = 555;
    Form43->TrackBar3->setValue(100);
}

// Marking first makes the result depend only on (x, y) and not on the state before, so it can
// serve as the reference for a move.
View3dState afterMoveTo(std::int32_t x, std::int32_t y)
{
    markView3d();
    Form43->MoveToPosition(x, y);
    return view3dState();
}

TEST_F(PopupMenus, CentreThe3dViewPassesThePointOrOnlyShowsTheWindow)
{
    // Each pixel holds 100 · x + y, so neighbouring pixels differ.
    loadSinglePlane(20, 10, [](int x, int y) { return static_cast<std::uint16_t>(100 * x + y); });
    // With no shift, the pop-up point is the image point itself, as in the "top row" case of the
    // test above.
    Form11->ViewShiftX = 0;
    Form11->ViewShiftY = 0;
    // Hidden so the first trigger has to show the window.
    Form43->Hide();

    // The view's pop-up opens where it was asked for and records that point.
    emit Form11->Image1->customContextMenuRequested(QPoint(3, 4));
    EXPECT_TRUE(Form11->PopupMenu1->isVisible());
    EXPECT_EQ(QPoint(Form11->PopupX, Form11->PopupY), QPoint(3, 4));
    Form11->PopupMenu1->hide();

    // The window is shown first (which resets its view), then moved.
    Form11->Align3Dview1->trigger();
    // This first trigger comes from the emitted pop-up at (3, 4), which lies on the image.
    EXPECT_TRUE(Form43->Visible());
    // With angle 1 every row and column gives a pan of its own.
    Form43->TrackBar1->setValue(1);

    const struct {
        const char* name;
        QPoint popup;
        std::optional<std::pair<int, int>> moveTo;
    } cases[] = {
        {"top row", {5, 0}, std::pair{5, 0}},
        {"bottom row", {5, 9}, std::pair{5, 9}},
        {"one past the bottom row", {5, 10}, std::nullopt},
        {"left of the image", {0, 4}, std::nullopt},
        {"last column", {20, 4}, std::pair{20, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records the pop-up point without emitting the context-menu signal, so each case sets its
        // own point.
        Form11->PopupMenu1Popup(c.popup);
        markView3d();
        // Taken before the trigger; in the off-image cases the state must still equal this.
        const View3dState marked = view3dState();
        Form11->Align3Dview1->trigger();
        EXPECT_TRUE(Form43->Visible());
        if (c.moveTo) {
            const auto [x, y] = *c.moveTo;
            const View3dState moved = view3dState();
            // The trigger must leave exactly what a direct MoveToPosition leaves.
            EXPECT_EQ(moved, afterMoveTo(x, y));
            // It must also differ from a neighbouring row and column, proving both coordinates
            // arrived. The neighbour stays on the image: for (5, 0) the checks use (5, 1) and (4,
            // 5 − 1 = 4, 0).
            EXPECT_NE(moved, afterMoveTo(x, y == 0 ? 1 : y - 1));
            EXPECT_NE(moved, afterMoveTo(x == 1 ? 2 : x - 1, y));
        } else {
            EXPECT_EQ(view3dState(), marked);
        }
    }
    // No message box appears, on or off the image.
    EXPECT_TRUE(scriptedUi().messages.empty());
}

// ---- "Save to TXT..." -------------------------------------------------------------------------------

class SaveInfoList : public PopupMenus {
protected:
    void SetUp() override
    {
        PopupMenus::SetUp();
        ASSERT_TRUE(folder.isValid());
        Form11->ListBox1->clear();
        // Plain ASCII rows, one with non-ASCII letters and an empty last row: together they test
        // the encoding and an empty line.
        Form11->ListBox1->addItems({QStringLiteral("SIMPLE  =                    T"),
                                    QStringLiteral("WIDTH      4 pix."), QStringLiteral("Größe ÄÖÜ"), QString()});
    }
    // Every file the tests write lies in the temporary folder, which is removed with the fixture.
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // "Save to TXT..." through the Info list's pop-up menu, the dialog answering `chosen`.
    static void save(std::optional<QString> chosen)
    {
        // The dialog's queued answer; std::nullopt stands for a cancelled dialog, as the "dialog
        // cancelled" case uses it.
        scriptedUi().saveAnswers.push_back(std::move(chosen));
        emit Form11->ListBox1->customContextMenuRequested(QPoint(2, 2));
        // This ASSERT sits in a void helper, so on failure it only leaves save; the test then goes
        // on.
        ASSERT_TRUE(Form11->PopupMenu4->isVisible());
        Form11->PopupMenu4->hide();
        Form11->Save2->trigger();
    }

    QTemporaryDir folder;
    // Each row ends in CR LF, the empty row giving a bare CR LF; the third row is written as
    // UTF-8.
    const QByteArray expected = QByteArray("SIMPLE  =                    T\r\n"
                                           "WIDTH      4 pix.\r\n"
                                           "Gr\xc3\xb6\xc3\x9f"
                                           "e \xc3\x84\xc3\x96\xc3\x9c\r\n"
                                           "\r\n");
};

TEST_F(SaveInfoList, WritesTheRowsAsUtf8LinesWithCrLf)
{
    // The name is given without a suffix; the file expected is info.txt, so the default suffix
    // "txt" is added.
    save(path("info"));
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    const FileDialogRequest& request = scriptedUi().fileDialogs[0];
    EXPECT_EQ(request.filters, QStringList{QStringLiteral("Text file (*.txt) (*.txt)")});
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(fileBytes(path("info.txt")), expected);

    // The dialog opens in the folder of the last file; an empty list writes an empty file.
    Form11->ListBox1->clear();
    save(path("empty.txt"));
    // The first save went into the temporary folder, so the second dialog opens there.
    EXPECT_EQ(scriptedUi().fileDialogs.back().directory, folder.path());
    ASSERT_TRUE(QFile::exists(path("empty.txt")));
    // An empty list still creates the file, with zero bytes.
    EXPECT_EQ(fileBytes(path("empty.txt")), QByteArray());
}

TEST_F(SaveInfoList, AnExistingFileIsReplacedOnlyAfterYes)
{
    const QByteArray old("old contents\n");
    const struct {
        const char* name;
        std::optional<QString> chosen;
        // Queued only for the cases that reach the overwrite question; a cancelled dialog never
        // asks it.
        std::optional<MsgButton> answer;  // to the overwrite question, when it is asked
        bool replaced;
    } cases[] = {
        {"No", path("old.txt"), MsgNo, false},
        {"dialog cancelled", std::nullopt, std::nullopt, false},
        {"Yes", path("old.txt"), MsgYes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case, so the earlier "Yes" case cannot leave the new contents behind.
        writeBytes(path("old.txt"), old);
        // Clears the messages and dialog records from the case before, so the counts below are per
        // case.
        scriptedUi().clear();
        if (c.answer) scriptedUi().answers.push_back(*c.answer);
        save(c.chosen);
        if (c.answer) {
            ASSERT_EQ(scriptedUi().messages.size(), 1u);
            EXPECT_EQ(scriptedUi().messages[0].text, QStringLiteral("File already exists. Do you want to overwrite it?"));
            EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgYes | MsgNo));
        } else {
            EXPECT_TRUE(scriptedUi().messages.empty());
        }
        EXPECT_EQ(fileBytes(path("old.txt")), c.replaced ? expected : old);
        // Neither answer leaves a second file, such as a partly written copy, beside old.txt.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
    }
}

TEST_F(SaveInfoList, AnUnwritableFolderGivesTheMessageAndWritesNothing)
{
    const struct {
        const char* name;
        // The two ways the target folder can be unusable: it exists without write permission, or a
        // plain file holds its path.
        bool readOnlyFolder;  // else a file stands where the folder belongs
    } cases[] = {{"read-only folder", true}, {"a file in the folder's place", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnlyFolder && geteuid() == 0) continue;  // root writes there anyway
        scriptedUi().clear();
        const QString blocked = path(c.readOnlyFolder ? "locked" : "blocker");
        if (c.readOnlyFolder) {
            ASSERT_TRUE(QDir().mkpath(blocked));
            // Owner read and execute without write, so a file inside cannot be created.
            QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            // With a file at this path, blocker/info.txt cannot be created at all.
            writeBytes(blocked, "in the way");
        }
        const QString name = blocked + QStringLiteral("/info.txt");
        save(name);
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        // The message names the file and is followed by a reason, which the next check requires to
        // be non-empty.
        EXPECT_TRUE(scriptedUi().messages[0].text.startsWith(QStringLiteral("Cannot write ") + name + QStringLiteral(": ")))
            << scriptedUi().messages[0].text.toStdString();
        EXPECT_GT(scriptedUi().messages[0].text.size(), (QStringLiteral("Cannot write ") + name + QStringLiteral(": ")).size());
        EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
        EXPECT_FALSE(QFile::exists(name));
        if (c.readOnlyFolder) {
            // Nothing at all was created in the locked folder.
            EXPECT_TRUE(QDir(blocked).isEmpty());
            // Write permission is restored so the temporary folder can be removed at the end.
            QFile::setPermissions(blocked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            // The file in the way is left as it was.
            EXPECT_EQ(fileBytes(blocked), QByteArray("in the way"));
        }
    }
}

} // namespace
} // namespace orv::test
