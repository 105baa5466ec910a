// Calibration corrections: dark and flat frames on the colour planes; offset, hot pixels, dust,
// background, gradient and blooming on one plane.
//
// Planes hold x = 1..w, y = 1..h, y = 1 the bottom row. "Zeroing" a sample v of weight m stores
// round((255 − m)·k·v), k = 1/255: a fully selected sample becomes 0, an unselected one keeps its
// value. Where a correction uses the selection, a new value f is stored as
// round(m·k·f + (255 − m)·k·v) in extended precision, halves to even (core/blend.h).
//
// Every function returns false, changing nothing and reporting no progress, when w or h is below
// 1 or a plane or the mask is smaller than (w + 1) × (h + 1). Results do not depend on the number
// of threads.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// ---- Dark and flat frames -------------------------------------------------------------------------

enum class FrameResult {
    Applied,
    SizeDiffers,  // the frame is not w × h: nothing changed
    PlanesTooSmall,
};

// Subtracts an 8-bit RGB frame from the three colour planes: v := max(v − 257·c8, 0), c8 the
// frame's red, green or blue byte at picture column x − 1, picture row h − y (row 0 at the top).
// No selection. Progress per row (round(100·y / h)), then 0.
FrameResult subtractDarkFrame(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h,
                              const QImage& frame, Progress& progress);

// Divides the three colour planes by an 8-bit RGB frame read as above: with f = 257·c8,
// v := round(min(max(v / f × 65535, 0), 65535)) in extended precision when f ≠ 0; f = 0 keeps v.
// No selection. Progress per row, then 0.
FrameResult divideByFlatFrame(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h,
                              const QImage& frame, Progress& progress);

// ---- Offset -----------------------------------------------------------------------------------------

// round(Σv / (w·h)), the plane's mean (no selection); nothing for an empty or too small plane.
std::optional<std::uint16_t> planeMeanLevel(const ImagePlane& plane, int w, int h);

// Zeroes every sample v ≤ limit.
bool zeroAtOrBelow(ImagePlane& plane, const MaskPlane& mask, int w, int h, std::uint16_t limit);

// Zeroes every sample at or below the plane's rounded mean. No progress.
bool removeOffsetAuto(ImagePlane& plane, const MaskPlane& mask, int w, int h);

// ---- Hot pixels and dust ------------------------------------------------------------------------------

// One scan over rows y = 2..h − 1 and, within each row, columns x = 2..w − 1, in place: a sample
// c below `below` is zeroed when c − n > threshold (signed, strictly) for all eight neighbours n
// as they stand, so neighbours zeroed earlier in the scan count with their new value. The border
// is never touched. No progress.
bool removeIsolatedPeaks(ImagePlane& plane, const MaskPlane& mask, int w, int h, std::int32_t threshold,
                         std::int32_t below);

// Hot pixels: any sample exceeding all eight neighbours by more than `threshold`.
bool removeHotPixels(ImagePlane& plane, const MaskPlane& mask, int w, int h, std::int32_t threshold);
inline constexpr std::int32_t kHotPixelThreshold = 20000;

// Dust: a sample below 64 exceeding all eight neighbours by more than 10.
bool removeDust(ImagePlane& plane, const MaskPlane& mask, int w, int h);

// ---- Background and gradient (tiles) ------------------------------------------------------------------

// Tiles are s × s squares: tile (tx, ty) holds x = tx·s + 1..tx·s + s and y = ty·s + 1..ty·s + s
// within the image, for tx = 0..w div s and ty = 0..h div s, so the last column and row of tiles
// hold the remainder (and are empty when s divides the size). Progress: 0 first, then
// round(100·ty / (h div s)) after each tile row (100 when h < s).

// The background window's tile size: 100, 50 and 10 for its first three choices (index 0..2),
// else the custom value, or 100 when that is not positive.
int backgroundTileSize(int choice, int custom);

// Subtracts each tile's rounded mean μ from its samples: each sample v of the tile (only those
// below `limit` when onlyBelow is set) becomes v − μ when μ < v and is zeroed otherwise, μ the
// rounded mean of those samples. Ends with the gauge on the last tile row's value.
bool removeBackground(ImagePlane& plane, const MaskPlane& mask, int w, int h, int s, std::uint16_t limit,
                      bool onlyBelow, Progress& progress);

// Moves each tile towards the global mean: G the mean of all samples below min(ceiling, 65535);
// for each tile with n ≥ 1 such samples of mean M, each of them becomes
// min(max(v + d, 0), 65535), d = round((G − M) / n). Samples at or above the ceiling are neither
// counted nor changed. Gauge 0 at the end.
bool removeGradient(ImagePlane& plane, const MaskPlane& mask, int w, int h, int s, double ceiling,
                    Progress& progress);
inline constexpr int kGradientTileSize = 2;
inline constexpr double kGradientCeiling = 32767;

// ---- Blooming ----------------------------------------------------------------------------------------

// The streak length the blooming window's label shows for a slider position p: round(p / 100 × h),
// p / 100 taken first and the product in extended precision (so 15 % of 190 rows is 29).
std::int64_t bloomingStreakPixels(int percent, int h);

// Fills vertical blooming streaks. A column is treated when its longest run of consecutive
// samples ≥ minValue is at least percent / 100 × h pixels long, that product worked out as for
// the label, unrounded (percent 0 treats every column).
// In treated columns x = 2..w − 1, left to right, each sample v > minValue takes the left
// neighbour's value when that is below minValue, else the right neighbour's when that is below
// minValue, else stays; the left neighbour is read as it stands, so a wide streak fills from its
// left edge. Progress: round(100·x / w) per column while measuring, 0, then round(100·x / (w − 1))
// per treated column position, 0.
bool removeBlooming(ImagePlane& plane, const MaskPlane& mask, int w, int h, int percent, std::uint16_t minValue,
                    Progress& progress);

} // namespace orv
