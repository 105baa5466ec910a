// The live preview of the contrast-curves and colour-processing windows on the editor's view.
//
// A preview starts from a copy of the view as it is on screen (ViewBitmap): preparePreview takes
// the copies and the red, green and blue bytes of every screen pixel. A preview then computes new
// screen colours from those bytes into PreviewBitmap (forEachPreviewPixel walks the screen pixels
// that show the image, with their selection weight) and shows it on the view in place of
// ViewBitmap (showPreview). The view shows ViewBitmap again at the next redraw of the editor
// (drawimage), when the view's bitmaps are re-created, and through dropPreview ("Original", or a
// window closing without applying). The document is never changed by a preview.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include "core/plane.h"
#include "document/pixel_table.h"

class BitmapView;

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
// beyond the mask's storage), so that it is left as it is.
struct PreviewMapping {
    std::vector<std::int32_t> column;
    std::vector<std::int32_t> row;
};

// The mapping of a width × height view at zoom z (image pixels per screen pixel) and the view
// shift: column i shows x = shiftX + round(z·i), row j shows y = imageHeight − shiftY − round(z·j),
// both kept only within 1..imageWidth, 1..imageHeight and the mask's storage.
PreviewMapping previewMapping(int width, int height, long double z, std::int32_t shiftX, std::int32_t shiftY,
                              std::int32_t imageWidth, std::int32_t imageHeight, const MaskPlane& mask);

// Calls body(m, r, g, b, pixel) for every pixel of `target` that the mapping places on the image:
// m its selection weight, r, g, b its bytes in the three tables, pixel its four bytes (blue,
// green, red, fourth) in `target` to be painted. Rows run in parallel: every pixel is written by
// one call only and the calls read nothing another call writes, so the result does not depend
// on the number of threads. `target` and the tables must have the mapping's size.
template <class Body>
void forEachPreviewPixel(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                         const TScreenBytes& blue, const PreviewMapping& mapping, const MaskPlane& mask,
                         Body&& body)
{
    const int width = static_cast<int>(mapping.column.size());
    const int height = static_cast<int>(mapping.row.size());
    if (target.width() != width || target.height() != height || red.width() != width ||
        red.height() != height || green.width() != width || green.height() != height ||
        blue.width() != width || blue.height() != height || target.depth() != 32)
        return;
    // Screen columns on the image, once for all rows.
    std::vector<std::int32_t> inside;
    inside.reserve(mapping.column.size());
    for (int i = 0; i < width; ++i)
        if (mapping.column[static_cast<std::size_t>(i)] != 0) inside.push_back(i);
    std::uint8_t* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const bool parallel = static_cast<std::int64_t>(inside.size()) * height >= (1 << 15);
#pragma omp parallel for schedule(static) if (parallel)
    for (int j = 0; j < height; ++j) {
        const std::int32_t y = mapping.row[static_cast<std::size_t>(j)];
        if (y == 0) continue;
        std::uint8_t* line = bits + stride * j;
        const std::uint8_t* r = red.row(j);
        const std::uint8_t* g = green.row(j);
        const std::uint8_t* b = blue.row(j);
        for (const std::int32_t i : inside)
            body(mask[mapping.column[static_cast<std::size_t>(i)]][y], r[i], g[i], b[i], line + 4 * i);
    }
}

// Shows PreviewBitmap on `view` in place of ViewBitmap.
void showPreview(BitmapView& view);
// Shows ViewBitmap on `view` again (nothing when no preview is shown).
void dropPreview(BitmapView& view);
// True while `view` shows the preview.
bool previewShown(const BitmapView& view);

} // namespace orv
