#include "document/view_render.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/rounding.h"

namespace orv {

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t red = 0xFFFF0000u;

constexpr std::uint32_t grey(std::uint8_t d) { return 0xFF000000u | (d * 0x010101u); }

constexpr std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

std::uint32_t pseudoColour(const EditorDocument& doc, std::uint8_t d)
{
    return rgb(doc.PseudoColorRed[d], doc.PseudoColorGreen[d], doc.PseudoColorBlue[d]);
}

// The largest x and y that every plane in `planes` holds (storage minus index 0), capped by the
// image size.
struct Reach {
    std::int64_t x;
    std::int64_t y;
};

Reach reachOf(std::initializer_list<const ImagePlane*> planes, std::int32_t w, std::int32_t h)
{
    Reach r{w, h};
    for (const ImagePlane* p : planes) {
        r.x = std::min<std::int64_t>(r.x, p->columns() - 1);
        r.y = std::min<std::int64_t>(r.y, p->rows() - 1);
    }
    return r;
}

// Screen colours of a single plane's display value d under the palette flags, applied in
// their order (each later flag overwrites): entry [parity][d], parity = (x + y) mod 2.
// Returns false when no flag is set (the image keeps the background).
bool buildPalette(const EditorDocument& doc, std::array<std::uint32_t, 512>& pal)
{
    if (!doc.GrayscaleView && !doc.BicolorView && !doc.PseudoColorView && !doc.IsoLuminanceView)
        return false;
    for (int parity = 0; parity < 2; ++parity)
        for (int v = 0; v < 256; ++v) {
            const auto d = static_cast<std::uint8_t>(v);
            std::uint32_t colour = 0;
            if (doc.GrayscaleView) colour = grey(d);
            if (doc.BicolorView) colour = parity == 0 ? rgb(d, 0, 0) : grey(d);
            if (doc.PseudoColorView) colour = pseudoColour(doc, d);
            if (doc.IsoLuminanceView) {
                const int m = d % 10;
                colour = (m == 0 || m == 1 || m == 9) ? pseudoColour(doc, d) : grey(d);
            }
            pal[parity * 256 + v] = colour;
        }
    return true;
}

// Background of view pixel (c, r): kind 0 the colour everywhere; kinds 1 and 2 checkers of
// period 20 (half 10) and 50 (half 25), the colour where row and column are both in the first
// half or both past the middle, white elsewhere (so the middle lines are white).
class Background {
public:
    Background(std::uint8_t kind, std::int32_t colour, int width, int height)
        : kind_(kind), colour_(screenColour(colour))
    {
        if (kind_ != 1 && kind_ != 2) return;
        const int period = kind_ == 1 ? 20 : 50;
        const int half = period / 2;
        auto classify = [&](int i) -> std::uint8_t {
            const int m = i % period;
            return m < half ? 1 : (m > half ? 2 : 0);
        };
        columnClass_.resize(width);
        rowClass_.resize(height);
        for (int c = 0; c < width; ++c) columnClass_[c] = classify(c);
        for (int r = 0; r < height; ++r) rowClass_[r] = classify(r);
    }

    // Kinds outside 0..2 leave the bitmap as it was.
    bool paints() const { return kind_ <= 2; }

    // Fills rows [from, to) of view column c, whose first pixel is `column`.
    void fill(std::uint32_t* column, std::ptrdiff_t stride, int c, int from, int to) const
    {
        if (kind_ == 0) {
            for (int r = from; r < to; ++r) column[r * stride] = colour_;
            return;
        }
        const std::uint8_t cc = columnClass_[c];
        for (int r = from; r < to; ++r)
            column[r * stride] = (cc != 0 && rowClass_[r] == cc) ? colour_ : white;
    }

private:
    std::uint8_t kind_;
    std::uint32_t colour_;
    std::vector<std::uint8_t> columnClass_;
    std::vector<std::uint8_t> rowClass_;
};

} // namespace

void renderView(QImage& view, const EditorDocument& doc, const DisplayTable& table, long double z,
                bool outline, const std::function<void(int)>& columnsDone)
{
    const int vw = view.width();
    const int vh = view.height();
    if (vw <= 0 || vh <= 0) return;
    auto* bits = reinterpret_cast<std::uint32_t*>(view.bits());
    const std::ptrdiff_t stride = view.bytesPerLine() / 4;

    const std::int32_t w = doc.ImageWidth;
    const std::int32_t h = doc.ImageHeight;
    const bool composite = doc.CompositeView;
    const Reach reach = composite ? reachOf({&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane}, w, h)
                                  : reachOf({&doc.LayerPlane}, w, h);

    std::array<std::uint32_t, 512> pal{};
    const bool paintsImage = composite || buildPalette(doc, pal);
    const Background background(doc.BackgroundKind, doc.BackgroundColor, vw, vh);

    // Image column of every view column (0 where the column shows no image), and the image row
    // of every view row; rows map monotonically, so the rows inside the image are one range.
    std::vector<std::int32_t> xmap(vw, 0);
    for (int c = 0; c < vw; ++c) {
        const std::int64_t x = roundHalfEven(c * z) + doc.ViewShiftX;
        if (x >= 1 && x <= reach.x) xmap[c] = static_cast<std::int32_t>(x);
    }
    std::vector<std::int32_t> ymap(vh, 0);
    int rowFirst = vh, rowEnd = 0;  // rows [rowFirst, rowEnd) show the image
    const std::int64_t top = std::int64_t(h) - doc.ViewShiftY;
    for (int r = 0; r < vh; ++r) {
        const std::int64_t y = top - roundHalfEven(r * z);
        if (y >= 1 && y <= reach.y) {
            ymap[r] = static_cast<std::int32_t>(y);
            rowFirst = std::min(rowFirst, r);
            rowEnd = r + 1;
        }
    }
    if (rowFirst >= rowEnd) rowFirst = rowEnd = 0;

    const std::uint8_t* t = table.data();
    const std::int32_t* ym = ymap.data();

    auto paintColumn = [&](int c) {
        std::uint32_t* out = bits + c;
        const std::int32_t x = xmap[c];
        if (x == 0 || rowFirst == rowEnd || !paintsImage) {
            if (background.paints()) background.fill(out, stride, c, 0, vh);
            if (x == 0 || rowFirst == rowEnd) return;
        } else if (background.paints()) {
            background.fill(out, stride, c, 0, rowFirst);
            background.fill(out, stride, c, rowEnd, vh);
        }
        if (!paintsImage) {
            // No palette chosen: the image keeps the background.
        } else if (composite) {
            const std::uint16_t* rp = doc.RedPlane[x];
            const std::uint16_t* gp = doc.GreenPlane[x];
            const std::uint16_t* bp = doc.BluePlane[x];
            for (int r = rowFirst; r < rowEnd; ++r) {
                const std::int32_t y = ym[r];
                out[r * stride] = 0xFF000000u | (std::uint32_t(t[rp[y]]) << 16) |
                                  (std::uint32_t(t[gp[y]]) << 8) | t[bp[y]];
            }
        } else {
            const std::uint16_t* lp = doc.LayerPlane[x];
            for (int r = rowFirst; r < rowEnd; ++r) {
                const std::int32_t y = ym[r];
                out[r * stride] = pal[(((x + y) & 1) << 8) | t[lp[y]]];
            }
        }
        if (!outline || x <= 1 || x >= w) return;
        // The selection's border: a selected pixel strictly inside the image with an
        // unselected 4-neighbour.
        const MaskPlane& mask = doc.SelectionMask;
        if (x + 1 >= mask.columns()) return;
        const std::uint8_t* m = mask[x];
        const std::uint8_t* left = mask[x - 1];
        const std::uint8_t* right = mask[x + 1];
        for (int r = rowFirst; r < rowEnd; ++r) {
            const std::int32_t y = ym[r];
            if (y <= 1 || y >= h || y + 1 >= mask.rows()) continue;
            if (m[y] > 0 && (left[y] == 0 || right[y] == 0 || m[y + 1] == 0 || m[y - 1] == 0))
                out[r * stride] = red;
        }
    };

    // Every view column is written by one iteration only, so the parallel loop paints exactly
    // what the serial one does. Progress is published between blocks, outside the parallel part.
    const int block = columnsDone ? 128 : vw;
    for (int first = 0; first < vw; first += block) {
        const int last = std::min(vw, first + block);
#pragma omp parallel for schedule(static)
        for (int c = first; c < last; ++c) paintColumn(c);
        if (columnsDone) columnsDone(last);
    }
}

void renderOverview(QImage& overview, const EditorDocument& doc, const DisplayTable& table)
{
    const int ow = overview.width();
    const int oh = overview.height();
    if (ow <= 1 || oh <= 1) return;
    const std::int32_t w = doc.ImageWidth;
    const std::int32_t h = doc.ImageHeight;
    const bool colour = doc.ActiveChannel == "rgb";
    const Reach reach = colour ? reachOf({&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane}, w, h)
                               : reachOf({&doc.LayerPlane}, w, h);
    const long double gx = static_cast<long double>(w) / (ow - 1);
    const long double gy = static_cast<long double>(h) / (oh - 1);
    const int mode = doc.OverviewMode;
    if (mode > 2) return;

    for (int r = 0; r < oh; ++r) {
        auto* line = reinterpret_cast<std::uint32_t*>(overview.scanLine(r));
        const std::int64_t y = roundHalfEven(h - r * gy);
        // Y = 0 is inside: the bottom row reads entry 0 of the columns.
        if (y < 0 || y > reach.y) continue;
        for (int c = 0; c < ow; ++c) {
            const std::int64_t x = roundHalfEven(c * gx + 1);
            if (x < 1 || x > reach.x) continue;
            if (colour) {
                const std::uint16_t rv = doc.RedPlane[x][y];
                const std::uint16_t gv = doc.GreenPlane[x][y];
                const std::uint16_t bv = doc.BluePlane[x][y];
                if (mode == 0) {
                    line[c] = rgb(table[rv], table[gv], table[bv]);
                    continue;
                }
                const std::uint16_t lum = roundToSample(0.3L * rv + 0.59L * gv + 0.11L * bv);
                std::uint8_t d = table[lum];
                if (mode == 1) {
                    line[c] = pseudoColour(doc, d);
                } else {
                    if (d < 254) d = roundToByte(d * 0.4L);
                    line[c] = grey(d);
                }
            } else {
                std::uint8_t d = table[doc.LayerPlane[x][y]];
                if (mode == 0) {
                    line[c] = grey(d);
                } else if (mode == 1) {
                    line[c] = pseudoColour(doc, d);
                } else {
                    if (d < 254) d = roundToByte(d / 2.5L);
                    line[c] = grey(d);
                }
            }
        }
    }
}

TRect viewportFrame(const EditorDocument& doc, int viewWidth, int viewHeight, long double z,
                    int overviewWidth, int overviewHeight)
{
    const long double sx =
        doc.ImageWidth != 0 ? static_cast<long double>(overviewWidth) / doc.ImageWidth : 0.0L;
    const long double sy =
        doc.ImageHeight != 0 ? static_cast<long double>(overviewHeight) / doc.ImageHeight : 0.0L;
    auto clampInt = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    TRect f;
    f.Left = clampInt(std::max<std::int64_t>(0, roundHalfEven(doc.ViewShiftX * sx)));
    f.Top = clampInt(std::max<std::int64_t>(0, roundHalfEven(doc.ViewShiftY * sy)));
    f.Right = clampInt(
        std::min<std::int64_t>(overviewWidth, roundHalfEven((viewWidth * z + doc.ViewShiftX) * sx)));
    f.Bottom = clampInt(
        std::min<std::int64_t>(overviewHeight, roundHalfEven((z * viewHeight + doc.ViewShiftY) * sy)));
    return f;
}

} // namespace orv
