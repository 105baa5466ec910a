// The image point under the mouse cursor, as the cursor read-out windows (statistics,
// measurements, densitogram, area histogram) take it (the editor's cursor itself is read by
// filters/windows/cursor_image_point.h).
//
// A view point (vx, vy) of the editor's view maps to x = round(vx·z + ViewShiftX) and
// y = round(vy·z + ViewShiftY), z = zoom position / 10, rounding halves to even. y counts rows
// from the top of the image: the plane row of y is H − y + 1, so y = 0 lies above the image.
#pragma once

#include <QPoint>

#include <cstdint>

namespace orv {

struct ImagePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ImagePoint&) const = default;
};

// The image point of view point `view` at zoom slider position `zoomPosition` (1..40) and the
// given view shift; saturated to the 32-bit range.
ImagePoint viewToImagePoint(QPoint view, int zoomPosition, std::int32_t shiftX, std::int32_t shiftY);

} // namespace orv
