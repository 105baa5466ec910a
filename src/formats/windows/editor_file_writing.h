// Writing one of the editor's files in place of the old one, with the editor's gauge as progress.
#pragma once

#include <QSaveFile>
#include <QString>

#include <functional>

#include "core/file_io.h"
#include "core/progress.h"

class TForm11;

namespace orv::formats {

// Writes `name` through writeFileAtomically, the temporary file replacing it only when encode()
// succeeded and every byte reached the disk, with the editor's gauge at 0 before and after. A
// failure shows "Cannot write " name ": " reason and keeps the old file. True when the file was
// written.
bool writeEditorFile(TForm11& editor, const QString& name,
                     const std::function<FileResult(QSaveFile& out, Progress& progress)>& encode);

} // namespace orv::formats
