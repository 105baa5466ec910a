// The live preview of the contrast-curves and colour-processing windows on the editor's view.
//
// A preview starts from a copy of the view as it is on screen (ViewBitmap): preparePreview takes
// the copies and the red, green and blue bytes of every screen pixel. A preview then computes new
// screen colours from those bytes into PreviewBitmap (forEachPreviewPixel walks the screen pixels
// that show the image, with their selection weight) and shows it on the view in place of
// ViewBitmap (showPreview, document/windows/preview_view.h). The view shows ViewBitmap again at the next redraw of the editor
// (drawimage), when the view's bitmaps are re-created, and through dropPreview ("Original", or a
// window closing without applying). The document is never changed by a preview.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/plane.h"
#include "document/pixel_table.h"


// A screen-sized table of bytes indexed [x][y] from 0 (x the screen column, y the row from the
// top). Stored row by row, so a screen row is contiguous (row(y)).
class TScreenBytes {
public:
    class Column {
    public:
        Column(std::uint8_t* base, int stride) : base_(base), stride_(stride) {}
        std::uint8_t& operator[](int y) const { return base_[static_cast<std::ptrdiff_t>(y) * stride_]; }

    private:
        std::uint8_t* base_;
        int stride_;
    };

    // Sizes the table to width × height (contents undefined until written).
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* row(int y) { return data_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
    const std::uint8_t* row(int y) const { return data_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
    Column operator[](int x) { return Column(data_.data() + x, width_); }

private:
    std::vector<std::uint8_t> data_;
    int width_ = 0;
    int height_ = 0;
};

// The preview buffers, screen size: a working copy of ViewBitmap that previews paint, an
// untouched copy, the pixel table over the working copy, and the red, green and blue bytes of
// every screen pixel at the time of preparation.
extern QImage PreviewBitmap;
extern QImage PreviewOriginal;
extern TPixelTable PreviewPixels;
extern TScreenBytes PreviewRed;
extern TScreenBytes PreviewGreen;
extern TScreenBytes PreviewBlue;

namespace orv {

// Prepares the preview buffers from `view` (the editor's ViewBitmap): both copies as 32-bit
// bitmaps, the pixel table and the three byte tables at the view's size.
void preparePreview(const QImage& view);

// Where the screen pixels of a preview lie in the image: for screen column i the image column
// column[i], for screen row j the plane row row[j]; 0 where the pixel lies off the image (or
// beyond the mask's storage), so that it is left as it is. As the image column grows with i and
// the plane row falls with j, the pixels on the image form one block: columns
// columnsBegin..columnsEnd − 1 and rows rowsBegin..rowsEnd − 1 (empty when nothing is on it).
struct PreviewMapping {
    std::vector<std::int32_t> column;
    std::vector<std::int32_t> row;
    int columnsBegin = 0, columnsEnd = 0;
    int rowsBegin = 0, rowsEnd = 0;
};

// The mapping of a width × height view at zoom z (image pixels per screen pixel) and the view
// shift: column i shows x = shiftX + round(z·i), row j shows y = imageHeight − shiftY − round(z·j),
// both kept only within 1..imageWidth, 1..imageHeight and the mask's storage.
PreviewMapping previewMapping(int width, int height, long double z, std::int32_t shiftX, std::int32_t shiftY,
                              std::int32_t imageWidth, std::int32_t imageHeight, const MaskPlane& mask);

// Calls run(weights, r, g, b, pixels, n) for runs of consecutive pixels of one screen row that
// the mapping places on the image, together covering every such pixel of `target` once: weights
// their n selection weights (nullptr when all of them are 255), r, g, b their bytes in the three
// tables, pixels their 4·n bytes (blue, green, red, fourth per pixel) in `target` to be painted.
// `target` and the tables must have the mapping's size (nothing is painted otherwise). Runs are
// painted on several threads; a run reads nothing another run writes.
template <class Run>
void forEachPreviewRun(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                       const TScreenBytes& blue, const PreviewMapping& mapping, const MaskPlane& mask,
                       Run&& run)
{
    const int width = static_cast<int>(mapping.column.size());
    const int height = static_cast<int>(mapping.row.size());
    if (target.width() != width || target.height() != height || red.width() != width ||
        red.height() != height || green.width() != width || green.height() != height ||
        blue.width() != width || blue.height() != height || target.depth() != 32)
        return;
    const int i0 = mapping.columnsBegin, i1 = mapping.columnsEnd;
    const int rows0 = mapping.rowsBegin, rows1 = mapping.rowsEnd;
    if (i0 < 0 || i1 > width || i0 >= i1 || rows0 < 0 || rows1 > height || rows0 >= rows1) return;
    const std::size_t n = static_cast<std::size_t>(i1 - i0);
    std::uint8_t* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    // The mask is stored by image columns, the screen is walked by rows in bands: a band that is
    // fully selected is painted at once; otherwise its weights are gathered column by column
    // (short reads down the mask's columns) for a few rows at a time, which are then painted row
    // by row from that small buffer.
    constexpr int kBand = 64;   // rows checked for a full selection at once
    constexpr int kGather = 16; // rows whose weights are gathered at once
    constexpr int kPrefetchAhead = 16;
    const int bands = (rows1 - rows0 + kBand - 1) / kBand;
    const bool parallel = static_cast<std::int64_t>(n) * (rows1 - rows0) >= (1 << 15);
#pragma omp parallel if (parallel)
    {
        // What the loops read is held in locals of this thread: the pixels are written through
        // byte pointers, which the compiler must assume may alias anything in memory.
        std::remove_cvref_t<Run> paint = run;
        std::vector<std::uint8_t> weightBuffer(n * kGather);
        std::uint8_t* const weights = weightBuffer.data();
        const std::int32_t* const imageColumn = mapping.column.data();
        const std::int32_t* const imageRow = mapping.row.data();
        // Every band is painted by one iteration only, and the calls read nothing another call
        // writes, so the result does not depend on the number of threads.
#pragma omp for schedule(static)
        for (int band = 0; band < bands; ++band) {
            const int j0 = rows0 + band * kBand;
            const int j1 = std::min(rows1, j0 + kBand);
            // The band's rows lie within the plane rows bottom..top (the rows fall as j grows),
            // one short run in each mask column: a band whose runs are all 255 (no selection, the
            // usual case) is painted with the constant weight and needs no gathering.
            const std::int32_t top = imageRow[j0];
            const std::int32_t bottom = imageRow[j1 - 1];
            bool full = true;
            for (int i = i0; i < i1 && full; ++i) {
                if (i + kPrefetchAhead < i1) __builtin_prefetch(mask[imageColumn[i + kPrefetchAhead]] + top);
                const std::uint8_t* run = mask[imageColumn[i]] + bottom;
                std::uint8_t all = 255;
                for (std::int32_t k = 0; k <= top - bottom; ++k) all &= run[k];
                full = all == 255;
            }
            if (full) {
                for (int j = j0; j < j1; ++j) {
                    std::uint8_t* const line = bits + stride * j + 4 * i0;
                    const std::uint8_t* const r = red.row(j) + i0;
                    const std::uint8_t* const g = green.row(j) + i0;
                    const std::uint8_t* const b = blue.row(j) + i0;
                    paint(static_cast<const std::uint8_t*>(nullptr), r, g, b, line, n);
                }
                continue;
            }
            for (int g0 = j0; g0 < j1; g0 += kGather) {
                const int g1 = std::min(j1, g0 + kGather);
                const std::int32_t first = imageRow[g0];
                for (int i = i0; i < i1; ++i) {
                    // The mask's columns lie far apart in memory: ask for a later one early.
                    if (i + kPrefetchAhead < i1) __builtin_prefetch(mask[imageColumn[i + kPrefetchAhead]] + first);
                    const std::uint8_t* m = mask[imageColumn[i]];
                    std::uint8_t* w = weights + (i - i0);
                    for (int j = g0; j < g1; ++j) w[static_cast<std::size_t>(j - g0) * n] = m[imageRow[j]];
                }
                for (int j = g0; j < g1; ++j) {
                    std::uint8_t* const line = bits + stride * j + 4 * i0;
                    const std::uint8_t* const w = weights + static_cast<std::size_t>(j - g0) * n;
                    const std::uint8_t* const r = red.row(j) + i0;
                    const std::uint8_t* const g = green.row(j) + i0;
                    const std::uint8_t* const b = blue.row(j) + i0;
                    paint(w, r, g, b, line, n);
                }
            }
        }
    }
}

// Calls body(m, r, g, b, pixel) for every pixel of `target` that the mapping places on the image:
// m its selection weight, r, g, b its bytes in the three tables, pixel its four bytes (blue,
// green, red, fourth) in `target` to be painted (see forEachPreviewRun).
template <class Body>
void forEachPreviewPixel(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                         const TScreenBytes& blue, const PreviewMapping& mapping, const MaskPlane& mask,
                         Body&& body)
{
    forEachPreviewRun(target, red, green, blue, mapping, mask,
                      [body](const std::uint8_t* w, const std::uint8_t* r, const std::uint8_t* g,
                             const std::uint8_t* b, std::uint8_t* line, std::size_t n) {
                          // The lambda holds its own copy of the body, so what it reads stays in
                          // registers; a constant weight folds into the inlined body's table
                          // addresses.
                          if (!w) {
                              for (std::size_t t = 0; t < n; ++t)
                                  body(std::uint8_t{255}, r[t], g[t], b[t], line + 4 * t);
                              return;
                          }
                          for (std::size_t t = 0; t < n; ++t) body(w[t], r[t], g[t], b[t], line + 4 * t);
                      });
}

} // namespace orv
