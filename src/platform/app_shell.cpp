/*
 * Chooses between an installed AppShell and a built-in Qt one. The Qt shell remembers each window
 * it minimises, with its caption and state, so that restoreAll can put them back. setTitle also
 * retitles the windows still minimised.
 */
#include "platform/app_shell.h"

#include <QApplication>

namespace orv {

namespace {
AppShell* installed = nullptr;
}

AppShell& appShell()
{
    static QtAppShell qtShell;
    return installed ? *installed : qtShell;
}

AppShell* setAppShell(AppShell* shell)
{
    AppShell* previous = installed;
    installed = shell;
    return previous;
}

void QtAppShell::setTitle(const QString& title)
{
    title_ = title;
    for (const Minimised& m : minimised_)
        if (m.window) m.window->setWindowTitle(title_);
}

void QtAppShell::minimiseAll()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden or already minimised windows are skipped, so restoreAll shows only windows this
        // call minimised.
        if (!w->isVisible() || w->isMinimized()) continue;
        minimised_.append({w, w->windowTitle(), w->windowState()});
        w->setWindowTitle(title_);
        w->showMinimized();
    }
}

void QtAppShell::restoreAll()
{
    for (const Minimised& m : minimised_) {
        // The QPointer is null once the window was destroyed, so such entries are passed over.
        if (!m.window) continue;
        m.window->setWindowTitle(m.caption);
        m.window->setWindowState(m.state & ~Qt::WindowMinimized);
        m.window->show();
    }
    minimised_.clear();
}

} // namespace orv
