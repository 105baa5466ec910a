// The PCX decoder's refusals (its layouts are read through the image-file library in
// image_classes_test.cpp).

#include <gtest/gtest.h>

#include "formats/pcx_codec.h"
#include "image_fixtures.h"

using namespace orv;
using namespace orv::test;

TEST(PcxReader, RefusesDamagedFiles)
{
    const QByteArray rgb = fixtureBytes(QStringLiteral("pcx_rgb.pcx"));
    QByteArray huge = rgb;
    // Bytes 8 to 11 of a PCX header are the right and bottom window bounds; 0xFFFF in both gives a
    // picture too large to hold.
    huge[8] = huge[9] = huge[10] = huge[11] = char(0xFF);
    QByteArray depth = rgb;
    // Byte 3 is bits per pixel; 16 is not one the decoder takes.
    depth[3] = 16;
    QByteArray shortRows = rgb;
    // Bytes 66–67 give bytes per line, here 1, shorter than a row needs.
    shortRows[66] = 1;
    shortRows[67] = 0;
    for (const QByteArray& bytes : {QByteArray(), truncated(rgb, 100), truncated(rgb, rgb.size() - 3), huge, depth,
                                    shortRows}) {
        const PictureResult r = decodePcxPicture(bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.isEmpty());
    }
}
