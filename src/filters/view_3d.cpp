#include "filters/view_3d.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// Picture pixels are indexed [row · kStride + column], rows and columns 0..400.
constexpr int kStride = kView3dSide + 1;
// The last picture row a line reaches (0 < j < 400).
constexpr int kLastLineRow = kView3dSide - 1;
// Below this many samples the drawing runs as one block.
constexpr std::int64_t kParallelSamples = std::int64_t(1) << 16;

// A position rounded and clamped to 1..400. A value far outside is first brought to −1 or 402,
// which changes no result and keeps the rounding in range (NaN gives 1).
int pictureIndex(long double v)
{
    v = v < -1.0L ? -1.0L : (v > kView3dSide + 2.0L ? kView3dSide + 2.0L : v);
    return static_cast<int>(std::clamp<std::int64_t>(roundHalfEven(v), 1, kView3dSide));
}

// The same from a double approximation `v` that lies within `tolerance` of the extended value:
// where no half lies within the tolerance both round alike. 0 when one does (the caller then
// evaluates the position exactly).
inline int fastPictureIndex(double v, double tolerance)
{
    constexpr double magic = 6755399441055744.0;  // 1.5 · 2^52: adding it rounds halves to even
    v = v < -1.0 ? -1.0 : (v > kView3dSide + 2.0 ? kView3dSide + 2.0 : v);
    const double r = (v + magic) - magic;
    if (!(0.5 - std::fabs(v - r) > tolerance)) return 0;
    const int i = static_cast<int>(r);
    return i < 1 ? 1 : (i > kView3dSide ? kView3dSide : i);
}

// What every row of one drawing shares.
struct Projection {
    long double z, h, t;
    long double ozY;   // OY·z
    long double ozX;   // OX·z
    double zD, ozXD, dropD;  // z, OX·z and z·h/257 as doubles
    double dropMax;          // the largest v·z·h/257
    int width;
};

// One image row q (0 = the top row) of the drawing.
struct RowPlan {
    long double c;       // s(q) / t
    long double base;    // OY·z + s(q)
    double cD, baseD;
    double toleranceX, toleranceY;
    int lastRow;         // the last picture row its lines reach: round(base) within 1..399
};

RowPlan rowPlan(const Projection& p, const View3dFactors& f, int q)
{
    const long double s = f.slant(q * p.z);
    RowPlan r;
    r.c = s / p.t;
    r.base = p.ozY + s;
    r.cD = static_cast<double>(r.c);
    r.baseD = static_cast<double>(r.base);
    // The double evaluation differs from the extended one by a few units of 2^−53 of the
    // magnitudes involved; 16 units leave ample room.
    constexpr double unit = 16.0 * std::numeric_limits<double>::epsilon() / 2;
    r.toleranceX = unit * (std::fabs(r.cD) + p.width * std::fabs(p.zD) + std::fabs(p.ozXD) + 1.0);
    r.toleranceY = unit * (std::fabs(r.baseD) + p.dropMax + 1.0);
    r.lastRow = std::min(pictureIndex(r.base), kLastLineRow);
    return r;
}

// The picture position of sample v at column x of the row.
inline int columnOf(const Projection& p, const RowPlan& r, int x)
{
    const int sx = fastPictureIndex((r.cD + x * p.zD) + p.ozXD, r.toleranceX);
    return sx ? sx : pictureIndex((r.c + x * p.z) + p.ozX);
}

inline int rowOf(const Projection& p, const RowPlan& r, std::uint16_t v)
{
    const int sy = fastPictureIndex(r.baseD - v * p.dropD, r.toleranceY);
    return sy ? sy : pictureIndex(r.base - ((v * p.z) * p.h) / 257.0L);
}

// Rows q0 ≤ q < q1 as points, in drawing order: each later point overwrites.
void paintPoints(const Projection& p, const View3dFactors& f, const ImagePlane& plane, int h, int q0, int q1,
                 const std::uint32_t* colours, std::uint32_t* out)
{
    const std::ptrdiff_t stride = plane.rows();
    for (int q = q0; q < q1; ++q) {
        const RowPlan r = rowPlan(p, f, q);
        const std::uint16_t* samples = plane.data() + (h - q);
        for (int x = 1; x <= p.width; ++x) {
            const std::uint16_t v = samples[x * stride];
            out[rowOf(p, r, v) * kStride + columnOf(p, r, x)] = colours[sampleToByte257(v)];
        }
    }
}

// Rows q0 ≤ q < q1 with lines, walked backwards (last row first, each row right to left) so that
// every picture pixel is painted once, by the last point or line that reaches it.
//
// Within a row every line ends at the row's last line row, and those ends grow from row to row
// (the slant grows with q). Walking backwards, a line [SY, end] therefore meets what later rows
// already painted in its column only as a run from the highest row painted there down to its own
// end: `top` keeps that highest row per column, and the line paints its rows above it. A point on
// row 400 (no line reaches that row) only keeps the first colour it gets.
void paintLines(const Projection& p, const View3dFactors& f, const ImagePlane& plane, int h, int q0, int q1,
                const std::uint32_t* colours, std::uint32_t* out)
{
    std::vector<int> top(kStride, kView3dSide + 1);
    const std::ptrdiff_t stride = plane.rows();
    for (int q = q1 - 1; q >= q0; --q) {
        const RowPlan r = rowPlan(p, f, q);
        const std::uint16_t* samples = plane.data() + (h - q);
        for (int x = p.width; x >= 1; --x) {
            const std::uint16_t v = samples[x * stride];
            const int sx = columnOf(p, r, x);
            const int sy = rowOf(p, r, v);
            const std::uint32_t colour = colours[sampleToByte257(v)];
            if (sy == kView3dSide) {
                std::uint32_t& pixel = out[kView3dSide * kStride + sx];
                if (!pixel) pixel = colour;
                continue;
            }
            // sy ≤ lastRow here: the sample's height only raises it above the base line.
            const int end = std::min(r.lastRow, top[static_cast<std::size_t>(sx)] - 1);
            for (int j = sy; j <= end; ++j) out[j * kStride + sx] = colour;
            top[static_cast<std::size_t>(sx)] = std::min(top[static_cast<std::size_t>(sx)], sy);
        }
    }
}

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
    const bool drawable = w >= 1 && h >= 1 && plane.covers(w, h);

    const View3dFactors f(settings);
    Projection p{};
    p.z = f.z;
    p.h = f.h;
    p.t = f.t;
    const long double originSlant = f.slant(h * f.z / 2);
    const long double ox = (200 - originSlant / f.t) / f.z + settings.panX;
    const long double oy = (200 - originSlant) / f.z + settings.panY;
    p.ozX = ox * f.z;
    p.ozY = oy * f.z;
    p.zD = static_cast<double>(f.z);
    p.ozXD = static_cast<double>(p.ozX);
    p.dropD = static_cast<double>(f.z * f.h / 257.0L);
    p.dropMax = 65535.0 * std::fabs(p.dropD);
    p.width = w;

    std::array<std::uint32_t, 256> colours{};
    for (int g = 0; g < 256; ++g) {
        const std::size_t i = static_cast<std::size_t>(g);
        const std::uint32_t r = settings.pseudoColor ? (*pseudo.red)[i] : std::uint32_t(g);
        const std::uint32_t gr = settings.pseudoColor ? (*pseudo.green)[i] : std::uint32_t(g);
        const std::uint32_t b = settings.pseudoColor ? (*pseudo.blue)[i] : std::uint32_t(g);
        colours[i] = 0xFF000000u | r << 16 | gr << 8 | b;
    }

    // Blocks of consecutive rows, each painted into a layer of its own where 0 means "not
    // painted"; the layers are laid over the background in row order.
    const int blocks = drawable && std::int64_t(w) * h >= kParallelSamples
                           ? std::clamp(omp_get_max_threads(), 1, h)
                           : 1;
    const std::size_t layerSize = std::size_t(kStride) * kStride;
    std::vector<std::uint32_t> layers(drawable ? layerSize * static_cast<std::size_t>(blocks) : 0, 0u);
    if (drawable) {
        // Each layer is written by one iteration only.
#pragma omp parallel for schedule(static, 1) num_threads(blocks) if (blocks > 1)
        for (int b = 0; b < blocks; ++b) {
            const int q0 = static_cast<int>(std::int64_t(h) * b / blocks);
            const int q1 = static_cast<int>(std::int64_t(h) * (b + 1) / blocks);
            std::uint32_t* layer = layers.data() + layerSize * static_cast<std::size_t>(b);
            if (settings.drawLines) paintLines(p, f, plane, h, q0, q1, colours.data(), layer);
            else paintPoints(p, f, plane, h, q0, q1, colours.data(), layer);
        }
    }

    // Each picture row is written by one iteration only (the picture detached before).
    std::uint8_t* bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
#pragma omp parallel for schedule(static) if (blocks > 1)
    for (int y = 1; y <= kView3dSide; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(bits + bytesPerLine * y);
        for (int x = 1; x <= kView3dSide; ++x) {
            std::uint32_t colour = background;
            for (int b = blocks - 1; drawable && b >= 0; --b) {
                const std::uint32_t painted = layers[layerSize * static_cast<std::size_t>(b) + std::size_t(y) * kStride +
                                                     static_cast<std::size_t>(x)];
                if (painted) {
                    colour = painted;
                    break;
                }
            }
            line[x] = colour;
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
