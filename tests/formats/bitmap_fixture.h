// Bitmap files built in the tests: exact bytes with a 40-byte header, bottom-up rows.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

#include "core/file_io.h"

namespace orv::test {

struct Rgb {
    std::uint8_t r, g, b;
};

// A bottom-up bitmap with 24 or 32 bits per pixel; pixel(c, r) gives column c and row r, both
// from 1, r = 1 the bottom row.
inline QByteArray makeBitmap(int w, int h, const std::function<Rgb(int, int)>& pixel, int bits = 24)
{
    const int bpp = bits / 8;
    const int stride = (w * bpp + 3) / 4 * 4;
    QByteArray out;
    out.append("BM", 2);
    putLE<std::uint32_t>(out, 54 + stride * h);
    putLE<std::uint32_t>(out, 0);
    putLE<std::uint32_t>(out, 54);
    putLE<std::uint32_t>(out, 40);
    putLE<std::int32_t>(out, w);
    putLE<std::int32_t>(out, h);
    putLE<std::uint16_t>(out, 1);
    putLE<std::uint16_t>(out, static_cast<std::uint16_t>(bits));
    for (int i = 0; i < 6; ++i) putLE<std::uint32_t>(out, 0);
    for (int r = 1; r <= h; ++r) {
        QByteArray row;
        for (int c = 1; c <= w; ++c) {
            const Rgb p = pixel(c, r);
            row.append(char(p.b)).append(char(p.g)).append(char(p.r));
            if (bpp == 4) row.append(char(0x5A));
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        out.append(row);
    }
    return out;
}

} // namespace orv::test
