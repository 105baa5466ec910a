// Windows icon (.ico) and cursor (.cur) files of one image, 32 bits per pixel.
//
// The directory (reserved 0, type 1 for an icon or 2 for a cursor, one entry), its entry (width
// and height, 0 for 256; no palette; for an icon 1 plane and 32 bits, for a cursor the hot spot
// (0, 0); the image's size and offset 22) and the image: a 40-byte bitmap header with twice the
// height, the pixels bottom row first as blue, green, red and alpha 255, then the transparency
// mask, all pixels opaque (0 bits, rows padded to 4 bytes).
#pragma once

#include <QByteArray>
#include <QImage>

namespace orv {

enum class IconKind { Icon = 1, Cursor = 2 };

// Largest width and height of an icon or cursor.
inline constexpr int kMaxIconSide = 256;

// The file; empty when the picture is larger than kMaxIconSide in either direction.
QByteArray encodeIcon(const QImage& picture, IconKind kind);

} // namespace orv
