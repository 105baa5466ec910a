/*
 * Decodes Windows bitmap files along two paths. On the own path, readBitmapHeader takes the header
 * fields and bitmapDataError checks them against the file length. decodeOwn then allocates one
 * plane per requested byte offset, and decodeRows copies the scaled bytes into them. The channel,
 * RGB and raw-byte entry points differ only in offsets, plane count, scale and progress. On the
 * other path, bitmapFileError checks a file of any variant, walking run-length codes where used,
 * before Qt's reader decodes it and planesWithInfoRows splits the result into planes.
 */
#include "formats/bmp_codec.h"

#include <algorithm>
#include <new>

#include "core/file_io.h"
#include "formats/decode_limits.h"
#include "formats/picture_reading.h"

namespace orv {

namespace {

// Size of the file header and the smallest information header the own parser reads.
constexpr std::int64_t kHeaderBytes = 54;

// Bytes of one stored row: the pixels, padded to a multiple of 4.
std::int64_t rowStride(std::int64_t width, int bytesPerPixel)
{
    // For example, width 3 at 3 bytes per pixel is 9 bytes, padded by 3 to 12. Width 4 is 12 bytes
    // and takes no padding, because (4 − 0) % 4 is 0.
    const std::int64_t pixels = width * bytesPerPixel;
    return pixels + (4 - pixels % 4) % 4;
}

// One plane to fill: which byte of a pixel (0 blue, 1 green, 2 red) and the factor it takes.
struct Target {
    // The plane that receives one byte of each pixel.
    TImagePlane* plane;
    // The byte's position within a stored pixel: 0 blue, 1 green, 2 red.
    int byteOffset;
};

// Decodes the pixel rows of a checked header into `targets`, sample = byte × scale. Works in bands
// of rows so that rows are read in order while columns are written contiguously; progress after
// every band, never more than one per cent of the rows apart.
void decodeRows(const QByteArray& bytes, const BitmapHeader& header, const Target* targets, int count,
                std::uint16_t scale, Progress* progress)
{
    // This relies on the header having passed bitmapDataError, so the sizes and the data length
    // were checked before these narrowing casts.
    const int w = static_cast<int>(header.width);
    const int h = static_cast<int>(header.height);
    const int bpp = header.bitsPerPixel / 8;
    const std::int64_t stride = rowStride(w, bpp);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + header.dataOffset;
    // For example, h = 50 gives bands of 1 row, h = 1000 gives 10 and h = 10000 is capped at 64.
    const int band = std::clamp(h / 100, 1, 64);
    for (int k0 = 0; k0 < h; k0 += band) {
        const int k1 = std::min(h, k0 + band);
        for (int x = 0; x < w; ++x) {
            for (int t = 0; t < count; ++t) {
                // Plane columns are indexed from 1, so stored column x fills column x + 1.
                std::uint16_t* column = (*targets[t].plane)[x + 1];
                // p starts at stored row k0, at this target's byte of pixel x, and moves one
                // stride per row.
                const std::uint8_t* p = data + k0 * stride + static_cast<std::int64_t>(x) * bpp + targets[t].byteOffset;
                if (header.topDown) {
                    // In a top-down file, stored row k becomes y = h − k, so for h = 4 the first
                    // row becomes y = 4.
                    for (int k = k0; k < k1; ++k, p += stride) column[h - k] = static_cast<std::uint16_t>(*p * scale);
                } else {
                    // In a bottom-up file, the first stored row is the bottom one, so stored row k
                    // becomes y = k + 1.
                    for (int k = k0; k < k1; ++k, p += stride) column[k + 1] = static_cast<std::uint16_t>(*p * scale);
                }
            }
        }
        // Progress counts k1 rows done after each band; it is skipped when the caller gives none.
        if (progress) progress->setFraction(k1, h);
    }
}

QStringList ownInfoRows(std::int64_t width, std::int64_t height)
{
    return {QStringLiteral("WIDTH    %1 pix.").arg(width), QStringLiteral("HEIGHT   %1 pix.").arg(height)};
}

// Checks the whole file, then fills planes 0..count−1 from the given byte offsets.
DecodeResult decodeOwn(const QByteArray& bytes, const int* byteOffsets, int count, std::uint16_t scale,
                       Progress* progress)
{
    DecodeResult result;
    const BitmapHeaderResult parsed = readBitmapHeader(bytes);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    const BitmapHeader& header = parsed.header;
    // The header is checked against the whole file length before any plane is allocated.
    if (QString why = bitmapDataError(header, bytes.size()); !why.isEmpty()) {
        result.error = why;
        return result;
    }
    DecodedImage& image = result.image;
    image.width = static_cast<std::int32_t>(header.width);
    image.height = static_cast<std::int32_t>(header.height);
    image.channels = count;
    image.bitsPerSample = 8;
    // Three slots limit count to 3; the callers pass 1 or 3.
    Target targets[3];
    try {
        for (int i = 0; i < count; ++i) {
            // Each plane is allocated one larger in both directions, so indices 1..W and 1..H fit.
            image.planes[i].allocate(image.width + 1, image.height + 1);
            targets[i] = Target{&image.planes[i], byteOffsets[i]};
        }
    } catch (const std::bad_alloc&) {
        // A failed allocation becomes an ordinary decode failure with the memory message.
        return decodeFailure(notEnoughMemoryText(image.width, image.height));
    }
    if (progress) progress->reset();
    decodeRows(bytes, header, targets, count, scale, progress);
    if (progress) progress->reset();
    image.infoRows = ownInfoRows(header.width, header.height);
    result.ok = true;
    return result;
}

} // namespace

BitmapHeaderResult readBitmapHeader(const QByteArray& bytes)
{
    BitmapHeaderResult result;
    // 54 bytes must be present so that the fields read below, up to offset 28, lie inside the
    // file.
    if (bytes.size() < kHeaderBytes) {
        result.error = QStringLiteral("The file is too short to be a bitmap (%1 bytes)").arg(bytes.size());
        return result;
    }
    const char* p = bytes.constData();
    if (p[0] != 'B' || p[1] != 'M') {
        result.error = QStringLiteral("The file is not a bitmap: it does not start with \"BM\"");
        return result;
    }
    BitmapHeader& h = result.header;
    h.dataOffset = getLE<std::uint32_t>(p + 10);
    h.width = getLE<std::int32_t>(p + 18);
    // The height is held in 64 bits, so negating the smallest 32-bit value cannot overflow.
    const std::int64_t height = getLE<std::int32_t>(p + 22);
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    // Only one byte of the bit-count field is read.
    h.bitsPerPixel = static_cast<std::uint8_t>(p[28]);
    result.ok = true;
    return result;
}

QString bitmapDataError(const BitmapHeader& header, std::int64_t fileSize)
{
    // The checks run in this order: depth, then size limits, then data offset, then length.
    if (header.bitsPerPixel != 24 && header.bitsPerPixel != 32) return wrongColorDepthText();
    if (QString why = imageSizeError(header.width, header.height); !why.isEmpty()) return why;
    if (header.dataOffset < kHeaderBytes || header.dataOffset > fileSize)
        return QStringLiteral("The bitmap's pixel data offset %1 is not valid").arg(header.dataOffset);
    const int bpp = header.bitsPerPixel / 8;
    // The last row needs its pixels only: some writers leave out its padding.
    const std::int64_t needed =
        header.dataOffset + rowStride(header.width, bpp) * (header.height - 1) + header.width * bpp;
    if (needed > fileSize)
        return QStringLiteral("The bitmap file is incomplete: its header needs %1 bytes, the file has %2")
            .arg(needed)
            .arg(fileSize);
    return {};
}

DecodeResult decodeBitmapChannel(const QByteArray& bytes, int channel, Progress& progress)
{
    // Only channels red to blue are accepted; any other code is refused before the file is read.
    if (channel < kChannelRed || channel > kChannelBlue)
        return decodeFailure(QStringLiteral("Unknown channel %1").arg(channel));
    // Stored order is blue, green, red.
    const int offset = 2 - channel;
    // Scale 1 keeps the raw bytes 0..255 in a single plane.
    return decodeOwn(bytes, &offset, 1, 1, &progress);
}

DecodeResult decodeBitmapRGB(const QByteArray& bytes, Progress& progress)
{
    const int offsets[3] = {2, 1, 0};
    // Scale 257 maps byte 255 to 65535 and 0 to 0.
    return decodeOwn(bytes, offsets, 3, 257, &progress);
}

DecodeResult decodeBitmapBytes(const QByteArray& bytes)
{
    const int offsets[3] = {2, 1, 0};
    // A null progress skips all gauge updates, and the Info rows decodeOwn adds are cleared
    // afterwards.
    DecodeResult result = decodeOwn(bytes, offsets, 3, 1, nullptr);
    result.image.infoRows.clear();
    return result;
}

namespace {

// Walks the codes of a run-length encoded bitmap (8 or 4 bits per pixel) from `start`; true when
// they reach the end of the bitmap (or its last row) before the file ends.
bool runLengthDataComplete(const QByteArray& bytes, std::int64_t start, std::int64_t height, int bitsPerPixel)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::int64_t size = bytes.size();
    std::int64_t at = start;
    std::int64_t row = 0;
    while (row < height) {
        if (at + 2 > size) return false;
        const int count = p[at];
        const int code = p[at + 1];
        at += 2;
        // A pair with a non-zero count is an encoded run and holds no further bytes.
        if (count > 0) continue;  // a run of `count` pixels
        if (code == 0) {
            ++row;  // end of row
        } else if (code == 1) {
            return true;  // end of bitmap
        } else if (code == 2) {
            if (at + 2 > size) return false;
            // A delta pair is a column step and a row step; only the row step counts toward
            // reaching the end.
            row += p[at + 1];  // move right and up
            at += 2;
        } else {
            // `code` pixels stored as they are, padded to a whole number of 16-bit words.
            const std::int64_t stored = bitsPerPixel == 8 ? code : (code + 1) / 2;
            at += stored + (stored & 1);
            if (at > size) return false;
        }
    }
    // Ending every row without an end-of-bitmap code also counts as complete.
    return true;
}

} // namespace

QString bitmapFileError(const QByteArray& bytes)
{
    // 26 bytes cover the fields a 12-byte core header needs; the longer headers are checked
    // against the file below.
    if (bytes.size() < 26) return QStringLiteral("The file is too short to be a bitmap (%1 bytes)").arg(bytes.size());
    const char* p = bytes.constData();
    if (p[0] != 'B' || p[1] != 'M') return QStringLiteral("The file is not a bitmap: it does not start with \"BM\"");
    const std::int64_t headerSize = getLE<std::uint32_t>(p + 14);
    const std::int64_t dataOffset = getLE<std::uint32_t>(p + 10);
    // A 12-byte core header keeps 16-bit width, height and bit count at offsets 18, 20 and 24; any
    // other header must be at least 40 bytes.
    const bool core = headerSize == 12;
    if (!core && headerSize < 40) return QStringLiteral("The bitmap's header size %1 is not known").arg(headerSize);
    if (14 + headerSize > bytes.size()) return QStringLiteral("The file is too short for its bitmap header");
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    if (core) {
        width = getLE<std::uint16_t>(p + 18);
        height = getLE<std::uint16_t>(p + 20);
        bits = getLE<std::uint16_t>(p + 24);
    } else {
        width = getLE<std::int32_t>(p + 18);
        height = getLE<std::int32_t>(p + 22);
        if (height < 0) height = -height;
        bits = getLE<std::uint16_t>(p + 28);
        compression = getLE<std::uint32_t>(p + 30);
    }
    if (QString why = imageSizeError(width, height); !why.isEmpty()) return why;
    // The data must start past both headers and strictly inside the file, so an offset equal to
    // the file size is refused here.
    if (dataOffset < 14 + headerSize || dataOffset >= bytes.size())
        return QStringLiteral("The bitmap's pixel data offset %1 is not valid").arg(dataOffset);
    // Compression 1 is 8-bit run-length data and 2 is 4-bit; these files are judged by their codes
    // alone, without the bit-count or length checks below.
    if (compression == 1 || compression == 2) {
        if (!runLengthDataComplete(bytes, dataOffset, height, compression == 1 ? 8 : 4))
            return QStringLiteral("The bitmap file is incomplete: its run-length data end early");
        return {};
    }
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QStringLiteral("Bitmaps with %1 bits per pixel cannot be read").arg(bits);
    const std::int64_t rowBits = width * bits;
    // Rows are rounded up to whole 32-bit words. For example, width 3 at 1 bit is 3 bits, which
    // becomes 4 bytes, and width 3 at 24 bits is 72 bits, which becomes 12 bytes.
    const std::int64_t stride = (rowBits + 31) / 32 * 4;
    // The last row needs only the bytes its bits fill, with no padding.
    const std::int64_t needed = dataOffset + stride * (height - 1) + (rowBits + 7) / 8;
    if (needed > bytes.size())
        return QStringLiteral("The bitmap file is incomplete: its header needs %1 bytes, the file has %2")
            .arg(needed)
            .arg(bytes.size());
    return {};
}

PictureResult decodeBitmapPicture(const QByteArray& bytes)
{
    if (QString why = bitmapFileError(bytes); !why.isEmpty()) {
        PictureResult refused;
        refused.error = why;
        return refused;
    }
    // Qt's reader is reached only after the file passed every check above.
    return readPictureWithQt(bytes, "bmp");
}

DecodeResult decodeBitmapWindows(const QByteArray& bytes, int channelCode, Progress& progress)
{
    // The colour planes are filled red, green, blue, in the same order as the own parser.
    return planesWithInfoRows(decodeBitmapPicture(bytes), channelCode, PlaneFillOrder::RedGreenBlue, progress);
}

} // namespace orv
