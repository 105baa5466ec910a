#include "filters/view_3d.h"

#include <emmintrin.h>
#include <xmmintrin.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/parallel.h"
#include "core/rounding.h"

namespace orv {

View3dFactors::View3dFactors(const View3dSettings& s)
    : h(s.height / 255.0L), t(s.angle == 0 ? 99999.0L : 30.0L / s.angle), z(s.zoom / 40.0L)
{
}

long double View3dFactors::slant(long double d) const
{
    const long double t2 = t * t;
    return std::sqrt(t2 * (d * d) / (t2 + 1));
}

namespace {

// The picture has rows and columns 0..400. A layer keeps picture pixel (column, row) at
// row · 512 + column, so that a position splits by shifting.
constexpr int kStride = kView3dSide + 1;
constexpr int kRowShift = 9;
constexpr std::size_t kLayerSize = std::size_t(kStride) << kRowShift;
// The last picture row a line reaches (0 < j < 400).
constexpr int kLastLineRow = kView3dSide - 1;

// A position rounded and clamped to 1..400. A value far outside is first brought to −1 or 402,
// which changes no result and keeps the rounding in range (NaN gives 1).
int pictureIndex(long double v)
{
    v = v < -1.0L ? -1.0L : (v > kView3dSide + 2.0L ? kView3dSide + 2.0L : v);
    return static_cast<int>(std::clamp<std::int64_t>(roundHalfEven(v), 1, kView3dSide));
}

// What the positions of one drawing share.
struct Projection {
    long double z, h;
    long double ozX;         // OX·z
    double zD, ozXD, dropD;  // z, OX·z and z·h/257 as doubles
    int width, height;
};

// The terms of one image row in extended precision and as doubles, and the last picture row the
// row's lines reach.
//
// The positions are first evaluated in double precision. The double value differs from the
// extended one by less than a tolerance; where no half lies within the tolerance of it both
// round alike, and only where one does is the position evaluated again in extended precision.
// limitX and limitY are 0.5 − tolerance; `approximate` is false for a row whose values may
// reach 2^30 (then every position of the row is evaluated in extended precision).
struct RowTerms {
    long double c;       // s(q) / t
    long double base;    // OY·z + s(q)
    double cD, baseD;
    double limitX, limitY;
    bool approximate;
    int lastRow;         // round(base) within 1..399
};

RowTerms rowTerms(const Projection& p, const View3dFactors& f, long double ozY, int q)
{
    const long double s = f.slant(q * f.z);
    RowTerms r;
    r.c = s / f.t;
    r.base = ozY + s;
    r.cD = static_cast<double>(r.c);
    r.baseD = static_cast<double>(r.base);
    // The double evaluation differs from the extended one by a few units of 2^−53 of the
    // magnitudes involved; 16 units leave ample room.
    constexpr double unit = 16.0 * std::numeric_limits<double>::epsilon() / 2;
    const double magnitudeX = std::fabs(r.cD) + p.width * std::fabs(p.zD) + std::fabs(p.ozXD) + 1.0;
    const double magnitudeY = std::fabs(r.baseD) + 65535.0 * std::fabs(p.dropD) + 1.0;
    constexpr double largest = 1073741824.0;  // 2^30
    r.approximate = magnitudeX < largest && magnitudeY < largest;
    r.limitX = 0.5 - unit * magnitudeX;
    r.limitY = 0.5 - unit * magnitudeY;
    r.lastRow = std::min(pictureIndex(r.base), kLastLineRow);
    return r;
}

// A row's picture positions and grey levels, one word per sample: the position SY · 512 + SX in
// the low bits (0 where either is left to the exact evaluation), the grey level + 1 above.
constexpr int kLevelShift = 18;
constexpr std::int32_t kPositionBits = (1 << kLevelShift) - 1;

// The positions and levels of the samples 1..w of one row. `xz` holds x·z.
[[gnu::target_clones("avx512f", "avx2", "default")]] void rowPositions(const RowTerms& r, const Projection& p,
                                                                        const double* xz,
                                                                        const std::uint16_t* samples,
                                                                        std::int32_t* at)
{
    constexpr double magic = 6755399441055744.0;  // 1.5 · 2^52: adding it rounds to an integer
    const double c = r.cD, ozX = p.ozXD, limitX = r.limitX;
    const double base = r.baseD, drop = p.dropD, limitY = r.limitY;
    const int w = p.width;
    for (int x = 1; x <= w; ++x) {
        const double vx = (c + xz[x]) + ozX;
        const double vy = base - samples[x] * drop;
        const double rx = (vx + magic) - magic;
        const double ry = (vy + magic) - magic;
        const bool settled = (std::fabs(vx - rx) < limitX) & (std::fabs(vy - ry) < limitY);
        const std::int32_t sx = std::clamp(static_cast<std::int32_t>(rx), 1, kView3dSide);
        const std::int32_t sy = std::clamp(static_cast<std::int32_t>(ry), 1, kView3dSide);
        const std::int32_t position = settled ? sy << kRowShift | sx : 0;
        at[x] = position | (sampleToByte257(samples[x]) + 1) << kLevelShift;
    }
}

// The words of one row: its positions where the row is approximated, else only its levels.
void rowWords(const RowTerms& r, const Projection& p, const double* xz, const std::uint16_t* samples,
              std::int32_t* at)
{
    if (r.approximate) {
        rowPositions(r, p, xz, samples, at);
        return;
    }
    for (int x = 1; x <= p.width; ++x) at[x] = (sampleToByte257(samples[x]) + 1) << kLevelShift;
}

// The position of column x, sample v of the row in extended precision (seldom needed).
[[gnu::noinline, gnu::cold]] int exactPosition(const Projection& p, const RowTerms& r, int x, std::uint16_t v)
{
    const int sx = pictureIndex((r.c + x * p.z) + p.ozX);
    const int sy = pictureIndex(r.base - ((v * p.z) * p.h) / 257.0L);
    return sy << kRowShift | sx;
}

// The picture position of column x, sample v of the row, from rowPositions or exactly.
inline int positionOf(const Projection& p, const RowTerms& r, int x, std::uint16_t v, std::int32_t word)
{
    const int approximate = word & kPositionBits;
    return approximate ? approximate : exactPosition(p, r, x, v);
}

// Image rows of a band, each row's samples side by side. The plane keeps a column's samples
// together; the band is filled by transposing blocks of 8 × 8 samples.
class RowBand {
public:
    RowBand(const ImagePlane& plane, int w, int h, int rows)
        : plane_(plane), w_(w), h_(h), samples_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(w) + 1)
    {
    }
    // Loads image rows q0 ≤ q < q1 (plane rows H − q).
    void load(int q0, int q1)
    {
        q0_ = q0;
        const int n = q1 - q0;
        const int fullRows = n - n % 8, fullColumns = w_ - w_ % 8;
        const int y0 = h_ - q1 + 1;
        const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(std::uint16_t);
        for (int x0 = 1; x0 <= fullColumns; x0 += 8) {
            // The columns two blocks ahead are on their way while these are transposed.
            for (int x = x0 + 16; x < x0 + 24 && x <= w_; ++x) {
                const char* column = reinterpret_cast<const char*>(plane_[x] + y0);
                for (std::size_t o = 0; o < bytes; o += 64) _mm_prefetch(column + o, _MM_HINT_T0);
                _mm_prefetch(column + bytes - 1, _MM_HINT_T0);
            }
            for (int i0 = 0; i0 < fullRows; i0 += 8) transpose8(x0, i0);
        }
        // What the blocks leave: the last columns, and the last rows of every column.
        for (int i = 0; i < n; ++i) {
            const int first = i < fullRows ? fullColumns + 1 : 1;
            std::uint16_t* out = rowStart(i);
            for (int x = first; x <= w_; ++x) out[x] = plane_[x][h_ - q0 - i];
        }
    }
    // The samples of image row q, indexed by column 1..w.
    const std::uint16_t* row(int q) const { return samples_.data() + static_cast<std::size_t>(q - q0_) * w_; }

private:
    std::uint16_t* rowStart(int i) { return samples_.data() + static_cast<std::size_t>(i) * w_; }

    // Band rows i0..i0 + 7 of columns x0..x0 + 7: plane rows H − q0 − i0 − 7 .. H − q0 − i0, each
    // column's eight samples in one load.
    void transpose8(int x0, int i0)
    {
        const int y0 = h_ - q0_ - i0 - 7;
        __m128i c[8];
        for (int k = 0; k < 8; ++k) c[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane_[x0 + k] + y0));
        const __m128i a0 = _mm_unpacklo_epi16(c[0], c[1]), a1 = _mm_unpackhi_epi16(c[0], c[1]);
        const __m128i a2 = _mm_unpacklo_epi16(c[2], c[3]), a3 = _mm_unpackhi_epi16(c[2], c[3]);
        const __m128i a4 = _mm_unpacklo_epi16(c[4], c[5]), a5 = _mm_unpackhi_epi16(c[4], c[5]);
        const __m128i a6 = _mm_unpacklo_epi16(c[6], c[7]), a7 = _mm_unpackhi_epi16(c[6], c[7]);
        const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
        const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
        const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
        const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
        // Vector k holds plane row y0 + k of the eight columns: band row i0 + 7 − k.
        const __m128i rows[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4), _mm_unpacklo_epi64(b1, b5),
                                 _mm_unpackhi_epi64(b1, b5), _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                                 _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
        for (int k = 0; k < 8; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rowStart(i0 + 7 - k) + x0), rows[k]);
    }

    const ImagePlane& plane_;
    int w_, h_, q0_ = 0;
    std::vector<std::uint16_t> samples_;
};

// What one thread draws: image rows q0 ≤ q < q1 into `layer`, which keeps each pixel's grey
// level + 1 (0: not painted).
struct BlockPainter {
    const Projection& p;
    const View3dFactors& f;
    long double ozY;
    const ImagePlane& plane;
    const std::vector<double>& xz;
    std::uint16_t* layer;

    static int bandHeight(int w) { return std::clamp(524288 / w / 8 * 8, 8, 128); }  // about 1 MiB

    // Points, in drawing order: each later point overwrites.
    void points(int q0, int q1)
    {
        const int rows = bandHeight(p.width);
        RowBand band(plane, p.width, p.height, rows);
        std::vector<std::int32_t> at(static_cast<std::size_t>(p.width) + 1);
        for (int b0 = q0; b0 < q1; b0 += rows) {
            const int b1 = std::min(q1, b0 + rows);
            band.load(b0, b1);
            for (int q = b0; q < b1; ++q) {
                const RowTerms r = rowTerms(p, f, ozY, q);
                const std::uint16_t* samples = band.row(q);
                rowWords(r, p, xz.data(), samples, at.data());
                for (int x = 1; x <= p.width; ++x) {
                    const std::int32_t word = at[static_cast<std::size_t>(x)];
                    layer[positionOf(p, r, x, samples[x], word)] = static_cast<std::uint16_t>(word >> kLevelShift);
                }
            }
        }
    }

    // Lines, walked backwards (last row first, each row right to left) so that every picture
    // pixel is painted once, by the last point or line that reaches it.
    //
    // Within a row every line ends at the row's last line row, and those ends grow from row to
    // row (the slant grows with q). Walking backwards, a line [SY, end] therefore meets what later
    // rows already painted in its column only as a run from the highest row painted there down
    // to its own end: `top` keeps that highest row per column, and the line paints its rows
    // above it. A point on row 400 (no line reaches that row) only keeps the first level it gets.
    void lines(int q0, int q1)
    {
        std::vector<int> top(kStride, kView3dSide + 1);
        const int rows = bandHeight(p.width);
        RowBand band(plane, p.width, p.height, rows);
        std::vector<std::int32_t> at(static_cast<std::size_t>(p.width) + 1);
        for (int b1 = q1; b1 > q0; b1 -= rows) {
            const int b0 = std::max(q0, b1 - rows);
            band.load(b0, b1);
            for (int q = b1 - 1; q >= b0; --q) {
                const RowTerms r = rowTerms(p, f, ozY, q);
                const std::uint16_t* samples = band.row(q);
                rowWords(r, p, xz.data(), samples, at.data());
                // Neighbouring samples mostly share a picture column: its top stays at hand.
                int column = 0, columnTop = top[0];
                for (int x = p.width; x >= 1; --x) {
                    const std::int32_t word = at[static_cast<std::size_t>(x)];
                    const int position = positionOf(p, r, x, samples[x], word);
                    const int sx = position & ((1 << kRowShift) - 1), sy = position >> kRowShift;
                    const auto level = static_cast<std::uint16_t>(word >> kLevelShift);
                    if (sy == kView3dSide) {
                        if (!layer[position]) layer[position] = level;
                        continue;
                    }
                    if (sx != column) {
                        top[static_cast<std::size_t>(column)] = columnTop;
                        column = sx;
                        columnTop = top[static_cast<std::size_t>(column)];
                    }
                    // sy ≤ lastRow here: the sample's height only raises it above the base line.
                    const int end = std::min(r.lastRow, columnTop - 1);
                    for (int j = sy; j <= end; ++j) layer[j << kRowShift | sx] = level;
                    columnTop = std::min(columnTop, sy);
                }
                top[static_cast<std::size_t>(column)] = columnTop;
            }
        }
    }
};

std::int32_t toPan(long double v)
{
    constexpr long double low = std::numeric_limits<std::int32_t>::min();
    constexpr long double high = std::numeric_limits<std::int32_t>::max();
    v = v < low ? low : (v > high ? high : v);
    return static_cast<std::int32_t>(roundHalfEven(v));
}

} // namespace

void drawView3d(QImage& picture, const ImagePlane& plane, int w, int h, const View3dSettings& settings,
                const PseudoColourTables& pseudo)
{
    if (picture.width() != kStride || picture.height() != kStride || picture.format() != QImage::Format_RGB32) {
        picture = QImage(kStride, kStride, QImage::Format_RGB32);
        picture.fill(0xFFFFFFFFu);
    }
    const std::uint32_t background = settings.whiteBackground ? 0xFFFFFFFFu : 0xFF000000u;
    // Entry level + 1 is the colour of grey level `level`; entry 0 the background.
    std::array<std::uint32_t, 257> colours{};
    colours[0] = background;
    for (int g = 0; g < 256; ++g) {
        const std::size_t i = static_cast<std::size_t>(g);
        const std::uint32_t r = settings.pseudoColor ? (*pseudo.red)[i] : std::uint32_t(g);
        const std::uint32_t gr = settings.pseudoColor ? (*pseudo.green)[i] : std::uint32_t(g);
        const std::uint32_t b = settings.pseudoColor ? (*pseudo.blue)[i] : std::uint32_t(g);
        colours[i + 1] = 0xFF000000u | r << 16 | gr << 8 | b;
    }
    const bool drawable = w >= 1 && h >= 1 && plane.covers(w, h) && settings.zoom >= 1;
    const bool parallel = drawable && worthThreads(std::int64_t(w) * h);

    // Blocks of consecutive image rows, each drawn by one thread into a layer of its own; a later
    // block's pixels cover an earlier one's.
    const int blocks = parallel ? std::clamp(omp_get_max_threads(), 1, h) : 1;
    std::vector<std::uint16_t> layers(drawable ? kLayerSize * static_cast<std::size_t>(blocks) : 0);
    if (drawable) {
        const View3dFactors f(settings);
        Projection p{};
        p.z = f.z;
        p.h = f.h;
        p.width = w;
        p.height = h;
        const long double originSlant = f.slant(h * f.z / 2);
        const long double ox = (200 - originSlant / f.t) / f.z + settings.panX;
        const long double oy = (200 - originSlant) / f.z + settings.panY;
        p.ozX = ox * f.z;
        p.zD = static_cast<double>(f.z);
        p.ozXD = static_cast<double>(p.ozX);
        p.dropD = static_cast<double>(f.z * f.h / 257.0L);
        std::vector<double> xz(static_cast<std::size_t>(w) + 1);
        for (int x = 1; x <= w; ++x) xz[static_cast<std::size_t>(x)] = x * p.zD;
        // Each layer is written by one iteration only.
#pragma omp parallel for schedule(static, 1) num_threads(blocks) if (blocks > 1)
        for (int b = 0; b < blocks; ++b) {
            const int q0 = static_cast<int>(std::int64_t(h) * b / blocks);
            const int q1 = static_cast<int>(std::int64_t(h) * (b + 1) / blocks);
            BlockPainter painter{p, f, oy * f.z, plane, xz, layers.data() + kLayerSize * static_cast<std::size_t>(b)};
            if (settings.drawLines) painter.lines(q0, q1);
            else painter.points(q0, q1);
        }
    }

    // Each picture row is written by one iteration only (the picture detached before).
    std::uint8_t* bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 1; y <= kView3dSide; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(bits + bytesPerLine * y);
        for (int x = 1; x <= kView3dSide; ++x) {
            const std::size_t at = std::size_t(y) << kRowShift | static_cast<std::size_t>(x);
            std::uint16_t level = 0;
            for (int b = blocks - 1; drawable && b >= 0 && !level; --b) level = layers[kLayerSize * std::size_t(b) + at];
            line[x] = colours[level];
        }
    }
}

View3dPan view3dCentredPan(const View3dSettings& settings, int imageHeight, int x, int y)
{
    const View3dFactors f(settings);
    const long double a = f.slant(imageHeight * f.z / 2);
    const long double b = f.slant(y * f.z);
    return {toPan(-(x * f.z - (a - b) / f.t) / f.z), toPan((a - b) / f.z)};
}

View3dPan view3dDraggedPan(const View3dSettings& settings, std::uint16_t fromX, std::uint16_t fromY, int toX,
                           int toY)
{
    const View3dFactors f(settings);
    return {toPan(settings.panX - (fromX - toX) / f.z), toPan(settings.panY - (fromY - toY) / f.z)};
}

std::int32_t view3dShowPanX(int zoom) { return toPan(-200 / (zoom / 40.0L)); }

} // namespace orv
