/*
 * Returns the path of a named language fixture; on the first call, a function-local static builds
 * every fixture once by running the reference script's "make" command into a work folder. A failed
 * build is recorded as a test failure, but the folder is still returned, so later opens fail on
 * their own.
 */
#include "language_fixtures.h"

#include <gtest/gtest.h>

#include "support/reference.h"

namespace orv::test {

QString languageFixture(const char* name)
{
    static const QString folder = [] {
        const QString dir = referenceWorkFolder(QStringLiteral("language-files"));
        const ReferenceResult made = runReferenceCheck(QStringLiteral("make_lcf.py"), {QStringLiteral("make"), dir});
        EXPECT_EQ(made.exitCode, 0) << made.output.toStdString();
        return dir;
    }();
    return folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".lcf");
}

} // namespace orv::test
