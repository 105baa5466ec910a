// A menu item of the scripting windows, named for the code that reaches it.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace orv {

// Appends the item `caption` named `name` to `menu`, with the keys `keys` (QKeySequence's
// portable text) when any are given.
inline QAction* addMenuItem(QMenu* menu, const char* name, const char* caption, const char* keys = "")
{
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QLatin1String(name));
    if (*keys) a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    return a;
}

} // namespace orv
