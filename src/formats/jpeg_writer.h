// JPEG files written with libjpeg-turbo: baseline, 8-bit YCbCr with libjpeg's default settings
// (4:2:0 chroma, the accurate integer DCT, standard Huffman tables) and the quality tables of
// jpeg_set_quality(q, TRUE).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "formats/encoded_file.h"

namespace orv {

// The quality the writer uses: `quality` clamped to 1..100 (scripts pass any number).
int jpegQuality(int quality);

// The file holding `picture` (converted to 8-bit red, green, blue when needed) at
// jpegQuality(quality).
EncodedFile encodeJpeg(const QImage& picture, int quality);

} // namespace orv
