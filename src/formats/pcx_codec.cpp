/*
 * Decodes a PCX file held in memory into an RGB32 picture. The 128-byte header gives the window,
 * bit depth, plane count and plane line length, and these pick one of five pixel layouts. The
 * palette comes from the header or the file's tail, the pixel bytes of all planes are expanded
 * into one buffer, and each row of that buffer is then turned into colours.
 */
#include "formats/pcx_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

#include "core/file_io.h"
#include "formats/decode_limits.h"

namespace orv {

namespace {

constexpr qsizetype kHeaderBytes = 128;
// The 256-colour palette: a marker byte 12 and 768 bytes at the end of the file.
constexpr qsizetype kPaletteBytes = 769;

PictureResult failure(QString why)
{
    PictureResult r;
    r.error = std::move(why);
    return r;
}

} // namespace

PictureResult decodePcxPicture(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderBytes || static_cast<std::uint8_t>(bytes[0]) != 0x0A)
        return failure(QStringLiteral("The file is not a PCX file"));
    const auto* file = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const int encoding = file[2];
    const int bits = file[3];
    // Window bounds are inclusive: xmin 0 and xmax 639 give a width of 640; the 64-bit arithmetic
    // keeps a reversed window from wrapping.
    const std::int64_t width = std::int64_t(getLE<std::uint16_t>(bytes.constData() + 8)) -
                               getLE<std::uint16_t>(bytes.constData() + 4) + 1;
    const std::int64_t height = std::int64_t(getLE<std::uint16_t>(bytes.constData() + 10)) -
                                getLE<std::uint16_t>(bytes.constData() + 6) + 1;
    const int planes = file[65];
    const std::int64_t bytesPerLine = getLE<std::uint16_t>(bytes.constData() + 66);
    if (const QString why = imageSizeError(width, height); !why.isEmpty()) return failure(why);
    const bool mono = bits == 1 && planes == 1;
    const bool planar16 = bits == 1 && planes >= 2 && planes <= 4;
    const bool packed = (bits == 2 || bits == 4) && planes == 1;
    const bool indexed256 = bits == 8 && planes == 1;
    const bool trueColour = bits == 8 && (planes == 3 || planes == 4);
    if (!mono && !planar16 && !packed && !indexed256 && !trueColour)
        return failure(QStringLiteral("PCX files with %1 bits per pixel in %2 planes cannot be read").arg(bits).arg(planes));
    if (encoding > 1) return failure(QStringLiteral("The PCX file's encoding %1 is not known").arg(encoding));
    // Each plane line must hold width × bits bits: 640 pixels at 1 bit need at least 80 bytes.
    if (bytesPerLine * 8 < width * bits)
        return failure(QStringLiteral("The PCX file's row length %1 is too short for its width %2").arg(bytesPerLine).arg(width));

    // The 256-colour palette, when the file ends with one; the pixel data end before it.
    qsizetype dataEnd = bytes.size();
    std::array<QRgb, 256> palette{};
    bool haveVgaPalette = false;
    if (indexed256 && bytes.size() >= kHeaderBytes + kPaletteBytes && file[bytes.size() - kPaletteBytes] == 12) {
        haveVgaPalette = true;
        dataEnd = bytes.size() - kPaletteBytes;
        const std::uint8_t* p = file + dataEnd + 1;
        for (int i = 0; i < 256; ++i, p += 3) palette[static_cast<std::size_t>(i)] = qRgb(p[0], p[1], p[2]);
    }
    // Version 5 files of 256 colours end with their palette: without it the file was cut.
    if (indexed256 && !haveVgaPalette && file[1] >= 5)
        return failure(QStringLiteral("The PCX file is incomplete: its 256-colour palette is missing"));
    // Files older than version 5 without a tail palette get a grey ramp.
    if (indexed256 && !haveVgaPalette)
        for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = qRgb(i, i, i);
    // Header bytes 16 to 63 hold 16 red, green, blue triples.
    if (planar16 || packed)
        for (int i = 0; i < 16; ++i)
            palette[static_cast<std::size_t>(i)] = qRgb(file[16 + 3 * i], file[17 + 3 * i], file[18 + 3 * i]);

    // Rows of all planes, decoded from the run-length code; runs may cross rows.
    const std::int64_t rowBytes = bytesPerLine * planes;
    const std::int64_t total = rowBytes * height;
    if (encoding == 0 && kHeaderBytes + total > dataEnd)
        return failure(QStringLiteral("The PCX file is incomplete"));
    // A count byte and its value give at most 63 bytes, so fewer than total / 63 input bytes can
    // never fill the rows; this is refused before the buffer is allocated.
    if (encoding == 1 && (dataEnd - kHeaderBytes) * 63 < total)
        return failure(QStringLiteral("The PCX file is incomplete"));
    std::vector<std::uint8_t> rows;
    try {
        // resize zero-fills the buffer; an allocation failure becomes the memory message.
        rows.resize(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        return failure(notEnoughMemoryText(width, height));
    }
    if (encoding == 0) {
        std::copy_n(file + kHeaderBytes, total, rows.begin());
    } else {
        qsizetype in = kHeaderBytes;
        std::int64_t out = 0;
        while (out < total) {
            if (in >= dataEnd) return failure(QStringLiteral("The PCX file is incomplete"));
            std::uint8_t value = file[in++];
            std::int64_t count = 1;
            // A byte with both top bits set is a count, its low six bits, for the next byte; a
            // count of 0 writes nothing.
            if ((value & 0xC0) == 0xC0) {
                count = value & 0x3F;
                if (in >= dataEnd) return failure(QStringLiteral("The PCX file is incomplete"));
                value = file[in++];
            }
            // A run that reaches past the last row is cut off there.
            count = std::min(count, total - out);
            std::fill_n(rows.begin() + out, count, value);
            out += count;
        }
    }

    // A null QImage means its pixels could not be allocated.
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (picture.isNull()) return failure(notEnoughMemoryText(width, height));
    const int w = static_cast<int>(width);
    for (int y = 0; y < picture.height(); ++y) {
        // rowBytes is 64-bit, so this offset is computed in 64 bits.
        const std::uint8_t* row = rows.data() + y * rowBytes;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        if (trueColour) {
            // Plane lines follow each other within a row: red, green, then blue; a fourth plane is
            // skipped.
            for (int x = 0; x < w; ++x) out[x] = qRgb(row[x], row[bytesPerLine + x], row[2 * bytesPerLine + x]);
        } else if (indexed256) {
            for (int x = 0; x < w; ++x) out[x] = palette[row[x]];
        } else if (mono) {
            // The most significant bit is the leftmost pixel; a set bit is white.
            for (int x = 0; x < w; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        } else if (planar16) {
            for (int x = 0; x < w; ++x) {
                int index = 0;
                // Plane p supplies bit p of the index: bits 1, 0, 1, 1 from planes 0 to 3 give 13.
                for (int p = 0; p < planes; ++p) index |= ((row[p * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                out[x] = palette[static_cast<std::size_t>(index)];
            }
        } else {
            const int perByte = 8 / bits;
            const int mask = (1 << bits) - 1;
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel sits in the high bits: at 2 bits per pixel, x = 5 reads byte
                // 1 shifted right by 4.
                const int shift = (perByte - 1 - x % perByte) * bits;
                out[x] = palette[static_cast<std::size_t>((row[x / perByte] >> shift) & mask)];
            }
        }
    }
    PictureResult result;
    result.picture = std::move(picture);
    return result;
}

} // namespace orv
