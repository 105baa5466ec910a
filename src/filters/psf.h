// Point-spread functions written into a plane: a Gaussian and an Airy disk, centred, for the
// Wiener deconvolution (filters/wiener.h) after their forward transform.
//
// Both fill every sample x = 1..width, y = 1..height (no selection mask) from the distance
// r = √((cx − x)² + (cy − y)²) to the centre cx = rint(width / 2), cy = rint(height / 2) (halves to
// even: a 5 × 5 plane has its centre at (2, 2), a 1 × 1 plane at (0, 0)), in extended precision,
// rounded halves to even:
//     Gaussian   65535 · exp(−r² / (2s²))
//     Airy disk  65535 · (√(2 / (πt)) · cos(t − 3π/4) / t)² with t = s·r / 10, above 65535 set to
//                65535; 65535 at r = 0
// The Airy disk is the large-argument form of the first-order Bessel function, so it rises above
// 65535 (and is clamped) near the centre, out to t ≈ 0.43.
#pragma once

#include "core/plane.h"

namespace orv {

// s for the generator slider's position: position / 10.
double psfWidth(int position);

// Each returns false, changing nothing, when the plane does not hold width × height samples.
bool GaussianPsf(ImagePlane& plane, int width, int height, double s);
bool AiryPsf(ImagePlane& plane, int width, int height, double s);

} // namespace orv
