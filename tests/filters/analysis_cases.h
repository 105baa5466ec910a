// The cases of one run of tests/reference/analysis_windows_check.py: planes written as it reads
// them and one line per case in cases.txt.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/plane.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {

class AnalysisCases {
public:
    explicit AnalysisCases(const QString& folder) : dir_(referenceWorkFolder(folder)) {}

    // Writes samples 1..w × 1..h of the plane; returns the file's name within the folder.
    QString plane(const ImagePlane& p, int w, int h)
    {
        const QString name = QStringLiteral("p%1.u16").arg(files_++);
        EXPECT_TRUE(writePlaneRows(path(name), p, w, h));
        return name;
    }
    // A file of the folder.
    QString path(const QString& name) const { return dir_ + QLatin1Char('/') + name; }
    // One case: its kind and fields.
    void add(const QStringList& fields) { lines_ += fields.join(QLatin1Char(' ')).toUtf8() + '\n'; }

    ReferenceResult check()
    {
        writeBytes(path(QStringLiteral("cases.txt")), lines_);
        return runReferenceCheck(QStringLiteral("analysis_windows_check.py"), {dir_});
    }

private:
    QString dir_;
    QByteArray lines_;
    int files_ = 0;
};

} // namespace orv::test
