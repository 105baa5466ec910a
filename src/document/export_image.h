// The 8-bit export image and its way back: the image as the editor shows it, as a 32-bit picture
// for the clipboard and the printer, and a picture from the clipboard as three 16-bit planes.
//
// Export: the picture of formats/rendered_picture.h (the image as shown, through the display's one
// stretch table) with 32 bits per pixel: picture column x − 1 and row height − y show image pixel
// (x, y), so the bottom image row is the last picture row.
//
// Import: plane(x, y) = component of picture pixel (x − 1, height − y) × 257, from the picture's
// red, green and blue as stored without premultiplied alpha (alpha itself is ignored).
//
// Both work on strips of picture columns and long runs of rows, so that the column-major planes
// and the row-major picture are each read and written in pieces the caches hold, and split the
// pieces among threads; every output value is written by exactly one thread, so the results do
// not depend on the number of threads.
#pragma once

#include <QImage>

#include "core/progress.h"
#include "formats/decoded_image.h"
#include "formats/rendered_picture.h"

namespace orv {

// How the rendering reports progress: after bands of picture rows (copy) or of picture columns
// (print), as the share of rows or columns done.
enum class ExportOrder { Rows, Columns };

// The export image of `source` (colour, or grey when source.planes[1] is null) as a
// QImage::Format_RGB32 picture whose rows start on 64-byte boundaries.
QImage renderExportImage(const PictureSource& source, ExportOrder order, Progress& progress);

// A picture as three planes (× 257), checked against the size limits of the readers first.
// `ok` is false with the refusal when the size is refused or the planes cannot be allocated.
// The Info rows are the size rows of the platform readers.
DecodeResult planesFromPicture(const QImage& picture, Progress& progress);

} // namespace orv
