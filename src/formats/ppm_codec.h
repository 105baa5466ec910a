// Portable pixmaps: plain ("P3", text) and binary ("P6") files read as grey, plain files written.
//
// The reader splits the header and the plain samples at any white space and skips comments
// from "#" to the end of the line. Binary samples start after exactly one white-space byte
// following the maximum value m; they are one byte each for m ≤ 255 and two bytes, most
// significant first, above. Every pixel becomes one grey value (GreyRule) stored × 257 in all
// three colour planes; file row 1 is the top row.
//
// The writer stores one grey value three times per pixel, with CR LF line ends: "P3", the size,
// "255", then the pixels from the top row down; the first pixel ends with a blank so that the
// second one shares its line, every later pixel ends its own line.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <cstdint>

#include "core/file_io.h"
#include "core/plane.h"
#include "core/progress.h"
#include "core/rounding.h"
#include "formats/decoded_image.h"

namespace orv::ppm {

// The grey value of a pixel (r, g, b) of a file with maximum value m:
// round((0.3 r + 0.59 g + 0.11 b) × 255 / m) limited to 0..255, in extended precision.
//
// The exact value is 51 (30 r + 59 g + 11 b) / (20 m), so it is either a half exactly or at
// least 1 / (20 m) away from one. A double computation, off by far less than that, therefore
// rounds the same way everywhere except at the halves, where the extended-precision formula
// itself decides which way its own rounding errors tip the value.
class GreyRule {
public:
    explicit GreyRule(std::uint32_t maxValue);

    std::uint8_t operator()(std::uint32_t r, std::uint32_t g, std::uint32_t b) const
    {
        const int grey = offHalf(30u * r + 59u * g + 11u * b);
        return grey >= 0 ? static_cast<std::uint8_t>(grey) : extended(r, g, b);
    }

    // The grey value × 257 of samples of at most 255 each, from tables of the sum
    // s = 30 r + 59 g + 11 b, which decides the value except at the halves.
    std::uint16_t sample8(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
    {
        const std::uint32_t sum = 30u * r + 59u * g + 11u * b;
        const bool half = (halves_[sum >> 6] >> (sum & 63)) & 1;
        return static_cast<std::uint16_t>((half ? extended(r, g, b) : bySum_[sum]) * 257u);
    }

    // The maximum value m the rule was made for.
    std::uint32_t maxValue() const { return maxValue_; }

    // The formula itself.
    std::uint8_t extended(std::uint32_t r, std::uint32_t g, std::uint32_t b) const
    {
        return roundToByte((0.3L * r + 0.59L * g + 0.11L * b) * factor_);
    }

private:
    // The grey value of the sum s = 30 r + 59 g + 11 b, or −1 when it lies on a half.
    int offHalf(std::uint32_t sum) const
    {
        const double x = static_cast<double>(sum) * scale_;
        if (x >= 255.5 + kNearHalf) return 255;
        const int whole = static_cast<int>(x);
        const double fraction = x - whole;
        if (fraction < 0.5 - kNearHalf) return whole;
        if (fraction > 0.5 + kNearHalf) return whole + 1;
        return -1;
    }

    static constexpr double kNearHalf = 1e-9;
    static constexpr std::uint32_t kSums = 100 * 255 + 1;
    std::uint32_t maxValue_;
    long double factor_;
    double scale_;
    // Per sum: the grey value, and a bit set where it lies on a half. Both together stay small
    // enough for the fastest cache.
    std::array<std::uint8_t, kSums> bySum_;
    std::array<std::uint64_t, (kSums + 63) / 64> halves_{};
};

// Fills the rows k0 .. k0 + count − 1 (0-based from the top) of a height-row plane from `count`
// rows of 8-bit pixels (r, g, b), `stride` bytes apart from `rows`: plane[x][height − k] =
// grey.sample8(r, g, b) of pixel x − 1 of row k. The grey values of a few rows and columns at a
// time are worked out row by row, several pixels at once where the processor allows it, and
// then turned into the columns.
void greyRowsToPlane(ImagePlane& plane, const std::uint8_t* rows, std::size_t stride, std::int32_t width,
                     std::int32_t height, std::int32_t k0, int count, const GreyRule& grey);

// The grey planes of a P3 or P6 file (one plane, channels = 1), Info rows "WIDTH      " W
// " pix.", "HEIGHT     " H " pix." and "P3 FILE TYPE     P3 pix." or "P6 FILE TYPE     P6 pix.".
// A file read from `in` is refused before anything is allocated when its magic is neither, its size or
// maximum value (1..65535) is invalid or it is too short for its samples; and when a plain
// sample is missing, not a number or above 65535. Progress round(rows done × 100 / H) between
// blocks of rows.
DecodeResult decode(QIODevice& in, Progress& progress);

// Writes a width × height plain file of table[plane[x][y]].
FileResult encode(QIODevice& out, const ImagePlane& plane, std::int32_t width, std::int32_t height,
                  const std::uint8_t* table, Progress& progress);

} // namespace orv::ppm
