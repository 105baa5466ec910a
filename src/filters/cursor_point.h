// The image point under the mouse cursor, as the cursor read-out windows (statistics,
// measurements, densitogram, area histogram) take it.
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

// The image point under the cursor (orv::viewCursorPosition()) with the editor's zoom and shift;
// nothing while the cursor is outside the view (0 ≤ vx ≤ view width and 0 ≤ vy ≤ view height
// are inside) or while the statistics window holds a picked point.
std::optional<ImagePoint> cursorImagePoint();

} // namespace orv
