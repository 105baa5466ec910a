#include "support/reference.h"

#include <QDir>
#include <QTemporaryDir>
#include <QProcess>

namespace orv::test {

ReferenceResult runReferenceCheck(const QString& script, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(ORV_SOURCE_DIR "/tests/reference/") + script} + arguments);
    ReferenceResult r;
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("reference check did not finish: ") + p.errorString();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

QString referenceWorkFolder(const QString& name)
{
    // One root per test process, removed when it ends, so runs side by side never share files.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/orvantica-reference-XXXXXX"));
    QDir dir(root.filePath(name));
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

} // namespace orv::test
