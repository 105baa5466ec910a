// JPEG files, decoded with libjpeg-turbo.
//
// Colour files (YCbCr or RGB) decode to 8-bit red, green, blue and grey files to one 8-bit
// channel, with libjpeg's default decoder settings (the accurate integer IDCT, smooth chroma
// upsampling). A file whose scan data are cut short or damaged (it ends early, a marker cuts a
// scan even when the file still ends with its end marker, a Huffman code is bad, a restart
// marker is lost) is refused rather than shown with grey fill.
// EXIF orientation tags are not applied: the picture is taken as stored.
#pragma once

#include <QByteArray>
#include <QSize>

#include "core/progress.h"
#include "formats/decoded_image.h"
#include "formats/picture_reading.h"

namespace orv {

// The decoded picture: Format_RGB888 for colour files, Format_Grayscale8 for grey ones.
PictureResult decodeJpegPicture(const QByteArray& bytes);

// The same picture reduced by libjpeg while it decodes (scale 1/2, 1/4 or 1/8: the strongest that
// keeps it at least as large as the picture fitted into `box`), for previews; refused like decodeJpegPicture, and when the reduced picture
// would take more than `maxBytes`.
PictureResult decodeJpegPreview(const QByteArray& bytes, QSize box, qint64 maxBytes);

// The JPEG reader: planes by the channel code (see planesFromPicture; a grey file gives the same
// values in every channel), colour planes filled blue, green, red. No Info rows.
DecodeResult decodeJpeg(const QByteArray& bytes, int channelCode, Progress& progress);

} // namespace orv
