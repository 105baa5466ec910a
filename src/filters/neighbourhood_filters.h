// Neighbourhood filters that are not a convolution with one fixed mask: bilateral smoothing,
// motion blur, the 3 × 3 median, dilation and erosion, and the artistic, vertical and radial
// blurs.
//
// They follow the conventions of the convolution engine (filters/convolution.h): every output
// reads unfiltered samples only, samples beyond the plane repeat the nearest edge sample (motion
// blur translates the plane instead), values are clamped to 0..65535 (NaN gives 0) before the
// selection blend round(m/255 × v + (255 − m)/255 × old), halves to even, in extended precision,
// and progress goes to a Progress&.
//
// Every function checks its arguments first and returns false, changing nothing and reporting
// no progress, when a size is below 1, a plane or the selection does not hold width × height
// samples, or a parameter is out of its range. Every buffer is allocated before the first
// sample is written, so a failed allocation leaves the planes untouched.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// ---- Bilateral smoothing -------------------------------------------------------------------------

inline constexpr int kMaxBilateralRadius = 20;
inline constexpr int kRangeTableSize = 100001;

// The decay for a Smoothness position of the Smoothing window (1..10): 2000 − 200 × position.
constexpr std::int32_t bilateralDecayForSmoothness(int position) { return 2000 - 200 * position; }

// The range weights w[i] = exp(−(i / 100000)² × decay), i = 0..100000, in extended precision held
// as doubles.
std::vector<double> bilateralRangeTable(std::int32_t decay);

// Iterated bilateral smoothing of one plane (LayerPlane) or of three colour planes weighed by
// their luminance round(0.3 R + 0.59 G + 0.11 B). Each iteration replaces every pixel (x, y) by
// the weighted mean of the (2r + 1)² square around it in the planes as the iteration found them;
// neighbour value b (sample or luminance) weighs 1 when a + b = 0 or |a − b| / (a + b) < 0.00001,
// else w[round(100000 × |a − b| / (a + b))], a being the pixel's value before the first
// iteration. Sums run in double, columns of the square outer and rows inner; the value is
// (value sum) × (1 / weight sum), clamped and blended; a pixel whose weights sum to 0 keeps its
// value. Progress per iteration: 0, round(100 × (x + r) / (W − 1)) after column x, 0.
// radius 1..20, iterations ≥ 1, one or three planes.
bool bilateralSmooth(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width, int height,
                     int radius, int iterations, std::int32_t decay, Progress& progress);

// ---- Motion blur ---------------------------------------------------------------------------------

inline constexpr int kMaxMotionBlurRadius = 10;

// The (2r + 1)² mask of motion blur: 1 on the line through the centre (dx, dy) = (0, t) for
// direction 0 (vertical), (t, 0) for 1 (horizontal), (t, t) for 2 (rising to the right, y counting
// upwards), (−t, t) for 3, t = −r..r; 0 elsewhere. Empty for a radius or direction out of range.
std::vector<double> motionBlurMask(int radius, int direction);

// Convolves the plane with the motion-blur mask, n = 1 / (2r + 1), value s × n × gain + offset,
// with the translated border (ConvolutionBorder::Translate). Progress fills third `third` (1..3)
// of the gauge: round(100 × (y + r) / (3 × (H − 1)) + 33 × (third − 1)) after row y.
// radius 1..10, direction 0..3, third 1..3.
bool motionBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, int radius, int direction,
                double offset, double gain, int third, Progress& progress);

// ---- 3 × 3 rank filters ---------------------------------------------------------------------------

// The median (the fifth smallest), the maximum (dilation) or the minimum (erosion) of the 3 × 3
// neighbourhood. Progress: 0, round(100 × (y + 1) / (H − 1)) after row y, 0.
enum class RankFilter { Median, Dilation, Erosion };
bool rankFilter(ImagePlane& plane, const MaskPlane& selection, int width, int height, RankFilter kind,
                Progress& progress);

// ---- Softening effects ------------------------------------------------------------------------------

// The 21 × 21 mask of the artistic blur over dx, dy = −10..10: 1 / d for 0 < d ≤ 10,
// d = √(dx² + dy²), and 2.0 at the centre and beyond the disc (extended precision held as doubles).
std::vector<double> artisticBlurMask();

// Convolves with the artistic mask (n = 1 / its sum) and stores the point halfway between the
// clamped value and the old sample, blended by the selection. Progress: 0,
// round(100 × (y + 10) / (H − 1)) after row y, 0.
bool artisticBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, Progress& progress);

// 3 × 3 blurs whose eight outer weights I vary over the image while the centre weighs 1:
// v = (weighted sum) / (8 × I + 1), the sum in double (columns outer, rows inner), the division
// in extended precision; clamped and blended. Progress: 0, round(100 × (y + 1) / (H − 1)) after
// row y, 0.
// Vertical: I = (ln(1 + 1.71 × (y + 1) / H))^2.4 for row y.
bool verticalBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, Progress& progress);
// Radial: I = (ln(2.71) × d / D)^2.4, d the distance from (W / 2, H / 2) to (x + 1, y + 1) and
// D = √((W / 2)² + (H / 2)²).
bool radialBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, Progress& progress);

// The weights I of the two blurs, in extended precision held as doubles.
double verticalBlurWeight(int y, int height);
double radialBlurWeight(int x, int y, int width, int height);

} // namespace orv
