// Windows bitmap files: the program's own parser of 24- and 32-bit bitmaps and the reader of every
// bitmap variant through Qt.
//
// The own parser reads the width and height (offsets 18 and 22, signed; a negative height is a
// file stored top row first), the bits per pixel (offset 28) and the data offset (offset 10).
// Rows are padded to 4 bytes; per pixel it reads blue, green, red and, for 32 bits, one byte it
// skips. Compression and colour tables are not looked at. The header is checked completely,
// sizes and the file's length included, before any pixel is decoded.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "core/progress.h"
#include "formats/decoded_image.h"
#include "formats/picture_reading.h"

namespace orv {

// The own parser's answer to a bitmap that is neither 24 nor 32 bits per pixel (a warning).
inline QString wrongColorDepthText() { return QStringLiteral("Wrong color depth. Bitmap is not 24 bit/32bit"); }

// The fields of a bitmap header that the own parser uses.
struct BitmapHeader {
    std::int64_t width = 0;
    // Number of rows (the header's height without its sign).
    std::int64_t height = 0;
    // The header's height was negative: the first stored row is the top row.
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t dataOffset = 0;
};

struct BitmapHeaderResult {
    bool ok = false;
    BitmapHeader header;
    QString error;
};

// Reads the header fields; fails only when the file is not a bitmap or too short to hold them.
BitmapHeaderResult readBitmapHeader(const QByteArray& bytes);

// Empty when the own parser can decode a file of `fileSize` bytes with this header: 24 or 32 bits
// per pixel (else wrongColorDepthText()), a valid size within the program's limits, and pixel
// data that starts after the header and ends inside the file.
QString bitmapDataError(const BitmapHeader& header, std::int64_t fileSize);

// The own one-channel parser: the red, green or blue byte (channel 0, 1, 2) of every pixel,
// stored as it is (0..255) in planes[0]. Info rows "WIDTH    " W " pix.", "HEIGHT   " H " pix.".
// Progress round(rows done × 100 / H) after each row.
DecodeResult decodeBitmapChannel(const QByteArray& bytes, int channel, Progress& progress);

// The own three-channel parser: red, green and blue × 257 in planes 0, 1, 2; Info rows and
// progress as the one-channel parser.
DecodeResult decodeBitmapRGB(const QByteArray& bytes, Progress& progress);

// The own parser's raw bytes of all three channels (0..255), without Info rows or progress: the
// logo of the logo blend.
DecodeResult decodeBitmapBytes(const QByteArray& bytes);

// Empty when a bitmap file of any variant is complete: a known header, a size within the program's
// limits, pixel data that start after the header and, uncompressed, end inside the file, or,
// run-length encoded, reach the end of the bitmap before the file ends. Qt's bitmap reader
// pads a short file silently, so files are checked before it reads them.
QString bitmapFileError(const QByteArray& bytes);

// Any bitmap variant Qt reads (1 to 32 bits, RLE, bit fields, top-down), after bitmapFileError.
PictureResult decodeBitmapPicture(const QByteArray& bytes);

// Any bitmap variant Qt reads (1 to 32 bits, RLE, bit fields, top-down), by the channel code
// (see planesFromPicture), colour planes filled red, green, blue. Info rows "WIDTH      " W
// " pix." and "HEIGHT     " H " pix.".
DecodeResult decodeBitmapWindows(const QByteArray& bytes, int channelCode, Progress& progress);

} // namespace orv
