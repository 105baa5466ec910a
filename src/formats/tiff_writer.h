// TIFF files written with libtiff: one image of 8-bit red, green, blue samples, contiguous
// (PlanarConfiguration 1), LZW compression without predictor, strips of libtiff's default size,
// top row first.
#pragma once

#include <QImage>

#include "formats/encoded_file.h"

namespace orv {

EncodedFile encodeTiff(const QImage& picture);

} // namespace orv
