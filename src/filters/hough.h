// The line (Hough) transform of the "Hough transform" window and the script's "hough": every pixel
// of the edited plane votes with its sample value for each line through it, one column per angle
// and one row per distance from the origin, and the sums are scaled so that the largest becomes
// 65535.
//
// For a W × H plane, N angle steps and P periods: step = P·π / N and θ = k·step for k = 0..N (in
// extended precision); D = round(√(W² + H²)); each pixel (x, y) adds its sample to the cell
// (k, ρ) with ρ = round(x·cos θ + y·sin θ) when −D < ρ ≤ D (so ρ = −D is never counted). The
// result has N + 1 columns and 2D rows: column c holds the angle (c − 1)·step, row r the distance
// ρ = r − D, and each sample is round(A·65535 / max A), 0 everywhere when every sum is 0. Every
// rounding rounds halves to even.
#pragma once

#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// Angle steps of the window's precision choices "5 deg.", "1 deg.", "0.5 deg." and "0.1 deg.".
inline constexpr int kHoughAngleSteps[4] = {36, 180, 360, 1800};
// Periods the window offers.
inline constexpr int kHoughMinPeriods = 1;
inline constexpr int kHoughMaxPeriods = 5;

// The distance bound D = round(√(W² + H²)), halves to even (the squares in 64 bits).
std::int64_t houghDistanceBound(std::int64_t width, std::int64_t height);

// A transform: its plane of (width + 1) × (height + 1) samples (index 0 of both levels unused),
// with width = N + 1 and height = 2D.
struct HoughImage {
    ImagePlane plane;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The transform of samples x = 1..width, y = 1..height of `plane` with `angleSteps` steps (N ≥ 1)
// over `periods` half turns (P ≥ 1). Progress after each band of rows up to y: round(y·100 / H);
// the last value, 100, stays. The accumulator and the result are allocated before any sum is
// taken (std::bad_alloc when they cannot be); the plane is only read. Nothing (an empty plane and
// sizes 0) when width or height is below 1, N or P below 1, the plane does not hold the image or
// the result would exceed the 32-bit size of a plane.
//
// Votes skip zero samples (they add nothing), run over tiles of the image so that the sums of a
// tile stay in cache, and are split between threads by angle, so that every sum is made by one
// thread. ρ is computed in double precision and taken again in extended precision where it lies
// within a hair of a half, so every ρ is the extended-precision one; the sums are exact integers.
HoughImage houghTransform(const ImagePlane& plane, int width, int height, int angleSteps, int periods,
                          Progress& progress);

namespace hough_detail {

// houghTransform with ρ taken again in extended precision wherever it lies within `tieBand` of a
// half (the band is at least the one the double arithmetic needs). Tests widen it so that every ρ
// takes that path.
HoughImage houghTransform(const ImagePlane& plane, int width, int height, int angleSteps, int periods, double tieBand,
                          Progress& progress);

} // namespace hough_detail

// The same transform as a plain serial loop in extended precision, pixel by pixel (rows outer) and
// angle by angle, as the definition reads; for checking the fast one. No progress.
HoughImage houghTransformReference(const ImagePlane& plane, int width, int height, int angleSteps, int periods);

} // namespace orv
