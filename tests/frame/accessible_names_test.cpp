// Every control a person can press carries a name that a screen reader announces and finds it by
// (the end-to-end tests find controls that way too): its caption, or its hint where it shows only
// a picture. Lists and combo boxes are left out: their name is the choice they show.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <set>

#include "frame/window_set.h"
#include "platform/form.h"

namespace {

bool pressable(QAccessibleInterface* node)
{
    switch (node->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
        return true;
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Cell:
    case QAccessible::Row:
        return false;
    default:
        break;
    }
    const QAccessibleActionInterface* actions = node->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The object names from the window down to the control, for the failure message.
QString where(QObject* object)
{
    QStringList path;
    for (QObject* o = object; o; o = o->parent())
        path.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
    return path.join(QLatin1Char('/'));
}

class NameCheck {
public:
    void visit(QAccessibleInterface* node, int depth = 0)
    {
        if (!node || depth > 60 || !visited_.insert(QAccessible::uniqueId(node)).second) return;
        if (pressable(node) && node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << where(node->object()) + QStringLiteral(" (child %1)").arg(node->parent() ? node->parent()->indexOfChild(node) : 0);
        for (int i = 0; i < node->childCount(); ++i) visit(node->child(i), depth + 1);
    }

    // Pictures that act on a click (pins, colour shapes) are controls too.
    void visitPictures(QWidget* window)
    {
        for (QLabel* picture : window->findChildren<QLabel*>()) {
            if (!picture->findChild<QObject*>(QStringLiteral("pictureClick"), Qt::FindDirectChildrenOnly) ||
                !pictures_.insert(picture).second)
                continue;
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(picture);
            if (!node || node->text(QAccessible::Name).trimmed().isEmpty()) unnamed << where(picture);
        }
    }

    int pictures() const { return static_cast<int>(pictures_.size()); }

    QStringList unnamed;

private:
    std::set<QAccessible::Id> visited_;
    std::set<QLabel*> pictures_;  // docked windows are met twice: inside the editor and alone
};

} // namespace

TEST(AccessibleNames, EveryControlAPersonPressesHasAName)
{
    NameCheck check;
    for (Form* form : windowSet()) {
        check.visit(QAccessible::queryAccessibleInterface(form));
        // A window's menus are windows of their own in the tree.
        for (QMenu* menu : form->findChildren<QMenu*>()) check.visit(QAccessible::queryAccessibleInterface(menu));
        check.visitPictures(form);
    }
    EXPECT_GT(check.pictures(), 8) << "the pins and colour shapes were not found";
    EXPECT_TRUE(check.unnamed.isEmpty()) << check.unnamed.size() << " without a name:\n"
                                         << check.unnamed.join(QLatin1Char('\n')).toStdString();
}
