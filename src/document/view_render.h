// Painting the editor's view and overview from the document's planes.
//
// These are the pixel loops of the editor's redraw, kept apart from the window so that they
// can be measured and tested alone. They read the document and write 32-bit bitmaps
// (QImage::Format_RGB32); they never copy a plane and never allocate per pixel.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

#include "document/display_table.h"
#include "document/editor_document.h"

namespace orv {

// Zoom of the zoom slider's position: image pixels per screen pixel (10 = 1:1).
inline long double zoomFactor(int position) { return position / 10.0L; }

// Screen colour (Format_RGB32 pixel) of a colour value 0x00BBGGRR.
constexpr std::uint32_t screenColour(std::int32_t bgr)
{
    const auto c = static_cast<std::uint32_t>(bgr);
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Paints the main view: the background of BackgroundKind outside the image, and inside it the
// display values of LayerPlane through the palette flags (or of the three colour planes when
// CompositeView), at zoom z with the document's view shift; with `outline` the selection's
// border is drawn in red. View column c shows image column round(c·z) + ViewShiftX, view row r
// image row (ImageHeight − ViewShiftY) − round(r·z). A position outside the image or beyond the
// storage of a plane it would read shows the background. `columnsDone`, when given, is called
// with the number of view columns painted so far, between blocks of columns.
void renderView(QImage& view, const EditorDocument& doc, const DisplayTable& table, long double z,
                bool outline, const std::function<void(int columnsDone)>& columnsDone = {});

// Paints the overview: overview pixel (c, r) shows image pixel X = round(c·gx + 1),
// Y = round(ImageHeight − r·gy) with gx = ImageWidth / (width − 1), gy = ImageHeight /
// (height − 1), in the document's OverviewMode. Pixels whose position lies outside the image
// (or the planes' storage) keep their content; Y = 0 reads entry 0 of the columns.
void renderOverview(QImage& overview, const EditorDocument& doc, const DisplayTable& table);

// Repaints the view pixels of image pixels that a brush has just treated, as the next redraw
// will show them: of the image pixels in columns x0..x1 and rows y0..y1, those marked in
// RetouchMask, each view pixel that shows one written once with the composite of the three
// colour planes through `table` (and with `outline` the selection's border in red). View column
// c shows image column round(c·z) + ViewShiftX, view row r image row
// (ImageHeight − ViewShiftY) − round(r·z). Nothing is painted unless CompositeView.
void refreshRetouchedView(QImage& view, const EditorDocument& doc, const DisplayTable& table, long double z,
                          bool outline, int x0, int x1, int y0, int y1);

// The overview rectangle of the part of the image that the view shows (the red frame), for a
// view of viewWidth × viewHeight at zoom z and an overview of overviewWidth × overviewHeight.
TRect viewportFrame(const EditorDocument& doc, int viewWidth, int viewHeight, long double z,
                    int overviewWidth, int overviewHeight);

} // namespace orv
