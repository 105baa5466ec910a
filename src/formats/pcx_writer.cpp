/*
 * Writes a picture as a run-length encoded 24-bit PCX file: a 128-byte header, then for each row
 * the red, green and blue plane lines, each compressed on its own by encodeLine.
 */
#include "formats/pcx_writer.h"

#include <cstdint>
#include <vector>

#include "core/file_io.h"
#include "formats/encoded_file.h"

namespace orv {

namespace {

void encodeLine(QByteArray& out, const std::uint8_t* line, int length)
{
    int i = 0;
    while (i < length) {
        const std::uint8_t v = line[i];
        int run = 1;
        while (i + run < length && run < 63 && line[i + run] == v) ++run;
        // Bytes of 192 or more would read as count bytes, so alone they get count 1: 0xD0 becomes
        // C1 D0, and three 0x05 become C3 05.
        if (run > 1 || v >= 0xC0) out.append(char(0xC0 | run));
        out.append(char(v));
        i += run;
    }
}

} // namespace

QByteArray encodePcx(const QImage& picture)
{
    const QImage rgb = asRgb888(picture);
    const int w = rgb.width();
    const int h = rgb.height();
    if (rgb.isNull() || w > 65535 || h > 65535) return {};
    const int bytesPerLine = (w + 1) / 2 * 2;

    QByteArray out;
    out.append(char(10)).append(char(5)).append(char(1)).append(char(8));
    putLE<std::uint16_t>(out, 0);
    putLE<std::uint16_t>(out, 0);
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(w - 1));
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(h - 1));
    putLE<std::uint16_t>(out, 72);
    putLE<std::uint16_t>(out, 72);
    out.append(QByteArray(48, '\0'));  // 16-colour palette
    out.append(char(0));               // reserved
    out.append(char(3));               // planes
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(bytesPerLine));
    putLE<std::uint16_t>(out, 1);  // palette type: colour
    putLE<std::uint16_t>(out, 0);  // screen size
    putLE<std::uint16_t>(out, 0);
    // Pads the header to 128 bytes; the fields above fill 74.
    out.append(QByteArray(128 - out.size(), '\0'));

    // Zeroed once and only its first w bytes rewritten, so an odd width's padding byte stays 0.
    std::vector<std::uint8_t> plane(bytesPerLine, 0);
    for (int row = 0; row < h; ++row) {
        const uchar* s = rgb.constScanLine(row);
        for (int channel = 0; channel < 3; ++channel) {
            for (int c = 0; c < w; ++c) plane[c] = s[3 * c + channel];
            encodeLine(out, plane.data(), bytesPerLine);
        }
    }
    return out;
}

} // namespace orv
