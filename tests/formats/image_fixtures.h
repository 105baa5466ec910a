// Picture files made by Pillow, ImageMagick and djpeg (tests/reference/image_fixtures.py), with
// the 8-bit picture an independent decoder sees in each, and comparisons of decoded planes with it.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/progress.h"
#include "formats/decoded_image.h"

namespace orv::test {

// The folder of the fixtures, written once per test binary.
const QString& fixtureFolder();
QString fixturePath(const QString& name);
QByteArray fixtureBytes(const QString& name);

// An 8-bit RGB picture, top row first.
struct ExpectedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint8_t at(int column, int row, int channel) const
    {
        return rgb[(static_cast<std::size_t>(row) * width + column) * 3 + channel];
    }
};

// The picture that NAME.EXT holds, from NAME.expect.ppm.
ExpectedPicture expectedPicture(const QString& name);

// Checks that `image` holds `expected` in the document's layout: plane[x][y] equals the expected
// value at column x − 1, row H − y, times `scale`. `channelCode` 0, 1, 2 expects one plane of that
// channel, 4 the three planes.
::testing::AssertionResult planesMatch(const DecodedImage& image, const ExpectedPicture& expected, int channelCode,
                                       int scale);

// A decoder that reads a device, run over bytes held in memory.
template <class Decode>
DecodeResult decodeBytes(Decode decode, const QByteArray& bytes, Progress& progress)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(buffer, progress);
}

// Bytes of a file, cut after `length` bytes.
inline QByteArray truncated(const QByteArray& bytes, qsizetype length) { return bytes.left(length); }

} // namespace orv::test
