// Sharpening: the interior-only 3 × 3 convolution of the Sharpening window (which the scripts'
// "sharpen" and "soften_mean" also run) and the unsharp mask.
//
// Both sum through the convolution engine (filters/convolution.h, convolveSums): each pixel's
// weighted sum s of unfiltered samples in double precision, the mask's columns outer (dx) and its
// rows inner (dy); they differ from the engine's filters in what they make of s.
//
// The functions check their arguments first and return false, changing nothing and reporting no
// progress, when they do not fit. Every buffer is allocated before the first sample is written.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// ---- Interior convolution ------------------------------------------------------------------------

// The 3 × 3 mask c[0..8] (rows from the row below the pixel to the row above it) over the interior
// pixels x = 2..W − 1, y = 2..H − 1; the outermost rows and columns keep their samples. s becomes
// s / S when the coefficients' sum S (taken in extended precision, held as a double) is not 0;
// v = s × gain + offset in double, clamped to 0..65535 (NaN gives 0), stored as
// round(m/255 × v + (255 − m)/255 × old). Progress: round(100 × y / (H − 1)) after row y, then 0.
// W and H at least 3; the plane and the selection hold W × H.
bool convolveInterior(ImagePlane& plane, const MaskPlane& selection, int width, int height,
                      const std::array<double, 9>& c, double offset, double gain, Progress& progress);

enum class SharpeningMethod { Laplacian, Bartlett };

// The Sharpening window's mask for its strength position (1..100), t = position / 10:
// "Laplace of Gaussian (LoG)" 0 1 0 / 1 (t − 14) 1 / 0 1 0; "Bartlette" −0.0625 −0.125 −0.0625 /
// −0.125 (5 − position / 23.5) −0.125 / −0.0625 −0.125 −0.0625. The centre is evaluated in
// extended precision and held as a double.
std::array<double, 9> sharpeningMask(SharpeningMethod method, int position);

// ---- Unsharp mask --------------------------------------------------------------------------------

inline constexpr int kMaxUnsharpRadius = 20;

enum class UnsharpKernel { Gaussian, AiryDisk };

// The blur kernel of radius r (1..20) as a (2r + 1)² mask of the engine, K(i, j) weighing column
// x + i and row y + j, q = i² + j²: "Gaussian" exp(−q / (2r²)); "Airy disk"
// 65535 × (√(2 / (π u)) × cos(u − 3π/4) / u)² with u = 0.1 × r × q (the squared distance), the
// centre taking the weight of q = 1. Each weight is evaluated in extended precision and held as a
// double, then divided by the weights' sum (taken in extended precision, i outer and j inner), so
// that the kernel sums to 1. Empty for a radius out of range.
std::vector<double> unsharpKernel(UnsharpKernel kind, int radius);

// The factors of the weighting value w (1..100 %): with c = (100 − w) / 100, a = c / (2c − 1) and
// b = (1 − c) / (2c − 1), in extended precision. None for 50 %, where 2c − 1 is 0, and for a
// weight out of range.
struct UnsharpFactors {
    long double a = 0.0L;
    long double b = 0.0L;
};
std::optional<UnsharpFactors> unsharpFactors(int weight);

// Sharpens each plane in turn (x = 1..width, y = 1..height) without regard to the selection: the
// blur B = round(s), s the kernel's weighted sum over the plane with its edge samples replicated;
// then v = a × p − b × B in extended precision (p the pixel's value), clamped to 0..65535 and
// rounded, halves to even. Progress, for each plane: round(100 × y / H) after row y, then 0.
// False when the weight has no factors, the kernel is not a square mask of radius ≤ 20 or a plane
// does not hold width × height.
bool unsharpMask(std::span<ImagePlane* const> planes, int width, int height, std::span<const double> kernel,
                 int weight, Progress& progress);

// The same through the engine's plain serial loops (convolveSumsReference): the result the fast
// path is checked against.
bool unsharpMaskReference(std::span<ImagePlane* const> planes, int width, int height,
                          std::span<const double> kernel, int weight, Progress& progress);

} // namespace orv
