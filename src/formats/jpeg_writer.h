// JPEG files written with libjpeg-turbo: baseline, 8-bit YCbCr with libjpeg's default settings
// (4:2:0 chroma, the accurate integer DCT, standard Huffman tables) and the quality tables of
// jpeg_set_quality(q, TRUE).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

#include "formats/encoded_file.h"

namespace orv {

// The quality the writer uses: `quality` clamped to 1..100 (scripts pass any number).
int jpegQuality(int quality);

// The file holding `picture` (converted to 8-bit red, green, blue when needed) at
// jpegQuality(quality).
EncodedFile encodeJpeg(const QImage& picture, int quality);

// The file of a picture of width × height whose rows (3 bytes per pixel: red, green, blue) come
// from `rowAt`, asked for in order from row 0 (the top); a row may change once the next 16 rows
// have been asked for.
EncodedFile encodeJpeg(int width, int height, int quality, const std::function<const uchar*(int row)>& rowAt);

} // namespace orv
