// ZSoft Paintbrush (PCX) files: 1-bit black and white, 16-colour (1 bit × 4 planes, 2 or 4 bits
// × 1 plane) with the header's palette, 256-colour with the palette at the end of the file (grey
// in files older than version 5, which have none), and 24-bit colour (three 8-bit planes per row, a fourth is ignored).
// Run-length encoded or stored.
#pragma once

#include <QByteArray>

#include "formats/picture_reading.h"

namespace orv {

// The picture as RGB32, top row first.
PictureResult decodePcxPicture(const QByteArray& bytes);

} // namespace orv
