// The Qt application shell: minimising shows the application's title on the minimised windows,
// restoring gives each its own caption and state back; hidden windows are left alone.

#include <QWidget>

#include <gtest/gtest.h>

#include "platform/app_shell.h"

using namespace orv;

TEST(AppShell, MinimisedWindowsCarryTheTitleUntilRestored)
{
    QtAppShell shell;
    EXPECT_EQ(shell.title(), QStringLiteral("Orvantica"));
    QWidget normal, maximised, hidden;
    normal.setWindowTitle(QStringLiteral("Editor"));
    maximised.setWindowTitle(QStringLiteral("Launcher"));
    hidden.setWindowTitle(QStringLiteral("Crop"));
    normal.show();
    maximised.showMaximized();

    shell.minimiseAll();
    shell.setTitle(QStringLiteral("Processing..."));
    EXPECT_TRUE(normal.isMinimized());
    EXPECT_TRUE(maximised.isMinimized());
    EXPECT_EQ(normal.windowTitle(), QStringLiteral("Processing..."));
    shell.setTitle(QStringLiteral("50% - Processing"));
    EXPECT_EQ(maximised.windowTitle(), QStringLiteral("50% - Processing"));
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(hidden.windowTitle(), QStringLiteral("Crop"));

    shell.setTitle(QStringLiteral("Orvantica"));
    shell.restoreAll();
    EXPECT_EQ(shell.title(), QStringLiteral("Orvantica"));
    EXPECT_FALSE(normal.isMinimized());
    EXPECT_TRUE(maximised.isMaximized());
    EXPECT_EQ(normal.windowTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(maximised.windowTitle(), QStringLiteral("Launcher"));
    EXPECT_FALSE(hidden.isVisible());

    // A second restore, and a title set while nothing is minimised, touch no window.
    shell.restoreAll();
    shell.setTitle(QStringLiteral("Other"));
    EXPECT_EQ(normal.windowTitle(), QStringLiteral("Editor"));
}

TEST(AppShell, TheInstalledShellIsUsedUntilRemoved)
{
    QtAppShell other;
    AppShell* before = setAppShell(&other);
    EXPECT_EQ(&appShell(), &other);
    EXPECT_EQ(setAppShell(before), &other);
    EXPECT_NE(&appShell(), &other);
}
