// The content-tested picture classes, the image-file library's loaders by extension, and the
// decoders behind them (TIFF through libtiff, PNG, Targa, portable anymaps, PCX, icons, MNG).

#include <QFile>

#include <gtest/gtest.h>

#include "core/progress.h"
#include "formats/image_classes.h"
#include "image_fixtures.h"
#include "support/reference.h"

using namespace orv;
using namespace orv::test;

namespace {

// The literals hold zero bytes, and building a QByteArray from a bare C string would stop at the
// first one, so "II*\0…" would shrink to three bytes; the explicit length keeps them.
QByteArray bytesOf(const char* text, qsizetype length) { return QByteArray(text, length); }

// An 18-byte Targa header: colour-map type, image type, map entry bits, width, height, bits.
QByteArray targaHeader(int mapType, int imageType, int mapBits, int width, int height, int bits)
{
    // Every byte not set below stays zero, including the ID length at byte 0 and the colour-map
    // origin and length.
    QByteArray h(18, '\0');
    h[1] = char(mapType);
    h[2] = char(imageType);
    h[7] = char(mapBits);
    // Width and height are stored little-endian, so a width of 300 (0x12C) gives byte 12 = 44 and
    // byte 13 = 1.
    h[12] = char(width & 0xFF);
    h[13] = char(width >> 8);
    h[14] = char(height & 0xFF);
    h[15] = char(height >> 8);
    h[16] = char(bits);
    return h;
}

} // namespace

// Each case goes through imageClassOf, which must either name the expected class or return None
// for bytes that no class accepts, including invalid Targa headers and formats handled elsewhere.
TEST(ImageClasses, ContentTestsInRegistrationOrder)
{
    const struct {
        const char* name;
        QByteArray bytes;
        ImageClass expected;
    } cases[] = {
        {"true-colour Targa", targaHeader(0, 2, 0, 4, 3, 24), ImageClass::Targa},
        {"colour-mapped RLE Targa", targaHeader(1, 9, 24, 4, 3, 8), ImageClass::Targa},
        {"Targa with unknown type", targaHeader(0, 4, 0, 4, 3, 24), ImageClass::None},
        {"Targa with 12 bits", targaHeader(0, 2, 0, 4, 3, 12), ImageClass::None},
        {"mapped Targa without map", targaHeader(0, 1, 0, 4, 3, 8), ImageClass::None},
        {"Targa of width 0", targaHeader(0, 2, 0, 0, 3, 24), ImageClass::None},
        {"Photoshop", bytesOf("8BPS\x00\x01", 6), ImageClass::Photoshop},
        {"Paint Shop Pro", QByteArray("Paint Shop Pro Image File\n\x1a"), ImageClass::PaintShopPro},
        {"SGI", bytesOf("\x01\xDA\x01\x01", 4), ImageClass::SiliconGraphics},
        {"P6", QByteArray("P6\n2 2\n255\n"), ImageClass::PortableAnymap},
        {"P1", QByteArray("P1 2 2 0 1 1 0"), ImageClass::PortableAnymap},
        {"P7 is not an anymap here", QByteArray("P7\nWIDTH 2\n"), ImageClass::None},
        {"PostScript", QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"), ImageClass::PostScript},
        {"DOS EPS", bytesOf("\xC5\xD0\xD3\xC6\x1e\x00", 6), ImageClass::PostScript},
        {"TIFF little-endian", bytesOf("II*\0\x08\0\0\0", 8), ImageClass::Tiff},
        {"TIFF big-endian", bytesOf("MM\0*\0\0\0\x08", 8), ImageClass::Tiff},
        {"BigTIFF", bytesOf("II+\0\x08\0\0\0", 8), ImageClass::Tiff},
        {"PNG", bytesOf("\x89PNG\r\n\x1a\n", 8), ImageClass::Png},
        {"bitmap", QByteArray("BM\x36\x00\x00\x00"), ImageClass::None},
        {"JPEG", bytesOf("\xFF\xD8\xFF\xE0", 4), ImageClass::None},
        {"GIF", QByteArray("GIF89a"), ImageClass::None},
        {"empty", QByteArray(), ImageClass::None},
    };
    // The case name is streamed into the failure so that a wrong class shows which header caused
    // it.
    for (const auto& c : cases) EXPECT_EQ(imageClassOf(c.bytes), c.expected) << c.name;
    // Real files of the other formats never pass the Targa test, which is asked first.
    for (const char* name : {"png_rgb.png", "tiff_rgb.tif", "ppm_p6.ppm", "bmp24_w4.bmp", "jpeg_colour.jpg",
                             "gif_offset.gif", "pcx_rgb.pcx", "icon.ico"})
        EXPECT_NE(imageClassOf(fixtureBytes(QString::fromLatin1(name))), ImageClass::Targa) << name;
}

// Every fixture is decoded once as a single red plane and once as all planes, and compared with
// its expected picture.
TEST(ImageClasses, DecodeWhatTheClassesRead)
{
    // TIFF (the layouts are in tiff_codec_test.cpp); PNG in colour, with alpha (ignored), grey,
    // palette and 16-bit grey (reduced to round(v / 257)); uncompressed true-colour Targa; P6 and
    // P5; a file no class accepts is read as a bitmap.
    for (const char* name : {"tiff_lzw.tif", "png_rgb.png", "png_rgba.png", "png_grey.png",
                             "png_palette.png", "png_grey16.png", "tga_rgb.tga", "ppm_p6.ppm",
                             "pgm_p5.pgm", "bmp32_v5.bmp", "bmp8_rle.bmp"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixtureBytes(QString::fromLatin1(name));
        const ExpectedPicture expected = expectedPicture(QString::fromLatin1(name));
        for (int code : {kChannelRed, kChannelAll}) {
            NullProgress progress;
            // decodeImageClasses works on the bytes in memory, with no path, so the class can only
            // come from the content.
            const DecodeResult r = decodeImageClasses(bytes, code, progress);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            // Expected values are 8-bit and decoded samples 16-bit, so the scale of 257 maps 200
            // to 51400.
            EXPECT_TRUE(planesMatch(r.image, expected, code, 257)) << "code " << code;
            // The info rows must be exactly two, a padded width row and a padded height row.
            EXPECT_EQ(r.image.infoRows,
                      QStringList({QStringLiteral("WIDTH      %1 pix.").arg(expected.width),
                                   QStringLiteral("HEIGHT     %1 pix.").arg(expected.height)}));
        }
    }
}

// Each of these headers is recognised as a class but has no decoder, so the result is a failure
// carrying the exact message.
TEST(ImageClasses, RefuseWhatNoDecoderHereReads)
{
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {bytesOf("8BPS\x00\x01\0\0\0\0\0\0", 12), "Unsupported file format: PSD"},
        {QByteArray("Paint Shop Pro Image File\n\x1a"), "Unsupported file format: PSP"},
        {bytesOf("\x01\xDA\x01\x01\0\x03", 6), "Unsupported file format: SGI"},
        {QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"), "Unsupported file format: EPS"},
    };
    for (const auto& c : cases) {
        NullProgress progress;
        const DecodeResult r = decodeImageClasses(c.bytes, kChannelAll, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromLatin1(c.message));
    }
    // Qt's Targa decoder reads uncompressed true-colour files only.
    {
        NullProgress progress;
        // An RLE Targa passes the class test but is refused with a message giving its image type.
        const DecodeResult r = decodeImageClasses(fixtureBytes(QStringLiteral("tga_rle.tga")), kChannelAll, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("Targa pictures of image type 10 cannot be read here; only uncompressed "
                                          "true-colour ones (type 2) can"));
    }
    // Neither a class nor the bitmap reader takes a GIF or JPEG file.
    for (const char* name : {"gif_offset.gif", "jpeg_colour.jpg"}) {
        NullProgress progress;
        // Both files fall through to the bitmap reader, so the error must mention the bitmap.
        const DecodeResult r = decodeImageClasses(fixtureBytes(QString::fromLatin1(name)), kChannelAll, progress);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_TRUE(r.error.contains(QLatin1String("bitmap"))) << r.error.toStdString();
    }
}

// Cut or oversized files must fail with a non-empty error and must report no progress at all.
TEST(ImageClasses, RefuseDamagedFiles)
{
    const QByteArray tiff = fixtureBytes(QStringLiteral("tiff_rgb.tif"));
    const QByteArray png = fixtureBytes(QStringLiteral("png_rgb.png"));
    const QByteArray tga = fixtureBytes(QStringLiteral("tga_rgb.tga"));
    const QByteArray tgaRle = fixtureBytes(QStringLiteral("tga_rle.tga"));
    const QByteArray ppm = fixtureBytes(QStringLiteral("ppm_p6.ppm"));
    // PNG: the IHDR width and height (big-endian) at bytes 16..23, covered by a CRC.
    QByteArray hugePng = png;
    // The values come out as 00 FF FF FF at bytes 16 and 20, so width and height each become
    // 16777215, and the CRC is left as it was.
    for (int i = 16; i < 24; ++i) hugePng[i] = i % 4 == 0 ? char(0) : char(0xFF);
    QByteArray hugeTga = tga;
    // Bytes 12 to 15 set to 0xFF make both width and height 65535.
    hugeTga[12] = hugeTga[13] = hugeTga[14] = hugeTga[15] = char(0xFF);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"TIFF cut in the pixels", truncated(tiff, tiff.size() - 400)},
        {"PNG cut", truncated(png, png.size() - 30)},
        {"PNG 16 million pixels square", hugePng},
        {"Targa cut", truncated(tga, tga.size() - 10)},
        {"Targa RLE cut", truncated(tgaRle, tgaRle.size() - 10)},
        {"Targa 65535 × 65535", hugeTga},
        {"P6 cut", truncated(ppm, ppm.size() - 5)},
        {"P6 absurd size", QByteArray("P6\n100000 100000\n255\n\x01\x02\x03")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        const DecodeResult r = decodeImageClasses(c.bytes, kChannelAll, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        // A failed decode must report no progress value at all.
        EXPECT_TRUE(progress.values.empty());
    }
}

// imageFileExtension takes the upper-cased suffix after the last dot of the name.
// imageFileLoaderFor then returns the first loader listing that extension, or nullptr when none
// does.
TEST(ImageFileLibrary, ChoosesTheFirstLoaderByExtension)
{
    const struct {
        const char* path;
        const char* extension;
        const char* loader;  // nullptr: no loader
    } cases[] = {
        {"/a/b/picture.pcx", "PCX", "ZSoft Paintbrush"},
        {"picture.PNG", "PNG", "Portable and multiple-image network graphics"},
        {"anim.mng", "MNG", "Portable and multiple-image network graphics"},
        {"photo.jpe", "JPE", "JPEG"},
        {"photo.jpeg", "JPEG", "JPEG"},
        {"x.Jpg", "JPG", "JPEG"},
        {"icon.ico", "ICO", "Windows icon and cursor"},
        {"arrow.cur", "CUR", "Windows icon and cursor"},
        {"chart.wmf", "WMF", "Windows metafile"},
        {"chart.emf", "EMF", "Windows metafile"},
        {"scan.hips", "HIPS", "HIPS image"},
        {"scan.hip", "HIP", "HIPS image"},
        {"old.bmp", "BMP", "Windows bitmap"},
        {"my.data/photo.jp2", "JP2", nullptr},
        {"sun.ras", "RAS", nullptr},
        {"noextension", "", nullptr},
        {"archive.tar.gz", "GZ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A dot in a folder name does not count, so my.data/photo.jp2 gives JP2. A name without a
        // dot gives an empty string, and archive.tar.gz gives only GZ.
        const QString extension = imageFileExtension(QString::fromLatin1(c.path));
        EXPECT_EQ(extension, QString::fromLatin1(c.extension));
        const ImageFileLoader* loader = imageFileLoaderFor(extension);
        if (!c.loader) {
            EXPECT_EQ(loader, nullptr);
        } else {
            ASSERT_NE(loader, nullptr);
            EXPECT_EQ(loader->name, QString::fromLatin1(c.loader));
        }
    }
    // Order of the built-in loaders.
    QStringList names;
    // The built-in loaders must be listed in this order, because lookup takes the first match.
    for (const ImageFileLoader& loader : builtInImageFileLoaders()) names << loader.name;
    EXPECT_EQ(names, QStringList({"Windows metafile", "ZSoft Paintbrush", "Windows bitmap", "HIPS image",
                                  "Portable and multiple-image network graphics", "JPEG",
                                  "Windows icon and cursor"}));

    // Plug-in loaders come after the built-in ones: they serve JP2, but never PNG.
    int pluginCalls = 0;
    // The plug-in claims JP2 and PNG and returns a 3 × 2 picture filled with one colour.
    const std::vector<ImageFileLoader> plugins = {
        ImageFileLoader{QStringLiteral("plug-in"), {QStringLiteral("JP2"), QStringLiteral("PNG")},
                        [&](const QString&, const QString&) {
                            // pluginCalls confirms that decoding through the library reaches this
                            // callback exactly once.
                            ++pluginCalls;
                            PictureResult r;
                            r.picture = QImage(3, 2, QImage::Format_RGB32);
                            r.picture.fill(qRgb(1, 2, 3));
                            return r;
                        }}};
    ASSERT_NE(imageFileLoaderFor(QStringLiteral("JP2"), plugins), nullptr);
    EXPECT_EQ(imageFileLoaderFor(QStringLiteral("JP2"), plugins)->name, QStringLiteral("plug-in"));
    // PNG still resolves to the built-in loader, because built-ins are searched before plug-ins.
    EXPECT_NE(imageFileLoaderFor(QStringLiteral("PNG"), plugins)->name, QStringLiteral("plug-in"));
    NullProgress progress;
    const DecodeResult viaPlugin = decodeImageFileLibrary(QStringLiteral("x.jp2"), kChannelAll, progress, plugins);
    ASSERT_TRUE(viaPlugin.ok);
    EXPECT_EQ(pluginCalls, 1);
    // The picture's last column and row (3, 2) in plane 2 hold the fill's third component, 3,
    // scaled to 3 × 257 = 771.
    EXPECT_EQ(viaPlugin.image.planes[2][3][2], 3 * 257);
}

// Each fixture is read by path through the library loaders, as the blue plane alone and as all
// planes.
TEST(ImageFileLibrary, ReadsItsFormatsAndRefusesOthers)
{
    for (const char* name : {"pcx_rgb.pcx", "pcx_grey.pcx", "pcx_palette.pcx", "pcx_mono.pcx", "pcx_convert.pcx",
                             "png_palette.png", "anim.mng", "jpeg_progressive.jpg", "icon.ico", "bmp8_rle.bmp"}) {
        SCOPED_TRACE(name);
        const ExpectedPicture expected = expectedPicture(QString::fromLatin1(name));
        for (int code : {kChannelBlue, kChannelAll}) {
            NullProgress progress;
            const DecodeResult r = decodeImageFileLibrary(fixturePath(QString::fromLatin1(name)), code, progress);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(planesMatch(r.image, expected, code, 257)) << "code " << code;
            // Only the number of info rows is checked here, not their text.
            EXPECT_EQ(r.image.infoRows.size(), 2);
        }
    }
    // No decoder on this platform, no loader at all, a missing file, a file of another format,
    // damaged files.
    const QString folder = referenceWorkFolder(QStringLiteral("library"));
    // Writes the fixture minus its last cut bytes into the work folder. The QFile closes when the
    // lambda returns, so the file is complete before it is decoded.
    const auto writeCut = [&](const char* name, qsizetype cut) {
        const QByteArray bytes = fixtureBytes(QString::fromLatin1(name));
        const QString path = folder + QStringLiteral("/cut_") + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() - cut));
        return path;
    };
    // TIFF content under a .png name makes the PNG loader run on bytes it cannot read.
    const QString tiffAsPng = folder + QStringLiteral("/tiff.png");
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("tiff_rgb.tif")), tiffAsPng));
    const struct {
        QString path;
        QString message;  // exact, or the start of the message
    } cases[] = {
        {fixturePath(QStringLiteral("chart.wmf")), QStringLiteral("Unsupported file format: WMF")},
        {QStringLiteral("scan.hips"), QStringLiteral("Unsupported file format: HIPS")},
        {QStringLiteral("photo.jp2"), QStringLiteral("Unsupported file format: JP2")},
        {QStringLiteral("archive.xyz"), QStringLiteral("Unsupported file format: XYZ")},
        {fixturePath(QStringLiteral("missing.pcx")), QStringLiteral("Cannot read the file")},
        {tiffAsPng, QStringLiteral("The file is not a PNG picture")},
        {writeCut("icon.ico", 40), QStringLiteral("The ICO picture could not be read")},
        {writeCut("anim.mng", 40), QStringLiteral("The MNG picture could not be read")},
        {writeCut("pcx_palette.pcx", 700), QStringLiteral("The PCX file is incomplete")},
        {writeCut("jpeg_422.jpg", 100), QStringLiteral("The JPEG file could not be read")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        NullProgress progress;
        const DecodeResult r = decodeImageFileLibrary(c.path, kChannelAll, progress);
        EXPECT_FALSE(r.ok);
        // Messages are compared by prefix, because some carry more detail after the fixed start.
        EXPECT_TRUE(r.error.startsWith(c.message)) << r.error.toStdString();
    }
}
