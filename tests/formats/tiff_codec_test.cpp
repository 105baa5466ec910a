// The TIFF decoder (libtiff) against files made by Pillow and ImageMagick.

#include <QtEndian>

#include <gtest/gtest.h>

#include "core/progress.h"
#include "formats/tiff_codec.h"
#include "image_fixtures.h"

using namespace orv;
using namespace orv::test;

TEST(TiffReader, ReadsEveryLayout)
{
    // Strips, LZW, deflate, 16 × 16 tiles, grey, palette, and 16-bit grey, which libtiff reduces to
    // its high byte.
    for (const char* name : {"tiff_rgb.tif", "tiff_lzw.tif", "tiff_zip.tif", "tiff_tiled.tif", "tiff_grey.tif",
                             "tiff_palette.tif", "tiff_grey16.tif"}) {
        SCOPED_TRACE(name);
        const PictureResult picture = decodeTiffPicture(fixtureBytes(QString::fromLatin1(name)));
        ASSERT_TRUE(picture.ok()) << picture.error.toStdString();
        NullProgress progress;
        const DecodeResult r = planesFromPicture(picture.picture, kChannelAll, PlaneFillOrder::BlueGreenRed, progress);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(planesMatch(r.image, expectedPicture(QString::fromLatin1(name)), kChannelAll, 257));
    }
}

TEST(TiffReader, RefusesDamagedFiles)
{
    const QByteArray strips = fixtureBytes(QStringLiteral("tiff_rgb.tif"));
    const QByteArray lzw = fixtureBytes(QStringLiteral("tiff_lzw.tif"));
    const QByteArray tiles = fixtureBytes(QStringLiteral("tiff_tiled.tif"));
    // Pillow writes little-endian files whose first directory follows the pixels; the directory
    // entries hold the width (tag 256) and the height (tag 257) as 16- or 32-bit values.
    QByteArray huge = strips;
    const std::uint32_t directory = qFromLittleEndian<std::uint32_t>(strips.constData() + 4);
    const int entries = qFromLittleEndian<std::uint16_t>(strips.constData() + directory);
    for (int i = 0; i < entries; ++i) {
        char* entry = huge.data() + directory + 2 + 12 * i;
        const int tag = qFromLittleEndian<std::uint16_t>(entry);
        if (tag == 256 || tag == 257) {
            qToLittleEndian<std::uint16_t>(4, entry + 2);  // LONG
            qToLittleEndian<std::uint32_t>(60000, entry + 8);
        }
    }
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fragment;
    } cases[] = {
        {"empty", QByteArray(), "not a TIFF"},
        {"cut in the header", truncated(strips, 6), "not a TIFF"},
        // Where the cut falls (pixels or directory) depends on the writer's layout.
        {"last bytes cut", truncated(strips, strips.size() - 20), ""},
        {"LZW file cut in half", truncated(lzw, lzw.size() / 2), ""},
        {"tiles cut", truncated(tiles, tiles.size() * 2 / 3), ""},
        {"60000 × 60000", huge, "Not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult r = decodeTiffPicture(c.bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.fragment))) << r.error.toStdString();
    }
}
