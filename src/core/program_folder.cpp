/*
 * Picks and prepares the folder where the program keeps its writable files. The overload without
 * arguments gathers the executable folder, a write probe of it, the ORVANTICA_HOME value and the
 * standard per-user location, and hands them to the four-argument overload. That overload chooses
 * the folder, seeds it with the shipped folders when it is not the executable folder, and creates
 * the program's writable sub-folders.
 */
#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace orv {

QStringList shippedSubfolders()
{
    return {QStringLiteral("img"), QStringLiteral("help1"), QStringLiteral("palettes"),
            QStringLiteral("converters")};
}

QStringList programSubfolders()
{
    return {QStringLiteral("temp"), QStringLiteral("output"), QStringLiteral("tasks"),
            QStringLiteral("schedule"), QStringLiteral("scripts")};
}

namespace {

QString withSlash(QString dir)
{
    dir = QDir::cleanPath(dir);
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}

bool isWritableFolder(const QString& dir)
{
    // Writability is judged by actually creating a file, not by permission bits; the probe is
    // removed when it goes out of scope.
    QTemporaryFile probe(withSlash(dir) + QStringLiteral(".orvantica-write-test-XXXXXX"));
    return probe.open();
}

// Copies the shipped folders from beside the executable into `target`; files already present
// are kept, so a user's edited palette survives.
void seedFrom(const QString& source, const QString& target)
{
    for (const QString& sub : shippedSubfolders()) {
        const QString from = withSlash(source) + sub;
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The path below the shipped sub-folder is kept, so source/img/a/b.png is copied to
            // target/img/a/b.png.
            const QString dest = withSlash(target) + sub + '/' + QDir(from).relativeFilePath(path);
            if (QFileInfo::exists(dest)) continue;
            QDir().mkpath(QFileInfo(dest).absolutePath());
            QFile::copy(path, dest);
        }
    }
}

} // namespace

QString resolveProgramFolder(const QString& executableDir, bool executableDirWritable,
                             const QString& environmentHome, const QString& userDataDir)
{
    QString folder;
    if (!environmentHome.isEmpty()) {
        folder = withSlash(QDir(environmentHome).absolutePath());
        QDir().mkpath(folder);
        // Seeding is skipped when the home names the executable's own folder.
        if (QDir(folder) != QDir(executableDir)) seedFrom(executableDir, folder);
    } else if (executableDirWritable) {
        folder = withSlash(executableDir);
    } else {
        folder = withSlash(userDataDir);
        QDir().mkpath(folder);
        // The per-user folder is made readable and writable by its owner only.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
        seedFrom(executableDir, folder);
    }
    // The writable sub-folders are created in every branch, including a writable executable
    // folder.
    for (const QString& sub : programSubfolders()) QDir().mkpath(folder + sub);
    return folder;
}

QString resolveProgramFolder()
{
    const QString exe = QCoreApplication::applicationDirPath();
    // An unset variable gives an empty string, which makes the writability of the executable
    // folder decide.
    return resolveProgramFolder(exe, isWritableFolder(exe), qEnvironmentVariable("ORVANTICA_HOME"),
                                QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

} // namespace orv
