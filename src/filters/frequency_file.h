// Frequency domain files (".fft"): a 512 × 512 spectrum and the size of the image it describes.
//
// Layout, little-endian IEEE doubles, 4,194,320 bytes:
//     offset 0          width of the image
//     offset 8          height of the image
//     offset 16         the real parts: 512 blocks of 512 values, block u holding [u][0..511]
//     offset 2,097,168  the imaginary parts in the same order
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "core/file_io.h"
#include "core/plane.h"

namespace orv {

inline constexpr qint64 kSpectrumFileSize = 16 + 2 * 512 * 512 * 8;

// The bytes of a file holding `width`, `height` and the spectrum re, im (512 × 512 each).
QByteArray encodeSpectrumFile(std::int32_t width, std::int32_t height, const SpectrumPlane& re,
                              const SpectrumPlane& im);

// Writes the file through a temporary file renamed over `path`.
FileResult writeSpectrumFile(const QString& path, std::int32_t width, std::int32_t height,
                             const SpectrumPlane& re, const SpectrumPlane& im);

// Whether a reader needs the image size the file records (the spectrum window does; a reader that
// ignores the size does not check it).
enum class SpectrumFileSize { Checked, Ignored };

// What a file held. `error` is empty when it was read; otherwise it says why the file was refused
// and nothing else is set.
struct SpectrumFileContents {
    QString error;
    std::int32_t width = 0;
    std::int32_t height = 0;
    SpectrumPlane re;
    SpectrumPlane im;
};

// Decodes a whole file: exactly kSpectrumFileSize bytes, every coefficient finite and, when the
// size is checked, a width and height that are finite and round (halves to even) to 1..512.
SpectrumFileContents decodeSpectrumFile(const QByteArray& bytes, SpectrumFileSize size);

// Reads the whole file by the program's read rule (a regular file, at most one byte more than the
// layout) and decodes it.
SpectrumFileContents readSpectrumFile(const QString& path, SpectrumFileSize size);

} // namespace orv
