// The image point under the mouse cursor of the editor's view, for the cursor read-out windows
// (statistics, measurements, densitogram, area histogram).
#pragma once

#include <optional>

#include "filters/cursor_point.h"

namespace orv {

// The image point under the cursor (orv::viewCursorPosition()) with the editor's zoom and shift;
// nothing while the cursor is outside the view (0 ≤ vx ≤ view width and 0 ≤ vy ≤ view height
// are inside) or while the statistics window holds a picked point.
std::optional<ImagePoint> cursorImagePoint();

} // namespace orv
