// Windows metafiles (.wmf) holding one picture: a placeable metafile of one device-independent
// bitmap.
//
// The placeable header (key 0x9AC6CDD7, bounding box 0, 0 to width, height, 96 units per inch,
// checksum), the metafile header (memory metafile, version 0x0300, sizes in 16-bit words, no
// objects), then the records SETWINDOWORG (0, 0), SETWINDOWEXT (width, height), STRETCHDIB
// (copy of the whole bitmap to the whole window: 24-bit bottom-up rows padded to 4 bytes, as in
// a bitmap file) and EOF.
#pragma once

#include <QByteArray>
#include <QImage>

namespace orv {

// Largest width and height of a metafile picture (its coordinates are 16-bit).
inline constexpr int kMaxMetafileSide = 32767;

// The file; empty when the picture is larger than kMaxMetafileSide in either direction.
QByteArray encodeWmf(const QImage& picture);

} // namespace orv
