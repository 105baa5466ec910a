#include "support/test_files.h"

#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

#include "document/editor_window.h"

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

} // namespace orv::test
