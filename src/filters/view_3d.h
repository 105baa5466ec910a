// The 3D view: an oblique drawing of a plane as a height field, 400 × 400 picture pixels.
//
// With h = Height / 255, t = 30 / Angle (99999 at Angle 0) and z = Zoom / 40, image row q
// (0 = the top row) is slanted by s(q) = √(t² · (q·z)² / (t² + 1)). The origin is
// OX = (200 − s(H/2) / t) / z + panX and OY = (200 − s(H/2)) / z + panY, where s(H/2) takes H·z/2
// in place of q·z. Sample v at column x of row q lands at
//   SX = s(q) / t + x·z + OX·z,   SY = OY·z + s(q) − v·z·h / 257,
// each rounded (halves to even) and then clamped to 1..400, in the grey level round(v / 257) or
// the pseudo colour of that level. With lines, every picture pixel (SX, j) from SY down to the
// row's base line round(OY·z + s(q)) with 0 < j < 400 takes the colour too. Rows are drawn from
// the top image row down and each row from left to right, so nearer samples cover farther ones.
// Every formula is evaluated in extended precision in the order written.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

#include "core/plane.h"

namespace orv {

// Side of the drawing; the picture is one pixel larger (column 0 and row 0 are not drawn).
inline constexpr int kView3dSide = 400;

struct View3dSettings {
    int angle = -30;    // "Angle", −80..80
    int zoom = 10;      // "Zoom", 1..100
    int height = 255;   // "Height", 0..255
    std::int32_t panX = 0;
    std::int32_t panY = 0;
    bool whiteBackground = false;
    bool pseudoColor = false;
    bool drawLines = false;
};

// The factors h, t and z of a drawing and the slant of a row.
struct View3dFactors {
    long double h;
    long double t;
    long double z;
    explicit View3dFactors(const View3dSettings& settings);
    // √(t² · d² / (t² + 1)): the slant of row q for d = q·z, of the origin for d = H·z/2.
    long double slant(long double d) const;
};

// The three pseudo-colour tables, indexed by grey level.
struct PseudoColourTables {
    const std::array<std::uint8_t, 256>* red;
    const std::array<std::uint8_t, 256>* green;
    const std::array<std::uint8_t, 256>* blue;
};

// Draws samples x = 1..w, y = 1..h of `plane` into pixels 1..400 × 1..400 of `picture` (a
// 401 × 401 Format_RGB32 picture; another picture is made so first), over the background of
// the settings. Pixels of column 0 and row 0 keep what they hold. A plane that does not hold
// w × h samples draws the background only. Row blocks are drawn in parallel and merged so that
// the later row wins: the picture is the same as drawn row by row.
void drawView3d(QImage& picture, const ImagePlane& plane, int w, int h, const View3dSettings& settings,
                const PseudoColourTables& pseudo);

struct View3dPan {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The pan that puts image column x of row index y (0 = the top row) of an image `imageHeight`
// rows high at picture position (200, 200) at zero height:
// panX = round(−(x·z − (a − b) / t) / z), panY = round((a − b) / z), a = s(H/2), b = s(y·z).
View3dPan view3dCentredPan(const View3dSettings& settings, int imageHeight, int x, int y);

// The pan after a drag from (fromX, fromY) to (toX, toY) on the picture:
// pan − (from − to) / z, rounded.
View3dPan view3dDraggedPan(const View3dSettings& settings, std::uint16_t fromX, std::uint16_t fromY, int toX,
                           int toY);

// The horizontal pan a showing of the window starts from: round(−200 / z).
std::int32_t view3dShowPanX(int zoom);

} // namespace orv
