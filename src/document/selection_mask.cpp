/*
 * Builds and edits an 8-bit selection mask over the working size w × h, indexed [column][row] from
 * 1, with row 0 and column 0 left alone. Fill, invert, luminance range, patterns and spot
 * overwrite the weights. Rectangles and circles are combined into the existing mask by adding or
 * subtracting a weight profile, clamped to 0..255. Shape coordinates use rows 0..h − 1 counted
 * from the other end and are stored at mask row h − r. Every loop is clipped through Reach to the
 * working size and to the storage of the mask and source planes. Large loops split columns across
 * OpenMP threads, and each column is written by one iteration.
 */
#include "document/selection_mask.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/parallel.h"
#include "core/rounding.h"

namespace orv {

namespace {

// The columns and mask rows that a loop over the working size may touch.
struct Reach {
    int columns;  // last column, ≤ w and inside the storage
    int rows;     // last mask row, ≤ h and inside the storage
};

// A non-positive size gives reach 0, so the 1-based loops do nothing.
Reach reachOf(const MaskPlane& mask, int w, int h)
{
    if (w < 1 || h < 1) return {0, 0};
    // Index columns() − 1 is the last one the storage holds.
    return {std::min(w, mask.columns() - 1), std::min(h, mask.rows() - 1)};
}

// Columns and rows that every plane of the source holds.
Reach sourceReach(const LuminanceSource& source)
{
    // Starts from the largest int, so each plane present can only shrink it.
    Reach r{INT32_MAX, INT32_MAX};
    for (const ImagePlane* p : {source.layer, source.red, source.green, source.blue})
        if (p) {
            r.columns = std::min(r.columns, p->columns() - 1);
            r.rows = std::min(r.rows, p->rows() - 1);
        }
    // Without a layer all three colour planes are needed; a missing one empties the reach.
    if (!source.layer && (!source.red || !source.green || !source.blue)) r = {0, 0};
    return r;
}

// The unrounded luminance of one pixel.
long double luminance(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return 0.3L * r + 0.59L * g + 0.11L * b;
}

std::uint8_t clampWeight(std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255)); }

std::uint8_t combineWeight(std::uint8_t m, int sign, std::uint8_t weight)
{
    // sign +1 adds and −1 removes: m = 200 plus 100 clamps to 255, and m = 50 minus 100 clamps to
    // 0.
    return clampWeight(std::int64_t(m) + std::int64_t(sign) * weight);
}

// Dividing a squared half-size by ln 255 puts t = ln 255 at the shape's edge.
const long double ln255 = std::log(255.0L);

// The bell profiles: clamp(round(factor · 2.71^−t), 0, 255).
std::uint8_t bell(long double factor, long double t)
{
    // The factor 2000 of SmoothEdge keeps the weight clamped at 255 over the inner part and lets
    // it fall only near the edge; factor 255 falls from the centre.
    return roundToByte(factor * std::pow(2.71L, -t));
}

// The cone profile: max(0, round((R − d) / R · 255)).
std::uint8_t cone(std::int64_t R, std::int64_t d)
{
    // R = 10 and d = 5 give 127.5, rounded to the even 128. A d beyond R gives a negative value,
    // which clamps to 0; callers keep R ≥ 1.
    return clampWeight(roundHalfEven(static_cast<long double>(R - d) / R * 255));
}

std::int64_t roundedDistance(long double squared) { return roundHalfEven(std::sqrt(squared)); }

// Threads pay off only for large areas; small shapes stay on the calling thread.
bool worthThreads(std::int64_t columns, std::int64_t rows) { return columns > 1 && orv::worthThreads(columns * rows); }

} // namespace

void fillMask(MaskPlane& mask, int w, int h, std::uint8_t m)
{
    const Reach reach = reachOf(mask, w, h);
    // Writes rows 1..reach.rows of each column and leaves row 0 untouched.
    for (int x = 1; x <= reach.columns; ++x) std::memset(mask[x] + 1, m, static_cast<std::size_t>(reach.rows));
}

void invertMask(MaskPlane& mask, int w, int h)
{
    const Reach reach = reachOf(mask, w, h);
    for (int x = 1; x <= reach.columns; ++x) {
        std::uint8_t* column = mask[x];
        // 255 − m swaps 0 and 255 and turns each partial weight into its complement.
        for (int y = 1; y <= reach.rows; ++y) column[y] = static_cast<std::uint8_t>(255 - column[y]);
    }
}

void selectLuminanceRange(MaskPlane& mask, const LuminanceSource& source, int w, int h, int lo, int hi)
{
    Reach reach = reachOf(mask, w, h);
    const Reach planes = sourceReach(source);
    // Limited to what the mask and every source plane hold.
    reach = {std::min(reach.columns, planes.columns), std::min(reach.rows, planes.rows)};
    if (source.layer) {
        for (int x = 1; x <= reach.columns; ++x) {
            std::uint8_t* m = mask[x];
            const std::uint16_t* v = (*source.layer)[x];
            // A single layer is compared directly, without threads.
            for (int y = 1; y <= reach.rows; ++y) m[y] = lo <= v[y] && v[y] <= hi ? 255 : 0;
        }
        return;
    }
    // 0.3·R + 0.59·G + 0.11·B lies within 1e-13 of S / 100 with the integer S = 30R + 59G + 11B,
    // so it is on the same side of an integer bound as S / 100 unless S / 100 equals the bound;
    // only then is the luminance itself compared.
    const std::int64_t loS = std::int64_t(lo) * 100;
    // lo = 100 gives loS = 10000; only S exactly 10000 falls back to the real luminance.
    const std::int64_t hiS = std::int64_t(hi) * 100;
    // Each column is written by one iteration only.
#pragma omp parallel for schedule(static) if (worthThreads(reach.columns, reach.rows))
    for (int x = 1; x <= reach.columns; ++x) {
        std::uint8_t* m = mask[x];
        const std::uint16_t* r = (*source.red)[x];
        const std::uint16_t* g = (*source.green)[x];
        const std::uint16_t* b = (*source.blue)[x];
        for (int y = 1; y <= reach.rows; ++y) {
            const std::int64_t s = 30 * std::int64_t(r[y]) + 59 * std::int64_t(g[y]) + 11 * std::int64_t(b[y]);
            bool inside = s > loS && s < hiS;
            if (s == loS || s == hiS) {
                const long double l = luminance(r[y], g[y], b[y]);
                inside = lo <= l && l <= hi;
            }
            m[y] = inside ? 255 : 0;
        }
    }
}

void applyPattern(MaskPlane& mask, int w, int h, MaskPattern pattern, const LuminanceSource& source)
{
    Reach reach = reachOf(mask, w, h);
    switch (pattern) {
    case MaskPattern::Center: {
        // The centre lies at the truncated half of the size.
        const std::int64_t cx = w / 2;
        const std::int64_t cy = h / 2;
        // The spread is the smaller half, at least 1, so the exponent never divides by zero.
        const std::int64_t sigma = std::max<std::int64_t>(std::min(cx, cy), 1);
        const long double denominator = static_cast<long double>(2 * sigma * sigma);
        const std::int64_t rows = reach.rows;
        // Each column is written by one iteration only.
#pragma omp parallel for schedule(static) if (worthThreads(reach.columns, rows))
        for (int x = 1; x <= reach.columns; ++x) {
            std::uint8_t* m = mask[x];
            const std::int64_t dx2 = (x - cx) * (x - cx);
            // Rows cy − k and cy + k lie at the same distance: the upper one takes the value
            // already worked out for the lower one.
            for (std::int64_t y = 1; y <= rows; ++y) {
                const std::int64_t mirror = 2 * cy - y;
                // Rows ascend, so a mirror below y is already written: cy = 50 and y = 60 copy row
                // 40. A mirror below 1 is computed directly.
                if (mirror >= 1 && mirror < y) {
                    m[y] = m[mirror];
                    continue;
                }
                const std::int64_t dy = y - cy;
                // The centre gets 255; at distance sigma the weight is 255 · e^−0.5, rounded to
                // 155.
                m[y] = roundToByte(255.0L * std::exp(-static_cast<long double>(dx2 + dy * dy) / denominator));
            }
        }
        return;
    }
    case MaskPattern::BrightElements:
    case MaskPattern::DarkElements: {
        const bool bright = pattern == MaskPattern::BrightElements;
        const Reach planes = sourceReach(source);
        reach = {std::min(reach.columns, planes.columns), std::min(reach.rows, planes.rows)};
        // 2σ² of a Gaussian with σ = 13107 in 16-bit units.
        const long double denominator = 2.0L * 13107 * 13107;
        auto weight = [&](long double l) {
            // Bright measures the distance below full white, dark the distance above black.
            const long double d = bright ? 65535 - l : l;
            return roundToByte(255.0L * std::exp(-(d * d) / denominator));
        };
        if (source.layer) {
            // A layer value is an exact 16-bit integer, so all 65536 weights are worked out once
            // and looked up.
            std::vector<std::uint8_t> table(65536);
            for (int v = 0; v < 65536; ++v) table[v] = weight(v);
            for (int x = 1; x <= reach.columns; ++x) {
                std::uint8_t* m = mask[x];
                const std::uint16_t* v = (*source.layer)[x];
                for (int y = 1; y <= reach.rows; ++y) m[y] = table[v[y]];
            }
            return;
        }
        // Each column is written by one iteration only.
#pragma omp parallel for schedule(static) if (worthThreads(reach.columns, reach.rows))
        for (int x = 1; x <= reach.columns; ++x) {
            std::uint8_t* m = mask[x];
            const std::uint16_t* r = (*source.red)[x];
            const std::uint16_t* g = (*source.green)[x];
            const std::uint16_t* b = (*source.blue)[x];
            // The colour path uses the unrounded luminance, so it cannot use the table.
            for (int y = 1; y <= reach.rows; ++y) m[y] = weight(luminance(r[y], g[y], b[y]));
        }
        return;
    }
    case MaskPattern::VerticalGradient: {
        // One weight per row, shared by every column; index 0 stays unused.
        std::vector<std::uint8_t> rowWeight(static_cast<std::size_t>(reach.rows) + 1);
        for (int y = 1; y <= reach.rows; ++y)
            rowWeight[y] = roundToByte(static_cast<long double>(y) / h * 255);
        for (int x = 1; x <= reach.columns; ++x)
            std::memcpy(mask[x] + 1, rowWeight.data() + 1, static_cast<std::size_t>(reach.rows));
        return;
    }
    case MaskPattern::HorizontalGradient:
        for (int x = 1; x <= reach.columns; ++x)
            std::memset(mask[x] + 1, roundToByte(static_cast<long double>(x) / w * 255),
                        static_cast<std::size_t>(reach.rows));
        return;
    }
}

SelectionRect clampSelectionRect(SelectionRect rect, int w, int h)
{
    // Columns go to 1..w and rows to 0..h − 1: with h = 100, y = 150 becomes 99 and y = −3 becomes
    // 0.
    auto clampX = [w](std::int32_t x) { return x <= 0 ? 1 : (x > w ? w : x); };
    auto clampY = [h](std::int32_t y) { return y < 0 ? 0 : (y >= h ? h - 1 : y); };
    return {clampX(rect.startX), clampY(rect.startY), clampX(rect.endX), clampY(rect.endY)};
}

std::uint8_t rectangleWeight(EdgeProfile profile, std::int64_t hx, std::int64_t hy, std::int64_t dx,
                             std::int64_t dy)
{
    switch (profile) {
    case EdgeProfile::None:
        return 255;
    case EdgeProfile::Linear: {
        // The cone's radius is the smaller half-size, so corners beyond it clamp to 0; a zero
        // half-size uses 1 so cone can divide by it.
        std::int64_t R = std::min(hx, hy);
        if (R == 0) R = 1;
        return cone(R, roundedDistance(static_cast<long double>(dx * dx + dy * dy)));
    }
    case EdgeProfile::Gaussian:
    case EdgeProfile::SmoothEdge: {
        long double sx = static_cast<long double>(hx * hx) / ln255;
        long double sy = static_cast<long double>(hy * hy) / ln255;
        // A zero half-size on one axis would divide by zero, so 1 is used instead.
        if (sx == 0) sx = 1;
        if (sy == 0) sy = 1;
        // Per-axis exponent: t reaches ln 255 at each end of both axes.
        const long double t = static_cast<long double>(dx * dx) / sx + static_cast<long double>(dy * dy) / sy;
        return bell(profile == EdgeProfile::Gaussian ? 255.0L : 2000.0L, t);
    }
    }
    // Reached only for a value outside the enum.
    return 0;
}

void combineRectangle(MaskPlane& mask, int w, int h, SelectionRect rect, EdgeProfile profile, int sign)
{
    if (w < 1 || h < 1) return;
    const SelectionRect c = clampSelectionRect(rect, w, h);
    const std::int64_t x0 = std::min(c.startX, c.endX), x1 = std::max(c.startX, c.endX);
    const std::int64_t y0 = std::min(c.startY, c.endY), y1 = std::max(c.startY, c.endY);
    // x0 = 10 and x1 = 15 give hx = 2 (truncated) and a centre at cx = 12.
    const std::int64_t hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    const std::int64_t cx = x0 + hx, cy = y0 + hy;
    const Reach reach = reachOf(mask, w, h);
    // Columns past the storage are dropped; x0 ≥ 1 after clamping.
    const std::int64_t lastX = std::min<std::int64_t>(x1, reach.columns);
    // Each column is written by one iteration only.
#pragma omp parallel for schedule(static) if (worthThreads(lastX - x0 + 1, y1 - y0 + 1))
    for (std::int64_t x = x0; x <= lastX; ++x) {
        std::uint8_t* column = mask[static_cast<int>(x)];
        for (std::int64_t r = y0; r <= y1; ++r) {
            const std::int64_t row = h - r;  // 1..h, since 0 ≤ r < h after clamping
            // Rows beyond the storage are skipped.
            if (row > reach.rows) continue;
            column[row] = combineWeight(column[row], sign, rectangleWeight(profile, hx, hy, x - cx, r - cy));
        }
    }
}

std::int64_t circleRadius(std::int64_t startX, std::int64_t startY, std::int64_t endX, std::int64_t endY)
{
    const long double dx = static_cast<long double>(startX - endX);
    const long double dy = static_cast<long double>(startY - endY);
    // (0, 0) to (3, 4) gives 5.
    return roundedDistance(dx * dx + dy * dy);
}

void combineCircle(MaskPlane& mask, int w, int h, std::int64_t cx, std::int64_t cy, std::int64_t R,
                   EdgeProfile profile, int sign)
{
    if (w < 1 || h < 1 || R < 0) return;
    // s is taken from R before the adjustment below, so R = 0 gives s = 0, which becomes 1.
    long double s = static_cast<long double>(R) * R / ln255;
    if (s == 0) s = 1;
    // cone divides by R; with None, R = 0 marks only the centre pixel.
    if (profile != EdgeProfile::None && R == 0) R = 1;
    const Reach reach = reachOf(mask, w, h);
    // Only the offsets that land inside the image are visited.
    const std::int64_t firstC = std::max<std::int64_t>(cx - R, 1);
    const std::int64_t lastC = std::min<std::int64_t>(cx + R, reach.columns);
    // Rows run over 0..h − 1 as in the rectangle and map to mask row h − r.
    const std::int64_t firstR = std::max<std::int64_t>(cy - R, 0);
    const std::int64_t lastR = std::min<std::int64_t>(cy + R, h - 1);
    const long double R2 = static_cast<long double>(R) * R;
    // Each column is written by one iteration only.
#pragma omp parallel for schedule(static) if (worthThreads(lastC - firstC + 1, lastR - firstR + 1))
    for (std::int64_t c = firstC; c <= lastC; ++c) {
        std::uint8_t* column = mask[static_cast<int>(c)];
        const long double a = static_cast<long double>(c - cx);
        for (std::int64_t r = firstR; r <= lastR; ++r) {
            const std::int64_t row = h - r;
            if (row > reach.rows) continue;
            const long double b = static_cast<long double>(r - cy);
            const long double d2 = a * a + b * b;
            // Cells of the bounding square outside the disc are skipped.
            if (d2 > R2) continue;
            std::uint8_t weight = 255;
            switch (profile) {
            case EdgeProfile::None:
                break;
            case EdgeProfile::Linear:
                weight = cone(R, roundedDistance(d2));
                break;
            case EdgeProfile::Gaussian:
                weight = bell(255.0L, d2 / s);
                break;
            case EdgeProfile::SmoothEdge:
                weight = bell(2000.0L, d2 / s);
                break;
            }
            column[row] = combineWeight(column[row], sign, weight);
        }
    }
}

// boxSize 5 gives 2 (2.5 to even) and boxSize 7 gives 4, so the squares are 5 and 9 pixels wide.
std::int64_t spotHalf(int boxSize) { return roundHalfEven(boxSize / 2.0L); }

void selectSpot(MaskPlane& mask, int w, int h, std::int64_t ix, std::int64_t iy, int boxSize)
{
    if (w < 1 || h < 1) return;
    // The spot replaces the whole selection.
    fillMask(mask, w, h, 0);
    const Reach reach = reachOf(mask, w, h);
    const std::int64_t k = spotHalf(boxSize);
    const std::int64_t firstC = std::max<std::int64_t>(ix - k, 1);
    const std::int64_t lastC = std::min<std::int64_t>(ix + k, reach.columns);
    const std::int64_t firstR = std::max<std::int64_t>(iy - k, 0);
    const std::int64_t lastR = std::min<std::int64_t>(iy + k, h - 1);
    for (std::int64_t c = firstC; c <= lastC; ++c)
        for (std::int64_t r = firstR; r <= lastR; ++r)
            if (h - r <= reach.rows) mask[static_cast<int>(c)][static_cast<int>(h - r)] = 255;
}

void drawMaskThumbnail(QImage& thumb, const MaskPlane& mask, int w, int h)
{
    if (thumb.width() < thumbnailWidth || thumb.height() < thumbnailHeight) return;
    // With no storage, the thumbnail is painted black.
    if (mask.columns() == 0) {
        for (int i = 0; i < thumbnailHeight; ++i) {
            auto* line = reinterpret_cast<QRgb*>(thumb.scanLine(i));
            std::fill(line, line + thumbnailWidth, qRgb(0, 0, 0));
        }
        return;
    }
    std::array<std::int64_t, thumbnailWidth> columns{};
    for (int j = 0; j < thumbnailWidth; ++j)
        columns[j] = roundHalfEven(static_cast<long double>(j) * (w - 1) / (thumbnailWidth - 1)) + 1;
    for (int i = 0; i < thumbnailHeight; ++i) {
        const std::int64_t row = roundHalfEven(static_cast<long double>(i) * (h - 1) / (thumbnailHeight - 1)) + 1;
        // Positions outside the mask's storage keep their colour.
        if (row < 0 || row >= mask.rows()) continue;
        auto* line = reinterpret_cast<QRgb*>(thumb.scanLine(thumbnailHeight - 1 - i));
        for (int j = 0; j < thumbnailWidth; ++j) {
            if (columns[j] < 0 || columns[j] >= mask.columns()) continue;
            const std::uint8_t m = mask[static_cast<int>(columns[j])][static_cast<int>(row)];
            // The weight shows as a grey level.
            line[j] = qRgb(m, m, m);
        }
    }
}

} // namespace orv
