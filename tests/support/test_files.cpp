/*
 * Helpers read and write whole files, dump a plane's storage, read the rows of Form11's list and
 * write the two pin icons; the last two rely on Form1 and Form11 already existing.
 */
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/editor_window.h"

namespace orv::test {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void function returns from this function only, so the write is skipped but
    // the calling test goes on and is marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray planeBytes(const ImagePlane& plane)
{
    return QByteArray(reinterpret_cast<const char*>(plane.data()), qsizetype(plane.size() * sizeof(std::uint16_t)));
}

QStringList infoRows()
{
    QStringList rows;
    for (int i = 0; i < Form11->ListBox1->count(); ++i) rows << Form11->ListBox1->item(i)->text();
    return rows;
}

void writePinPictures()
{
    // The img folder is created first because QImage::save does not create folders.
    QDir().mkpath(Form1->ProgramFolder + QStringLiteral("img"));
    QImage unpinned(16, 16, QImage::Format_ARGB32);
    unpinned.fill(Qt::white);
    QImage pinned(24, 24, QImage::Format_ARGB32);
    pinned.fill(Qt::red);
    ASSERT_TRUE(unpinned.save(Form1->ProgramFolder + QStringLiteral("img/pin1.ico"), "ICO"));
    ASSERT_TRUE(pinned.save(Form1->ProgramFolder + QStringLiteral("img/pin2.ico"), "ICO"));
}

} // namespace orv::test
