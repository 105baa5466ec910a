/*
 * Writes one picture as a placeable Windows metafile that holds a single StretchDIB record with a
 * 24-bit bottom-up bitmap. Every size, in 16-bit words, is worked out before writing starts,
 * because the headers carry those sizes ahead of the pixels. appendRecord writes the small
 * records, while the StretchDIB header and pixels are written inline.
 */
#include "formats/wmf_writer.h"

#include <cstdint>

#include "core/file_io.h"
#include "formats/encoded_file.h"

namespace orv {

namespace {

// Function numbers of the records named in the header. kSourceCopy is the raster operation that
// copies source pixels unchanged.
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
constexpr std::uint16_t kStretchDib = 0x0F43;
constexpr std::uint16_t kEof = 0x0000;
constexpr std::uint32_t kSourceCopy = 0x00CC0020;

// Record size in words: two for the size itself, one for the function and one per parameter, so
// EOF is 3 words long.
void appendRecord(QByteArray& out, std::uint16_t function, std::initializer_list<std::int16_t> params)
{
    putLE<std::uint32_t>(out, static_cast<std::uint32_t>(3 + params.size()));
    putLE<std::uint16_t>(out, function);
    for (const std::int16_t p : params) putLE<std::int16_t>(out, p);
}

} // namespace

QByteArray encodeWmf(const QImage& picture)
{
    const QImage rgb = asRgb888(picture);
    const int w = rgb.width();
    const int h = rgb.height();
    // A null picture or a side above the limit gives an empty result. The limit keeps the int16
    // casts below lossless.
    if (rgb.isNull() || w > kMaxMetafileSide || h > kMaxMetafileSide) return {};
    const auto sw = static_cast<std::int16_t>(w);
    const auto sh = static_cast<std::int16_t>(h);
    // Rows are padded to a multiple of 4 bytes; a width of 3 gives 9 bytes rounded up to 12.
    const std::int64_t stride = (3 * std::int64_t(w) + 3) / 4 * 4;
    const std::int64_t dibBytes = 40 + stride * h;
    // Worked example, 3 × 2 pixels: the DIB is 40 + 24 = 64 bytes and the record is 14 + 32 = 46
    // words. The file totals 9 + 5 + 5 + 46 + 3 = 68 words. dibBytes is always even because the
    // stride is a multiple of 4.
    const std::int64_t stretchWords = 3 + 2 + 1 + 8 + dibBytes / 2;
    const std::int64_t totalWords = 9 + 5 + 5 + stretchWords + 3;

    QByteArray out;
    // 22 bytes of placeable header, then the metafile itself in words: 158 bytes for 3 × 2.
    out.reserve(22 + 2 * totalWords);
    putLE<std::uint32_t>(out, 0x9AC6CDD7u);
    putLE<std::int16_t>(out, 0);   // handle
    putLE<std::int16_t>(out, 0);   // bounding box: left, top, right, bottom
    putLE<std::int16_t>(out, 0);
    putLE<std::int16_t>(out, sw);
    putLE<std::int16_t>(out, sh);
    putLE<std::uint16_t>(out, 96);  // units per inch
    putLE<std::uint32_t>(out, 0);
    std::uint16_t checksum = 0;
    // XOR of the first ten 16-bit words, which is all 20 bytes written so far: two for the key,
    // one handle, four box, units and two reserved.
    for (int i = 0; i < 10; ++i) checksum ^= getLE<std::uint16_t>(out.constData() + 2 * i);
    putLE<std::uint16_t>(out, checksum);

    putLE<std::uint16_t>(out, 1);       // memory metafile
    putLE<std::uint16_t>(out, 9);       // header words
    putLE<std::uint16_t>(out, 0x0300);  // version
    putLE<std::uint32_t>(out, static_cast<std::uint32_t>(totalWords));
    putLE<std::uint16_t>(out, 0);  // objects
    // The StretchDIB is the largest record, so its size is the maximum record size.
    putLE<std::uint32_t>(out, static_cast<std::uint32_t>(stretchWords));
    putLE<std::uint16_t>(out, 0);

    appendRecord(out, kSetWindowOrg, {0, 0});  // y, x
    // Extent parameters also go height first, then width.
    appendRecord(out, kSetWindowExt, {sh, sw});
    // The StretchDIB header is written by hand because its 32-bit raster operation and DIB bytes
    // do not fit appendRecord's int16 parameter list.
    putLE<std::uint32_t>(out, static_cast<std::uint32_t>(stretchWords));
    putLE<std::uint16_t>(out, kStretchDib);
    putLE<std::uint32_t>(out, kSourceCopy);
    putLE<std::uint16_t>(out, 0);  // colours are RGB values
    for (const std::int16_t p : {sh, sw, std::int16_t(0), std::int16_t(0), sh, sw, std::int16_t(0), std::int16_t(0)})
        putLE<std::int16_t>(out, p);  // source height, width, y, x; destination height, width, y, x
    // BITMAPINFOHEADER: 40 bytes, positive height meaning bottom-up rows, one plane, 24 bits, no
    // compression, the image size, then zero resolutions and colour counts.
    putLE<std::uint32_t>(out, 40);
    putLE<std::int32_t>(out, w);
    putLE<std::int32_t>(out, h);
    putLE<std::uint16_t>(out, 1);
    putLE<std::uint16_t>(out, 24);
    putLE<std::uint32_t>(out, 0);
    putLE<std::uint32_t>(out, static_cast<std::uint32_t>(stride * h));
    for (int i = 0; i < 4; ++i) putLE<std::uint32_t>(out, 0);
    const qsizetype pixels = out.size();
    // The pixel area is reserved in one step and filled in place at the offset of each row.
    out.resize(pixels + stride * h);
    for (int row = 0; row < h; ++row) {
        // File row 0 is the picture's bottom row.
        const uchar* s = rgb.constScanLine(h - 1 - row);
        auto* o = reinterpret_cast<std::uint8_t*>(out.data()) + pixels + row * stride;
        for (int c = 0; c < w; ++c, s += 3, o += 3) {
            // Bytes are stored in blue, green, red order, reversing the source RGB.
            o[0] = s[2];
            o[1] = s[1];
            o[2] = s[0];
        }
        // Zeroes fill the row out to the stride; for a width of 3, bytes 9 to 11.
        for (std::int64_t pad = 3 * std::int64_t(w); pad < stride; ++pad) *o++ = 0;
    }
    appendRecord(out, kEof, {});
    return out;
}

} // namespace orv
