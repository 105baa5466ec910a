// Wiener deconvolution of the 512 × 512 spectrum by the spectrum of a point-spread function (PSF).
//
// The image spectrum G and the PSF spectrum H are planes of 512 × 512 coefficients laid out as in
// filters/frequency_domain.h. One pass normalises H so that its largest |H| is 1 and then, inside
// the spectrum window's frequency window, replaces every coefficient by
//     G · conj(H) / (|H|² + K)
// evaluated in extended precision from the values before the update and stored as doubles.
//
// A PSF made by the generator (filters/psf.h) lies centred at (rint(W/2), rint(H/2)) of its W × H
// image, so its spectrum carries the phase of that offset, and G · conj(H) would roll the result
// by it. centrePsf takes the phase out when a PSF file is loaded, so the result stays in place.
#pragma once

#include "core/plane.h"

namespace orv {

// Which coefficients a pass changes: those whose filter distance d satisfies low ≤ d ≤ high, or
// every one when the window is disabled.
struct FrequencyWindow {
    bool disabled = false;
    int low = 0;
    int high = 255;
};

// K for the correlation slider's position: position × 0.001.
long double wienerConstant(int position);

// Multiplies H by e^(+2πi(u(cx − 1) + v(cy − 1))/512), cx = rint(width / 2) and cy =
// rint(height / 2) (halves to even), the generator's centre pixel of a width × height PSF image:
// the PSF then counts as centred at the origin. Does nothing unless both parts are 512 × 512.
void centrePsf(SpectrumPlane& re, SpectrumPlane& im, int width, int height);

// The largest re² + im² of H in extended precision; NaN when a coefficient is NaN or the parts
// are not both 512 × 512.
long double largestPsfPower(const SpectrumPlane& re, const SpectrumPlane& im);

// Scales H by 1 / √m, m the largest re² + im², so that the largest |H| becomes 1. `largest` carries
// m from call to call: when it is NaN, m is measured (largestPsfPower); on return it holds the
// largest power of the parts as they are now, so a later call on the same, unchanged parts reads
// no coefficient when m is 1 (as after a first call, but for the rounding of the scaled parts).
// Returns false, changing nothing, when m is 0 or not finite, or the parts are not both
// 512 × 512.
bool normalisePsf(SpectrumPlane& re, SpectrumPlane& im, long double& largest);

// One Wiener pass on G = (gRe, gIm) by H = (hRe, hIm) with the noise-to-signal constant k inside
// `window`; coefficients outside it keep their values. Does nothing unless all four parts are
// 512 × 512.
void wienerPass(SpectrumPlane& gRe, SpectrumPlane& gIm, const SpectrumPlane& hRe, const SpectrumPlane& hIm,
                long double k, FrequencyWindow window);

} // namespace orv
