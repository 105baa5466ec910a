#include "filters/psf.h"

#include <cmath>
#include <numbers>

#include "core/column_blocks.h"
#include "core/rounding.h"

namespace orv {

namespace {

// Writes sample(r²) to every sample of the width × height plane, r² the squared distance of the
// pixel from the centre (a whole number, so exact).
template <class Sample>
bool fillFromCentre(ImagePlane& plane, int width, int height, Sample sample)
{
    if (!plane.covers(width, height)) return false;
    const std::int64_t cx = roundHalfEven(width / 2.0L);
    const std::int64_t cy = roundHalfEven(height / 2.0L);
    // Each column is written by its own iteration only.
    forColumnBlocks(
        width, height,
        [&](int x) {
            std::uint16_t* column = plane[x];
            const std::int64_t dx = cx - x;
            for (int y = 1; y <= height; ++y) {
                const std::int64_t dy = cy - y;
                column[y] = sample(dx * dx + dy * dy);
            }
        },
        [](int) {});
    return true;
}

} // namespace

double psfWidth(int position) { return position / 10.0; }

bool GaussianPsf(ImagePlane& plane, int width, int height, double s)
{
    const long double twoS2 = 2.0L * s * s;
    return fillFromCentre(plane, width, height, [twoS2](std::int64_t r2) {
        return roundToSample(65535.0L * std::exp(-static_cast<long double>(r2) / twoS2));
    });
}

bool AiryPsf(ImagePlane& plane, int width, int height, double s)
{
    constexpr long double pi = std::numbers::pi_v<long double>;
    return fillFromCentre(plane, width, height, [s](std::int64_t r2) -> std::uint16_t {
        if (r2 == 0) return 65535;
        const long double t = s * std::sqrt(static_cast<long double>(r2)) / 10.0L;
        const long double a = std::sqrt(2.0L / (pi * t)) * std::cos(t - 3.0L * pi / 4.0L) / t;
        return roundToSample(65535.0L * (a * a));
    });
}

} // namespace orv
