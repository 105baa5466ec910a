// GIF files written with giflib: one image of an indexed picture, with the palette as the
// global colour map (its size rounded up to a power of two, the extra entries black), no
// interlacing, LZW compressed.
#pragma once

#include "formats/encoded_file.h"
#include "formats/gif_quantiser.h"

namespace orv {

EncodedFile encodeGif(const IndexedPicture& picture);

} // namespace orv
