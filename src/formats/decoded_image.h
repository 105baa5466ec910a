// An image decoded from a file, before it touches the document.
//
// Readers decode into a DecodedImage and only a complete, valid image is loaded into the editor;
// a file that fails half-way leaves the open image as it was.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "core/plane.h"

struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // 1 (one plane, in planes[0]) or 3 (red, green, blue).
    int channels = 0;
    // Planes in the document's layout: (width + 1) × (height + 1), sample (x, y) at [x][y] with
    // x, y from 1 and y = 1 the bottom row.
    std::array<TImagePlane, 3> planes;
    // Bits per sample of the file (8 or 16 for most formats).
    int bitsPerSample = 0;
    // Rows for the editor's Info list (for example FITS header cards).
    QStringList infoRows;
    // Shown as information once the image is loaded (empty: nothing to say).
    QString notice;
};

// The outcome of decoding: an image, or the message to show.
struct DecodeResult {
    bool ok = false;
    DecodedImage image;
    QString error;
};

namespace orv::formats {

// The Info rows of the platform readers: "WIDTH      " w " pix." and "HEIGHT     " h " pix.".
inline QStringList sizeInfoRows(std::int32_t width, std::int32_t height)
{
    return {QStringLiteral("WIDTH      %1 pix.").arg(width), QStringLiteral("HEIGHT     %1 pix.").arg(height)};
}

} // namespace orv::formats
