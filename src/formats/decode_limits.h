// Limits on the size of an image a reader accepts.
//
// Sizes come from file headers, so they are checked before anything is allocated: a damaged or
// hostile header must not make the program ask for more memory than the machine has or index
// outside a buffer. The check itself is the program's one rule for sizes read from files
// (imageSizeRefusal in core/file_io.h); this is its form for decoders that see only bytes: the
// message leaves out the file name, which the load adds.
#pragma once

#include <QString>

#include <cstdint>

#include "core/file_io.h"

namespace orv {

// Empty when width × height is an image size the program accepts; otherwise the reason.
inline QString imageSizeError(std::int64_t width, std::int64_t height, std::int64_t maxSide = kMaxImageSide)
{
    return imageSizeRefusal(width, height, QString(), maxSide);
}

// The error a command shows when the image it would make is larger than the program can hold
// (or a writer can store).
inline QString imageTooLargeText() { return QStringLiteral("Image too large!"); }

} // namespace orv
