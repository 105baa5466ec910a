// Targa files: uncompressed 24-bit true colour, read and written by the program's own code.
//
// The header is 18 bytes (16-bit fields little-endian): ID length, colour-map type, image type,
// the colour-map fields (5 bytes), x and y origin, width, height, bits per pixel and the
// image descriptor, followed by the image ID and the pixels as blue, green, red.
//
// Files written here have the ID "Orvantica", the image height as y origin and descriptor 8,
// rows from the bottom row up. The reader accepts colour-map type 0, image type 2 and 24 bits
// per pixel, and honours the descriptor's origin bits: bit 5 set stores the top row first,
// bit 4 set stores each row from its right end.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>

#include "core/file_io.h"
#include "core/plane.h"
#include "core/progress.h"
#include "formats/decoded_image.h"

namespace orv::tga {

// The answer to a Targa file that is not uncompressed 24-bit true colour.
inline QString nonRgbText() { return QStringLiteral("Non RGB palette specified! Can't open file"); }

// Longest side a Targa file can describe (its sizes are 16-bit fields).
inline constexpr std::int32_t kMaxSide = 65535;

// The three colour planes of a file read from `in` (× 257), Info rows "WIDTH      " W " pix.",
// "HEIGHT     " H " pix.", "DEPTH      " bits " bits" and "IMAGE TYPE " type. The header and
// the device's size are checked before anything is allocated; a refused file whose header
// could be read keeps its Info rows. Progress round(rows done × 100 / H) between blocks of rows.
DecodeResult decode(QIODevice& in, Progress& progress);

// The 18-byte header and the ID of a file written here.
QByteArray header(std::int32_t width, std::int32_t height);

// Writes a width × height image: per pixel table[blue], table[green], table[red] of the planes
// {red, green, blue} (one plane three times for grey), rows from the bottom row up. Sizes above
// kMaxSide are refused before anything is written.
FileResult encode(QIODevice& out, const std::array<const ImagePlane*, 3>& rgb, std::int32_t width,
                  std::int32_t height, const std::uint8_t* table, Progress& progress);

} // namespace orv::tga
