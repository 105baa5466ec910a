/*
 * Writes Encapsulated PostScript files. header() builds the text lines, and HexStream turns red,
 * green, blue bytes into hexadecimal digits through a ChunkWriter. It ends a line every 84 pixels
 * and closes the stream with %%EOF. Two encode() paths feed one stream. The plane path converts
 * 16-bit samples in blocks of rows, top row first. The picture path passes the scan lines of an
 * RGB888 copy. Both stop as soon as the writer reports a failure and return its error after the
 * final flush.
 */
#include "formats/eps_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/chunked_io.h"
#include "core/rounding.h"
#include "formats/pixel_rows.h"

namespace orv::eps {

namespace {

constexpr int kPixelsPerLine = 84;

// The pixel stream: six hexadecimal digits per pixel, a line end after every 84th.
class HexStream {
public:
    explicit HexStream(ChunkWriter& writer) : writer_(writer) {}

    // `count` pixels of three bytes each.
    void pixels(const std::uint8_t* rgb, std::size_t count)
    {
        while (count > 0) {
            // n is capped by the room left on the current line. For example, with 80 pixels
            // already on the line and 10 to write, n = 4 ends the line, and the next pass puts the
            // remaining 6 on a new line.
            const int n = static_cast<int>(std::min<std::size_t>(count, std::size_t(kPixelsPerLine - onLine_)));
            // Room for six digits per pixel plus two bytes for a possible CR LF, so one request
            // covers the whole step.
            char* o = writer_.room(std::size_t(n) * 6 + 2);
            // Each of the 3 × n bytes is replaced by its two digits from the table, a single
            // lookup per byte.
            for (int i = 0; i < n * 3; ++i, o += 2) std::memcpy(o, digits()[rgb[i]], 2);
            rgb += n * 3;
            count -= std::size_t(n);
            onLine_ += n;
            if (onLine_ == kPixelsPerLine) {
                *o++ = '\r';
                *o++ = '\n';
                onLine_ = 0;
            }
            // Tells the writer where the bytes just filled end, including any line end.
            writer_.advance(o);
        }
    }

    // Ends a last line that is not full, then "%%EOF".
    void finish()
    {
        // A stream whose length is an exact multiple of 84 pixels already ended its last line, so
        // only a partial line needs CR LF here.
        if (onLine_ > 0) writer_.append("\r\n", 2);
        onLine_ = 0;
        writer_.append("%%EOF\r\n", 7);
    }

private:
    // Built once on first use: byte v maps to the digits for v >> 4 and v & 15, so 171 becomes
    // 'A', 'B'.
    static const std::array<char[2], 256>& digits()
    {
        static const std::array<char[2], 256> table = [] {
            std::array<char[2], 256> t{};
            const char* hex = "0123456789ABCDEF";
            for (int v = 0; v < 256; ++v) {
                t[v][0] = hex[v >> 4];
                t[v][1] = hex[v & 15];
            }
            return t;
        }();
        return table;
    }

    ChunkWriter& writer_;
    int onLine_ = 0;
};

FileResult finished(ChunkWriter& writer)
{
    writer.flush();
    return writer.ok() ? FileResult::success() : FileResult::failure(writer.error());
}

FileResult emptyPicture() { return FileResult::failure(QStringLiteral("There is no picture to write")); }

} // namespace

QByteArray header(std::int32_t width, std::int32_t height)
{
    const QByteArray w = QByteArray::number(width);
    const QByteArray h = QByteArray::number(height);
    return "%!PS-Adobe-3.0 EPSF-3.0\r\n"
           "%%Creator: Orvantica Version 3.0.0.5\r\n"
           "%%BoundingBox: 0 0 " + w + ' ' + h + "\r\n"
           "%%LanguageLevel: 2\r\n"
           "%%Pages: 1\r\n"
           "%%DocumentData: Clean7Bit\r\n" +
           w + ' ' + h + " scale\r\n" +
           w + ' ' + h + " 8 [" + w + " 0 0 -" + h + " 0 " + h + "]\r\n"
           "{currentfile 3 " + w + " mul string readhexstring pop} bind false 3 colorimage\r\n";
}

FileResult encode(QIODevice& out, const std::array<const ImagePlane*, 3>& rgb, std::int32_t width,
                  std::int32_t height, Progress& progress)
{
    if (width < 1 || height < 1) return emptyPicture();
    // Planes are indexed from 1, so a plane must have more columns than width and more rows than
    // height.
    for (const ImagePlane* plane : rgb)
        if (plane->columns() <= width || plane->rows() <= height)
            return FileResult::failure(QStringLiteral("A plane is smaller than the image"));
    // One entry per 16-bit value, built once, so each sample becomes a byte with a single lookup
    // instead of a rounding division.
    static const std::array<std::uint8_t, 65536> bytes = [] {
        std::array<std::uint8_t, 65536> t{};
        for (std::uint32_t v = 0; v < t.size(); ++v) t[v] = sampleToByte257(static_cast<std::uint16_t>(v));
        return t;
    }();

    ChunkWriter writer(out);
    writer.append(header(width, height));
    HexStream stream(writer);
    const std::size_t stride = std::size_t(width) * 3;
    // Rows are grouped so a block of 3 × width bytes per row stays near kWriteBlockBytes. The
    // buffer holds no more rows than the image has.
    const int blockRows = pixelRowsPerBlock(std::int64_t(stride), kWriteBlockBytes);
    std::vector<std::uint8_t> block(stride * std::size_t(std::min(blockRows, height)));
    progress.reset();
    for (std::int32_t k0 = 0; k0 < height && writer.ok(); k0 += blockRows) {
        const int count = std::min<std::int32_t>(blockRows, height - k0);
        // Planes number rows from 1 at the bottom while the file lists the top row first. Row
        // height − k0 is therefore the highest row not yet written.
        planesToPixelRows<3>(rgb, bytes.data(), width, height - k0, -1, count, block.data(), stride);
        stream.pixels(block.data(), std::size_t(width) * count);
        progress.setFraction(k0 + count, height);
    }
    stream.finish();
    return finished(writer);
}

FileResult encode(QIODevice& out, const QImage& picture, Progress& progress)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return emptyPicture();
    // This path reports a failed conversion as a message; asRgb888 would throw instead.
    const QImage rgb = picture.format() == QImage::Format_RGB888 ? picture
                                                                   : picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) return FileResult::failure(QStringLiteral("Not enough memory to convert the picture"));
    const int width = rgb.width();
    const int height = rgb.height();
    ChunkWriter writer(out);
    writer.append(header(width, height));
    HexStream stream(writer);
    progress.reset();
    for (int k = 0; k < height && writer.ok(); ++k) {
        stream.pixels(rgb.constScanLine(k), std::size_t(width));
        // Dividing by height − 1 makes the last row report the whole amount.
        progress.setFraction(k, height - 1);
    }
    stream.finish();
    return finished(writer);
}

} // namespace orv::eps
