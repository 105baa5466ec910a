/*
 * Starts reference scripts with python3 and collects their merged output, and prepares their
 * inputs: a work folder per name under one temporary root, and raw little-endian sample files.
 */
#include "support/reference.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QtEndian>

#include <vector>

namespace orv::test {

ReferenceResult runReferenceCheck(const QString& script, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(ORV_SOURCE_DIR "/tests/reference/") + script} + arguments);
    ReferenceResult r;
    // Waits up to ten minutes; on timeout the process is killed and reaped, and exitCode stays -1.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("reference check did not finish: ") + p.errorString();
        return r;
    }
    // A crash reports -1 rather than whatever exit code Qt leaves.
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

namespace {

template <class T>
bool writeRows(const QString& path, const Plane<T>& plane, int w, int h)
{
    std::vector<T> rows;
    rows.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) rows.push_back(qToLittleEndian(plane[x][y]));
    QFile file(path);
    const qint64 bytes = static_cast<qint64>(rows.size() * sizeof(T));
    return file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(rows.data()), bytes) == bytes;
}

} // namespace

bool writePlaneRows(const QString& path, const ImagePlane& plane, int w, int h) { return writeRows(path, plane, w, h); }

bool writePlaneRows(const QString& path, const MaskPlane& plane, int w, int h) { return writeRows(path, plane, w, h); }

} // namespace orv::test
