// The intensity profiles of the densitogram window: the samples of a plane along the image row
// under the cursor, the image column under the cursor, or a free line from a start point to the
// cursor; their figures; and the 21-tap profile filters (moving means, Savitzky-Golay smoothing
// and derivatives).
//
// The row and the column follow the view's own mapping (view column c shows image column
// round(c·z) + shift x, view row r image row H − shift y − round(r·z), z = zoom position / 10);
// the free line works in image points counted from the top (filters/cursor_point.h), whose
// plane row is H − y + 1. Every rounding rounds halves to even.
#pragma once

#include <QPoint>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/plane.h"
#include "filters/cursor_point.h"

namespace orv {

enum class ProfileOrientation { Horizontal, Vertical, Free };

// The editor's view as the profiles read it.
struct ProfileView {
    int zoomPosition = 10;    // zoom slider position, 10 = 1:1
    std::int32_t shiftX = 0;  // ViewShiftX, ViewShiftY
    std::int32_t shiftY = 0;
    int width = 0;            // size of the view in screen pixels
    int height = 0;
    bool operator==(const ProfileView&) const = default;
};

// A profile is taken only while the cursor (view pixels) lies over the view: 0 ≤ vy < height for
// a row, 0 ≤ vx < width for a column, both for a free line.
bool profileCursorInside(ProfileOrientation orientation, QPoint cursor, const ProfileView& view);

// The row under view row vy: image row H − shift y − round(vy·z) kept within 1..h, sampled at
// image columns round(t·z) + shift x for t = 1..view width, those within 1..w in that order.
std::vector<std::uint16_t> rowProfile(const ImagePlane& plane, int w, int h, const ProfileView& view, int vy);

// The column under view column vx: image column round(vx·z) + shift x kept within 1..w, sampled
// at image rows H − shift y − round(u·z) for u = view height down to 1, those within 1..h.
std::vector<std::uint16_t> columnProfile(const ImagePlane& plane, int w, int h, const ProfileView& view, int vx);

// The image point of the free line at view point `view`: (round(vx·z) + shift x,
// round(vy·z) + shift y), saturated to the 32-bit range. (The shift is added after the rounding,
// so a half rounds by the parity of the zoomed position alone, unlike the read-outs'
// round(vx·z + shift).)
ImagePoint freeLinePoint(QPoint view, const ProfileView& mapping);

// The free line from `start` to `end` (image points, y from the top): with L = |end − start|,
// the points round(start + k·(end − start) / L) for k = 1..round(L) (the start itself is not
// sampled), those within the image read at plane row h − y + 1. Only the part of the line that
// can reach the image is walked, so a far start point costs nothing.
std::vector<std::uint16_t> lineProfile(const ImagePlane& plane, int w, int h, ImagePoint start, ImagePoint end);

// Each of the three profiles is empty when the plane does not hold w × h samples.

// The profile of `orientation` with the cursor at view point `cursor`: the row under it, the
// column under it, or the free line from `start` to freeLinePoint(cursor).
std::vector<std::uint16_t> densityProfile(const ImagePlane& plane, int w, int h, const ProfileView& view,
                                          ProfileOrientation orientation, QPoint cursor, ImagePoint start);

// ---- Figures --------------------------------------------------------------------------------

struct ProfileFigures {
    std::int64_t count = 0;
    long double mean = 0;          // Σ v / n, 0 for an empty profile
    std::int32_t min = 650000;     // 650000 and 0 for an empty profile
    std::int32_t max = 0;
    long double rms = 0;           // √(Σ v² / n), 0 for an empty profile
    // (max − min) / (max + min); nothing when max = min. An empty profile gives −1.
    std::optional<long double> contrast;
};

ProfileFigures profileFigures(std::span<const std::uint16_t> samples);

// ---- Filters --------------------------------------------------------------------------------

enum class ProfileFilter {
    None,
    Mean5,             // "Mean (5 points)"
    Mean11,            // "Mean (11 points)"
    Mean21,            // "Mean (21 points)"
    CubicSmoothing,    // "Savitzky-Golay (cubic) - smoothing"
    FirstDerivative,   // "Savitzky-Golay (quadratic) - 1st deriv."
    SecondDerivative,  // "Savitzky-Golay (quadratic) - 2nd deriv."
    ThirdDerivative,   // "Savitzky-Golay (quadratic) - 3rd deriv." (a cubic fit)
};

// A filter's 21 coefficients c[−10..10] (index j + 10) and its norm 1 / denominator.
struct ProfileFilterTaps {
    std::array<int, 21> coefficients{};
    int denominator = 1;
    bool derivative = false;
};

// The taps of a filter (None has none: all zero).
const ProfileFilterTaps& profileFilterTaps(ProfileFilter filter);

// A derivative filter leaves the value axis to scale itself; the others keep it fixed.
bool filterScalesAxis(ProfileFilter filter);

// Filters a profile of n ≥ 21 values in place: value i = norm · Σ c[j] · y[i + j] for
// i = 10..n − 11 from the unfiltered values y; a derivative filter also sets values 0..9 and
// n − 10..n − 1 to 0. Shorter profiles and None leave the values as they are.
void filterProfile(std::vector<double>& values, ProfileFilter filter);

// ---- The chart above the image -------------------------------------------------------------

// The colour image grown to hold a picture above it: three planes of (W′ + 1) × (H′ + 1) with
// W′ = max(w, pw), H′ = h + ph, holding samples 1..w × 1..h of `image` where they were and sample
// (x, y) of `picture` (pw × ph planes) at (x, h + y); everything else is 0. The planes of `image`
// are left as they are (throws std::bad_alloc when the new ones cannot be allocated).
std::array<ImagePlane, 3> planesWithPictureAbove(const std::array<const ImagePlane*, 3>& image, int w, int h,
                                                 const std::array<ImagePlane, 3>& picture, int pw, int ph);

} // namespace orv
