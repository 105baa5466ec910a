// The artistic glow: each colour plane convolved with a round kernel whose weights fall off with
// the distance from the centre, every pixel moving halfway towards its blurred value as far as
// the selection lets it.
#pragma once

#include <span>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

enum class GlowFade { Hyperbolic, Logarithmic };

// The half size B of the mask-size options "5 x 5", "11 x 11" and "21 x 21" (0, 1, 2): 3, 5, 10.
// "5 x 5" thus works over 7 × 7 pixels.
constexpr int glowHalfSize(int option) { return option == 0 ? 3 : option == 1 ? 5 : 10; }

// The (2B + 1)² kernel over dx, dy = −B..B with d = √(dx² + dy²): 1 / d ("Hyperbolic") or
// 3.5 − ln(d + 1) ("Logarithmic") for 0 < d ≤ B, and 2.0 at the centre and in the corners beyond
// d = B; extended precision held as doubles. Empty for B outside 1..20.
std::vector<double> glowKernel(int halfSize, GlowFade fade);

// A plane with its own size (its entry of ChannelSize).
struct GlowPlane {
    ImagePlane* plane = nullptr;
    int width = 0;
    int height = 0;
};

// Gives each plane in turn the glow of `kernel` (radius B) at its own size: s, the weighted sum
// over the plane with the plane repeated shifted by B beyond its edges (ConvolutionBorder::
// Translate; indices still outside a plane narrower or lower than B are clamped into it), summed
// in double, dx outer and dy inner; v = s × n, n = 1 / (sum of the weights), with v not ≥ 0 giving
// 0 and v > 65535 giving 65535; then, with old the sample and m its selection weight, the sample
// round((0.5 v + 0.5 old) × m / 255 + (255 − m) / 255 × old) in extended precision, halves to
// even. Pixels beyond the selection's extent keep their samples. Progress: 0 before each plane c
// (1..3), round(100 × (y + B) / (3 × (H − 1)) + 33 × (c − 1)) after its row y (a plane one row
// high counts as its third done), 0 at the end. False, changing nothing, for no planes or more
// than three, a kernel that is not a square mask of radius ≤ 20, or a plane that does not hold
// its size (at least 1 × 1).
bool glow(std::span<const GlowPlane> planes, const MaskPlane& selection, std::span<const double> kernel,
          Progress& progress);

// The same through the engine's plain serial loops: the result the fast path is checked against.
bool glowReference(std::span<const GlowPlane> planes, const MaskPlane& selection, std::span<const double> kernel,
                   Progress& progress);

} // namespace orv
