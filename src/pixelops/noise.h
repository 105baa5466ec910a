// Random effects on the three colour planes: added noise and diffusion (pixels swapped with a
// random partner nearby).
//
// Planes hold x = 1..w, y = 1..h, y = 1 the bottom row. Both effects draw from a Random in a
// fixed order, rows y = 1..h outer and columns inner, so a known source gives a known result.
// A new value f is weighed by the selection as round(m/255 × f + (255 − m)/255 × v), extended
// precision, halves to even (blendFrac, core/blend.h).
//
// Both return false, changing nothing, drawing nothing and reporting no progress, when w or h is
// below 1, a plane or the mask is smaller than (w + 1) × (h + 1), or a parameter is out of range.
#pragma once

#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"
#include "core/random.h"

namespace orv {

enum class NoiseKind {
    Grayscale,  // one value for all three channels
    Color,      // three values, red, green, blue in this order
};

struct NoiseParams {
    NoiseKind kind = NoiseKind::Grayscale;
    // A ≥ 0: each value is random(200·A + 1) − 100·A, so −100·A..100·A.
    std::int32_t amount = 0;
    // S ≥ 1: new values are drawn at the pixels whose row-by-row count is a multiple of S, so the
    // noise comes in runs of S pixels along the rows, continuing across row ends.
    std::int32_t size = 1;
    // p: a pixel is treated when random(100) < p, so p percent of the pixels (p ≥ 100: all).
    std::int32_t probability = 100;
};

// Adds noise to the treated pixels. Per pixel, in order: the count grows by 1; random(100) decides
// whether the pixel is treated; a treated pixel whose count is a multiple of S draws new values
// (before the first draw the values are 0); each channel v of a treated pixel becomes
// round(m/255 × (v + n) + (255 − m)/255 × v), clamped to 0..65535. Progress round(100·y / h)
// after each row, 0 at the end.
bool addNoise(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w, int h,
              const NoiseParams& params, Random& random, Progress& progress);

// Diffusion with strengths a (columns) and b (rows), both ≥ 0, in place: for rows y = b + 1..h − b − 1
// (outer) and columns x = a + 1..w − a − 1 the partner is column x − a + random(2a) and row
// y − b + random(2b), drawn in this order; with m the weight of (x, y), each plane's two samples
// f (at x, y) and g (at the partner) become round(m/255 × g + (255 − m)/255 × f) and
// round(m/255 × f + (255 − m)/255 × g), so a fully selected pixel swaps with its partner.
// Progress round(100·y / (h − b − 2)) after each row (clamped; 100 when that is not positive),
// 0 at the end.
bool diffuse(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w, int h,
             std::int32_t a, std::int32_t b, Random& random, Progress& progress);

} // namespace orv
