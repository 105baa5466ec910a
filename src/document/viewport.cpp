#include "document/viewport.h"

#include <algorithm>
#include <climits>

#include "core/rounding.h"

namespace orv {

std::int32_t saturateShift(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

int clampZoomPosition(std::int64_t position)
{
    return static_cast<int>(std::clamp<std::int64_t>(position, zoomPositionMin, zoomPositionMax));
}

int zoomGaugePercent(int position)
{
    return static_cast<int>(roundHalfEven(position * 100.0L / zoomPositionMax));
}

ViewShift keepCentreShift(ViewShift shift, double lastZoom, long double zn, int viewWidth, int viewHeight)
{
    const long double delta = static_cast<long double>(lastZoom) - zn;
    return {saturateShift(shift.x + roundHalfEven(delta * (viewWidth / 2))),
            saturateShift(shift.y + roundHalfEven(delta * (viewHeight / 2)))};
}

ViewShift centredShift(std::int64_t imageWidth, std::int64_t imageHeight, int viewWidth, int viewHeight,
                       long double z)
{
    const std::int64_t halfX = roundHalfEven((viewWidth / 2) * z);
    const std::int64_t halfY = roundHalfEven((viewHeight / 2) * z);
    return {saturateShift(roundHalfEven(imageWidth / 2.0L - halfX)),
            saturateShift(roundHalfEven(imageHeight / 2.0L - halfY))};
}

int fitPosition(std::int64_t imageExtent, int viewExtent)
{
    return clampZoomPosition(roundHalfEven(imageExtent * 10.0L / viewExtent));
}

ViewShift centreHereShift(ViewShift shift, std::int64_t px, std::int64_t py, int viewWidth, int viewHeight,
                          long double z)
{
    return {saturateShift(shift.x + roundHalfEven((px - viewWidth / 2) * z)),
            saturateShift(shift.y + roundHalfEven(z * (py - viewHeight / 2)))};
}

ViewShift overviewClickShift(std::int64_t imageWidth, std::int64_t imageHeight, int overviewWidth,
                             int overviewHeight, int X, int Y, int viewWidth, int viewHeight, long double z)
{
    const long double gx = static_cast<long double>(imageWidth) / overviewWidth;
    const long double gy = static_cast<long double>(imageHeight) / overviewHeight;
    return {saturateShift(roundHalfEven(gx * X) - roundHalfEven((viewWidth / 2) * z)),
            saturateShift(roundHalfEven(gy * Y) - roundHalfEven((viewHeight / 2) * z))};
}

int wheelZoomPosition(int position, int stepsPerRotation, int wheelDelta)
{
    const int sign = (wheelDelta > 0) - (wheelDelta < 0);
    return clampZoomPosition(std::int64_t(position) - std::int64_t(stepsPerRotation) * sign);
}

std::int64_t autoLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return roundHalfEven(0.3L * r + 0.59L * g + 0.11L * b);
}

namespace {

// Columns and rows that every plane holds, capped by the requested size.
struct Extent {
    int w;
    int h;
};

Extent extentOf(std::initializer_list<const ImagePlane*> planes, int w, int h)
{
    Extent e{std::max(w, 0), std::max(h, 0)};
    for (const ImagePlane* p : planes) {
        e.w = std::min(e.w, p->columns() - 1);
        e.h = std::min(e.h, p->rows() - 1);
    }
    if (e.w < 1 || e.h < 1) e = {0, 0};
    return e;
}

// The luminance is 0.3·R + 0.59·G + 0.11·B = S / 100 with the integer S = 30R + 59G + 11B. The
// extended-precision sum differs from S / 100 by less than 1e-13, far less than the 0.01 that
// separates S / 100 from the nearest half-integer unless S ends in 50. So round(luminance) is
// the nearest integer of S / 100 whenever S mod 100 ≠ 50, and only those ties need the
// luminance itself. Rounding is monotonic, so the extreme luminance comes from the extreme S.
std::int64_t nearestHundredth(std::uint32_t s) { return s / 100 + (s % 100 > 50 ? 1 : 0); }

bool isHalfway(std::uint32_t s) { return s % 100 == 50; }

} // namespace

ValueRange planeValueRange(const ImagePlane& plane, int w, int h, Progress& progress)
{
    ValueRange range;
    const Extent e = extentOf({&plane}, w, h);
    for (int x = 1; x <= e.w; ++x) {
        const std::uint16_t* column = plane[x];
        std::uint16_t lo = 65535, hi = 0;
        for (int y = 1; y <= e.h; ++y) {
            lo = std::min(lo, column[y]);
            hi = std::max(hi, column[y]);
        }
        range.min = std::min<std::int64_t>(range.min, lo);
        range.max = std::max<std::int64_t>(range.max, hi);
        progress.setFraction(x, e.w);
    }
    return range;
}

ValueRange luminanceValueRange(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue, int w,
                               int h, Progress& progress)
{
    ValueRange range;
    const Extent e = extentOf({&red, &green, &blue}, w, h);
    for (int x = 1; x <= e.w; ++x) {
        const std::uint16_t* r = red[x];
        const std::uint16_t* g = green[x];
        const std::uint16_t* b = blue[x];
        std::uint32_t lo = UINT32_MAX, hi = 0;
        for (int y = 1; y <= e.h; ++y) {
            const std::uint32_t s = 30u * r[y] + 59u * g[y] + 11u * b[y];
            lo = s < lo ? s : lo;
            hi = s > hi ? s : hi;
        }
        // A halfway S rounds to q or q + 1 depending on the pixel: look at this column's pixels
        // of that S again (still in cache) only when the outcome can move the range.
        auto exactOver = [&](std::uint32_t s, bool smallest) {
            std::int64_t best = smallest ? INT64_MAX : INT64_MIN;
            for (int y = 1; y <= e.h; ++y)
                if (30u * r[y] + 59u * g[y] + 11u * b[y] == s) {
                    const std::int64_t l = autoLuminance(r[y], g[y], b[y]);
                    best = smallest ? std::min(best, l) : std::max(best, l);
                }
            return best;
        };
        if (!isHalfway(lo))
            range.min = std::min(range.min, nearestHundredth(lo));
        else if (std::int64_t(lo / 100) < range.min)
            range.min = std::min(range.min, exactOver(lo, true));
        if (!isHalfway(hi))
            range.max = std::max(range.max, nearestHundredth(hi));
        else if (std::int64_t(hi / 100) + 1 > range.max)
            range.max = std::max(range.max, exactOver(hi, false));
        progress.setFraction(x, e.w);
    }
    return range;
}

} // namespace orv
