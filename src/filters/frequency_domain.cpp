#include "filters/frequency_domain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/parallel.h"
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
    zeroWhere(re, im, [r2, radius](int d2) { return radius < 0 || d2 > r2; });
}

void highPass(SpectrumPlane& re, SpectrumPlane& im, int radius)
{
    const int r2 = radius * radius;
    zeroWhere(re, im, [r2, radius](int d2) { return radius > 0 && d2 < r2; });
}

void removeOffset(SpectrumPlane& re, SpectrumPlane& im)
{
    if (!hasSpectrum(re, im)) return;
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
        if (r == 0.0L) return;
        const long double p = value;
        value = static_cast<double>(p + p / r);
    });
}

void addBlueNoise(SpectrumPlane& part)
{
    forEachPicturePixel(part, [](double& value, long double r) {
        const long double p = value;
        value = static_cast<double>(p * 2 * r / 362);
    });
}

void eraseAround(SpectrumPlane& re, SpectrumPlane& im, int x, int y)
{
    if (!hasSpectrum(re, im)) return;
    for (int px = std::max(0, x - 5); px <= std::min(n - 1, x + 5); ++px)
        for (int py = std::max(0, y - 5); py <= std::min(n - 1, y + 5); ++py) {
            const int u = spectrumIndexAt(px);
            const int v = spectrumIndexAt(py);
            re[u][v] = 0.0;
            im[u][v] = 0.0;
        }
}

namespace {

// The quantity a coefficient shows: |Re|, |Im| or Re² + Im² (summed in extended precision).
inline double shownQuantity(double re, double im, SpectrumDisplayMode mode)
{
    switch (mode) {
    case SpectrumDisplayMode::Re: return std::fabs(re);
    case SpectrumDisplayMode::Im: return std::fabs(im);
    case SpectrumDisplayMode::Power: break;
    }
    const long double r = re;
    const long double i = im;
    return static_cast<double>(r * r + i * i);
}

// The level of x = quantity · scale · c: (x^e) · 255 rounded, clamped to 0..255 (0 for x = 0,
// and for a NaN).
inline int levelOf(double x, double e) { return x == 0.0 ? 0 : roundToByte(std::pow(x, e) * 255.0); }

// The level rises with x, so 255 thresholds stand in for the power: threshold k is the smallest
// x ≥ 0 whose level is at least k, found by bisecting the ordered bit patterns of the doubles
// (narrowed first to a few thousand around ((k − 0.5) / 255)^(1/e) when the level confirms the
// bounds). A pixel's level is the number of thresholds not above its x.
//
// To count them quickly, the bit patterns of x from just below the first threshold to the last
// are cut into equal buckets (bit patterns of non-negative doubles are ordered like the values),
// fine enough that a bucket holds at most two thresholds: the level where x's bucket starts, plus
// two comparisons. Where no such cut exists (a table that could not be made fine enough), a
// bisection of the thresholds counts them.
class LevelThresholds {
public:
    explicit LevelThresholds(double e)
    {
        const std::uint64_t infinity = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
        t_.fill(std::numeric_limits<double>::quiet_NaN());  // t_[256]: no x passes it
        t_[0] = 0.0;
        for (int k = 1; k <= 255; ++k) {
            std::uint64_t below = 0, atOrAbove = infinity;  // level(below) < k ≤ level(atOrAbove)
            const double guess = std::pow((k - 0.5) / 255.0, 1.0 / e);
            if (std::isnormal(guess)) {
                const double low = guess * (1.0 - 1e-12), high = guess * (1.0 + 1e-12);
                if (levelOf(low, e) < k) below = std::bit_cast<std::uint64_t>(low);
                if (levelOf(high, e) >= k) atOrAbove = std::bit_cast<std::uint64_t>(high);
            }
            while (atOrAbove - below > 1) {
                const std::uint64_t mid = below + (atOrAbove - below) / 2;
                (levelOf(std::bit_cast<double>(mid), e) >= k ? atOrAbove : below) = mid;
            }
            t_[static_cast<std::size_t>(k)] = std::bit_cast<double>(atOrAbove);
        }
        makeBuckets();
    }

    int level(double x) const
    {
        const double v = x + 0.0;  // −0 becomes +0; its bit pattern would sort last
        int l;
        if (buckets_.empty()) {
            // Without branches: which way each step goes is as unpredictable as the picture.
            const double* at = t_.data();
            for (int step = 128; step > 0; step >>= 1) at += v >= at[step] ? step : 0;
            l = static_cast<int>(at - t_.data());
        } else {
            const std::int64_t d = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v) - origin_) >> shift_;
            const std::int64_t b = std::clamp<std::int64_t>(d, 0, static_cast<std::int64_t>(buckets_.size()) - 1);
            l = buckets_[static_cast<std::size_t>(b)];
            l += v >= t_[static_cast<std::size_t>(l) + 1] ? 1 : 0;
            l += v >= t_[static_cast<std::size_t>(l) + 1] ? 1 : 0;
        }
        // A NaN and a negative x pass no threshold: level 0, as for x = 0.
        return v >= 0.0 ? l : 0;
    }

private:
    void makeBuckets()
    {
        const std::uint64_t first = std::bit_cast<std::uint64_t>(t_[1]);
        const std::uint64_t last = std::bit_cast<std::uint64_t>(t_[255]);
        // From about 2,000 buckets, halved in width until none holds more than two thresholds.
        int shift = std::bit_width((last - first) / 2048 + 1);
        for (; shift >= 0; --shift) {
            const std::uint64_t width = std::uint64_t(1) << shift;
            // Bucket 0 ends at the first threshold; everything below it falls into bucket 0.
            const std::uint64_t origin = first - std::min(first, width);
            const std::uint64_t count = ((last - origin) >> shift) + 2;
            if (count > (1u << 16)) break;
            std::vector<std::uint8_t> buckets(count);
            bool fine = true;
            std::size_t k = 1;  // thresholds below bucket b's start: k − 1
            for (std::uint64_t b = 0; b < count && fine; ++b) {
                const std::uint64_t start = origin + (b << shift);
                while (k <= 255 && std::bit_cast<std::uint64_t>(t_[k]) <= start) ++k;
                buckets[b] = static_cast<std::uint8_t>(k - 1);
                std::size_t inside = 0;  // thresholds within the bucket
                while (k + inside <= 255 && std::bit_cast<std::uint64_t>(t_[k + inside]) < start + width) ++inside;
                fine = inside <= 2;
            }
            if (fine) {
                buckets_ = std::move(buckets);
                origin_ = origin;
                shift_ = shift;
                return;
            }
        }
    }

    std::array<double, 257> t_{};  // t_[1..255]; t_[256] is NaN
    std::vector<std::uint8_t> buckets_;
    std::uint64_t origin_ = 0;
    int shift_ = 0;
};

} // namespace

double spectrumDisplayValue(const SpectrumPlane& re, const SpectrumPlane& im, SpectrumDisplayMode mode, int u, int v)
{
    if (!hasSpectrum(re, im) || u < 0 || v < 0 || u >= n || v >= n) return 0.0;
    return shownQuantity(re[u][v], im[u][v], mode);
}

double spectrumExponent(int position, int maximum) { return (maximum + 1 - position) / 100.0; }

double drawSpectrumPicture(const SpectrumPlane& re, const SpectrumPlane& im, const SpectrumLook& look, QImage& picture)
{
    if (!hasSpectrum(re, im) || picture.width() < n || picture.height() < n || picture.depth() != 32) return 0.0;
    const SpectrumDisplayMode mode = look.mode;
    // The picture is drawn on the calling thread alone: it takes a couple of milliseconds, while
    // waiting for a team of threads on a busy machine can take many times that, and the Wiener
    // filter redraws it after every pass.
    double largest = 0.0;
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < n; ++v) largest = std::max(largest, shownQuantity(re[u][v], im[u][v], mode));
    const double scale = largest != 0.0 ? 1.0 / largest : 0.0;
    const double c = look.brightness;
    const LevelThresholds thresholds(look.exponent);
    std::array<QRgb, 256> colours;
    for (int l = 0; l < 256; ++l)
        colours[static_cast<std::size_t>(l)] =
            look.pseudo ? qRgb(look.pseudo->red[l], look.pseudo->green[l], look.pseudo->blue[l]) : qRgb(l, l, l);

    uchar* const bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // Tiles of 16 picture columns: a tile reads 16 coefficient columns down their length and
    // writes whole 64-byte runs of picture rows.
    constexpr int tile = 16;
    auto drawTiles = [&](auto mode) {
        for (int x0 = 0; x0 < n; x0 += tile) {
            const double* reColumn[tile];
            const double* imColumn[tile];
            for (int i = 0; i < tile; ++i) {
                reColumn[i] = re[spectrumIndexAt(x0 + i)];
                imColumn[i] = im[spectrumIndexAt(x0 + i)];
            }
            for (int y = 0; y < n; ++y) {
                const int v = spectrumIndexAt(y);
                QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine) + x0;
                for (int i = 0; i < tile; ++i) {
                    const double x = shownQuantity(reColumn[i][v], imColumn[i][v], decltype(mode)::value) * scale * c;
                    row[i] = colours[static_cast<std::size_t>(thresholds.level(x))];
                }
            }
        }
    };
    // One loop per quantity, each without a test of the mode per pixel.
    using Mode = SpectrumDisplayMode;
    switch (mode) {
    case Mode::Re: drawTiles(std::integral_constant<Mode, Mode::Re>()); break;
    case Mode::Im: drawTiles(std::integral_constant<Mode, Mode::Im>()); break;
    case Mode::Power: drawTiles(std::integral_constant<Mode, Mode::Power>()); break;
    }
    return scale;
}

bool inverseTransform(const SpectrumPlane& re, const SpectrumPlane& im, int width, int height, ImagePlane& image,
                      Progress& progress)
{
    if (!hasSpectrum(re, im) || width < 0 || height < 0 || width > n || height > n) return false;
    constexpr long double lines = 2 * n;
    // The conjugated spectrum, copied into padded working columns (the spectrum's own columns lie
    // a power of two apart, which crowds the cache when a line is read across them). Each pass
    // over u reads and then overwrites only the entries [·][v] of its own lines.
    WorkColumns a(n, n);
    WorkColumns b(n, n);
    ImagePlane out(width + 1, height + 1);
#pragma omp parallel for schedule(dynamic, parallelRun(n))
    for (int u = 0; u < n; ++u) {
        std::copy_n(re[u], n, a[u]);
        std::transform(im[u], im[u] + n, b[u], [](double v) { return -v; });
    }
    // Over u for every v.
    transformLines(
        n, n,
        [&](const FftLineBlock& buf) {
            for (int u = 0; u < n; ++u) {
                const double* r = a[u] + buf.first;
                const double* i = b[u] + buf.first;
                for (int k = 0; k < buf.count; ++k) {
                    buf.reIn[static_cast<std::size_t>(k) * buf.stride + u] = r[k];
                    buf.imIn[static_cast<std::size_t>(k) * buf.stride + u] = i[k];
                }
            }
        },
        [&](const FftLineBlock& buf) { storeAcrossColumns(buf, n, a, b); },
        [&](int done) { progress.setFraction(done - 1, lines); });
    // Over v for every u; only the columns that become samples are transformed.
    transformColumns(
        n, width, a, b, n,
        [&](int u, const double* r, const double* i) {
            std::uint16_t* column = out[u + 1];
            for (int y = 1; y <= height; ++y) {
                const long double rs = r[y - 1] / 262144.0L;
                const long double is = i[y - 1] / 262144.0L;
                column[y] = roundToSample(static_cast<double>(rs * rs + is * is));
            }
        },
        [&](int done) { progress.setFraction(n + done - 1, lines); });
    progress.setFraction(lines - 1, lines);
    image = std::move(out);
    return true;
}

} // namespace orv
