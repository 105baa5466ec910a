// Encapsulated PostScript files: a picture as one colour image in hexadecimal.
//
// Nine header lines (CR LF) give the bounding box W × H, scale the unit square to it and start
// "colorimage" reading 3 × W bytes per row as hexadecimal; then the pixels from the top row
// down, left to right, six upper-case digits each (red, green, blue), as one stream broken into
// lines of 84 pixels whatever the row length, the last line ended after the last pixel; then
// "%%EOF".
#pragma once

#include <QByteArray>
#include <QImage>
#include <QIODevice>

#include <array>
#include <cstdint>

#include "core/file_io.h"
#include "core/plane.h"
#include "core/progress.h"

namespace orv::eps {

// The header lines for a width × height picture.
QByteArray header(std::int32_t width, std::int32_t height);

// The three colour planes, each sample v written as round(v / 257). Progress
// round(rows done × 100 / H).
FileResult encode(QIODevice& out, const std::array<const ImagePlane*, 3>& rgb, std::int32_t width,
                  std::int32_t height, Progress& progress);

// A picture, each pixel's red, green and blue bytes. Progress round(k × 100 / (H − 1)) after
// row k (0-based), 100 for a picture of one row.
FileResult encode(QIODevice& out, const QImage& picture, Progress& progress);

} // namespace orv::eps
