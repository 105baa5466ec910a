/*
 * Converts the mouse position in the editor's view into an image point using the zoom slider and
 * the view shifts. It yields nothing when there is no editor, when the statistics window has a
 * picked point, or when the cursor is outside the view.
 */
#include "filters/windows/cursor_image_point.h"

#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/windows/statistics_window.h"

namespace orv {

std::optional<ImagePoint> cursorImagePoint()
{
    if (!Form11 || (Form16 && Form16->PointPicked)) return std::nullopt;
    const QPoint view = viewCursorPosition();
    if (view.x() < 0 || view.x() > Form11->Image1->width() || view.y() < 0 || view.y() > Form11->Image1->height())
        return std::nullopt;
    return viewToImagePoint(view, Form11->TrackBar1->value(), Form11->ViewShiftX, Form11->ViewShiftY);
}

} // namespace orv
