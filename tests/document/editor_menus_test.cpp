// The editor's command layout: every item that appears reaches something, no key is given
// twice, openers show their windows and toggles follow them.

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QToolButton>

#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_menus.h"
#include "document/windows/editor_window.h"
#include "frame/forms.h"
#include "frame/window_set.h"
#include "support/editor_test.h"

namespace {

using orv::EditorMenuRow;

class EditorMenus : public orv::test::EditorTest {};

bool reaches(const EditorMenuRow& row)
{
    return row.handler || (row.flags & orv::kOwnWiring) || (row.opens && row.ready);
}

TEST_F(EditorMenus, EveryRowExistsAndWhatAppearsReachesSomething)
{
    for (const EditorMenuRow& row : orv::editorMenuRows()) {
        if (row.flags & orv::kSeparator) continue;
        QAction* a = Form11->menuItem(row.name);
        ASSERT_NE(a, nullptr) << row.name;
        const bool toolbar = QLatin1String(row.parent).startsWith(QLatin1String("ToolBar"));
        if (!toolbar) {
            EXPECT_EQ(a->text(), QString::fromUtf8(row.caption)) << row.name;
        }
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(row.keys), QKeySequence::PortableText)) << row.name;
        if (row.flags & orv::kHidden) {
            EXPECT_FALSE(a->isVisible()) << row.name;
        }
        if (a->isVisible() && !(row.flags & orv::kMenu)) {
            EXPECT_TRUE(reaches(row)) << row.name;
        }
    }
}

TEST_F(EditorMenus, NoKeyReachesTwoItems)
{
    QMap<QString, QString> owner;
    for (QAction* a : Form11->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty() || !a->isVisible()) continue;
        const QString key = a->shortcut().toString(QKeySequence::PortableText);
        EXPECT_FALSE(owner.contains(key)) << key.toStdString() << " on " << owner.value(key).toStdString()
                                          << " and " << a->objectName().toStdString();
        owner.insert(key, a->objectName());
    }
}

TEST_F(EditorMenus, ReadyOpenersShowTheirWindows)
{
    for (const EditorMenuRow& row : orv::editorMenuRows()) {
        // A disabled item (one the layout never enables) cannot be triggered.
        if (!row.opens || !row.ready || *row.presses || (row.flags & (orv::kModal | orv::kToggle | orv::kDisabled)))
            continue;
        QAction* a = Form11->menuItem(row.name);
        Form* window = nullptr;
        for (Form* w : windowSet())
            if (w->formNumber() == row.opens) window = w;
        ASSERT_NE(window, nullptr) << row.name;
        window->Hide();
        // An item or button the editing mode disables is used as in the mode that enables it.
        if (row.flags & orv::kButton) {
            auto* button = Form11->findChild<QToolButton*>(QString::fromLatin1(row.name));
            ASSERT_NE(button, nullptr) << row.name;
            const bool enabled = button->isEnabled();
            button->setEnabled(true);
            button->click();
            button->setEnabled(enabled);
        } else {
            const bool enabled = a->isEnabled();
            a->setEnabled(true);
            a->trigger();
            a->setEnabled(enabled);
        }
        EXPECT_TRUE(window->Visible()) << row.name;
        window->Hide();
    }
}

TEST_F(EditorMenus, TogglesFollowTheirWindows)
{
    QToolButton* toggle = Form11->ToolButton5;
    ASSERT_TRUE(toggle->isCheckable());
    Form20->Hide();
    toggle->click();
    EXPECT_TRUE(Form20->Visible());
    toggle->click();
    EXPECT_FALSE(Form20->Visible());

    // The View item presses the toggle and shows the window; the window's hiding releases it.
    Form11->menuItem("Clipboard1")->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(Form20->Visible());
    Form20->Hide();
    EXPECT_FALSE(toggle->isChecked());
}

} // namespace
