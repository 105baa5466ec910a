// Small file and list helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/plane.h"

namespace orv::test {

// The memory budget of the image size check in every test binary (8 GiB): a 20000 × 20000 image
// fits, 60000 × 60000 does not, whatever the machine has.
inline constexpr std::int64_t kTestMemoryBudget = std::int64_t(8) << 30;

// The whole file, or empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes `bytes` as the whole file (the test fails when the file cannot be opened).
void writeBytes(const QString& path, const QByteArray& bytes);
// The entries of a plane as stored (column by column, index 0 included), as bytes.
QByteArray planeBytes(const ImagePlane& plane);
// The rows of the editor's Info list.
QStringList infoRows();

// Writes the two pin pictures into the program folder, "img/pin1.ico" 16 pixels wide and
// "img/pin2.ico" 24 pixels wide, so that a test tells them apart by their width.
void writePinPictures();

} // namespace orv::test
