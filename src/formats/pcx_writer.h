// ZSoft Paintbrush (PCX) files: version 5, 24-bit colour as three 8-bit planes per row (red,
// green, blue), run-length encoded.
//
// The 128-byte header: manufacturer 10, version 5, encoding 1, 8 bits per plane, window 0, 0 to
// width − 1, height − 1, 72 dpi, an empty 16-colour palette, 3 planes, bytes per plane line (the
// width rounded up to an even number; the padding byte is 0), palette type 1. Each plane line is
// encoded on its own: runs of 2 to 63 equal bytes, and single bytes of 192 or more, as a count
// byte (192 + count) and the value; other single bytes as they are.
#pragma once

#include <QByteArray>
#include <QImage>

namespace orv {

// The file; empty when the picture is larger than 65535 pixels in either direction.
QByteArray encodePcx(const QImage& picture);

} // namespace orv
