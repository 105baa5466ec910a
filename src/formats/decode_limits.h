// Limits on the size of an image a reader accepts.
//
// Sizes come from file headers, so they are checked before anything is allocated: a damaged or
// hostile header must not make the program ask for gigabytes or index outside a buffer.
#pragma once

#include <QString>

#include <cstdint>

namespace orv {

// Largest width or height of an image.
inline constexpr std::int64_t kMaxImageSide = std::int64_t(1) << 20;
// Largest number of pixels of an image (16384 × 16384): three 16-bit planes of this size take
// 1.5 GiB.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 28;

// Empty when width × height is an image size the program accepts; otherwise the reason.
inline QString imageSizeError(std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1)
        return QStringLiteral("The image size %1 × %2 is not valid").arg(width).arg(height);
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return QStringLiteral("The image is too large: %1 × %2 pixels").arg(width).arg(height);
    return {};
}

} // namespace orv
