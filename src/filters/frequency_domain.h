// The 512 × 512 spectrum of an image as the spectrum window shows and edits it, and its inverse
// transform.
//
// A spectrum is two planes of 512 × 512 doubles, re and im, whose entry [u][v] is the coefficient
// of horizontal frequency u and vertical frequency v in natural order (zero frequency at [0][0]).
// Operations that take a spectrum do nothing when the planes are not both 512 × 512 (no spectrum
// exists, or it was discarded).
//
// The picture shows coefficient [(x + 256) mod 512][(y + 256) mod 512] at picture pixel (x, y),
// x and y = 0..511 with y counted from the top, so zero frequency lies at pixel (256, 256).
//
// The filter distance of a coefficient is d = √(du² + dv²) with du = u for u < 256 and 511 − u
// otherwise (dv likewise): the mirror is taken at 511, so index 511 has du = 0 and index 256 has
// du = 255. The low and high pass and the Wiener filter's frequency window use it.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"
#include "filters/fft.h"

namespace orv {

// True when re and im both hold 512 × 512 coefficients.
bool hasSpectrum(const SpectrumPlane& re, const SpectrumPlane& im);

// The coefficient index shown at picture position p = 0..511.
constexpr int spectrumIndexAt(int p) { return (p + 256) % kSpectrumSide; }

// du of index u = 0..511 (dv likewise).
constexpr int filterOffset(int u) { return u < 256 ? u : 511 - u; }

// du² + dv²; d compares with a whole radius r exactly as this does with r².
constexpr int filterDistanceSquared(int u, int v)
{
    return filterOffset(u) * filterOffset(u) + filterOffset(v) * filterOffset(v);
}

// The filter distance d of coefficient [u][v].
long double filterDistance(int u, int v);

// ---- Edits -------------------------------------------------------------------------------------

// Low pass: zeroes both parts of every coefficient with d > radius.
void lowPass(SpectrumPlane& re, SpectrumPlane& im, int radius);
// High pass: zeroes both parts of every coefficient with d < radius.
void highPass(SpectrumPlane& re, SpectrumPlane& im, int radius);
// "Offset": zeroes [0][0] of both parts.
void removeOffset(SpectrumPlane& re, SpectrumPlane& im);
// "Re()" / "Im()": zeroes every entry of one part (`part` is re or im).
void clearPart(SpectrumPlane& part);
// "Constant Re()" / "Constant Im()": every entry of one part becomes 255.
void setPartConstant(SpectrumPlane& part);
// "Pink noise": part + part / r for every picture pixel except (256, 256), r the distance of the
// pixel from (256, 256).
void addPinkNoise(SpectrumPlane& part);
// "Blue noise": part · 2 · r / 362 for every picture pixel (zero frequency becomes 0).
void addBlueNoise(SpectrumPlane& part);
// The pencil: zeroes both parts of the coefficients shown at picture pixels x − 5..x + 5,
// y − 5..y + 5 that lie inside 0..511.
void eraseAround(SpectrumPlane& re, SpectrumPlane& im, int x, int y);

// ---- Picture -----------------------------------------------------------------------------------

// What a picture pixel shows: |Re|, |Im| or Re² + Im².
enum class SpectrumDisplayMode : std::uint8_t { Re = 1, Im = 2, Power = 3 };

// The quantity shown for coefficient [u][v] (0 when no spectrum exists).
double spectrumDisplayValue(const SpectrumPlane& re, const SpectrumPlane& im, SpectrumDisplayMode mode, int u, int v);

// The pseudo-colour tables a picture may be drawn with.
struct PseudoColorTables {
    const std::array<std::uint8_t, 256>& red;
    const std::array<std::uint8_t, 256>& green;
    const std::array<std::uint8_t, 256>& blue;
};

// How the picture is drawn: brightness c (1..5000), exponent e, pseudo colour or grey.
struct SpectrumLook {
    SpectrumDisplayMode mode = SpectrumDisplayMode::Re;
    int brightness = 1;
    double exponent = 0.81;
    const PseudoColorTables* pseudo = nullptr;
};

// The exponent for the gamma slider's position: (max + 1 − position) / 100.
double spectrumExponent(int position, int maximum);

// Draws the spectrum into picture pixels 0..511 of `picture` (RGB32, at least 512 × 512): the
// scale is 1 / the largest shown quantity over u = 0..255, v = 0..511 (it stays 0 when that is
// 0); a pixel's level is (quantity · scale · c)^e · 255 rounded (halves to even) and clamped to
// 0..255, its colour grey or the pseudo-colour tables' entries. The level is worked out in double
// precision. Returns the scale; nothing is drawn and 0 is
// returned when no spectrum exists.
double drawSpectrumPicture(const SpectrumPlane& re, const SpectrumPlane& im, const SpectrumLook& look, QImage& picture);

// ---- Inverse transform -------------------------------------------------------------------------

// "Inverse FFT": the 512-point transform of the conjugated spectrum over u for every v, then over
// v for every u; sample (x, y) = (Re / 262144)² + (Im / 262144)² of entry [x − 1][y − 1],
// above 65535 set to 65535, not ≥ 0 (NaN included) set to 0, rounded (halves to even). `image`
// becomes an (width + 1) × (height + 1) plane holding x = 1..width, y = 1..height. Progress after
// line v: round(v·100 / 1024); after column u: round((512 + u)·100 / 1024), left at its end.
// Returns false, changing nothing, without a spectrum or when width or height lies outside 0..512.
bool inverseTransform(const SpectrumPlane& re, const SpectrumPlane& im, int width, int height, ImagePlane& image,
                      Progress& progress);

} // namespace orv
