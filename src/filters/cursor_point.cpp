/*
 * Maps a point of the editor's view to image coordinates by scaling it with the zoom factor and
 * adding the view shift. One mapping rounds halves to even and saturates; the other truncates and
 * drops points that fall outside the image.
 */
#include "filters/cursor_point.h"

#include <cmath>

#include "core/rounding.h"
#include "document/view_render.h"
#include "document/viewport.h"

namespace orv {

ImagePoint viewToImagePoint(QPoint view, int zoomPosition, std::int32_t shiftX, std::int32_t shiftY)
{
    const long double z = zoomFactor(zoomPosition);
    return {saturateShift(roundHalfEven(view.x() * z + shiftX)), saturateShift(roundHalfEven(view.y() * z + shiftY))};
}

std::optional<ImagePoint> view3dCentrePoint(QPoint view, int zoomPosition, std::int32_t shiftX, std::int32_t shiftY,
                                            std::int32_t width, std::int32_t height)
{
    const long double z = zoomFactor(zoomPosition);
    // Compared before any conversion, so a point far outside cannot wrap into the image.
    const long double x = std::trunc(view.x() * z + shiftX);
    const long double y = std::trunc(view.y() * z + shiftY);
    // x runs from 1 to width but y from 0 to height − 1, so x = 0 is rejected while row 0 is kept.
    if (x < 1 || x > width || y < 0 || y > height - 1.0L) return std::nullopt;
    return ImagePoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

} // namespace orv
