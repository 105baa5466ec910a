// The editor's creation: its icon lists and retouch cursors, the icons of its controls, and a
// creation that completes when pictures are missing.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "document/editor_icons.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

const QList<QIcon>& iconList(int list)
{
    const QList<QIcon>* lists[] = {&Form11->ImageList1, &Form11->ImageList2, &Form11->ImageList3, &Form11->ImageList4};
    return *lists[list - 1];
}

// The icon a control of the editor shows: a menu item, a toolbar button or a page's tab.
std::optional<QIcon> shownIcon(const QString& name)
{
    if (auto* button = Form11->findChild<QToolButton*>(name)) return button->icon();
    if (auto* action = Form11->findChild<QAction*>(name)) return action->icon();
    if (auto* page = Form11->findChild<QWidget*>(name))
        for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs->tabIcon(tabs->indexOf(page));
    return std::nullopt;
}

class EditorCreation : public EditorViewTest {};

// Every file of the four lists loads, and ImageMagick decodes every icon the program names (the
// lists' and the hand-drawn ones); icotool finds each cursor's hotspot at the ring's centre.
TEST_F(EditorCreation, IconListsAndCursorsLoad)
{
    const int sizes[] = {31, 24, 51, 16};
    QStringList names;
    for (int list = 1; list <= 4; ++list) {
        ASSERT_EQ(iconListFiles(list).size(), std::size_t(sizes[list - 1]));
        ASSERT_EQ(iconList(list).size(), sizes[list - 1]);
        for (int i = 0; i < sizes[list - 1]; ++i) {
            const QString file = QString::fromLatin1(iconListFiles(list)[i]);
            EXPECT_FALSE(iconList(list)[i].isNull()) << file.toStdString();
            names << file.mid(4);
        }
    }
    // Names that differ in case only are two files.
    EXPECT_TRUE(names.contains("Sharpen.ico"));
    EXPECT_TRUE(names.contains("sharpen.ico"));
    names << "pin1.ico" << "pin2.ico" << "pick.ico" << "pen2.ico" << "low.ico" << "high.ico";
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 98);

    for (int n = kFirstRetouchCursor; n < kFirstRetouchCursor + kRetouchCursorCount; ++n) {
        EXPECT_TRUE(hasScreenCursor(n)) << n;
        EXPECT_EQ(screenCursor(n).hotSpot(), QPoint(16, 16)) << n;
        EXPECT_EQ(screenCursor(n).pixmap().size(), QSize(32, 32)) << n;
    }
    EXPECT_EQ(screenCursor(kFirstRetouchCursor + kRetouchCursorCount).shape(), Qt::ArrowCursor);

    const QString img = QString(ORV_SOURCE_DIR) + "/resources/img";
    const auto icons = runReferenceCheck("icons_check.py", QStringList{"icons", img} + names);
    EXPECT_EQ(icons.exitCode, 0) << icons.output.toStdString();
    const auto cursors = runReferenceCheck("icons_check.py", {"cursors", img, "16", "16", "01.cur", "02.cur", "03.cur", "04.cur"});
    EXPECT_EQ(cursors.exitCode, 0) << cursors.output.toStdString();
}

// A cursor file's hotspot comes from its directory; other files are no cursors.
TEST_F(EditorCreation, CursorFilesAreReadWithTheirHotspot)
{
    const QString img = Form1->ProgramFolder + "img/";
    const std::optional<CursorPicture> cursor = readCursorFile(img + "03.cur");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->image.size(), QSize(32, 32));
    EXPECT_EQ(cursor->hotspot, QPoint(16, 16));
    EXPECT_FALSE(readCursorFile(img + "zoom.ico")) << "an icon file is no cursor";
    EXPECT_FALSE(readCursorFile(img + "missing.cur"));
    QTemporaryDir dir;
    writeBytes(dir.filePath("cut.cur"), fileBytes(img + "01.cur").left(40));
    EXPECT_FALSE(readCursorFile(dir.filePath("cut.cur"))) << "a cut file decodes no picture";
}

// Every row of the icon table names a control that shows that icon; the Layers rows keep theirs
// when a redraw builds them anew.
TEST_F(EditorCreation, ControlsShowTheirIcons)
{
    for (const IconPlace& place : editorIconPlaces()) {
        SCOPED_TRACE(place.control);
        const std::optional<QIcon> shown = shownIcon(QString::fromLatin1(place.control));
        ASSERT_TRUE(shown) << "no such control";
        ASSERT_LT(place.index, iconList(place.list).size());
        EXPECT_FALSE(shown->isNull());
        EXPECT_EQ(shown->cacheKey(), iconList(place.list)[place.index].cacheKey());
    }
    loadChannel(1, 3, 2, [](int x, int y) { return std::uint16_t(x * y); });  // rows rebuilt with "-"
    ASSERT_EQ(Form11->ListBox2->count(), 16);
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(Form11->ListBox2->item(row)->icon().cacheKey(), Form11->ImageList4[row].cacheKey()) << row;
}

// One icon and one cursor missing: an empty icon and the default cursor, reported in one message;
// the rest of the creation still happens, so a colour image redraws with all its Layers rows.
TEST_F(EditorCreation, CreationCompletesWithoutAnIconOrCursor)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("img")));
    const QString shipped = Form1->ProgramFolder + "img/";
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        if (name != "zoom.ico" && name != "02.cur") ASSERT_TRUE(QFile::copy(shipped + name, home.filePath("img/" + name)));
    Form11->ListBox2->clear();
    Form11->StrokeActive = true;
    Form11->LastZoom = 3;
    Form11->OverviewMode = 2;
    Form11->DrawEnabled = false;
    Form11->GrayscaleView = false;
    Form11->RedLoaded = true;
    const QString saved = Form1->ProgramFolder;
    Form1->ProgramFolder = home.path() + "/";
    Form11->FormCreate();
    Form1->ProgramFolder = saved;

    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains("img/zoom.ico"));
    EXPECT_TRUE(scriptedUi().messages[0].text.contains("img/02.cur"));
    EXPECT_TRUE(Form11->ImageList1[5].isNull());
    EXPECT_FALSE(Form11->ImageList1[4].isNull());
    EXPECT_EQ(Form11->ImageList4.size(), 16);
    EXPECT_FALSE(hasScreenCursor(kFirstRetouchCursor + 1));
    EXPECT_EQ(screenCursor(kFirstRetouchCursor + 1).shape(), Qt::ArrowCursor);
    EXPECT_TRUE(hasScreenCursor(kFirstRetouchCursor + 2));
    EXPECT_EQ(Form11->ColorSpace, "N/A");
    EXPECT_FALSE(Form11->StrokeActive);
    EXPECT_EQ(Form11->LastZoom, 1.0);
    EXPECT_EQ(Form11->OverviewMode, 0);
    EXPECT_TRUE(Form11->DrawEnabled);
    EXPECT_TRUE(Form11->GrayscaleView);
    EXPECT_FALSE(Form11->RedLoaded);
    QStringList rows;
    for (int row = 0; row < Form11->ListBox2->count(); ++row) rows << Form11->ListBox2->item(row)->text();
    EXPECT_EQ(rows, (QStringList{"RGB", "Red", "Green", "Blue", "YIQ", "Y Luminosity", "I Chrominance",
                                 "Q Chrominance", "XYZ", "X", "Y", "Z", "CMY", "Cyan", "Magenta", "Yellow"}));

    loadColour(3, 2, [](int x, int y) { return std::uint16_t(100 * x + y); });
    EXPECT_EQ(Form11->ListBox2->count(), 16);
    EXPECT_TRUE(scriptedUi().messages.size() == 1u) << scriptedUi().texts().join('\n').toStdString();

    // With the shipped pictures again, nothing is reported.
    scriptedUi().clear();
    Form11->FormCreate();
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    EXPECT_TRUE(hasScreenCursor(kFirstRetouchCursor + 1));
    EXPECT_FALSE(Form11->ImageList1[5].isNull());
}

} // namespace
} // namespace orv::test
