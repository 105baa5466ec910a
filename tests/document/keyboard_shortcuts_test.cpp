// The "Keyboard shortcuts" list: its rows as written, and each row's key, pressed in the editor,
// reaches the action the row describes (the list and the menus cannot drift apart).

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "editor_view_fixture.h"
#include "frame/forms.h"

namespace orv::test {
namespace {

// The rows as the list must show them, and the editor action each row describes.
const struct {
    const char* key;
    const char* description;
    const char* action;
} expectedRows[] = {
    {"Ctrl+A", "Select all", "SelectAll1"},
    {"Ctrl+D", "Unselect all", "UnselectAll1"},
    {"Ctrl+I+Shift", "Invert selection", "InvertSelection1"},
    {"Ctrl+H+Shift", "Crop to selection", "Croptoselection1"},
    {"C", "Center image", "Centering1"},
    {"Ctrl+Z", "Undo", "Undo1"},
    {"Ctrl+S", "Save image", "Save1"},
    {"Ctrl+N", "New image", "New1"},
    {"Ctrl+O", "Open image", "Open1"},
    {"Ctrl+Shift+V", "Paste as new image", "Paste1"},
    {"Ctrl+C", "Copy", "Copy1"},
    {"PgDown", "Zoom out", "Zoomout1"},
    {"PgUp", "Zoom in", "Zoomin1"},
};

// The key of a row as a user reads it: modifiers in any order, "PgUp" and "PgDown" the page keys.
std::pair<Qt::Key, Qt::KeyboardModifiers> keyOf(const QString& text)
{
    Qt::KeyboardModifiers modifiers;
    Qt::Key key = Qt::Key_unknown;
    for (const QString& part : text.split(QLatin1Char('+'))) {
        if (part == QLatin1String("Ctrl")) modifiers |= Qt::ControlModifier;
        else if (part == QLatin1String("Shift")) modifiers |= Qt::ShiftModifier;
        else if (part == QLatin1String("PgUp")) key = Qt::Key_PageUp;
        else if (part == QLatin1String("PgDown")) key = Qt::Key_PageDown;
        else if (part.size() == 1 && part[0].isLetter()) key = Qt::Key(Qt::Key_A + (part[0].toUpper().unicode() - 'A'));
    }
    return {key, modifiers};
}

class KeyboardShortcuts : public EditorViewTest {
protected:
    void TearDown() override
    {
        for (Form* w : std::initializer_list<Form*>{Form11, Form98, Form82}) w->Hide();
        EditorViewTest::TearDown();
    }
};

TEST_F(KeyboardShortcuts, TheListHoldsTheThirteenRowsReadOnly)
{
    const QTableWidget* list = Form98->shortcutList;
    EXPECT_EQ(Form98->windowTitle(), QStringLiteral("Keyboard shortcuts"));
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Key"));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Description"));
    EXPECT_EQ(list->columnWidth(0), 105);
    EXPECT_EQ(list->columnWidth(1), 156);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(list->rowCount(), int(std::size(expectedRows)));
    for (int r = 0; r < list->rowCount(); ++r) {
        EXPECT_EQ(list->item(r, 0)->text(), QLatin1String(expectedRows[r].key)) << r;
        EXPECT_EQ(list->item(r, 1)->text(), QLatin1String(expectedRows[r].description)) << r;
    }

    // Help > "Keyboard shortcuts" opens it.
    Form11->menuItem("Keyboardshortcuts1")->trigger();
    EXPECT_TRUE(Form98->Visible());
}

TEST_F(KeyboardShortcuts, EachRowsKeyReachesTheActionItDescribes)
{
    loadColour(12, 9, [](int x, int y) { return std::uint16_t(1000 * x + 700 * y); });
    Form11->drawimage();
    Form11->Show();
    Form11->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form11));

    const QTableWidget* list = Form98->shortcutList;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QString keyText = list->item(r, 0)->text();
        const QString description = list->item(r, 1)->text();
        SCOPED_TRACE(keyText.toStdString() + " " + description.toStdString());
        // The row's description names this action (the rows themselves are checked above).
        ASSERT_EQ(description, QLatin1String(expectedRows[r].description));
        QAction* action = Form11->menuItem(expectedRows[r].action);
        ASSERT_NE(action, nullptr);
        // "Paste as new image" is enabled while the clipboard holds a bitmap.
        const bool enabled = action->isEnabled();
        action->setEnabled(true);
        QSignalSpy triggered(action, &QAction::triggered);
        const auto [key, modifiers] = keyOf(keyText);
        ASSERT_NE(key, Qt::Key_unknown);
        QTest::keyClick(Form11, key, modifiers);
        EXPECT_EQ(triggered.count(), 1);
        action->setEnabled(enabled);
        Form82->Hide();
        if (!Form11->isActiveWindow()) {
            Form11->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Form11));
        }
    }
}

} // namespace
} // namespace orv::test
