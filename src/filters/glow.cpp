/*
 * Builds a round, fading kernel and applies it as a glow, one plane at a time. glowKernel lays its
 * weights out row by row, dy outer and dx inner. glowBySums checks the planes and the kernel, then
 * runs a sums engine over each plane. A per-chunk callback blends each selected sample halfway
 * towards its normalised blurred value, weighted by the selection, and a per-row callback reports
 * progress. glow and glowReference differ only in the engine they pass.
 */
#include "filters/glow.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "filters/convolution.h"
#include "filters/plane_pass.h"

namespace orv {

std::vector<double> glowKernel(int halfSize, GlowFade fade)
{
    if (halfSize < 1 || halfSize > kMaxConvolutionRadius) return {};
    const int size = 2 * halfSize + 1;
    std::vector<double> kernel(static_cast<std::size_t>(size * size));
    for (int dy = -halfSize; dy <= halfSize; ++dy)
        for (int dx = -halfSize; dx <= halfSize; ++dx) {
            // q is d², so the test against B² needs no root: for B = 3 the corner dx = dy = 3
            // gives q = 18 > 9 and keeps 2.0, as the centre (q = 0) does.
            const int q = dx * dx + dy * dy;
            double w = 2.0;
            if (q > 0 && q <= halfSize * halfSize) {
                const long double d = std::sqrt(static_cast<long double>(q));
                // For example, at d = 1 the logarithmic weight is 3.5 − ln 2 ≈ 2.807 and the
                // hyperbolic weight is 1.
                w = static_cast<double>(fade == GlowFade::Hyperbolic ? 1.0L / d : 3.5L - std::log(d + 1.0L));
            }
            kernel[static_cast<std::size_t>((dy + halfSize) * size + dx + halfSize)] = w;
        }
    return kernel;
}

namespace {

// Both glows: `sums` is convolveSums or its reference loops.
template <class Sums>
bool glowBySums(Sums sums, std::span<const GlowPlane> planes, const MaskPlane& selection,
                std::span<const double> kernel, Progress& progress)
{
    const int r = maskRadius(kernel.size());
    // r < 0 means the kernel's length is not that of a square mask.
    if (planes.empty() || planes.size() > 3 || r < 0) return false;
    for (const GlowPlane& g : planes)
        if (!g.plane || g.width < 1 || g.height < 1 || !g.plane->contains(g.width, g.height)) return false;
    const double n = normalisationFactor(kernel);
    // Samples beyond the selection's extent keep their values.
    const int selectedWidth = selection.columns() - 1, selectedHeight = selection.rows() - 1;

    for (std::size_t c = 0; c < planes.size(); ++c) {
        const GlowPlane& g = planes[c];
        ImagePlane* const one[] = {g.plane};
        const ConvolutionStyle thirds{ConvolutionProgress::Thirds, ConvolutionBorder::Translate, true,
                                      static_cast<int>(c) + 1};
        convolution_detail::LineGauge gauge(progress, thirds, 1, g.width, g.height, r);
        progress.setPercent(0);
        sums(
            std::span<ImagePlane* const>(one), g.width, g.height, kernel, ConvolutionBorder::Translate,
            [&](int, int x, int y, int count, const double* s) {
                // Columns past the selection keep their samples untouched.
                if (x > selectedWidth) return;
                std::uint16_t* column = (*g.plane)[x];
                const std::uint8_t* weights = selection[x];
                const int last = std::min(y + count - 1, selectedHeight);
                for (int row = y; row <= last; ++row) {
                    const std::uint8_t m = weights[row];
                    if (m == 0) continue;  // the blend keeps old exactly
                    double v = s[row - y] * n;
                    // A NaN fails v ≥ 0 and so becomes 0.
                    if (!(v >= 0.0))
                        v = 0.0;
                    else if (v > 65535.0)
                        v = 65535.0;
                    const long double old = column[row];
                    const long double halfway = 0.5L * v + 0.5L * old;
                    // With v = 1000, old = 200: m = 255 gives 600; m = 128 gives 600·128/255 +
                    // 127/255·200 ≈ 400.78, stored as 401.
                    column[row] = clampSample(roundHalfEven(halfway * m / 255.0L + (255 - m) / 255.0L * old));
                }
            },
            [&](int, int row) { gauge.afterLine(0, row); });
    }
    // Leaves the bar at 0 once every plane is done.
    progress.reset();
    return true;
}

} // namespace

bool glow(std::span<const GlowPlane> planes, const MaskPlane& selection, std::span<const double> kernel,
          Progress& progress)
{
    return glowBySums(convolveSums, planes, selection, kernel, progress);
}

bool glowReference(std::span<const GlowPlane> planes, const MaskPlane& selection, std::span<const double> kernel,
                   Progress& progress)
{
    return glowBySums(convolveSumsReference, planes, selection, kernel, progress);
}

} // namespace orv
