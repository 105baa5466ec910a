// Fast Fourier transforms of 512, 1024 and 4096 points, and the editor's forward 2-D transforms
// built on them.
//
// The routines compute X[k] = Σ x[n]·e^(−2πi·nk/N) with no normalisation (the inverse is the
// transform of the conjugated input) by radix-2 decimation in time: a bit-reversed copy of the
// input, then log2 N stages of butterflies. The twiddle factor of butterfly j of a stage with
// half-length le2 is the j-th value of the recurrence (ur, ui) ← (ur·sr − ui·si, ur·si + ui·sr)
// started at (1, 0) with step (cos(π/le2), −sin(π/le2)), all in extended precision; the factors
// are made once by that recurrence and kept in a table. Each butterfly forms its products and sums
// in extended precision and stores the results as doubles:
//     tr = ur·Re[ip] − ui·Im[ip]   ti = ui·Re[ip] + ur·Im[ip]
//     Re[ip] = Re[i] − tr   Im[ip] = Im[i] − ti   Re[i] = Re[i] + tr   Im[i] = Im[i] + ti
// The butterflies of one stage touch disjoint elements, so the order in which a stage runs them
// does not change a bit of the result.
//
// The 2-D transforms run one 1-D transform per row and per column; every line is an independent
// transform with buffers of its own, so lines are spread over all threads and the results equal
// those of the serial loop.
#pragma once

#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// Transforms of 512, 1024 and 4096 points: read reIn and imIn, write reOut and imOut (arrays of
// N doubles; the outputs must not overlap the inputs). The inputs are left unchanged.
void FFT512(const double* reIn, const double* imIn, double* reOut, double* imOut);
void FFT1024(const double* reIn, const double* imIn, double* reOut, double* imOut);
void FFT4096(const double* reIn, const double* imIn, double* reOut, double* imOut);

// The routine of n points (512, 1024 or 4096), or nullptr for any other n.
using FftRoutine = void (*)(const double*, const double*, double*, double*);
FftRoutine fftRoutine(int n);

// √v of a sample as the transforms take it: the square root in extended precision, held as a
// double (for 17 of the 65536 samples this differs from the square root in double precision).
double sampleAmplitude(std::uint16_t v);

// The spectrum side of the 512 transform.
inline constexpr int kSpectrumSide = 512;

// The forward 512 × 512 transform of the amplitudes √plane[x][y] (x = 1..width, y = 1..height,
// zero beyond): the rows y = 1..height are transformed (the zero rows above are not), then the 512
// columns. re and im become 512 × 512 with [u][v] the coefficient of horizontal frequency u and
// vertical frequency v (time index 0 the bottom row y = 1). Progress after row y:
// round(y·100 / (height + 512)); after column u: round((height + u)·100 / (height + 512)).
// Returns false, changing nothing, when width or height is negative or above 512 or the plane
// holds fewer than (width + 1) × (height + 1) samples. Every buffer is allocated before re and
// im change.
bool forwardTransform512(const ImagePlane& plane, int width, int height, SpectrumPlane& re,
                         SpectrumPlane& im, Progress& progress);

// The larger transforms' sizes.
inline constexpr int kLargeTransformSmall = 1024;
inline constexpr int kLargeTransformLarge = 4096;

// The power-spectrum image of the n × n transform (n = 1024 or 4096) of √plane, made as the 512
// transform is: P(u, v) = (Re² + Im²)^g (no power at g = 1), scale = 65535 / max P (1 when the
// maximum is 0), value = P·scale rounded (halves to even) and clamped to 0..65535. `image`
// becomes an (n + 1) × (n + 1) plane whose pixel (c, r) holds value(c − 1, r − 1), or with
// `relocate` value((c − 1 + n/2) mod n, (r − 1 + n/2) mod n), zero frequency at (n/2 + 1,
// n/2 + 1). Progress as the 512 transform with n in place of 512. Returns false, changing nothing,
// when n is not 1024 or 4096, width or height is negative or above n, or the plane is too small.
// Throws std::bad_alloc, with `image` unchanged, when the working memory cannot be allocated.
bool powerSpectrumImage(const ImagePlane& plane, int width, int height, int n, double g,
                        bool relocate, ImagePlane& image, Progress& progress);

} // namespace orv
