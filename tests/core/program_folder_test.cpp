// Where the program keeps its files.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/program_folder.h"

using namespace orv;

namespace {

// Missing parent folders are created first, since opening a file for writing does not create them.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

void expectSubfolders(const QString& folder)
{
    for (const QString& sub : programSubfolders())
        EXPECT_TRUE(QFileInfo(folder + sub).isDir()) << (folder + sub).toStdString();
}

} // namespace

TEST(ProgramFolder, WritableExecutableFolderIsUsedAsIs)
{
    QTemporaryDir exe, data;
    // Writable executable folder and no override: that folder is returned cleaned with a trailing
    // '/', and the per-user folder is never created.
    const QString folder = resolveProgramFolder(exe.path(), true, QString(), data.path() + "/user");
    EXPECT_EQ(folder, QDir::cleanPath(exe.path()) + '/');
    expectSubfolders(folder);
    EXPECT_FALSE(QFileInfo::exists(data.path() + "/user"));
}

TEST(ProgramFolder, EnvironmentOverrideWinsAndIsSeeded)
{
    QTemporaryDir exe, home;
    touch(exe.path() + "/palettes/Rainbow.pal");
    touch(exe.path() + "/temp/0.red");  // a build tree's own undo slot is not a shipped file
    // An override wins even over a writable executable folder; shipped files such as palettes are
    // copied into it, but what lies in temp is not.
    const QString folder = resolveProgramFolder(exe.path(), true, home.path() + "/h", QString());
    EXPECT_EQ(folder, QDir::cleanPath(home.path() + "/h") + '/');
    expectSubfolders(folder);
    EXPECT_TRUE(QFileInfo::exists(folder + "palettes/Rainbow.pal"));
    EXPECT_FALSE(QFileInfo::exists(folder + "temp/0.red"));
}

TEST(ProgramFolder, ReadOnlyInstallUsesPerUserFolderKeepingEditedFiles)
{
    QTemporaryDir exe, data;
    touch(exe.path() + "/palettes/Rainbow.pal");
    const QString user = data.path() + "/user";
    touch(user + "/palettes/Edited.pal");
    // A read-only executable folder sends everything to the per-user folder, where shipped files
    // are added beside an edited one that stays.
    const QString folder = resolveProgramFolder(exe.path(), false, QString(), user);
    EXPECT_EQ(folder, user + '/');
    expectSubfolders(folder);
    EXPECT_TRUE(QFileInfo::exists(folder + "palettes/Rainbow.pal"));
    EXPECT_TRUE(QFileInfo::exists(folder + "palettes/Edited.pal"));
    // Other users get neither read nor write permission on the per-user folder.
    EXPECT_EQ((QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)).toInt(), 0);
}
