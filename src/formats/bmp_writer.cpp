/*
 * Builds uncompressed Windows bitmap files in memory. One helper converts the picture to 8-bit
 * red, green, blue, writes the 14-byte and 40-byte headers, then fills the pixel rows. The two
 * public functions differ only in the bits per pixel they pass to it.
 */
#include "formats/bmp_writer.h"

#include <cstdint>
#include <limits>

#include "core/file_io.h"
#include "formats/encoded_file.h"

namespace orv {

namespace {

QByteArray encodeBitmap(const QImage& picture, int bitsPerPixel)
{
    const QImage rgb = asRgb888(picture);
    const std::int64_t w = rgb.width();
    const std::int64_t h = rgb.height();
    const std::int64_t pixelBytes = bitsPerPixel / 8;
    // Each row is rounded up to a multiple of four bytes. At 24 bits with width 5: (3 × 5 + 3) / 4
    // × 4 = 16, so each row gets one zero byte of padding. At 32 bits the row length is already a
    // multiple of four.
    const std::int64_t stride = (pixelBytes * w + 3) / 4 * 4;
    const std::int64_t imageBytes = stride * h;
    // The 54 header bytes plus the pixels must fit the 32-bit file size field. Otherwise, or for a
    // null picture, the result is an empty array, which callers read as a refusal.
    if (rgb.isNull() || 54 + imageBytes > std::numeric_limits<std::uint32_t>::max()) return {};

    QByteArray out;
    out.reserve(54 + imageBytes);
    out.append("BM", 2);
    putLE<std::uint32_t>(out, static_cast<std::uint32_t>(54 + imageBytes));
    putLE<std::uint32_t>(out, 0);   // reserved
    putLE<std::uint32_t>(out, 54);  // offset of the pixels
    putLE<std::uint32_t>(out, 40);  // information header size
    putLE<std::int32_t>(out, static_cast<std::int32_t>(w));
    putLE<std::int32_t>(out, static_cast<std::int32_t>(h));
    putLE<std::uint16_t>(out, 1);  // planes
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(bitsPerPixel));
    putLE<std::uint32_t>(out, 0);  // no compression
    putLE<std::uint32_t>(out, static_cast<std::uint32_t>(imageBytes));
    for (int i = 0; i < 4; ++i) putLE<std::uint32_t>(out, 0);  // resolutions, colours used, important

    // Zero-filled, so the unused bytes and the row padding are 0.
    out.resize(54 + imageBytes, '\0');
    auto* pixels = reinterpret_cast<std::uint8_t*>(out.data()) + 54;
    // Output rows run bottom to top because the height is written as positive. The last scan line
    // of the picture goes first, and each output row starts one stride further on.
    for (std::int64_t row = h - 1; row >= 0; --row, pixels += stride) {
        const uchar* s = rgb.constScanLine(static_cast<int>(row));
        std::uint8_t* o = pixels;
        for (std::int64_t c = 0; c < w; ++c, s += 3, o += pixelBytes) {
            // The source pixel is red, green, blue and the file wants blue, green, red. At 32 bits
            // the fourth byte is left as the 0 from the resize.
            o[0] = s[2];
            o[1] = s[1];
            o[2] = s[0];
        }
    }
    return out;
}

} // namespace

QByteArray encodeBitmap32(const QImage& picture) { return encodeBitmap(picture, 32); }

QByteArray encodeBitmap24(const QImage& picture) { return encodeBitmap(picture, 24); }

} // namespace orv
