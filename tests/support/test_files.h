// Small file and list helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv::test {

// The whole file, or empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes `bytes` as the whole file (the test fails when the file cannot be opened).
void writeBytes(const QString& path, const QByteArray& bytes);
// The rows of the editor's Info list.
QStringList infoRows();

// Writes the two pin pictures into the program folder, "img/pin1.ico" 16 pixels wide and
// "img/pin2.ico" 24 pixels wide, so that a test tells them apart by their width.
void writePinPictures();

} // namespace orv::test
