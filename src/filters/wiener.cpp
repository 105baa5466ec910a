#include "filters/wiener.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/rounding.h"
#include "filters/fft.h"
#include "filters/frequency_domain.h"

namespace orv {

namespace {

constexpr int n = kSpectrumSide;

// e^(2πik/512) for k = 0..511 in extended precision.
struct UnitRoots {
    std::array<long double, n> cos{}, sin{};
    UnitRoots()
    {
        for (int k = 0; k < n; ++k) {
            const long double angle = 2.0L * std::numbers::pi_v<long double> * k / n;
            cos[static_cast<std::size_t>(k)] = std::cos(angle);
            sin[static_cast<std::size_t>(k)] = std::sin(angle);
        }
    }
};

// The offset of the generator's centre pixel c = rint(side / 2) from time index 0, that is c − 1,
// reduced to 0..511.
int centreOffset(int side)
{
    const int c = static_cast<int>(roundHalfEven(side / 2.0L));
    return ((c - 1) % n + n) % n;
}

// The largest re² + im² of one column of n coefficients in extended precision, where the square of
// a finite double cannot overflow; NaN when a coefficient is NaN.
//
// Evaluating every coefficient in extended precision costs as much as a Wiener pass, so the column
// is first evaluated in double precision. Both evaluations lie within three units in the last
// place of their precision of the exact value, so the coefficient holding the extended maximum
// comes within 2^-40 of the largest double value, and only the few that do are evaluated again
// in extended precision. That bound needs a largest double value that is finite and far above
// the subnormal range; otherwise every coefficient is evaluated in extended precision.
long double largestPower(const double* re, const double* im)
{
    // Two coefficients per vector, two vectors per step.
    alignas(16) std::array<double, n> power;
    __m128d largest01 = _mm_setzero_pd(), largest23 = _mm_setzero_pd();
    __m128d unordered = _mm_setzero_pd();
    for (int v = 0; v < n; v += 4) {
        const __m128d r01 = _mm_loadu_pd(re + v), r23 = _mm_loadu_pd(re + v + 2);
        const __m128d i01 = _mm_loadu_pd(im + v), i23 = _mm_loadu_pd(im + v + 2);
        const __m128d a01 = _mm_add_pd(_mm_mul_pd(r01, r01), _mm_mul_pd(i01, i01));
        const __m128d a23 = _mm_add_pd(_mm_mul_pd(r23, r23), _mm_mul_pd(i23, i23));
        _mm_store_pd(power.data() + v, a01);
        _mm_store_pd(power.data() + v + 2, a23);
        unordered = _mm_or_pd(unordered, _mm_or_pd(_mm_cmpunord_pd(a01, a01), _mm_cmpunord_pd(a23, a23)));
        // A NaN in the first operand gives the second: NaNs are caught by `unordered`.
        largest01 = _mm_max_pd(a01, largest01);
        largest23 = _mm_max_pd(a23, largest23);
    }
    if (_mm_movemask_pd(unordered) != 0) return std::numeric_limits<long double>::quiet_NaN();
    alignas(16) double lanes[4];
    _mm_store_pd(lanes, largest01);
    _mm_store_pd(lanes + 2, largest23);
    const double largest = std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
    const bool bounded = largest >= 0x1p-900 && largest <= std::numeric_limits<double>::max();
    const double candidate = bounded ? largest * (1.0 - 0x1p-40) : 0.0;
    long double m = 0.0L;
    for (int v = 0; v < n; ++v) {
        if (power[static_cast<std::size_t>(v)] < candidate) continue;
        const long double r = re[v];
        const long double i = im[v];
        const long double a = r * r + i * i;
        if (a > m) m = a;
    }
    return m;
}

} // namespace

long double wienerConstant(int position) { return position * 0.001L; }

void centrePsf(SpectrumPlane& re, SpectrumPlane& im, int width, int height)
{
    if (!hasSpectrum(re, im)) return;
    static const UnitRoots roots;
    const int ox = centreOffset(width);
    const int oy = centreOffset(height);
    for (int u = 0; u < n; ++u) {
        double* r = re[u];
        double* i = im[u];
        for (int v = 0; v < n; ++v) {
            // The exponent's whole turns drop out: only (u·ox + v·oy) mod 512 matters.
            const auto k = static_cast<std::size_t>((u * ox + v * oy) % n);
            const long double c = roots.cos[k];
            const long double s = roots.sin[k];
            const long double hr = r[v];
            const long double hi = i[v];
            r[v] = static_cast<double>(hr * c - hi * s);
            i[v] = static_cast<double>(hr * s + hi * c);
        }
    }
}

long double largestPsfPower(const SpectrumPlane& re, const SpectrumPlane& im)
{
    if (!hasSpectrum(re, im)) return std::numeric_limits<long double>::quiet_NaN();
    long double m = 0.0L;
    for (int u = 0; u < n; ++u) {
        const long double c = largestPower(re[u], im[u]);
        if (!(c == c)) return c;
        if (c > m) m = c;
    }
    return m;
}

bool normalisePsf(SpectrumPlane& re, SpectrumPlane& im, long double& largest)
{
    if (!hasSpectrum(re, im)) return false;
    if (!(largest == largest)) largest = largestPsfPower(re, im);
    const long double m = largest;
    if (!(m > 0.0L) || !std::isfinite(m)) return false;
    const long double f = 1.0L / std::sqrt(m);
    // After a first pass m is 1, or lies within a few units of it; a factor of exactly 1 changes
    // nothing.
    if (f == 1.0L) return true;
    for (int u = 0; u < n; ++u) {
        double* r = re[u];
        double* i = im[u];
        for (int v = 0; v < n; ++v) {
            r[v] = static_cast<double>(r[v] * f);
            i[v] = static_cast<double>(i[v] * f);
        }
    }
    largest = largestPsfPower(re, im);
    return true;
}

void wienerPass(SpectrumPlane& gRe, SpectrumPlane& gIm, const SpectrumPlane& hRe, const SpectrumPlane& hIm,
                long double k, FrequencyWindow window)
{
    if (!hasSpectrum(gRe, gIm) || !hasSpectrum(hRe, hIm)) return;
    // low ≤ d ≤ high for whole low and high holds exactly when low² ≤ du² + dv² ≤ high².
    const int low2 = window.disabled ? 0 : (window.low < 0 ? 0 : window.low * window.low);
    const int high2 = window.disabled ? n * n : (window.high < 0 ? -1 : window.high * window.high);
    // One thread: a pass takes a fraction of a millisecond, less than waking a team of threads
    // costs on a busy machine, and the spectrum window redraws (on one thread) after every pass.
    for (int u = 0; u < n; ++u) {
        double* gr = gRe[u];
        double* gi = gIm[u];
        const double* hr = hRe[u];
        const double* hi = hIm[u];
        for (int v = 0; v < n; ++v) {
            const int d2 = filterDistanceSquared(u, v);
            if (d2 < low2 || d2 > high2) continue;
            const long double a = gr[v], b = gi[v];
            const long double c = hr[v], d = hi[v];
            const long double den = c * c + d * d + k;
            gr[v] = static_cast<double>((a * c + b * d) / den);
            gi[v] = static_cast<double>((b * c - a * d) / den);
        }
    }
}

} // namespace orv
