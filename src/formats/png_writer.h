// PNG files through Qt's writer (libpng, 8-bit RGB, the default compression), and MNG files of
// one such PNG image.
//
// The MNG file is the MNG signature, an MHDR chunk (frame width and height, 1 tick per second,
// no layer, frame or time counts, simplicity profile 1: a valid profile with no further claims),
// the PNG's chunks (IHDR … IEND) and MEND.
#pragma once

#include <QByteArray>
#include <QImage>

namespace orv {

// Empty when Qt's writer fails.
QByteArray encodePng(const QImage& picture);
QByteArray encodeMng(const QImage& picture);

} // namespace orv
