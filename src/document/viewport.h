// The arithmetic of the editor's viewport and display window: how zoom changes keep the view's
// centre, how fit, centre, "Center here", the pan arrows, the wheel and the overview click move
// the view, and the minimum and maximum scan of "Auto".
//
// The view shows image column round(c·z) + shift x in view column c, and image row
// (height − shift y) − round(r·z) in view row r; z = zoom slider position / 10 image pixels per
// screen pixel. Shifts are signed; every result is saturated to the 32-bit range the document
// keeps them in. "div" below is integer division rounding toward zero; every rounding rounds
// halves to even.
#pragma once

#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// The zoom slider's range and its 1:1 position.
inline constexpr int zoomPositionMin = 1;
inline constexpr int zoomPositionMax = 40;
inline constexpr int zoomPositionOneToOne = 10;

// A view shift in image pixels (ViewShiftX, ViewShiftY).
struct ViewShift {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ViewShift&) const = default;
};

// A 64-bit shift saturated to the 32-bit range.
std::int32_t saturateShift(std::int64_t v);

// Clamps a slider position to 1..40.
int clampZoomPosition(std::int64_t position);

// The zoom gauge's percentage: round(position × 100 / 40).
int zoomGaugePercent(int position);

// Keep-centre zoom from `lastZoom` to `zn` on a view of viewWidth × viewHeight:
// shift += round((lastZoom − zn) × (view extent div 2)) on both axes.
ViewShift keepCentreShift(ViewShift shift, double lastZoom, long double zn, int viewWidth, int viewHeight);

// The shift that puts the image's middle at the view's middle:
// round(W / 2 − round((viewWidth div 2) × z)), and likewise for the height.
ViewShift centredShift(std::int64_t imageWidth, std::int64_t imageHeight, int viewWidth, int viewHeight,
                       long double z);

// "Fit width" / "Fit height": round(image extent × 10 / view extent), clamped to 1..40. The view
// extent must be positive.
int fitPosition(std::int64_t imageExtent, int viewExtent);

// "Center here" and the middle button: the shift that moves view point (px, py) to the middle:
// shift x += round((px − viewWidth div 2) × z), shift y += round(z × (py − viewHeight div 2)).
ViewShift centreHereShift(ViewShift shift, std::int64_t px, std::int64_t py, int viewWidth, int viewHeight,
                          long double z);

// The overview click at (X, Y): shift x = round(W / overviewWidth × X) − round((viewWidth div 2) × z),
// likewise for y. The overview extents must be positive.
ViewShift overviewClickShift(std::int64_t imageWidth, std::int64_t imageHeight, int overviewWidth,
                             int overviewHeight, int X, int Y, int viewWidth, int viewHeight, long double z);

// Slider position after one wheel zoom: position − steps × sign(delta), clamped to 1..40.
int wheelZoomPosition(int position, int stepsPerRotation, int wheelDelta);

// Smallest and largest value of a scan; an empty scan keeps the starting values 70000 and 0.
struct ValueRange {
    std::int64_t min = 70000;
    std::int64_t max = 0;
    bool operator==(const ValueRange&) const = default;
};

// The samples plane[1..w][1..h] (bounded by the plane's storage).
ValueRange planeValueRange(const ImagePlane& plane, int w, int h, Progress& progress);

// The luminances round(0.3·R + 0.59·G + 0.11·B) (extended precision, halves to even) of the
// three planes over [1..w][1..h] (bounded by every plane's storage). One pass over the samples.
ValueRange luminanceValueRange(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue, int w,
                               int h, Progress& progress);

// round(0.3·R + 0.59·G + 0.11·B) of one pixel, as "Auto" defines it.
std::int64_t autoLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b);

} // namespace orv
