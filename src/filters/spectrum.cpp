/*
 * Edits and shows a square frequency spectrum held as two planes of side kSpectrumSide, one for
 * the real parts and one for the imaginary parts. Each entry point first checks the plane sizes
 * and, on a mismatch, writes nothing and returns 0 or false where it returns a value. The radial
 * filters zero coefficients by their squared filter distance. The noise shapers, the eraser and
 * the picture reach entries through spectrumIndexAt applied to picture coordinates.
 * inverseTransform runs line transforms over u and then over v into temporaries.
 */
#include "filters/spectrum.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "filters/fft_lines.h"

namespace orv {

namespace {

constexpr int n = kSpectrumSide;

// Zeroes both parts of every coefficient whose squared filter distance `drop` says so.
template <class Drop>
void zeroWhere(SpectrumPlane& re, SpectrumPlane& im, Drop drop)
{
    if (!hasSpectrum(re, im)) return;
    for (int u = 0; u < n; ++u) {
        double* r = re[u];
        double* i = im[u];
        // The predicate gets the whole squared distance, so callers compare integers and need no
        // square root.
        for (int v = 0; v < n; ++v)
            if (drop(filterDistanceSquared(u, v))) r[v] = i[v] = 0.0;
    }
}

// Runs f(entry, r) for every picture pixel's entry of `part`, r the pixel's distance from
// (256, 256) in extended precision.
template <class F>
void forEachPicturePixel(SpectrumPlane& part, F f)
{
    if (part.columns() != n || part.rows() != n) return;
    for (int x = 0; x < n; ++x) {
        double* column = part[spectrumIndexAt(x)];
        for (int y = 0; y < n; ++y) {
            const int dx = x - 256;
            const int dy = y - 256;
            f(column[spectrumIndexAt(y)], std::sqrt(static_cast<long double>(dx * dx + dy * dy)));
        }
    }
}

} // namespace

bool hasSpectrum(const SpectrumPlane& re, const SpectrumPlane& im)
{
    return re.columns() == n && re.rows() == n && im.columns() == n && im.rows() == n;
}

long double filterDistance(int u, int v) { return std::sqrt(static_cast<long double>(filterDistanceSquared(u, v))); }

// d > r and d < r for a whole r ≥ 0 hold exactly when du² + dv² > r² and du² + dv² < r²: the
// square root of a whole number is exact or lies at least 1/(2r + 1) from r.
void lowPass(SpectrumPlane& re, SpectrumPlane& im, int radius)
{
    const int r2 = radius * radius;
    // A negative radius zeroes every coefficient. With radius 3, r2 = 9: d2 = 9 lies on the circle
    // and stays, while d2 = 10 is zeroed.
    zeroWhere(re, im, [r2, radius](int d2) { return radius < 0 || d2 > r2; });
}

void highPass(SpectrumPlane& re, SpectrumPlane& im, int radius)
{
    const int r2 = radius * radius;
    // A radius of 0 or below keeps everything. With radius 3, the squared distances 0..8 are
    // zeroed and 9, on the circle, stays.
    zeroWhere(re, im, [r2, radius](int d2) { return radius > 0 && d2 < r2; });
}

void removeOffset(SpectrumPlane& re, SpectrumPlane& im)
{
    if (!hasSpectrum(re, im)) return;
    // Index [0][0] is the first input of both line passes, the zero-frequency term; zeroing it in
    // both parts removes the constant level.
    re[0][0] = 0.0;
    im[0][0] = 0.0;
}

void clearPart(SpectrumPlane& part)
{
    if (part.columns() == n && part.rows() == n) part.fill(0.0);
}

void setPartConstant(SpectrumPlane& part)
{
    if (part.columns() == n && part.rows() == n) part.fill(255.0);
}

void addPinkNoise(SpectrumPlane& part)
{
    forEachPicturePixel(part, [](double& value, long double r) {
        // The centre has r = 0 and is skipped. Elsewhere the value grows by value / r, so r = 2
        // gives 1.5 times it.
        if (r == 0.0L) return;
        const long double p = value;
        value = static_cast<double>(p + p / r);
    });
}

void addBlueNoise(SpectrumPlane& part)
{
    forEachPicturePixel(part, [](double& value, long double r) {
        const long double p = value;
        // The factor is 2r / 362: r = 181 leaves the value as it is, r = 0 makes it 0, and larger
        // distances amplify it.
        value = static_cast<double>(p * 2 * r / 362);
    });
}

void eraseAround(SpectrumPlane& re, SpectrumPlane& im, int x, int y)
{
    if (!hasSpectrum(re, im)) return;
    // The 11 × 11 square of picture pixels around (x, y) is clamped to 0..n − 1, so near an edge
    // fewer entries are cleared.
    for (int px = std::max(0, x - 5); px <= std::min(n - 1, x + 5); ++px)
        for (int py = std::max(0, y - 5); py <= std::min(n - 1, y + 5); ++py) {
            const int u = spectrumIndexAt(px);
            const int v = spectrumIndexAt(py);
            re[u][v] = 0.0;
            im[u][v] = 0.0;
        }
}

double spectrumDisplayValue(const SpectrumPlane& re, const SpectrumPlane& im, SpectrumDisplayMode mode, int u, int v)
{
    if (!hasSpectrum(re, im) || u < 0 || v < 0 || u >= n || v >= n) return 0.0;
    switch (mode) {
    case SpectrumDisplayMode::Re: return std::fabs(re[u][v]);
    case SpectrumDisplayMode::Im: return std::fabs(im[u][v]);
    case SpectrumDisplayMode::Power: break;
    }
    const long double r = re[u][v];
    const long double i = im[u][v];
    return static_cast<double>(r * r + i * i);
}

// Higher positions give smaller exponents: with maximum 100, position 1 gives 1.0 and position 100
// gives 0.01.
double spectrumExponent(int position, int maximum) { return (maximum + 1 - position) / 100.0; }

double drawSpectrumPicture(const SpectrumPlane& re, const SpectrumPlane& im, const SpectrumLook& look, QImage& picture)
{
    if (!hasSpectrum(re, im) || picture.width() < n || picture.height() < n || picture.depth() != 32) return 0.0;
    // The quantities shown, one column per u.
    auto quantity = [&](int u, int v) { return spectrumDisplayValue(re, im, look.mode, u, v); };
    double largest = 0.0;
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < n; ++v) largest = std::max(largest, quantity(u, v));
    // When every searched quantity is 0, the scale is 0 and every pixel gets level 0 instead of a
    // division by zero.
    const double scale = largest != 0.0 ? 1.0 / largest : 0.0;
    const double c = look.brightness;
    const double e = look.exponent;
    const PseudoColorTables* pseudo = look.pseudo;

    // Each picture row is written by one iteration only.
#pragma omp parallel for schedule(static)
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const int v = spectrumIndexAt(y);
        for (int x = 0; x < n; ++x) {
            // q runs 0..c for the searched entries. The level is round(255 · q^e); for example, q
            // = 0.25 and e = 0.5 give 127.5 before roundToByte.
            const double q = quantity(spectrumIndexAt(x), v) * scale * c;
            // 0^e is 0 for every e the slider gives.
            const int level = q == 0.0 ? 0 : roundToByte(std::pow(q, e) * 255.0);
            row[x] = pseudo ? qRgb(pseudo->red[level], pseudo->green[level], pseudo->blue[level])
                            : qRgb(level, level, level);
        }
    }
    return scale;
}

bool inverseTransform(const SpectrumPlane& re, const SpectrumPlane& im, int width, int height, ImagePlane& image,
                      Progress& progress)
{
    if (!hasSpectrum(re, im) || width < 0 || height < 0 || width > n || height > n) return false;
    constexpr long double lines = 2 * n;
    SpectrumPlane a(n, n);
    SpectrumPlane b(n, n);
    ImagePlane out(width + 1, height + 1);
    // Over u for every v, on the conjugated spectrum.
    transformLines(
        n, n,
        [&](int v, const FftLineBuffers& buf) {
            for (int u = 0; u < n; ++u) {
                buf.reIn[u] = re[u][v];
                // Negating the imaginary part conjugates the input. Only r² + i² of the result is
                // kept, so the sign of the output's imaginary part never matters.
                buf.imIn[u] = -im[u][v];
            }
        },
        [&](int v, const FftLineBuffers& buf) {
            for (int u = 0; u < n; ++u) {
                a[u][v] = buf.reOut[u];
                b[u][v] = buf.imOut[u];
            }
        },
        [&](int done) { progress.setFraction(done - 1, lines); });
    // Over v for every u; only the columns that become samples are transformed.
    transformLines(
        n, width,
        [&](int u, const FftLineBuffers& buf) {
            std::copy_n(a[u], n, buf.reIn);
            std::copy_n(b[u], n, buf.imIn);
        },
        [&](int u, const FftLineBuffers& buf) {
            std::uint16_t* column = out[u + 1];
            for (int y = 1; y <= height; ++y) {
                // Each output is divided by 262144, and the stored sample is its squared magnitude
                // passed through roundToSample.
                const long double r = buf.reOut[y - 1] / 262144.0L;
                const long double i = buf.imOut[y - 1] / 262144.0L;
                column[y] = roundToSample(static_cast<double>(r * r + i * i));
            }
        },
        [&](int done) { progress.setFraction(n + done - 1, lines); });
    // The two passes report done − 1 lines out of 2n, the second starting at n; this final report
    // sets 2n − 1.
    progress.setFraction(lines - 1, lines);
    // Width and height must lie in 0..n. The image is replaced only after both passes, so a false
    // return leaves it as it was.
    image = std::move(out);
    return true;
}

} // namespace orv
