/*
 * Maps a point of the editor's overview to the image point it stands for, and paints the loupe
 * bitmap around that point row by row, turning plane samples into opaque RGB32 pixels through the
 * display stretch. The centre that loupeCentre returns is the one paintLoupe expects.
 */
#include "filters/loupe.h"

#include "core/rounding.h"
#include "document/display_table.h"

namespace orv {

std::optional<ImagePoint> loupeCentre(int x, int y, int w, int h, int overviewWidth, int overviewHeight)
{
    // An overview with no area gives no point, which also keeps the divisions below from dividing
    // by zero.
    if (overviewWidth <= 0 || overviewHeight <= 0) return std::nullopt;
    // The products are taken in long double, so x · w cannot overflow int. Example: x = 50, w =
    // 1000, ow = 200 gives 250; x = 1, w = 5, ow = 2 gives 2.5, which rounds to 2.
    const long double cx = static_cast<long double>(x) * w / overviewWidth;
    const long double cy = static_cast<long double>(y) * h / overviewHeight;
    return ImagePoint{static_cast<std::int32_t>(roundHalfEven(cx)), static_cast<std::int32_t>(roundHalfEven(cy))};
}

void paintLoupe(QImage& bitmap, const std::array<const ImagePlane*, 3>& planes, int w, int h, ImagePoint centre,
                int halfWidth, int halfHeight, const LoupeStretch& stretch)
{
    const int width = 2 * halfWidth + 1;
    const int height = 2 * halfHeight + 1;
    // A bitmap of the right size and format is reused as it is, since every pixel is written
    // below.
    if (bitmap.width() != width || bitmap.height() != height || bitmap.format() != QImage::Format_RGB32)
        bitmap = QImage(width, height, QImage::Format_RGB32);
    // Colour needs both planes 1 and 2; with either one null the loupe is grey from planes[0]
    // alone.
    const bool colour = planes[1] && planes[2];
    auto level = [&](const ImagePlane* plane, int x, int y) {
        return std::uint32_t(displayValue(plane->operator[](x)[y], stretch.lo, stretch.hi, stretch.scale));
    };
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(bitmap.scanLine(row));
        // Loupe row `row` is image row index i = cy − hh + row (from the top): plane row H − i.
        const std::int64_t y = std::int64_t(h) - (std::int64_t(centre.y) - halfHeight + row);
        for (int col = 0; col < width; ++col) {
            const std::int64_t x = std::int64_t(centre.x) - halfWidth + col;
            // White stays when the position is outside the image, when planes[0] is null, or when
            // any plane in use lacks the sample.
            std::uint32_t pixel = 0xFFFFFFFFu;
            // The range is checked in 64 bits before the narrowing to int on the next line.
            const bool inside = x >= 1 && x <= w && y >= 1 && y <= h;
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            if (inside && planes[0] && planes[0]->contains(px, py)) {
                if (!colour) {
                    const std::uint32_t d = level(planes[0], px, py);
                    pixel = 0xFF000000u | d << 16 | d << 8 | d;
                } else if (planes[1]->contains(px, py) && planes[2]->contains(px, py)) {
                    pixel = 0xFF000000u | level(planes[0], px, py) << 16 | level(planes[1], px, py) << 8 |
                            level(planes[2], px, py);
                }
            }
            line[col] = pixel;
        }
    }
}

} // namespace orv
