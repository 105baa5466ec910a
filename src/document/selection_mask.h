// The arithmetic of the selection mask: whole-mask operations, colour range, patterns, dragged
// rectangles and circles with their edge profiles, the spot square and the mask thumbnail.
//
// The mask holds one weight 0..255 per pixel, [x][y] with x = 1..W, y = 1..H and y = 1 the
// bottom row. Shapes take rows counted from the top (0 = top row); row r is mask row H − r.
// Every function works over the working size W × H it is given and never beyond the mask's
// storage (nor beyond the storage of a plane it reads); none changes the mask while W or H is
// below 1.
// Real expressions are evaluated in extended precision; every rounding rounds halves to even.
#pragma once

#include <QImage>

#include <cstdint>

#include "core/plane.h"

namespace orv {

// Edge profile of a dragged shape.
enum class EdgeProfile { None, Linear, Gaussian, SmoothEdge };

// The five patterns.
enum class MaskPattern { Center, BrightElements, DarkElements, VerticalGradient, HorizontalGradient };

// Where a luminance comes from: one plane (`layer` set) or 0.3·R + 0.59·G + 0.11·B of three.
struct LuminanceSource {
    const ImagePlane* layer = nullptr;
    const ImagePlane* red = nullptr;
    const ImagePlane* green = nullptr;
    const ImagePlane* blue = nullptr;
};

// Every weight over the working size becomes m.
void fillMask(MaskPlane& mask, int w, int h, std::uint8_t m);

// Every weight m over the working size becomes 255 − m.
void invertMask(MaskPlane& mask, int w, int h);

// Weight 255 where lo ≤ L ≤ hi, else 0; L is the sample or the unrounded luminance.
void selectLuminanceRange(MaskPlane& mask, const LuminanceSource& source, int w, int h, int lo, int hi);

// Sets every weight over w × h to the pattern's value (`source` is read by the bright and dark
// patterns only):
//   Center:     round(255 · exp(−((x − cx)² + (y − cy)²) / (2σ²))), cx = w div 2, cy = h div 2,
//               σ = max(min(cx, cy), 1) (an image under 2 pixels wide or high has min 0);
//   Bright:     round(255 · exp(−(65535 − L)² / (2 · 13107²)));
//   Dark:       round(255 · exp(−L² / (2 · 13107²)));
//   Vertical:   round(y / h · 255);  Horizontal: round(x / w · 255).
void applyPattern(MaskPlane& mask, int w, int h, MaskPattern pattern, const LuminanceSource& source);

// The press and the release point of a rectangle in image coordinates (x a mask column, y a row
// counted from the top).
struct SelectionRect {
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t endX = 0;
    std::int32_t endY = 0;
    bool operator==(const SelectionRect&) const = default;
};

// Clamps the corners into the image: x ≤ 0 becomes 1, x > w becomes w; y < 0 becomes 0,
// y ≥ h becomes h − 1.
SelectionRect clampSelectionRect(SelectionRect rect, int w, int h);

// Combines a rectangle into the mask: each covered pixel gets m := clamp(m + sign · weight,
// 0, 255). The corners are clamped, then ordered, so a rectangle dragged up or left covers the
// same pixels as one dragged down and right. With hx = (x1 − x0) div 2, hy = (y1 − y0) div 2, the
// centre (x0 + hx, y0 + hy) and a pixel's offsets dx, dy from it, the weight is rectangleWeight.
void combineRectangle(MaskPlane& mask, int w, int h, SelectionRect rect, EdgeProfile profile, int sign);

// The weight of a pixel at (dx, dy) from the centre of a rectangle with half sizes hx, hy:
//   None 255;
//   Linear max(0, round((R − d) / R · 255)), R = min(hx, hy) or 1 when 0, d = round(√(dx² + dy²));
//   Gaussian clamp(round(255 · 2.71^−t), 0, 255), t = dx² / sx + dy² / sy,
//            sx = hx² / ln 255, sy = hy² / ln 255, each 1 when 0;
//   Smooth edge the same with 2000 in place of 255 (a flat top and a soft border).
std::uint8_t rectangleWeight(EdgeProfile profile, std::int64_t hx, std::int64_t hy, std::int64_t dx,
                             std::int64_t dy);

// Radius of a circle from its press to its release point: round(√(dx² + dy²)).
std::int64_t circleRadius(std::int64_t startX, std::int64_t startY, std::int64_t endX, std::int64_t endY);

// Combines a circle of radius R about (cx, cy) into the mask like combineRectangle: offsets a, b
// with a² + b² ≤ R²; pixels outside the image are skipped. With s = R² / ln 255 (1 when 0) and
// then R = 1 when 0 for the profiles other than None, d = round(√(a² + b²)):
//   None 255; Linear max(0, round((R − d) / R · 255));
//   Gaussian clamp(round(255 · 2.71^(−(a² + b²) / s)), 0, 255); Smooth edge with 2000.
void combineCircle(MaskPlane& mask, int w, int h, std::int64_t cx, std::int64_t cy, std::int64_t R,
                   EdgeProfile profile, int sign);

// Half side of the spot square of box size s: round(s / 2).
std::int64_t spotHalf(int boxSize);

// The spot: every weight becomes 0, then the square of columns ix − k..ix + k and rows
// iy − k..iy + k (k = spotHalf, rows counted from the top) inside the image becomes 255.
void selectSpot(MaskPlane& mask, int w, int h, std::int64_t ix, std::int64_t iy, int boxSize);

// Size of the mask thumbnail.
inline constexpr int thumbnailWidth = 120;
inline constexpr int thumbnailHeight = 90;

// Draws the thumbnail of the mask into `thumb` (at least 120 × 90, 32-bit): all black when the
// mask has no columns; otherwise pixel (j, 89 − i) shows the grey weight at mask column
// round(j · (w − 1) / 119) + 1 and row round(i · (h − 1) / 89) + 1 where that entry exists, and
// keeps its content where it does not.
void drawMaskThumbnail(QImage& thumb, const MaskPlane& mask, int w, int h);

} // namespace orv
