/*
 * Fills the preview buffers and maps the screen onto the image: preparePreview converts the view
 * to 32 bits, keeps an untouched copy and splits each pixel into three byte tables; previewMapping
 * gives each screen column and row its image column and plane row, zero off the image.
 */
#include "document/preview_overlay.h"

#include "core/rounding.h"

QImage PreviewBitmap;
QImage PreviewOriginal;
TPixelTable PreviewPixels;
TScreenBytes PreviewRed;
TScreenBytes PreviewGreen;
TScreenBytes PreviewBlue;

void TScreenBytes::resize(int width, int height)
{
    // Negative sizes become zero, which gives an empty table.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    data_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

namespace orv {

void preparePreview(const QImage& view)
{
    // The table is unlinked while the bitmap is replaced, and linked again once the bitmap and the
    // byte tables are filled.
    PreviewPixels.clear();
    PreviewBitmap = view.convertToFormat(QImage::Format_RGB32);
    PreviewOriginal = PreviewBitmap.copy();
    const int w = PreviewBitmap.width();
    const int h = PreviewBitmap.height();
    PreviewRed.resize(w, h);
    PreviewGreen.resize(w, h);
    PreviewBlue.resize(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(PreviewOriginal.constScanLine(y));
        std::uint8_t* r = PreviewRed.row(y);
        std::uint8_t* g = PreviewGreen.row(y);
        std::uint8_t* b = PreviewBlue.row(y);
        for (int x = 0; x < w; ++x) {
            r[x] = static_cast<std::uint8_t>(qRed(line[x]));
            g[x] = static_cast<std::uint8_t>(qGreen(line[x]));
            b[x] = static_cast<std::uint8_t>(qBlue(line[x]));
        }
    }
    PreviewPixels.link(&PreviewBitmap);
}

PreviewMapping previewMapping(int width, int height, long double z, std::int32_t shiftX, std::int32_t shiftY,
                              std::int32_t imageWidth, std::int32_t imageHeight, const MaskPlane& mask)
{
    PreviewMapping map;
    map.column.assign(static_cast<std::size_t>(std::max(width, 0)), 0);
    map.row.assign(static_cast<std::size_t>(std::max(height, 0)), 0);
    // The last usable column is the smaller of the image width and the mask's last column.
    const std::int64_t lastColumn = std::min<std::int64_t>(imageWidth, mask.columns() - 1);
    const std::int64_t lastRow = std::min<std::int64_t>(imageHeight, mask.rows() - 1);
    // Both runs are kept as [begin, end): x grows with i and y falls with j, so the screen
    // pixels on the image are one block.
    auto keep = [](std::vector<std::int32_t>& to, int at, std::int64_t v, int& begin, int& end) {
        if (begin == end) begin = at;
        end = at + 1;
        to[static_cast<std::size_t>(at)] = static_cast<std::int32_t>(v);
    };
    for (int i = 0; i < width; ++i) {
        // With z = 0.5 and shiftX = 10, screen columns 0..3 show 10, 10, 11, 12, because halves
        // round to even.
        const std::int64_t x = shiftX + roundHalfEven(z * i);
        if (x >= 1 && x <= lastColumn) keep(map.column, i, x, map.columnsBegin, map.columnsEnd);
    }
    for (int j = 0; j < height; ++j) {
        // Rows count down from imageHeight: with imageHeight 100, shiftY 0 and z 1, screen row 0
        // shows plane row 100.
        const std::int64_t y = static_cast<std::int64_t>(imageHeight) - shiftY - roundHalfEven(z * j);
        if (y >= 1 && y <= lastRow) keep(map.row, j, y, map.rowsBegin, map.rowsEnd);
    }
    return map;
}

} // namespace orv
