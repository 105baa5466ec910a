// The 8-bit export image and its way back: the image as the editor shows it, as a 32-bit picture
// for the clipboard and the printer, and a picture from the clipboard as three 16-bit planes.
//
// Export: picture column x − 1 and row height − y show image pixel (x, y) (the bottom image row
// is the last picture row). In colour mode red, green and blue are the display values of the
// three colour planes; otherwise all three are the display value of the edited plane. Display
// values come from the display's one stretch table (document/display_table.h).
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

#include <cstdint>
#include <optional>

#include "core/plane.h"
#include "core/progress.h"
#include "document/display_table.h"
#include "formats/decoded_image.h"

struct EditorDocument;

namespace orv {

// The planes an export image is made of: red, green and blue, or the one edited plane (in
// `red` only, shown as grey); each holds at least (width + 1) × (height + 1) entries.
struct ExportPlanes {
    const ImagePlane* red = nullptr;
    const ImagePlane* green = nullptr;
    const ImagePlane* blue = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The document's export planes: the colour planes in colour mode (ActiveChannel "rgb"), else
// LayerPlane, at ImageWidth × ImageHeight. Nothing while the image is smaller than 1 × 1 or its
// planes do not hold it.
std::optional<ExportPlanes> exportPlanes(const EditorDocument& doc);

// The display table of the display window of the document's last redraw.
DisplayTable exportDisplayTable(const EditorDocument& doc);

// How the rendering reports progress: after bands of picture rows (copy) or of picture columns
// (print), as the share of rows or columns done.
enum class ExportOrder { Rows, Columns };

// The export image as a QImage::Format_RGB32 picture of width × height.
QImage renderExportImage(const ExportPlanes& planes, const DisplayTable& table, ExportOrder order,
                         Progress& progress);

// A picture as three planes (× 257), checked against the size limits of the readers first.
// `ok` is false with the refusal when the size is refused or the planes cannot be allocated.
// The Info rows are the size rows of the platform readers.
DecodeResult planesFromPicture(const QImage& picture, Progress& progress);

} // namespace orv
