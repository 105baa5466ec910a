/*
 * Carries out the retouch brushes on the three 16-bit colour planes. RetouchStroke::tick turns
 * each tick's cursor move into a line of view points and maps each point to an image pixel. There
 * it either applies a single-pixel dab or sweeps a square of pixels. Every pixel is checked
 * against the range for the tool's reach and against the mask, then marked, and only then changed,
 * so later dabs of the stroke skip it. Smoothing and sharpening read neighbours as the planes
 * currently stand, so the ascending column-then-row sweep order affects results. The file also
 * draws the mask thumbnail and the brush colour strip.
 */
#include "document/retouch_brushes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "core/rounding.h"
#include "document/editor_document.h"

namespace orv {

namespace {

// Twice the kernel weights, so that the centre 0.5 of "Smart III" is an integer too: the sums
// of products of 16-bit samples stay exact integers, and sum / S = (2·sum) / (2·S).
struct DoubledKernel {
    // Doubled weight of each of the 16 cells in the outer ring of the 5 × 5 block.
    std::int64_t outer;
    // Doubled weight of each of the 8 cells next to the centre.
    std::int64_t inner;
    // Doubled centre weight; the 0.5 of "Smart III" becomes 1.
    std::int64_t centre;
    // Doubled kernel sum 16·outer + 8·inner + centre, e.g. LoG −32 − 16 + 100 = 52. It is the
    // template divisor of roundedQuotient and is never zero.
    std::int64_t sum;
};
// Indexed by the SharpenKernel value, so the entries follow the enum's order.
constexpr DoubledKernel kDoubledKernels[] = {
    {-2, -2, 100, 52},   // "LoG":       −1, −1, 50;  S = 26
    {2, -6, -10, -26},   // "Smart ":     1, −3, −5;  S = −13
    {2, -6, -4, -20},    // "Smart II":   1, −3, −2;  S = −10
    {-2, 6, 1, 17},      // "Smart III": −1,  3, 0.5; S = 8.5
};

const DoubledKernel& doubledKernel(SharpenKernel kernel)
{
    const auto i = static_cast<std::size_t>(kernel);
    // An index past the table gives entry 0, the LoG kernel, as withKernel's default does.
    return kDoubledKernels[i < std::size(kDoubledKernels) ? i : 0];
}

std::int64_t luminance(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    // Rounded half to even to an integer; Grayscale, Sepia and Pseudo color all start from this
    // value.
    return roundHalfEven(0.3L * r + 0.59L * g + 0.11L * b);
}

// The pixel changes of the four dabs, without range or mask checks.

void paintPixel(const RetouchTarget& t, int x, int y, std::uint8_t r8, std::uint8_t g8, std::uint8_t b8)
{
    (*t.red)[x][y] = static_cast<std::uint16_t>(r8 * 257);
    (*t.green)[x][y] = static_cast<std::uint16_t>(g8 * 257);
    (*t.blue)[x][y] = static_cast<std::uint16_t>(b8 * 257);
}

// Works in place through references into the planes; every case that needs the luminance computes
// it before writing any channel.
void retouchPixel(const RetouchTarget& t, int x, int y, RetouchMethod method, int p)
{
    std::uint16_t& r = (*t.red)[x][y];
    std::uint16_t& g = (*t.green)[x][y];
    std::uint16_t& b = (*t.blue)[x][y];
    // One strength step in 16-bit units, e.g. p = 4 gives 1028.
    const std::int64_t step = std::int64_t(p) * 257;
    // clampSample caps results above 65535, which Gamma (+) can produce, since 65535^1.01 exceeds
    // 65535.
    auto power = [](std::uint16_t& v, long double e) { v = clampSample(roundHalfEven(std::pow(static_cast<long double>(v), e))); };
    switch (method) {
    case RetouchMethod::Reddish:
        // The subtraction is done in 64 bits before clamping, so a drop below zero gives 0 rather
        // than wrapping. For example, g = 1000 and p = 4 give 1000 − 2056, which becomes 0.
        g = clampSample(g - 2 * step);
        b = clampSample(b - step);
        break;
    case RetouchMethod::Blueish:
        r = clampSample(r - 2 * step);
        g = clampSample(g - step);
        break;
    case RetouchMethod::Grayscale:
        // The luminance is taken from the old values before the chained assignment writes all
        // three.
        r = g = b = clampSample(luminance(r, g, b));
        break;
    case RetouchMethod::Sepia: {
        const std::int64_t l = luminance(r, g, b);
        // L = 30000 gives 41051, 35140 and 30514; for a bright L red saturates first.
        r = clampSample(l + 11051);
        g = clampSample(l + 5140);
        b = clampSample(l + 514);
        break;
    }
    case RetouchMethod::BrightnessPlus:
        for (std::uint16_t* v : {&r, &g, &b}) *v = clampSample(*v + step);
        break;
    case RetouchMethod::BrightnessMinus:
        for (std::uint16_t* v : {&r, &g, &b}) *v = clampSample(*v - step);
        break;
    case RetouchMethod::GammaPlus: {
        // p = 20 gives the exponent 1.01, p = 1 gives 1.0005.
        const long double e = 1.0L + p / 2000.0L;
        for (std::uint16_t* v : {&r, &g, &b}) power(*v, e);
        break;
    }
    case RetouchMethod::GammaMinus: {
        // v^e ≤ v for an exponent below 1: the clamp of `power` never acts here.
        const long double e = 1.0L - p / 2000.0L;
        for (std::uint16_t* v : {&r, &g, &b}) power(*v, e);
        break;
    }
    case RetouchMethod::PseudoColor: {
        // L ≤ 65535, so k ≤ 255; 257 is odd, so L / 257 never lies half-way.
        const auto k = static_cast<std::size_t>(roundHalfEven(luminance(r, g, b) / 257.0L));
        // Table bytes are widened to 16 bits by ·257, as in paintPixel.
        r = static_cast<std::uint16_t>(t.pseudoRed[k] * 257);
        g = static_cast<std::uint16_t>(t.pseudoGreen[k] * 257);
        b = static_cast<std::uint16_t>(t.pseudoBlue[k] * 257);
        break;
    }
    }
}

// The centre has weight 1 and each neighbour is rounded after scaling by w, then the sum is
// divided by 8w + 1 so a flat area keeps its value. For example, w = 0.2 and v = 1000 give (1000 +
// 8·200) / 2.6 = 1000. Neighbours already changed earlier in the sweep are read in their new
// state.
void smoothPlane(ImagePlane& p, int x, int y, long double w, long double divisor)
{
    // The plane is indexed [column][row], so x ± 1 picks neighbouring columns and y ± 1 moves
    // within a column.
    const std::uint16_t* left = p[x - 1];
    std::uint16_t* centre = p[x];
    const std::uint16_t* right = p[x + 1];
    auto term = [w](std::uint16_t v) { return roundHalfEven(w * v); };
    const std::int64_t s = centre[y] + term(left[y - 1]) + term(left[y]) + term(left[y + 1]) + term(centre[y - 1]) +
                           term(centre[y + 1]) + term(right[y - 1]) + term(right[y]) + term(right[y + 1]);
    centre[y] = clampSample(roundHalfEven(s / divisor));
}

// Each plane is smoothed separately with the same weights, reading only itself.
void smoothPixel(const RetouchTarget& t, int x, int y, long double w, long double divisor)
{
    smoothPlane(*t.red, x, y, w, divisor);
    smoothPlane(*t.green, x, y, w, divisor);
    smoothPlane(*t.blue, x, y, w, divisor);
}

// n / d rounded halves to even, exactly, for a constant d ≠ 0.
template <std::int64_t D>
std::int64_t roundedQuotient(std::int64_t n)
{
    // A negative divisor is moved into the numerator: n / −13 = (−n) / 13.
    constexpr std::int64_t d = D < 0 ? -D : D;
    if constexpr (D < 0) n = -n;
    // C++ division truncates towards zero, so for negative n the remainder is negative until it is
    // corrected below.
    std::int64_t q = n / d;
    std::int64_t r = n % d;
    // Towards minus infinity, n = q·d + r with 0 ≤ r < d; then up when r passes d / 2, or meets
    // it with q odd. Without branches: the outcome follows the samples, not a pattern.
    const std::int64_t negative = r < 0;
    // Example d = 26, n = −13: q = 0 and r = −13 become q = −1 and r = 13. Then 2r = d and q is
    // odd, so q = 0, and −0.5 rounds to 0.
    q -= negative;
    r += d & -negative;
    // Example n = 39, d = 26: q = 1 and r = 13 tie with q odd, so q = 2, and 1.5 rounds to 2.
    q += (2 * r > d) | ((2 * r == d) & (q & 1));
    return q;
}

template <int Kernel>
void sharpenPlane(ImagePlane& p, int x, int y)
{
    // constexpr, so k.sum is a constant expression and can be roundedQuotient's template argument.
    constexpr DoubledKernel k = kDoubledKernels[Kernel];
    // The ring sums from the 5 × 5 and the 3 × 3 block sums: integers, so in any order exact.
    std::int64_t s25 = 0;
    std::int64_t s9 = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        // Points at row y of column x + dx; the offsets −2..2 stay inside storage because the
        // sharpening range keeps a reach of 2.
        const std::uint16_t* column = p[x + dx] + y;
        const std::int64_t middle = std::int64_t(column[-1]) + column[0] + column[1];
        // s25 collects all 25 cells and s9 the central 3 × 3; their difference is the 16-cell
        // ring.
        s25 += column[-2] + middle + column[2];
        if (dx >= -1 && dx <= 1) s9 += middle;
    }
    const std::int64_t v = p[x][y];
    // Doubled weights times ring, inner ring (s9 minus the centre) and centre; the magnitude stays
    // far inside int64.
    const std::int64_t sum = k.outer * (s25 - s9) + k.inner * (s9 - v) + k.centre * v;
    // The exact sum divided once by the kernel's sum, rounded exactly.
    p[x][y] = clampSample(roundedQuotient<k.sum>(sum));
}

template <int Kernel>
void sharpenPixel(const RetouchTarget& t, int x, int y)
{
    // Each plane is sharpened with the same kernel and reads only itself.
    sharpenPlane<Kernel>(*t.red, x, y);
    sharpenPlane<Kernel>(*t.green, x, y);
    sharpenPlane<Kernel>(*t.blue, x, y);
}

// Runs f(std::integral_constant<int, kernel>) for the kernel's index, so that each kernel's
// arithmetic is compiled with its weights as constants.
template <class F>
void withKernel(SharpenKernel kernel, F f)
{
    switch (kernel) {
    case SharpenKernel::Smart: f(std::integral_constant<int, 1>{}); break;
    case SharpenKernel::SmartII: f(std::integral_constant<int, 2>{}); break;
    case SharpenKernel::SmartIII: f(std::integral_constant<int, 3>{}); break;
    // LoG and any other value take index 0, matching doubledKernel.
    default: f(std::integral_constant<int, 0>{}); break;
    }
}

// Marks (x, y) when it is open to a dab of `reach`; true when it was.
bool take(const RetouchTarget& t, int x, int y, int reach)
{
    // A refused pixel is neither marked nor changed.
    if (!t.open(x, y, reach)) return false;
    // The pixel is marked before the change, so every later dab of the stroke finds it closed.
    ++(*t.mask)[x][y];
    return true;
}

int planeColumns(const RetouchTarget& t)
{
    // A missing plane or mask gives 0 columns, which lastColumn turns into 0, an empty range since
    // the first column is at least 1.
    if (!t.red || !t.green || !t.blue || !t.mask) return 0;
    // The smallest plane bounds the range, so every plane holds each treated pixel and its
    // neighbours.
    return std::min({t.red->columns(), t.green->columns(), t.blue->columns()});
}

int planeRows(const RetouchTarget& t)
{
    if (!t.red || !t.green || !t.blue || !t.mask) return 0;
    return std::min({t.red->rows(), t.green->rows(), t.blue->rows()});
}

} // namespace

SharpenWeights sharpenWeights(SharpenKernel kernel)
{
    const DoubledKernel& k = doubledKernel(kernel);
    // Halving the doubled entries restores the real weights, e.g. 0.5 for the "Smart III" centre.
    return {k.outer / 2.0L, k.inner / 2.0L, k.centre / 2.0L};
}

void strokeLinePoints(QPoint from, QPoint to, std::vector<QPoint>& points)
{
    points.clear();
    const std::int64_t sx = from.x();
    const std::int64_t sy = from.y();
    const std::int64_t ex = to.x() - sx;
    const std::int64_t ey = to.y() - sy;
    const int signX = (ex > 0) - (ex < 0);
    const int signY = (ey > 0) - (ey < 0);
    // A vertical move gets k = 100000 and takes the second branch; j = 1 / k then stays finite.
    const long double k = ex == 0 ? 100000.0L : static_cast<long double>(std::llabs(ey)) / std::llabs(ex);
    // With ey = 0, k is 0 and 1 / k would be infinite; that case takes the first branch, where j
    // is not read.
    const long double j = ey == 0 ? 1.0L : 1.0L / k;
    // |ex| = |ey| also takes this branch. Example (0, 0) → (2, 1): k = 0.5 gives the points (1, 0)
    // and (2, 1), because round(0.5) goes to the even 0.
    if (k <= 1) {
        const std::int64_t n = std::llabs(ex);
        // h starts at 1, so the start, which the previous tick's line ended on, is not treated
        // twice.
        for (std::int64_t h = 1; h <= n; ++h)
            points.emplace_back(static_cast<int>(sx + signX * h), static_cast<int>(roundHalfEven(signY * k * h + sy)));
    } else {
        const std::int64_t n = std::llabs(ey);
        for (std::int64_t h = 1; h <= n; ++h)
            points.emplace_back(static_cast<int>(roundHalfEven(signX * j * h + sx)), static_cast<int>(sy + signY * h));
    }
}

// Example: W = 100, planes and mask with 101 columns, reach 2: min(98, 98, 100) = 98, so x + 2 ≤
// 100 stays in storage.
int RetouchTarget::lastColumn(int reach) const
{
    const int columns = planeColumns(*this);
    if (columns == 0) return 0;
    return std::min({width - reach, columns - 1 - reach, mask->columns() - 1});
}

int RetouchTarget::lastRow(int reach) const
{
    const int rows = planeRows(*this);
    if (rows == 0) return 0;
    return std::min({height - reach, rows - 1 - reach, mask->rows() - 1});
}

bool RetouchTarget::open(int x, int y, int reach) const
{
    // All four bounds are recomputed on each call; sweepSquare uses DabRange to compute them once
    // per sweep.
    return x >= firstColumn(reach) && x <= lastColumn(reach) && y >= firstRow(reach) && y <= lastRow(reach) &&
           (*mask)[x][y] == 0;
}

RetouchTarget retouchTarget(EditorDocument& doc)
{
    RetouchTarget t;
    t.red = &doc.RedPlane;
    t.green = &doc.GreenPlane;
    t.blue = &doc.BluePlane;
    t.mask = &doc.RetouchMask;
    // The working size comes from ChannelSize entry 1; lastColumn and lastRow further limit it to
    // the planes' storage.
    t.width = doc.ChannelSize[1].width;
    t.height = doc.ChannelSize[1].height;
    // Raw pointers into the document, so the target must not outlive it.
    t.pseudoRed = doc.PseudoColorRed.data();
    t.pseudoGreen = doc.PseudoColorGreen.data();
    t.pseudoBlue = doc.PseudoColorBlue.data();
    return t;
}

bool PaintBrushDab(const RetouchTarget& t, int X, int Y, std::uint8_t r8, std::uint8_t g8, std::uint8_t b8)
{
    // Reach 0: any pixel 1..W × 1..H may be painted.
    if (!take(t, X, Y, 0)) return false;
    paintPixel(t, X, Y, r8, g8, b8);
    return true;
}

bool RetouchBrushDab(const RetouchTarget& t, int X, int Y, RetouchMethod method, int strength)
{
    if (!take(t, X, Y, 0)) return false;
    retouchPixel(t, X, Y, method, strength);
    return true;
}

bool SmoothBrushDab(const RetouchTarget& t, int X, int Y, int strength)
{
    // Reach 1 keeps the 3 × 3 neighbourhood inside storage.
    if (!take(t, X, Y, 1)) return false;
    // Strength 4 gives w = 0.2 and divisor 2.6; strength 20 gives w = 1, a plain 3 × 3 mean with
    // divisor 9.
    const long double w = strength / 20.0L;
    smoothPixel(t, X, Y, w, 8 * w + 1);
    return true;
}

bool SharpenBrushDab(const RetouchTarget& t, int X, int Y, SharpenKernel kernel)
{
    if (!take(t, X, Y, 2)) return false;
    // The generic lambda receives an integral_constant, whose value picks the sharpenPixel
    // instantiation.
    withKernel(kernel, [&](auto k) { sharpenPixel<decltype(k)::value>(t, X, Y); });
    return true;
}

void TreatedArea::add(int x0New, int x1New, int y0New, int y1New)
{
    // Inverted input is ignored, so an empty sweep leaves the bounds as they are.
    if (x0New > x1New || y0New > y1New) return;
    // The default area (1, 0, 1, 0) counts as empty, so the first rectangle replaces it instead of
    // merging with those bounds.
    if (empty()) {
        *this = {x0New, x1New, y0New, y1New};
        return;
    }
    // Otherwise the area grows to the bounding box of both, e.g. (5..8, 2..3) plus (7..10, 1..1)
    // gives (5..10, 1..3).
    x0 = std::min(x0, x0New);
    x1 = std::max(x1, x1New);
    y0 = std::min(y0, y0New);
    y1 = std::max(y1, y1New);
}

namespace {

// The dab ranges of one tick: columns and rows a dab of the tool's reach may treat.
struct DabRange {
    int x0, x1, y0, y1;
    // Computed once per sweep, since the target and the reach stay fixed during a tick.
    DabRange(const RetouchTarget& t, int reach)
        : x0(t.firstColumn(reach)), x1(t.lastColumn(reach)), y0(t.firstRow(reach)), y1(t.lastRow(reach))
    {
    }
};

// Runs `treat` on every open pixel of the square (X0 ± r) × (Y0 ± r), columns outer and rows
// inner, both ascending, marking each; the treated pixels' bounds go into `area`.
template <class Treat>
void sweepSquare(const RetouchTarget& t, const DabRange& range, std::int64_t X0, std::int64_t Y0, int r,
                 TreatedArea& area, Treat treat)
{
    // The clip is done in 64 bits, so X0 ± r cannot overflow; after the clip every bound fits in
    // int.
    const std::int64_t xa = std::max<std::int64_t>(X0 - r, range.x0);
    const std::int64_t xb = std::min<std::int64_t>(X0 + r, range.x1);
    const std::int64_t ya = std::max<std::int64_t>(Y0 - r, range.y0);
    const std::int64_t yb = std::min<std::int64_t>(Y0 + r, range.y1);
    // The square lies wholly outside the range, so there is nothing to treat or record.
    if (xa > xb || ya > yb) return;
    int tx0 = INT_MAX, tx1 = INT_MIN, ty0 = INT_MAX, ty1 = INT_MIN;
    for (int x = static_cast<int>(xa); x <= xb; ++x) {
        std::uint8_t* marks = (*t.mask)[x];
        for (int y = static_cast<int>(ya); y <= yb; ++y) {
            // Already marked: overlapping squares of consecutive points treat each pixel only
            // once.
            if (marks[y] != 0) continue;
            // Marked before treat runs, as take does.
            ++marks[y];
            treat(x, y);
            tx0 = std::min(tx0, x);
            // Columns ascend, so the last treated column is the largest; rows restart in each
            // column and need min and max.
            tx1 = x;
            ty0 = std::min(ty0, y);
            ty1 = std::max(ty1, y);
        }
    }
    // tx0 stays INT_MAX when nothing was treated, so no area is added then.
    if (tx0 <= tx1) area.add(tx0, tx1, ty0, ty1);
}

// Guards the casts to int of image coordinates derived from zoom and view shift.
bool fitsInt(std::int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

} // namespace

TreatedArea RetouchStroke::tick(QPoint viewCursor, bool inView)
{
    TreatedArea area;
    EditorDocument& d = doc_;
    // Without an active stroke, StrokeX and StrokeY stay as they are.
    if (!d.StrokeActive) return area;
    const int tool = d.ToolPage;
    // All of these must hold: cursor in view, tool 1–4, the "rgb" channel and complete colour
    // planes. Otherwise nothing is drawn this tick.
    if (inView && tool >= 1 && tool <= 4 && d.ActiveChannel == "rgb" && d.colourPlanesComplete()) {
        // points_ is reused across ticks, so its storage is kept between them.
        strokeLinePoints(QPoint(d.StrokeX, d.StrokeY), viewCursor, points_);
        const RetouchTarget t = retouchTarget(d);
        const RetouchSettings& s = settings;
        const long double z = s.zoom;
        // View y grows downwards while image row 1 is the bottom, hence the subtraction from the
        // top.
        const std::int64_t top = std::int64_t(t.height) - d.ViewShiftY;
        // The image pixel under a view point: trunc(vx·z) + ViewShiftX, H − ViewShiftY − trunc(vy·z).
        auto imageX = [&](const QPoint& p) { return static_cast<std::int64_t>(p.x() * z) + d.ViewShiftX; };
        auto imageY = [&](const QPoint& p) { return top - static_cast<std::int64_t>(p.y() * z); };

        // Point and Small brush use single-pixel dabs at fixed offsets, each checked by
        // PaintBrushDab; the custom brush goes to the square sweep.
        if (tool == 1 && s.shape != BrushShape::CustomBrush) {
            static constexpr int cross[5][2] = {{0, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 0}};
            // Point uses only the first offset, (0, 0).
            const int offsets = s.shape == BrushShape::Point ? 1 : 5;
            for (const QPoint& p : points_) {
                const std::int64_t X0 = imageX(p);
                const std::int64_t Y0 = imageY(p);
                for (int i = 0; i < offsets; ++i) {
                    const std::int64_t x = X0 + cross[i][0];
                    const std::int64_t y = Y0 + cross[i][1];
                    // Coordinates outside int are skipped rather than wrapped by the cast.
                    if (!fitsInt(x) || !fitsInt(y)) continue;
                    // Only a dab that actually painted extends the area.
                    if (PaintBrushDab(t, static_cast<int>(x), static_cast<int>(y), s.red, s.green, s.blue))
                        area.add(static_cast<int>(x), static_cast<int>(x), static_cast<int>(y), static_cast<int>(y));
                }
            }
        } else {
            // reach sets how far from the border the range stays: 0 for paint and retouch, 1 for
            // smoothing, 2 for sharpening.
            auto sweepLine = [&](int radius, int reach, auto treat) {
                const DabRange range(t, reach);
                std::int64_t lastX = 0, lastY = 0;
                bool first = true;
                for (const QPoint& p : points_) {
                    const std::int64_t X0 = imageX(p), Y0 = imageY(p);
                    // A point on the image pixel of the one before finds its square marked or
                    // out of range already (zoomed in, several view points share a pixel).
                    if (!first && X0 == lastX && Y0 == lastY) continue;
                    first = false;
                    lastX = X0;
                    lastY = Y0;
                    sweepSquare(t, range, X0, Y0, radius, area, treat);
                }
            };
            switch (tool) {
            case 1:
                // Custom paint brush: one colour over every open pixel of the square.
                sweepLine(s.brushRadius, 0, [&](int x, int y) { paintPixel(t, x, y, s.red, s.green, s.blue); });
                break;
            case 2:
                sweepLine(s.retouchRadius, 0, [&](int x, int y) { retouchPixel(t, x, y, s.method, s.retouchStrength); });
                break;
            case 3: {
                // w and the divisor are worked out once per tick and shared by every pixel.
                const long double w = s.smoothStrength / 20.0L;
                const long double divisor = 8 * w + 1;
                sweepLine(s.smoothRadius, 1, [&](int x, int y) { smoothPixel(t, x, y, w, divisor); });
                break;
            }
            case 4:
                // The kernel choice sits outside the sweep, so the per-pixel lambda is compiled
                // for one fixed kernel.
                withKernel(s.kernel, [&](auto k) {
                    sweepLine(s.sharpenRadius, 2, [&](int x, int y) { sharpenPixel<decltype(k)::value>(t, x, y); });
                });
                break;
            }
        }
    }
    // Updated even when nothing was drawn, so the next tick's line starts at this cursor instead
    // of spanning the gap.
    d.StrokeX = viewCursor.x();
    d.StrokeY = viewCursor.y();
    return area;
}

void drawRetouchThumbnail(QImage& thumb, const MaskPlane& mask, int w, int h, const std::uint8_t* pseudoRed,
                          const std::uint8_t* pseudoGreen, const std::uint8_t* pseudoBlue, const TreatedArea* within)
{
    // A smaller image is left untouched, since every row and column written assumes the full
    // thumbnail size.
    if (thumb.width() < kRetouchThumbnailWidth || thumb.height() < kRetouchThumbnailHeight) return;
    // An empty `within` means no mark changed, so nothing is redrawn.
    if (mask.columns() == 0 || (within && within->empty())) return;
    // Without `within`, the bounds are the whole mask.
    const std::int64_t x0 = within ? within->x0 : 0, x1 = within ? within->x1 : mask.columns() - 1;
    const std::int64_t y0 = within ? within->y0 : 0, y1 = within ? within->y1 : mask.rows() - 1;
    std::int64_t columns[kRetouchThumbnailWidth];
    // Source columns are worked out once as j·W / 119 truncated: W = 1000 maps j = 60 to 504 and j
    // = 119 to 1000.
    for (int j = 0; j < kRetouchThumbnailWidth; ++j) columns[j] = std::int64_t(j) * w / (kRetouchThumbnailWidth - 1);
    for (int i = 0; i < kRetouchThumbnailHeight; ++i) {
        const std::int64_t sy = std::int64_t(i) * h / (kRetouchThumbnailHeight - 1);
        // Rows outside the mask or the area keep their colour.
        if (sy < 0 || sy >= mask.rows() || sy < y0 || sy > y1) continue;
        // Flipped, so low source rows appear at the bottom of the thumbnail.
        auto* line = reinterpret_cast<QRgb*>(thumb.scanLine(kRetouchThumbnailHeight - 1 - i));
        for (int j = 0; j < kRetouchThumbnailWidth; ++j) {
            const std::int64_t sx = columns[j];
            if (sx < 0 || sx >= mask.columns() || sx < x0 || sx > x1) continue;
            // Any nonzero count shows table entry 255 and an unmarked pixel shows entry 0; the min
            // keeps larger counts in range.
            const int c = std::min(mask[static_cast<int>(sx)][static_cast<int>(sy)] * 255, 255);
            line[j] = qRgb(pseudoRed[c], pseudoGreen[c], pseudoBlue[c]);
        }
    }
}

BrushRgb brushStripColour(int palette, int column)
{
    // Column 94 gives 255; column 47 gives 127.5, rounded to the even 128. Values outside 0..255
    // are clamped by u8.
    const auto c = static_cast<int>(roundHalfEven(column * 255 / 94.0L));
    auto u8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    switch (palette) {
    case 1: return {u8(c), 0, 0};
    case 2: return {0, u8(c), 0};
    case 3: return {0, 0, u8(c)};
    case 4: return {u8(c), u8(c), 0};
    case 5: return {u8(c), 0, u8(c)};
    case 6: return {0, u8(c), u8(c)};
    // c / 2 is integer division, so c = 255 gives 127.
    case 7: return {u8(c), u8(c / 2), 0};
    case 8: return {u8(c / 2), u8(c), 0};
    // 255 − c falls as c rises across the strip.
    case 9: return {255, u8(255 - c), u8(c / 4)};
    case 10: return {u8(c / 4), u8(255 - c), 255};
    // Palette 0 and any unlisted number give grey.
    default: return {u8(c), u8(c), u8(c)};
    }
}

void drawBrushStrip(QImage& strip, int palette)
{
    // A smaller image is left unchanged.
    if (strip.width() < kBrushStripWidth || strip.height() < kBrushStripHeight) return;
    for (int row = 0; row < kBrushStripHeight; ++row) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(row));
        for (int column = 0; column < kBrushStripWidth; ++column) {
            // The colour depends only on the column, so every row repeats it.
            const BrushRgb c = brushStripColour(palette, column);
            line[column] = qRgb(c.red, c.green, c.blue);
        }
    }
}

} // namespace orv
