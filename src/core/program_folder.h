// Where the program keeps its files (settings, undo slots, task lists, output, …).
//
// The program folder is the executable's folder when that folder is writable (a build tree or a
// portable copy); otherwise a per-user data folder, seeded with the folders shipped beside the
// executable (missing files only). ORVANTICA_HOME overrides both. The result always ends with '/'.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// The folders shipped beside the executable (icons, help pages, palettes, converters).
QStringList shippedSubfolders();

// The writable folders the program creates when they are missing.
QStringList programSubfolders();

// Resolves the program folder for an executable in `executableDir` (writable or not) and
// creates its writable sub-folders. `environmentHome` is the value of ORVANTICA_HOME (empty when
// unset) and `userDataDir` the per-user data folder.
QString resolveProgramFolder(const QString& executableDir, bool executableDirWritable,
                             const QString& environmentHome, const QString& userDataDir);

// The same for the running program (application folder, environment, standard data location).
QString resolveProgramFolder();

} // namespace orv
