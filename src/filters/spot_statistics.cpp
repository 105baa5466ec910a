#include "filters/spot_statistics.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/rounding.h"

namespace orv {

namespace {

// Σ (v − mean)² over n samples as four running sums (entry i goes to sum i mod 4), added as
// (s0 + s1) + (s2 + s3). With SSE2 the four sums are two register pairs fed four samples at a
// time; the arithmetic of every sum is the same as the plain loop's.
double squaredDeviations(const std::uint16_t* v, std::size_t n, double mean)
{
    double s[4] = {0, 0, 0, 0};
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128d m = _mm_set1_pd(mean);
    const __m128i zero = _mm_setzero_si128();
    __m128d sums01 = _mm_setzero_pd(), sums23 = _mm_setzero_pd();
    for (; i + 4 <= n; i += 4) {
        const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + i));
        const __m128i words = _mm_unpacklo_epi16(raw, zero);
        const __m128d d01 = _mm_sub_pd(_mm_cvtepi32_pd(words), m);
        const __m128d d23 = _mm_sub_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2))), m);
        sums01 = _mm_add_pd(sums01, _mm_mul_pd(d01, d01));
        sums23 = _mm_add_pd(sums23, _mm_mul_pd(d23, d23));
    }
    _mm_storeu_pd(s, sums01);
    _mm_storeu_pd(s + 2, sums23);
#endif
    for (; i < n; ++i) {
        const double d = v[i] - mean;
        s[i % 4] += d * d;
    }
    return (s[0] + s[1]) + (s[2] + s[3]);
}

} // namespace

SpotCells spotCells(const ImagePlane& plane, int w, int h, ImagePoint centre, int half)
{
    SpotCells cells;
    if (half <= 0 || !plane.covers(w, h)) return cells;
    const std::int64_t k0 = std::max<std::int64_t>(1, std::int64_t{centre.y} - half);
    const std::int64_t k1 = std::min<std::int64_t>(h, std::int64_t{centre.y} + half - 1);
    cells.l0 = std::max<std::int64_t>(1, std::int64_t{centre.x} - half);
    cells.l1 = std::min<std::int64_t>(w, std::int64_t{centre.x} + half - 1);
    cells.r0 = h - k1 + 1;
    cells.r1 = h - k0 + 1;
    return cells;
}

SpotFigures spotStatistics(const ImagePlane& plane, int w, int h, ImagePoint centre, int half)
{
    SpotFigures f;
    const SpotCells cells = spotCells(plane, w, h, centre, half);
    if (!cells.empty()) {
        const std::size_t rows = static_cast<std::size_t>(cells.r1 - cells.r0 + 1);
        // First pass: n, Σv, Σv², min and max; v² fits 32 bits, the sums are kept in 64.
        std::uint16_t lo = 65535, hi = 0;
        for (std::int64_t l = cells.l0; l <= cells.l1; ++l) {
            const std::uint16_t* column = plane[static_cast<int>(l)] + cells.r0;
            std::uint64_t sum = 0, squares = 0;
            for (std::size_t i = 0; i < rows; ++i) {
                const std::uint32_t v = column[i];
                sum += v;
                squares += v * v;
                lo = std::min<std::uint16_t>(lo, column[i]);
                hi = std::max<std::uint16_t>(hi, column[i]);
            }
            f.sum += sum;
            f.sumOfSquares += squares;
        }
        f.count = static_cast<std::int64_t>(rows) * (cells.l1 - cells.l0 + 1);
        f.min = lo;
        f.max = hi;
        f.mean = static_cast<long double>(f.sum) / f.count;
        // Second pass: the squared deviations from the mean, summed in double: four running sums
        // per column (entries i mod 4) added pairwise, then the columns in order. The order is
        // fixed, so the result is too, and short sums lose less than one long one.
        const double mean = static_cast<double>(f.mean);
        double deviations = 0;
        for (std::int64_t l = cells.l0; l <= cells.l1; ++l)
            deviations += squaredDeviations(plane[static_cast<int>(l)] + cells.r0, rows, mean);
        f.mse = deviations / static_cast<double>(f.count);
        f.rmse = std::sqrt(static_cast<long double>(f.mse));
        f.rms = std::sqrt(static_cast<long double>(f.sumOfSquares) / f.count);
    }
    const std::int64_t span = std::int64_t{f.max} + f.min;
    if (span != 0) f.contrast = static_cast<long double>(f.max - f.min) / span;
    return f;
}

void paintSpotPicture(QImage& picture, const ImagePlane& plane, int w, int h, ImagePoint centre, int half)
{
    if (half <= 0) return;
    const bool samples = plane.covers(w, h);
    const int columns = static_cast<int>(std::min<std::int64_t>(2 * std::int64_t{half}, picture.width()));
    const int rows = static_cast<int>(std::min<std::int64_t>(2 * std::int64_t{half}, picture.height()));
    for (int py = 0; py < rows; ++py) {
        std::uint8_t* line = picture.scanLine(py);
        const std::int64_t k = std::int64_t{centre.y} - half + py;
        const bool rowInside = samples && k >= 1 && k <= h;
        const int r = static_cast<int>(h - k + 1);
        for (int px = 0; px < columns; ++px) {
            const std::int64_t l = std::int64_t{centre.x} - half + px;
            line[px] = rowInside && l >= 1 && l <= w ? sampleToByte257(plane[static_cast<int>(l)][r]) : 255;
        }
    }
}

// ---- Magnitudes ----------------------------------------------------------------------------

long double fluxOfMagnitude(long double magnitude) { return std::pow(10.0L, (magnitude + 14.05L) / -2.5L); }

std::optional<long double> magnitudeOfFlux(long double flux)
{
    if (!(flux > 0)) return std::nullopt;
    return -2.5L * std::log10(flux) - 14.05L;
}

MagnitudeCalibration calibrateMagnitudes(long double mag1, long double colour1, long double mag2,
                                         long double colour2, long double previousSlope)
{
    MagnitudeCalibration c;
    c.flux1 = fluxOfMagnitude(mag1);
    c.flux2 = fluxOfMagnitude(mag2);
    c.slope = colour1 != colour2 ? (c.flux1 - c.flux2) / (colour1 - colour2) : previousSlope;
    c.offset = c.flux1 - c.slope * colour1;
    return c;
}

std::optional<long double> parseMagnitude(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) negative = t[i++] == QLatin1Char('-');
    // Up to 18 digits in all: their integer is exact in the 64-bit mantissa, and so is the power
    // of ten, so the one division rounds the value once.
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (separator) return std::nullopt;
            separator = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (++count > 18) return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(c.unicode() - '0');
            if (separator) ++decimals;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0) return std::nullopt;
    long double scale = 1;
    for (int d = 0; d < decimals; ++d) scale *= 10;
    const long double value = static_cast<long double>(digits) / scale;
    return negative ? -value : value;
}

} // namespace orv
