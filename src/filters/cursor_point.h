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
#include <optional>

namespace orv {

struct ImagePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ImagePoint&) const = default;
};

// The image point of view point `view` at zoom slider position `zoomPosition` (1..40) and the
// given view shift; saturated to the 32-bit range.
ImagePoint viewToImagePoint(QPoint view, int zoomPosition, std::int32_t shiftX, std::int32_t shiftY);

// The point "Center 3D view here" centres the 3D view on, for view point `view`: x = trunc(vx·z +
// ViewShiftX) and y = trunc(vy·z + ViewShiftY), a row index counted from the top as the 3D view
// counts it (0 = the top row); nothing unless 1 ≤ x ≤ width and 0 ≤ y ≤ height − 1.
std::optional<ImagePoint> view3dCentrePoint(QPoint view, int zoomPosition, std::int32_t shiftX, std::int32_t shiftY,
                                            std::int32_t width, std::int32_t height);

} // namespace orv
