#include "filters/cursor_point.h"

#include "core/rounding.h"
#include "document/view_render.h"
#include "document/viewport.h"

namespace orv {

ImagePoint viewToImagePoint(QPoint view, int zoomPosition, std::int32_t shiftX, std::int32_t shiftY)
{
    const long double z = zoomFactor(zoomPosition);
    return {saturateShift(roundHalfEven(view.x() * z + shiftX)), saturateShift(roundHalfEven(view.y() * z + shiftY))};
}

} // namespace orv
