/*
 * Samples intensity profiles of one plane along a view row, a view column or a free line between
 * two image points, then reduces a profile to summary figures and smooths or differentiates it
 * with fixed 21-wide tap sets. densityProfile picks the sampler by orientation, and a free line
 * ends at the cursor mapped by freeLinePoint. Planes are read as plane[column][row], both counted
 * from 1. The free line's y counts rows from the top and becomes plane row h − y + 1.
 * planesWithPictureAbove builds a taller copy of three planes with a picture stacked above the
 * image.
 */
#include "filters/densitogram.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "document/view_render.h"
#include "document/viewport.h"

namespace orv {

namespace {

// Image row H − shift y − round(r·z) of view row r, and image column round(c·z) + shift x of
// view column c (64-bit: a shift near the 32-bit limit must not wrap).
std::int64_t viewRow(long double z, std::int64_t h, std::int32_t shiftY, std::int64_t r)
{
    // Larger view rows give smaller plane rows: with h = 100, shift 0 and z = 1, view row 0 gives
    // 100 and view row 99 gives 1.
    return h - shiftY - roundHalfEven(r * z);
}

std::int64_t viewColumn(long double z, std::int32_t shiftX, std::int64_t c) { return roundHalfEven(c * z) + shiftX; }

// The steps k of a line coordinate s + k·d / L that can round into 1..bound: a conservative
// range (one step wider on both sides), or nothing when none can.
struct StepRange {
    // first > last marks an empty range, so a loop from first to last runs zero times.
    std::int64_t first = 1;
    std::int64_t last = 0;
};

StepRange stepsWithin(std::int64_t s, std::int64_t d, long double length, std::int64_t bound, std::int64_t n)
{
    // With d = 0 the coordinate stays at s, so either every step 1..n lands inside or none does.
    if (d == 0) return (s >= 1 && s <= bound) ? StepRange{1, n} : StepRange{};
    // Solves s + k·d/L = 0 and = bound + 1 for k. A coordinate that rounds into 1..bound lies
    // within [0.5, bound + 0.5], so this wider interval covers it. Example: s = 5, d = −10, L =
    // 10, bound = 8 gives lo = 5 and hi = −4, swapped below, clamped to 0..10 and widened to steps
    // 1..6.
    long double lo = (0.0L - s) * length / d;
    long double hi = (bound + 1.0L - s) * length / d;
    if (lo > hi) std::swap(lo, hi);
    if (hi < 0.0L || lo > static_cast<long double>(n)) return {};
    lo = std::max(lo, 0.0L);
    hi = std::min(hi, static_cast<long double>(n));
    // Widening by one step absorbs rounding in the divisions. Callers still check each point,
    // since the range may hold steps that land outside.
    return {std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(lo)) - 1),
            std::min<std::int64_t>(n, static_cast<std::int64_t>(std::ceil(hi)) + 1)};
}

} // namespace

bool profileCursorInside(ProfileOrientation orientation, QPoint cursor, const ProfileView& view)
{
    // Horizontal profiles need only the cursor's row inside the view, vertical ones only its
    // column, free lines both.
    const bool row = cursor.y() >= 0 && cursor.y() < view.height;
    const bool column = cursor.x() >= 0 && cursor.x() < view.width;
    switch (orientation) {
    case ProfileOrientation::Horizontal: return row;
    case ProfileOrientation::Vertical: return column;
    case ProfileOrientation::Free: return row && column;
    }
    return false;
}

std::vector<std::uint16_t> rowProfile(const ImagePlane& plane, int w, int h, const ProfileView& view, int vy)
{
    std::vector<std::uint16_t> samples;
    if (!plane.covers(w, h)) return samples;
    const long double z = zoomFactor(view.zoomPosition);
    // The row is clamped, so a cursor above or below the image reads the nearest edge row. Columns
    // mapping outside 1..w are skipped, so the profile can be shorter than view.width.
    const auto y = static_cast<int>(std::clamp<std::int64_t>(viewRow(z, h, view.shiftY, vy), 1, h));
    samples.reserve(static_cast<std::size_t>(std::max(view.width, 0)));
    for (int t = 1; t <= view.width; ++t) {
        const std::int64_t x = viewColumn(z, view.shiftX, t);
        if (x >= 1 && x <= w) samples.push_back(plane[static_cast<int>(x)][y]);
    }
    return samples;
}

std::vector<std::uint16_t> columnProfile(const ImagePlane& plane, int w, int h, const ProfileView& view, int vx)
{
    std::vector<std::uint16_t> samples;
    if (!plane.covers(w, h)) return samples;
    const long double z = zoomFactor(view.zoomPosition);
    const auto x = static_cast<int>(std::clamp<std::int64_t>(viewColumn(z, view.shiftX, vx), 1, w));
    const std::uint16_t* column = plane[x];
    samples.reserve(static_cast<std::size_t>(std::max(view.height, 0)));
    // u runs downward, so the plane rows it reads increase and samples come out in increasing row
    // order.
    for (int u = view.height; u >= 1; --u) {
        const std::int64_t y = viewRow(z, h, view.shiftY, u);
        if (y >= 1 && y <= h) samples.push_back(column[y]);
    }
    return samples;
}

ImagePoint freeLinePoint(QPoint view, const ProfileView& mapping)
{
    const long double z = zoomFactor(mapping.zoomPosition);
    // y is not mirrored here; it counts rows from the top, as lineProfile expects.
    return {saturateShift(viewColumn(z, mapping.shiftX, view.x())),
            saturateShift(roundHalfEven(view.y() * z) + mapping.shiftY)};
}

std::vector<std::uint16_t> lineProfile(const ImagePlane& plane, int w, int h, ImagePoint start, ImagePoint end)
{
    std::vector<std::uint16_t> samples;
    if (!plane.covers(w, h)) return samples;
    const std::int64_t dx = std::int64_t{end.x} - start.x;
    const std::int64_t dy = std::int64_t{end.y} - start.y;
    const long double length = std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy);
    // Steps k = 1..n lie at distance k along the line, so the start point itself (k = 0) is not
    // sampled. Example: (1,1) to (4,5) gives length 5 and n = 5, and k = 1 reads (2,2). A
    // zero-length line gives n = 0 and no samples.
    const std::int64_t n = roundHalfEven(length);
    const StepRange across = stepsWithin(start.x, dx, length, w, n);
    const StepRange down = stepsWithin(start.y, dy, length, h, n);
    // Only steps inside both axes' ranges can land in the image.
    const std::int64_t first = std::max(across.first, down.first);
    const std::int64_t last = std::min(across.last, down.last);
    for (std::int64_t k = first; k <= last; ++k) {
        const std::int64_t px = roundHalfEven(start.x + k * static_cast<long double>(dx) / length);
        const std::int64_t py = roundHalfEven(start.y + k * static_cast<long double>(dy) / length);
        if (px >= 1 && px <= w && py >= 1 && py <= h)
            samples.push_back(plane[static_cast<int>(px)][static_cast<int>(h - py + 1)]);
    }
    return samples;
}

std::vector<std::uint16_t> densityProfile(const ImagePlane& plane, int w, int h, const ProfileView& view,
                                          ProfileOrientation orientation, QPoint cursor, ImagePoint start)
{
    switch (orientation) {
    case ProfileOrientation::Horizontal: return rowProfile(plane, w, h, view, cursor.y());
    case ProfileOrientation::Vertical: return columnProfile(plane, w, h, view, cursor.x());
    case ProfileOrientation::Free: return lineProfile(plane, w, h, start, freeLinePoint(cursor, view));
    }
    return {};
}

ProfileFigures profileFigures(std::span<const std::uint16_t> samples)
{
    ProfileFigures f;
    // Each square is at most 65535², below 2^32, so the 64-bit sums hold billions of samples.
    std::uint64_t sum = 0;
    std::uint64_t squares = 0;
    for (const std::uint16_t v : samples) {
        sum += v;
        squares += std::uint64_t{v} * v;
        f.min = std::min<std::int32_t>(f.min, v);
        f.max = std::max<std::int32_t>(f.max, v);
    }
    f.count = static_cast<std::int64_t>(samples.size());
    // An empty profile leaves mean and rms at their defaults.
    if (f.count > 0) {
        f.mean = static_cast<long double>(sum) / f.count;
        f.rms = std::sqrt(static_cast<long double>(squares) / f.count);
    }
    // Michelson contrast: min 100 and max 300 give 200 / 400 = 0.5. It is skipped when max equals
    // min.
    if (f.max != f.min)
        f.contrast = static_cast<long double>(f.max - f.min) / static_cast<long double>(f.max + f.min);
    return f;
}

const ProfileFilterTaps& profileFilterTaps(ProfileFilter filter)
{
    // Coefficients for j = −10..10; the 11-point Savitzky-Golay sets fill j = −5..5.
    static const ProfileFilterTaps none{};
    // Entry j weighs the sample at offset j − 10: here entries 8..12 cover offsets −2..2, divided
    // by 5.
    static const ProfileFilterTaps mean5{{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 5, false};
    static const ProfileFilterTaps mean11{{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 11, false};
    static const ProfileFilterTaps mean21{{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 21, false};
    static const ProfileFilterTaps cubic{{0, 0, 0, 0, 0, -36, 9, 44, 69, 84, 89, 84, 69, 44, 9, -36}, 429, false};
    static const ProfileFilterTaps first{{0, 0, 0, 0, 0, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}, 110, true};
    static const ProfileFilterTaps second{{0, 0, 0, 0, 0, 15, 6, -1, -6, -9, -10, -9, -6, -1, 6, 15}, 429, true};
    static const ProfileFilterTaps third{{0, 0, 0, 0, 0, -30, 6, 22, 23, 14, 0, -14, -23, -22, -6, 30}, 858, true};
    switch (filter) {
    case ProfileFilter::None: return none;
    case ProfileFilter::Mean5: return mean5;
    case ProfileFilter::Mean11: return mean11;
    case ProfileFilter::Mean21: return mean21;
    case ProfileFilter::CubicSmoothing: return cubic;
    case ProfileFilter::FirstDerivative: return first;
    case ProfileFilter::SecondDerivative: return second;
    case ProfileFilter::ThirdDerivative: return third;
    }
    return none;
}

bool filterScalesAxis(ProfileFilter filter) { return profileFilterTaps(filter).derivative; }

void filterProfile(std::vector<double>& values, ProfileFilter filter)
{
    constexpr std::size_t reach = 10;
    const std::size_t n = values.size();
    // Profiles shorter than one full 21-sample window are left unchanged.
    if (filter == ProfileFilter::None || n < 2 * reach + 1) return;
    const ProfileFilterTaps& taps = profileFilterTaps(filter);
    const long double norm = 1.0L / taps.denominator;
    // The copy lets every output read unfiltered inputs, not values already overwritten in this
    // pass.
    const std::vector<double> y = values;
    // Only positions with a full window are filtered. For the first derivative, a ramp y = i sums
    // j² over −5..5 = 110, and 110 / 110 gives slope 1.
    for (std::size_t i = reach; i + reach < n; ++i) {
        long double sum = 0;
        for (std::size_t j = 0; j < taps.coefficients.size(); ++j)
            sum += taps.coefficients[j] * static_cast<long double>(y[i - reach + j]);
        values[i] = static_cast<double>(norm * sum);
    }
    // For derivative sets, the 10 edge samples at each end have no full window and are set to 0
    // instead of keeping raw intensities.
    if (taps.derivative) {
        std::fill_n(values.begin(), reach, 0.0);
        std::fill(values.end() - reach, values.end(), 0.0);
    }
}

std::array<ImagePlane, 3> planesWithPictureAbove(const std::array<const ImagePlane*, 3>& image, int w, int h,
                                                 const std::array<ImagePlane, 3>& picture, int pw, int ph)
{
    const int width = std::max(w, pw);
    const int height = h + ph;
    std::array<ImagePlane, 3> grown;
    for (std::size_t c = 0; c < 3; ++c) {
        ImagePlane& out = grown[c];
        // The size is one larger in each dimension because columns and rows are indexed from 1.
        out.allocate(width + 1, height + 1);
        const ImagePlane& old = *image[c];
        // Only the rows and columns the source holds are copied, so a smaller source leaves the
        // rest as allocated.
        const int rows = std::min(h, old.rows() - 1);
        for (int x = 1; x <= std::min(w, old.columns() - 1); ++x) std::copy_n(old[x] + 1, rows, out[x] + 1);
        const int pictureRows = std::min(ph, picture[c].rows() - 1);
        for (int x = 1; x <= std::min(pw, picture[c].columns() - 1); ++x)
            std::copy_n(picture[c][x] + 1, pictureRows, out[x] + h + 1);
    }
    return grown;
}

} // namespace orv
