// Windows bitmap files written by the program: 32 bits per pixel, uncompressed.
//
// A 14-byte file header and a 40-byte information header (width, positive height: rows stored
// bottom row first, one plane, 32 bits, no compression, image size 4 × width × height, no
// resolution, no colour table), then per pixel blue, green, red and an unused byte 0. Rows of
// 32-bit pixels need no padding.
#pragma once

#include <QByteArray>
#include <QImage>

namespace orv {

// The file holding `picture` (any format; converted to 8-bit red, green, blue first when needed).
// Empty when the picture is too large for a bitmap file (above 4 GiB).
QByteArray encodeBitmap32(const QImage& picture);

} // namespace orv
