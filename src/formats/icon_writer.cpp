/*
 * Builds a one-image icon or cursor in memory in a fixed order: the six-byte directory, its
 * 16-byte entry, a 40-byte bitmap header, the colour pixels and an all-zero mask. The image
 * therefore always starts at offset 22.
 */
#include "formats/icon_writer.h"

#include <cstdint>

#include "core/file_io.h"
#include "formats/encoded_file.h"

namespace orv {

QByteArray encodeIcon(const QImage& picture, IconKind kind)
{
    const QImage rgb = asRgb888(picture);
    const int w = rgb.width();
    const int h = rgb.height();
    // A null picture is refused like an oversized one, with an empty result.
    if (rgb.isNull() || w > kMaxIconSide || h > kMaxIconSide) return {};
    // Mask rows hold 1 bit per pixel, padded to 32 bits: a width of 40 gives (40 + 31) / 32 × 4 =
    // 8 bytes.
    const int maskStride = (w + 31) / 32 * 4;
    // The size is the header, 4 bytes per pixel and the mask: for 256 × 256 that is 40 + 262144 +
    // 8192 = 270376. Sides of at most 256 keep it well inside 32 bits.
    const std::uint32_t imageBytes = 40 + 4u * w * h + std::uint32_t(maskStride) * h;

    QByteArray out;
    putLE<std::uint16_t>(out, 0);
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(kind));
    putLE<std::uint16_t>(out, 1);
    out.append(char(w == 256 ? 0 : w)).append(char(h == 256 ? 0 : h));
    out.append(char(0)).append(char(0));  // no palette, reserved
    if (kind == IconKind::Icon) {
        putLE<std::uint16_t>(out, 1);   // planes
        putLE<std::uint16_t>(out, 32);  // bits per pixel
    } else {
        putLE<std::uint16_t>(out, 0);  // hot spot x
        putLE<std::uint16_t>(out, 0);  // hot spot y
    }
    putLE<std::uint32_t>(out, imageBytes);
    putLE<std::uint32_t>(out, 22);

    putLE<std::uint32_t>(out, 40);
    putLE<std::int32_t>(out, w);
    putLE<std::int32_t>(out, 2 * h);  // colour rows and mask rows
    putLE<std::uint16_t>(out, 1);
    putLE<std::uint16_t>(out, 32);
    putLE<std::uint32_t>(out, 0);
    putLE<std::uint32_t>(out, 4u * w * h);
    for (int i = 0; i < 4; ++i) putLE<std::uint32_t>(out, 0);
    for (int row = h - 1; row >= 0; --row) {
        const uchar* s = rgb.constScanLine(row);
        // The RGB888 source bytes are red, green, blue; the bitmap wants blue, green, red, then
        // alpha.
        for (int c = 0; c < w; ++c, s += 3) out.append(char(s[2])).append(char(s[1])).append(char(s[0])).append(char(0xFF));
    }
    out.append(QByteArray(qsizetype(maskStride) * h, '\0'));
    return out;
}

} // namespace orv
