// GIF files, decoded with giflib: the first frame, drawn on a canvas of the file's screen size.
//
// The canvas is the logical screen of the file, enlarged when the first frame reaches beyond it.
// Canvas pixels the first frame does not cover and the frame's transparent pixels are black.
// Interlaced frames are put back in row order. A file that ends inside the first frame, or whose
// first frame has no width or no height, is refused; the canvas is allocated only once the first
// row of the frame has decoded.
#pragma once

#include <QByteArray>

#include "core/progress.h"
#include "formats/decoded_image.h"
#include "formats/picture_reading.h"

namespace orv {

// The first frame as an RGB32 picture.
PictureResult decodeGifPicture(const QByteArray& bytes);

// The GIF reader: planes by the channel code (see planesFromPicture), colour planes filled red,
// green, blue; Info rows "WIDTH      " W " pix." and "HEIGHT     " H " pix.".
DecodeResult decodeGif(const QByteArray& bytes, int channelCode, Progress& progress);

} // namespace orv
