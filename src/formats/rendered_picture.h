// The 8-bit picture that the 8-bit writers encode: the image as the editor shows it.
//
// Each channel value is the display value of the sample under the display window of the last
// redraw (DisplayMin, DisplayMax, DisplayScale), from the one display table of the view. In colour
// mode (ActiveChannel "rgb") the picture takes red, green and blue from the three colour planes;
// otherwise it is grey, the display value of LayerPlane in all three channels. Editor pixel
// (x, y) becomes picture column x − 1, row ImageHeight − y (row 0 at the top).
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"
#include "document/display_table.h"

struct EditorDocument;

namespace orv {

// The refusal of the colour writers when the three planes are missing or differ in size.
inline QString colourPlanesRefusalText()
{
    return QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");
}
// The refusal of the one-plane writers when the edited plane does not hold the image.
inline QString editedPlaneRefusalText()
{
    return QStringLiteral("The edited plane is not loaded or has different dimensions");
}

// Empty when the document holds a picture to render: in colour mode the three colour planes
// loaded, each recorded as ImageWidth × ImageHeight (at least 1 × 1) and holding that many
// samples; otherwise LayerPlane holding ImageWidth × ImageHeight samples. Else the refusal text.
QString renderRefusal(const EditorDocument& doc);

// Which way the progress counts: after each column (round(x × 100 / width)) or after each row
// (round(y × 100 / height)).
enum class RenderProgress { Columns, Rows };

// The picture of `planes` (three for colour, or one plane shown in all three channels) of
// width × height samples through `table`, as a Format_RGB888 image. The planes must hold
// width × height samples. Each picture pixel is written once, so the result does not depend on
// the number of threads.
QImage renderPlanes(const ImagePlane* const* planes, int planeCount, std::int32_t width, std::int32_t height,
                    const DisplayTable& table, RenderProgress order, Progress& progress);

// The document's picture (see above); renderRefusal(doc) must be empty.
QImage renderPicture(const EditorDocument& doc, RenderProgress order, Progress& progress);

} // namespace orv
