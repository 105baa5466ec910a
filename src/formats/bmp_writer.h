// Windows bitmap files written by the program: 32 or 24 bits per pixel, uncompressed.
//
// A 14-byte file header and a 40-byte information header (width, positive height: rows stored
// bottom row first, one plane, 32 or 24 bits, no compression, the size of the pixel rows, no
// resolution, no colour table), then per pixel blue, green, red, followed by an unused byte 0 at
// 32 bits. Rows of 24-bit pixels are padded with zeros to a multiple of four bytes.
#pragma once

#include <QByteArray>
#include <QImage>

namespace orv {

// The file holding `picture` (any format; converted to 8-bit red, green, blue first when needed).
// Empty when the picture is too large for a bitmap file (above 4 GiB).
QByteArray encodeBitmap32(const QImage& picture);
QByteArray encodeBitmap24(const QImage& picture);

} // namespace orv
