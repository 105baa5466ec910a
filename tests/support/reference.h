// Runs an independent check written in Python (Debian's /usr/bin/python3 with numpy, scipy,
// astropy, Pillow …) from tests/reference/ on files a test wrote.
#pragma once

#include <QString>
#include <QStringList>

#include "core/plane.h"

namespace orv::test {

struct ReferenceResult {
    int exitCode = -1;
    QString output;  // standard output and error together
};

ReferenceResult runReferenceCheck(const QString& script, const QStringList& arguments);

// A folder for files a test hands to a reference check, emptied for each call.
QString referenceWorkFolder(const QString& name);

// Writes samples x = 1..w, y = 1..h of a plane row by row from the bottom row (numpy reads them
// as A[y − 1, x − 1]), little-endian. False when the file cannot be written.
bool writePlaneRows(const QString& path, const ImagePlane& plane, int w, int h);
bool writePlaneRows(const QString& path, const MaskPlane& plane, int w, int h);

} // namespace orv::test
