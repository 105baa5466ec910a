// Runs an independent check written in Python (Debian's /usr/bin/python3 with numpy, scipy,
// astropy, Pillow …) from tests/reference/ on files a test wrote.
#pragma once

#include <QString>
#include <QStringList>

namespace orv::test {

struct ReferenceResult {
    int exitCode = -1;
    QString output;  // standard output and error together
};

ReferenceResult runReferenceCheck(const QString& script, const QStringList& arguments);

// A folder for files a test hands to a reference check, emptied for each call.
QString referenceWorkFolder(const QString& name);

} // namespace orv::test
