/*
 * Converts between uncompressed 24-bit Targa files and three 16-bit colour planes indexed from 1.
 * decode checks the header and the device size before allocating anything, then reads blocks of
 * rows through a ChunkReader and scatters each block into the planes, following the descriptor's
 * origin bits. encode writes header() and then blocks of rows, bottom row first, through an 8-bit
 * display table.
 */
#include "formats/tga_codec.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/chunked_io.h"
#include "formats/decode_limits.h"
#include "formats/pixel_rows.h"

namespace orv::tga {

namespace {

// Fixed size of a Targa header; the image ID follows it, and its length is the header's first
// byte.
constexpr int kHeaderSize = 18;
const char kImageId[] = "Orvantica";
// sizeof counts the terminating zero, which is not written, so the ID is one byte shorter than the
// array.
constexpr int kImageIdLength = sizeof(kImageId) - 1;

DecodeResult refused(QString why, QStringList infoRows = {})
{
    DecodeResult result;
    result.error = std::move(why);
    result.image.infoRows = std::move(infoRows);
    return result;
}

} // namespace

DecodeResult decode(QIODevice& in, Progress& progress)
{
    ChunkReader reader(in);
    if (!reader.want(kHeaderSize)) {
        if (reader.failed()) return refused(reader.error());
        return refused(QStringLiteral("The file is too short for a Targa header (%1 bytes)").arg(reader.available()));
    }
    const char* h = reader.begin();
    const int idLength = static_cast<std::uint8_t>(h[0]);
    const int colourMapType = static_cast<std::uint8_t>(h[1]);
    const int imageType = static_cast<std::uint8_t>(h[2]);
    const std::int32_t width = getLE<std::uint16_t>(h + 12);
    const std::int32_t height = getLE<std::uint16_t>(h + 14);
    const int bitsPerPixel = static_cast<std::uint8_t>(h[16]);
    const int descriptor = static_cast<std::uint8_t>(h[17]);

    QStringList rows = formats::sizeInfoRows(width, height);
    rows << QStringLiteral("DEPTH      %1 bits").arg(bitsPerPixel) << QStringLiteral("IMAGE TYPE %1").arg(imageType);
    // Checked before the size limits, so a palette or compressed file is refused with its DEPTH
    // and IMAGE TYPE rows.
    if (colourMapType != 0 || imageType != 2 || bitsPerPixel != 24) return refused(nonRgbText(), rows);
    if (const QString why = imageSizeError(width, height, kMaxSide); !why.isEmpty()) return refused(why, rows);
    // Worked in 64 bits: at 65535 × 65535 the pixel bytes alone exceed 12 billion, which would
    // overflow a 32-bit product; a file shorter than this is refused before any plane is
    // allocated.
    const std::int64_t needed = kHeaderSize + idLength + std::int64_t(width) * height * 3;
    if (needed > in.size())
        return refused(QStringLiteral("The file ends before its pixel data: %1 bytes of %2").arg(in.size()).arg(needed),
                       rows);

    DecodeResult result;
    DecodedImage& image = result.image;
    image.infoRows = rows;
    try {
        for (ImagePlane& plane : image.planes) {
            // One extra column and row because planes are indexed from 1; clearPlaneMargins zeroes
            // index 0, which the pixel copy never writes since it covers columns 1..width and rows
            // 1..height.
            plane.allocateUninitialized(width + 1, height + 1);
            clearPlaneMargins(plane);
        }
    } catch (const std::bad_alloc&) {
        return refused(notEnoughMemoryText(width, height), rows);
    }

    // Descriptor bit 5: the first stored row is the top row; bit 4: each row starts at its right end.
    const bool topFirst = (descriptor & 0x20) != 0;
    const bool rightFirst = (descriptor & 0x10) != 0;
    const std::size_t stride = std::size_t(width) * 3;
    const int blockRows = pixelRowsPerBlock(std::int64_t(stride), kReadBlockBytes);
    const std::array<ImagePlane*, 3> planes = {&image.planes[0], &image.planes[1], &image.planes[2]};
    reader.skip(kHeaderSize);
    // The ID is skipped by only as many bytes as are actually there, so a short ID cannot skip
    // past the buffer; a file that ends here is then refused at the first block's want.
    reader.want(std::size_t(idLength));
    reader.skip(std::min<std::size_t>(reader.available(), std::size_t(idLength)));
    progress.reset();
    // Example: height 100 and 40 rows per block give blocks of 40, 40 and 20 rows; a bottom-first
    // file puts block k0 = 0 at y 1 going up, a top-first file at y 100 going down, the next block
    // at y 60.
    for (std::int32_t k0 = 0; k0 < height; k0 += blockRows) {
        const int count = std::min<std::int32_t>(blockRows, height - k0);
        const std::size_t bytes = stride * std::size_t(count);
        if (!reader.want(bytes))
            return refused(reader.failed() ? reader.error() : QStringLiteral("The file ends before its pixel data"), rows);
        pixelRowsToPlanes<3>(planes, reinterpret_cast<const std::uint8_t*>(reader.begin()), stride, 3, width, count,
                             rightFirst ? width : 1, rightFirst ? -1 : 1, topFirst ? height - k0 : k0 + 1,
                             topFirst ? -1 : 1, [](const std::uint8_t* p) {
                                 // Stored bytes are blue, green, red, so p[2] is red; × 257
                                 // spreads 0..255 over 0..65535, e.g. 128 becomes 32896.
                                 return std::array<std::uint16_t, 3>{std::uint16_t(p[2] * 257u),
                                                                     std::uint16_t(p[1] * 257u),
                                                                     std::uint16_t(p[0] * 257u)};
                             });
        reader.skip(bytes);
        progress.setFraction(k0 + count, height);
    }
    image.width = width;
    image.height = height;
    image.channels = 3;
    image.bitsPerSample = 8;
    result.ok = true;
    return result;
}

// Type 2 with no colour map, x origin 0, y origin height, and descriptor 8 with bits 4 and 5
// clear: bottom row first, each row left to right, as encode writes them. The 16-bit casts rely on
// encode's kMaxSide check.
QByteArray header(std::int32_t width, std::int32_t height)
{
    QByteArray out;
    out.reserve(kHeaderSize + kImageIdLength);
    out.append(char(kImageIdLength)).append(char(0)).append(char(2));
    out.append(5, char(0));
    putLE<std::uint16_t>(out, 0);
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(height));
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(width));
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(height));
    out.append(char(24)).append(char(8));
    out.append(kImageId, kImageIdLength);
    return out;
}

FileResult encode(QIODevice& out, const std::array<const ImagePlane*, 3>& rgb, std::int32_t width,
                  std::int32_t height, const std::uint8_t* table, Progress& progress)
{
    if (width < 1 || height < 1) return FileResult::failure(QStringLiteral("There is no image to write"));
    if (width > kMaxSide || height > kMaxSide)
        return FileResult::failure(QStringLiteral("A Targa file holds at most %1 × %1 pixels, the image has %2 × %3")
                                       .arg(kMaxSide)
                                       .arg(width)
                                       .arg(height));
    // A plane needs more than width columns and height rows because index 0 is a margin and pixels
    // run from 1 to width and height.
    for (const ImagePlane* plane : rgb)
        if (plane->columns() <= width || plane->rows() <= height)
            return FileResult::failure(QStringLiteral("A plane is smaller than the image"));

    const QByteArray head = header(width, height);
    if (out.write(head) != head.size()) return FileResult::failure(out.errorString());
    const std::size_t stride = std::size_t(width) * 3;
    const int blockRows = pixelRowsPerBlock(std::int64_t(stride), kWriteBlockBytes);
    std::vector<std::uint8_t> block(stride * std::size_t(std::min(blockRows, height)));
    // Planes reordered so that each pixel comes out blue, green, red, as the file stores it.
    const std::array<const ImagePlane*, 3> bgr = {rgb[2], rgb[1], rgb[0]};
    progress.reset();
    for (std::int32_t y0 = 1; y0 <= height; y0 += blockRows) {
        const int count = std::min<std::int32_t>(blockRows, height - y0 + 1);
        planesToPixelRows<3>(bgr, table, width, y0, 1, count, block.data(), stride);
        const qint64 n = qint64(stride) * count;
        if (out.write(reinterpret_cast<const char*>(block.data()), n) != n) return FileResult::failure(out.errorString());
        if (y0 + count <= height) startWriteback(out);
        progress.setFraction(y0 + count - 1, height);
    }
    return FileResult::success();
}

} // namespace orv::tga
