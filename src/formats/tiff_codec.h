// TIFF files, decoded with libtiff: the first image of the file as 8-bit red, green, blue.
//
// libtiff's RGBA interface reads every common layout (grey, palette, RGB, separated planes,
// strips or tiles, any of its compressions); samples of more than 8 bits are reduced to 8 bits
// by libtiff. Alpha is ignored. A damaged or incomplete file is refused at its first error.
#pragma once

#include <QByteArray>

#include "core/progress.h"
#include "formats/decoded_image.h"
#include "formats/picture_reading.h"

namespace orv {

// The first image as an RGBA8888 picture, top row first.
PictureResult decodeTiffPicture(const QByteArray& bytes);

} // namespace orv
