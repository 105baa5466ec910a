#include "filters/cursor_point.h"

#include "core/rounding.h"
#include "document/bitmap_view.h"
#include "document/editor_window.h"
#include "document/view_render.h"
#include "document/viewport.h"
#include "document/viewport_controls.h"
#include "filters/statistics_window.h"

namespace orv {

ImagePoint viewToImagePoint(QPoint view, int zoomPosition, std::int32_t shiftX, std::int32_t shiftY)
{
    const long double z = zoomFactor(zoomPosition);
    return {saturateShift(roundHalfEven(view.x() * z + shiftX)), saturateShift(roundHalfEven(view.y() * z + shiftY))};
}

std::optional<ImagePoint> cursorImagePoint()
{
    if (!Form11 || (Form16 && Form16->PointPicked)) return std::nullopt;
    const QPoint view = viewCursorPosition();
    if (view.x() < 0 || view.x() > Form11->Image1->width() || view.y() < 0 || view.y() > Form11->Image1->height())
        return std::nullopt;
    return viewToImagePoint(view, Form11->TrackBar1->value(), Form11->ViewShiftX, Form11->ViewShiftY);
}

} // namespace orv
