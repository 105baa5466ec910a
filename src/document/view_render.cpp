#include "document/view_render.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <omp.h>

#include "core/parallel.h"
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

    // Fills columns [from, to) of view row r, whose first pixel is `row`.
    void fill(std::uint32_t* row, int r, int from, int to) const
    {
        if (kind_ == 0) {
            std::fill(row + from, row + to, colour_);
            return;
        }
        const std::uint8_t rc = rowClass_[r];
        for (int c = from; c < to; ++c) row[c] = (rc != 0 && columnClass_[c] == rc) ? colour_ : white;
    }

private:
    std::uint8_t kind_;
    std::uint32_t colour_;
    std::vector<std::uint8_t> columnClass_;
    std::vector<std::uint8_t> rowClass_;
};

// Paints the overview one column at a time.
class OverviewPainter {
public:
    OverviewPainter(QImage& overview, const EditorDocument& doc, const DisplayTable& table);
    int columns() const { return static_cast<int>(xs_.size()); }
    int rows() const { return static_cast<int>(ys_.size()); }
    // Starts fetching the samples that column c reads.
    void fetch(int c) const;
    // Paints overview column c.
    void paint(int c) const;

private:
    const EditorDocument& doc_;
    const DisplayTable& table_;
    bool colour_;
    int mode_;
    std::vector<std::int32_t> xs_;  // image position of every column and row, −1 outside
    std::vector<std::int32_t> ys_;
    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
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

    // Image column of every view column and image row of every view row. Both map
    // monotonically, so the view columns and rows that show the image are one range each.
    std::vector<std::int32_t> xmap(vw, 0);
    int colFirst = vw, colEnd = 0;  // columns [colFirst, colEnd) show the image
    for (int c = 0; c < vw; ++c) {
        const std::int64_t x = roundHalfEven(c * z) + doc.ViewShiftX;
        if (x >= 1 && x <= reach.x) {
            xmap[c] = static_cast<std::int32_t>(x);
            colFirst = std::min(colFirst, c);
            colEnd = c + 1;
        }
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
    if (rowFirst >= rowEnd || colFirst >= colEnd) rowFirst = rowEnd = colFirst = colEnd = 0;

    // The background wherever the image leaves it: all of the view when no palette is chosen.
    if (background.paints()) {
        for (int r = 0; r < vh; ++r) {
            std::uint32_t* row = bits + r * stride;
            if (!paintsImage || r < rowFirst || r >= rowEnd) {
                background.fill(row, r, 0, vw);
            } else {
                background.fill(row, r, 0, colFirst);
                background.fill(row, r, colEnd, vw);
            }
        }
    }

    const std::uint8_t* t = table.data();
    const std::int32_t* ym = ymap.data() + rowFirst;
    const int rows = rowEnd - rowFirst;
    std::uint32_t* firstRow = bits + rowFirst * stride;

    // Sample (x, y) of a plane lies at data() + x · rows() + y.
    const std::uint16_t* redBase = doc.RedPlane.data();
    const std::uint16_t* greenBase = doc.GreenPlane.data();
    const std::uint16_t* blueBase = doc.BluePlane.data();
    const std::uint16_t* layerBase = doc.LayerPlane.data();
    const std::ptrdiff_t redRows = doc.RedPlane.rows(), greenRows = doc.GreenPlane.rows();
    const std::ptrdiff_t blueRows = doc.BluePlane.rows(), layerRows = doc.LayerPlane.rows();

    // Paints view columns [first, last), at most one block of them, in two steps. First each
    // column from the top row down into `scratch` (column k at scratch + k · rows): the samples a
    // column reads lie together in each plane, so every plane is read as one stream, as a plain
    // pass over memory reads it. Then the view rows from `scratch`, four columns of four rows at
    // a time turned around in registers, so that each row's part of the block is written as one
    // piece. Each pixel's value is the same as painting it on its own.
    // A column's samples are few (one view height), too few for the processor to find the
    // stream by itself in time, so while a column is painted the samples of the next view
    // column are fetched ahead, a few rows at a time.
    // Calls pixel(i) for the rows 0..rows − 1 and fetch(y) with the image row of every eighth.
    auto walkRows = [&](auto&& pixel, auto&& fetch) {
        constexpr int fetchEvery = 8;
        const std::int32_t* const yOf = ym;
        const int n = rows;
        int i = 0;
        for (; i + fetchEvery <= n; i += fetchEvery) {
            fetch(static_cast<std::ptrdiff_t>(yOf[i]));
            for (int j = i; j < i + fetchEvery; ++j) pixel(j);
        }
        for (; i < n; ++i) pixel(i);
    };
    auto paintComposite = [&](int c, std::uint32_t* dst) {
        const std::ptrdiff_t x = xmap[c];
        const std::ptrdiff_t next = c + 1 < colEnd ? xmap[c + 1] : x;
        const std::uint16_t* const rc = redBase + x * redRows;
        const std::uint16_t* const gc = greenBase + x * greenRows;
        const std::uint16_t* const bc = blueBase + x * blueRows;
        const std::uint16_t* const rn = redBase + next * redRows;
        const std::uint16_t* const gn = greenBase + next * greenRows;
        const std::uint16_t* const bn = blueBase + next * blueRows;
        const std::uint8_t* const tab = t;
        const std::int32_t* const yOf = ym;
        walkRows(
            [&](int i) {
                const std::ptrdiff_t y = yOf[i];
                dst[i] = 0xFF000000u | (std::uint32_t(tab[rc[y]]) << 16) | (std::uint32_t(tab[gc[y]]) << 8) |
                         tab[bc[y]];
            },
            [&](std::ptrdiff_t y) {
                __builtin_prefetch(rn + y);
                __builtin_prefetch(gn + y);
                __builtin_prefetch(bn + y);
            });
    };
    // The palette's entry [parity][d] with parity = (x + y) mod 2 (Bicolor alternates with it).
    auto paintLayer = [&](int c, std::uint32_t* dst) {
        const std::ptrdiff_t x = xmap[c];
        const std::ptrdiff_t next = c + 1 < colEnd ? xmap[c + 1] : x;
        const std::uint16_t* const lc = layerBase + x * layerRows;
        const std::uint16_t* const ln = layerBase + next * layerRows;
        const auto columnParity = static_cast<std::uint32_t>(x & 1) << 8;
        const std::uint8_t* const tab = t;
        const std::uint32_t* const colours = pal.data();
        const std::int32_t* const yOf = ym;
        walkRows(
            [&](int i) {
                const std::ptrdiff_t y = yOf[i];
                dst[i] = colours[(columnParity ^ (static_cast<std::uint32_t>(y & 1) << 8)) | tab[lc[y]]];
            },
            [&](std::ptrdiff_t y) { __builtin_prefetch(ln + y); });
    };
    auto paintColumns = [&](int first, int last, std::uint32_t* scratch) {
        if (!paintsImage || rows == 0) return;
        const int n = last - first;
        for (int k = 0; k < n; ++k) {
            if (composite)
                paintComposite(first + k, scratch + std::ptrdiff_t(k) * rows);
            else
                paintLayer(first + k, scratch + std::ptrdiff_t(k) * rows);
        }
        std::uint32_t* const out = firstRow + first;
        const std::ptrdiff_t step = stride;
        const int n4 = n & ~3;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= rows; i += 4) {
            std::uint32_t* o = out + i * step;
            for (int k = 0; k < n4; k += 4) {
                const std::uint32_t* s = scratch + std::ptrdiff_t(k) * rows + i;
                const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + rows));
                const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * std::ptrdiff_t(rows)));
                const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * std::ptrdiff_t(rows)));
                const __m128i t0 = _mm_unpacklo_epi32(a0, a1);  // a0[0] a1[0] a0[1] a1[1]
                const __m128i t1 = _mm_unpacklo_epi32(a2, a3);
                const __m128i t2 = _mm_unpackhi_epi32(a0, a1);  // a0[2] a1[2] a0[3] a1[3]
                const __m128i t3 = _mm_unpackhi_epi32(a2, a3);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_unpacklo_epi64(t0, t1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + step + k), _mm_unpackhi_epi64(t0, t1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * step + k), _mm_unpacklo_epi64(t2, t3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * step + k), _mm_unpackhi_epi64(t2, t3));
            }
            for (int r = 0; r < 4; ++r)
                for (int k = n4; k < n; ++k) o[r * step + k] = scratch[std::ptrdiff_t(k) * rows + i + r];
        }
#endif
        for (; i < rows; ++i)
            for (int k = 0; k < n; ++k) out[i * step + k] = scratch[std::ptrdiff_t(k) * rows + i];
    };

    // The selection's border: a selected pixel strictly inside the image with an unselected
    // 4-neighbour.
    const MaskPlane& mask = doc.SelectionMask;
    auto outlineColumn = [&](int c) {
        const std::int32_t x = xmap[c];
        if (x <= 1 || x >= w || x + 1 >= mask.columns()) return;
        const std::uint8_t* m = mask[x];
        const std::uint8_t* left = mask[x - 1];
        const std::uint8_t* right = mask[x + 1];
        std::uint32_t* o = firstRow + c;
        for (int i = 0; i < rows; ++i, o += stride) {
            const std::int32_t y = ym[i];
            if (y <= 1 || y >= h || y + 1 >= mask.rows()) continue;
            if (m[y] > 0 && (left[y] == 0 || right[y] == 0 || m[y + 1] == 0 || m[y - 1] == 0)) *o = red;
        }
    };

    // Blocks of 16 view columns (a 64-byte line of each row), handed out one at a time so that a
    // thread slowed down by other work on the machine holds up no other; the progress is reported
    // between groups of 128 columns per thread. Every view pixel is written by exactly one block,
    // so the picture is the same on any number of threads. Small views stay on one thread.
    constexpr int block = 16;
    const int blocks = (vw + block - 1) / block;
    const int threads = threadsFor(static_cast<std::int64_t>(rows) * (colEnd - colFirst));
    const int group = 8 * threads;
    // Each thread's scratch for one block's columns (left uninitialised: every entry read is
    // written first).
    const std::ptrdiff_t scratchSize = std::ptrdiff_t(block) * rows;
    const std::unique_ptr<std::uint32_t[]> scratch(new std::uint32_t[std::max<std::ptrdiff_t>(1, scratchSize * threads)]);
    for (int g0 = 0; g0 < blocks; g0 += group) {
        const int g1 = std::min(blocks, g0 + group);
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (threads > 1 && g1 - g0 > 1)
        for (int k = g0; k < g1; ++k) {
            const int first = k * block;
            const int last = std::min(vw, first + block);
            const int a = std::max(first, colFirst), b = std::min(last, colEnd);
            if (a < b) {
                paintColumns(a, b, scratch.get() + scratchSize * omp_get_thread_num());
                if (outline)
                    for (int c = a; c < b; ++c) outlineColumn(c);
            }
        }
        if (columnsDone) columnsDone(std::min(vw, g1 * block));
    }
}

namespace {

OverviewPainter::OverviewPainter(QImage& overview, const EditorDocument& doc, const DisplayTable& table)
    : doc_(doc), table_(table), colour_(doc.ActiveChannel == "rgb"), mode_(doc.OverviewMode)
{
    const int ow = overview.width();
    const int oh = overview.height();
    if (ow <= 1 || oh <= 1 || mode_ > 2) return;
    const std::int32_t w = doc.ImageWidth;
    const std::int32_t h = doc.ImageHeight;
    const Reach reach = colour_ ? reachOf({&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane}, w, h)
                                : reachOf({&doc.LayerPlane}, w, h);
    const long double gx = static_cast<long double>(w) / (ow - 1);
    const long double gy = static_cast<long double>(h) / (oh - 1);
    xs_.resize(ow);
    ys_.resize(oh);
    for (int c = 0; c < ow; ++c) {
        const std::int64_t x = roundHalfEven(c * gx + 1);
        xs_[c] = x >= 1 && x <= reach.x ? static_cast<std::int32_t>(x) : -1;
    }
    for (int r = 0; r < oh; ++r) {
        // Y = 0 is inside: the bottom row reads entry 0 of the columns.
        const std::int64_t y = roundHalfEven(h - r * gy);
        ys_[r] = y >= 0 && y <= reach.y ? static_cast<std::int32_t>(y) : -1;
    }
    bits_ = reinterpret_cast<std::uint32_t*>(overview.bits());
    stride_ = overview.bytesPerLine() / 4;
}

void OverviewPainter::fetch(int c) const
{
    if (c < 0 || c >= columns() || xs_[c] < 0) return;
    const std::int32_t x = xs_[c];
    auto fetchPlane = [&](const ImagePlane& p) {
        const std::uint16_t* column = p[x];
        for (const std::int32_t y : ys_)
            if (y >= 0) __builtin_prefetch(column + y);
    };
    if (colour_) {
        fetchPlane(doc_.RedPlane);
        fetchPlane(doc_.GreenPlane);
        fetchPlane(doc_.BluePlane);
    } else {
        fetchPlane(doc_.LayerPlane);
    }
}

void OverviewPainter::paint(int c) const
{
    if (c < 0 || c >= columns() || xs_[c] < 0) return;
    const std::int32_t x = xs_[c];
    const DisplayTable& table = table_;
    const int oh = static_cast<int>(ys_.size());
    const std::uint16_t* lp = colour_ ? nullptr : doc_.LayerPlane[x];
    const std::uint16_t* rp = colour_ ? doc_.RedPlane[x] : nullptr;
    const std::uint16_t* gp = colour_ ? doc_.GreenPlane[x] : nullptr;
    const std::uint16_t* bp = colour_ ? doc_.BluePlane[x] : nullptr;
    for (int r = 0; r < oh; ++r) {
        const std::int32_t y = ys_[r];
        if (y < 0) continue;
        std::uint32_t& pixel = bits_[r * stride_ + c];
        if (colour_) {
            const std::uint16_t rv = rp[y];
            const std::uint16_t gv = gp[y];
            const std::uint16_t bv = bp[y];
            if (mode_ == 0) {
                pixel = rgb(table[rv], table[gv], table[bv]);
                continue;
            }
            const std::uint16_t lum = roundToSample(0.3L * rv + 0.59L * gv + 0.11L * bv);
            std::uint8_t d = table[lum];
            if (mode_ == 1) {
                pixel = pseudoColour(doc_, d);
            } else {
                if (d < 254) d = roundToByte(d * 0.4L);
                pixel = grey(d);
            }
        } else {
            std::uint8_t d = table[lp[y]];
            if (mode_ == 0) {
                pixel = grey(d);
            } else if (mode_ == 1) {
                pixel = pseudoColour(doc_, d);
            } else {
                if (d < 254) d = roundToByte(d / 2.5L);
                pixel = grey(d);
            }
        }
    }
}

} // namespace

void renderOverview(QImage& overview, const EditorDocument& doc, const DisplayTable& table)
{
    // Each pixel depends on its own position only, so painting column by column gives the same
    // picture as row by row, on any number of threads; the samples of a column lie far apart, so
    // the next column of a run is fetched while one is painted. Each pixel waits for samples far
    // from the last ones: it counts as much work as a run of samples read in a row.
    constexpr std::int64_t kScatteredPixelWork = 64;
    const OverviewPainter painter(overview, doc, table);
    const int columns = painter.columns();
    const int threads =
        threadsFor(static_cast<std::int64_t>(columns) * painter.rows() * kScatteredPixelWork);
    const int run = threads > 1 ? parallelRun(columns) : std::max(columns, 1);
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (threads > 1)
    for (int c0 = 0; c0 < columns; c0 += run) {
        const int c1 = std::min(columns, c0 + run);
        painter.fetch(c0);
        for (int c = c0; c < c1; ++c) {
            if (c + 1 < c1) painter.fetch(c + 1);
            painter.paint(c);
        }
    }
}

namespace {

// The first of 0..n − 1 for which `pred` holds, or n; `pred` is false up to some index and true
// from there on.
template <class Pred>
int firstWhere(int n, Pred pred)
{
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

void refreshRetouchedView(QImage& view, const EditorDocument& doc, const DisplayTable& table, long double z,
                          bool outline, int x0, int x1, int y0, int y1)
{
    const int vw = view.width();
    const int vh = view.height();
    if (vw <= 0 || vh <= 0 || !doc.CompositeView || !(z > 0)) return;
    const std::int32_t w = doc.ImageWidth;
    const std::int32_t h = doc.ImageHeight;
    const MaskPlane& marks = doc.RetouchMask;
    const Reach reach = reachOf({&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane}, w, h);
    x0 = std::max(x0, 1);
    y0 = std::max(y0, 1);
    x1 = static_cast<int>(std::min<std::int64_t>({x1, reach.x, marks.columns() - 1}));
    y1 = static_cast<int>(std::min<std::int64_t>({y1, reach.y, marks.rows() - 1}));
    if (x0 > x1 || y0 > y1) return;

    // The view columns and rows that show those image columns and rows: the mapping rises with
    // the view column and falls with the view row, so each is one range.
    const std::int64_t top = std::int64_t(h) - doc.ViewShiftY;
    auto xAt = [&](int c) { return roundHalfEven(c * z) + doc.ViewShiftX; };
    auto yAt = [&](int r) { return top - roundHalfEven(r * z); };
    const int c0 = firstWhere(vw, [&](int c) { return xAt(c) >= x0; });
    const int c1 = firstWhere(vw, [&](int c) { return xAt(c) > x1; });
    const int r0 = firstWhere(vh, [&](int r) { return yAt(r) <= y1; });
    const int r1 = firstWhere(vh, [&](int r) { return yAt(r) < y0; });
    if (c0 >= c1 || r0 >= r1) return;

    const std::uint8_t* t = table.data();
    const MaskPlane& selection = doc.SelectionMask;
    auto colourOf = [&](std::int32_t x, std::int32_t y) {
        if (outline && x > 1 && x < w && y > 1 && y < h && x + 1 < selection.columns() && y + 1 < selection.rows()) {
            const std::uint8_t* m = selection[x];
            if (m[y] > 0 && (selection[x - 1][y] == 0 || selection[x + 1][y] == 0 || m[y + 1] == 0 || m[y - 1] == 0))
                return red;
        }
        return rgb(t[doc.RedPlane[x][y]], t[doc.GreenPlane[x][y]], t[doc.BluePlane[x][y]]);
    };
    // Runs of neighbouring view columns that show one image column (zoomed in, several) and of
    // neighbouring view rows that show one image row: each image pixel's colour is found once
    // and filled into the view pixels that show it. Column by column, so that the samples read
    // lie together (the planes hold columns).
    struct Run {
        int first;
        int length;
        std::int32_t at;  // image column or row
    };
    auto runsOf = [](int first, int end, auto position) {
        std::vector<Run> runs;
        for (int i = first; i < end; ++i) {
            const auto at = static_cast<std::int32_t>(position(i));
            if (!runs.empty() && runs.back().at == at)
                ++runs.back().length;
            else
                runs.push_back({i, 1, at});
        }
        return runs;
    };
    const std::vector<Run> columns = runsOf(c0, c1, xAt);
    const std::vector<Run> rows = runsOf(r0, r1, yAt);
    auto* bits = reinterpret_cast<std::uint32_t*>(view.bits());
    const std::ptrdiff_t stride = view.bytesPerLine() / 4;
    for (const Run& column : columns) {
        const std::int32_t x = column.at;
        const std::uint8_t* marked = marks[x];
        for (const Run& row : rows) {
            const std::int32_t y = row.at;
            if (marked[y] == 0) continue;
            const std::uint32_t colour = colourOf(x, y);
            std::uint32_t* o = bits + row.first * stride + column.first;
            for (int i = 0; i < row.length; ++i, o += stride) std::fill_n(o, column.length, colour);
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
