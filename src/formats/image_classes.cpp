/*
 * Chooses a decoder for an image file in one of two ways. By content, imageClassOf tests header
 * signatures and decodeImageClassPicture dispatches on the class, falling back to the bitmap
 * reader. By extension, imageFileLoaderFor walks the built-in loaders and then the plug-in ones.
 * Both paths hand the picture result to planesWithInfoRows, which fills colour planes blue, green,
 * red. Each loader pairs a name and extensions with a load function made by one of three helpers:
 * raw bytes to a decoder, bytes to Qt's reader named by the extension, or a fixed refusal.
 */
#include "formats/image_classes.h"

#include <QFileInfo>

#include <cstdint>
#include <cstring>

#include "core/file_io.h"
#include "formats/bmp_codec.h"
#include "formats/jpeg_codec.h"
#include "formats/pcx_codec.h"
#include "formats/tiff_codec.h"

namespace orv {

namespace {

// The length is passed explicitly because several signatures hold NUL bytes, where a C-string
// length would stop. A file shorter than the signature never matches.
bool startsWith(const QByteArray& bytes, const char* prefix, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), prefix, static_cast<std::size_t>(length)) == 0;
}

// Cast to unsigned so that bytes of 0x80 and above compare as 128 to 255 rather than as negative
// values.
std::uint8_t byteAt(const QByteArray& bytes, qsizetype i) { return static_cast<std::uint8_t>(bytes[i]); }

// Targa files carry no signature: the header must be plausible in every field that has a fixed
// set of values, which no file of the other formats passes.
bool looksLikeTarga(const QByteArray& bytes)
{
    // Offsets in the 18-byte header: 1 colour map type, 2 image type, 7 map entry bits, 12 and 14
    // width and height, 16 pixel bits.
    if (bytes.size() < 18) return false;
    const int colourMapType = byteAt(bytes, 1);
    const int imageType = byteAt(bytes, 2);
    const int mapEntryBits = byteAt(bytes, 7);
    const int width = getLE<std::uint16_t>(bytes.constData() + 12);
    const int height = getLE<std::uint16_t>(bytes.constData() + 14);
    const int bits = byteAt(bytes, 16);
    // Types 1 and 9 index a colour map, so they must declare one. The other accepted types may go
    // without, but a map type above 1 is refused for every type.
    const bool mapped = imageType == 1 || imageType == 9;
    const bool knownType = mapped || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    if (!knownType || colourMapType > 1 || (mapped && colourMapType != 1)) return false;
    if (colourMapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
        return false;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    return width > 0 && height > 0;
}

// Bytes an uncompressed Targa needs: header, image identification, colour map, then every pixel.
// Qt's decoder pads a shorter file silently, so the length is checked before it runs.
qint64 uncompressedTargaLength(const QByteArray& bytes)
{
    // Called only after looksLikeTarga has passed, so the 18 header bytes exist. The map length at
    // offset 5 counts only when a map is declared, and bit depths round up to whole bytes, so 15
    // bits take 2.
    const qint64 idLength = byteAt(bytes, 0);
    const qint64 mapLength = byteAt(bytes, 1) == 1 ? getLE<std::uint16_t>(bytes.constData() + 5) : 0;
    const qint64 mapEntryBytes = (byteAt(bytes, 7) + 7) / 8;
    const qint64 width = getLE<std::uint16_t>(bytes.constData() + 12);
    const qint64 height = getLE<std::uint16_t>(bytes.constData() + 14);
    const qint64 pixelBytes = (byteAt(bytes, 16) + 7) / 8;
    // For a 10 × 10, 24-bit picture with no identification or map: 18 + 10 × 10 × 3 = 318 bytes.
    // qint64 keeps 65535 × 65535 × 4 from overflowing.
    return 18 + idLength + mapLength * mapEntryBytes + width * height * pixelBytes;
}

bool looksLikeAnymap(const QByteArray& bytes)
{
    // Accepts P1 to P6 followed by whitespace; any other byte after the digit rules the file out.
    if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') return false;
    const char c = bytes[2];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

PictureResult refusal(QString why)
{
    PictureResult r;
    r.error = std::move(why);
    return r;
}

// A library loader that reads the file and hands its bytes to `decode`.
template <class Decode>
ImageFileLoader bytesLoader(QString name, QStringList extensions, Decode decode)
{
    // decode is captured by value and ignores the extension. A read failure passes the reader's
    // reason through as the refusal.
    return ImageFileLoader{std::move(name), std::move(extensions), [decode](const QString& path, const QString&) {
                               QString error;
                               const std::optional<QByteArray> bytes = readImageBytes(path, &error);
                               return bytes ? decode(*bytes) : refusal(error);
                           }};
}

// A library loader through Qt's reader of the format the extension names.
ImageFileLoader qtLoader(QString name, QStringList extensions)
{
    return ImageFileLoader{std::move(name), std::move(extensions), [](const QString& path, const QString& extension) {
                               QString error;
                               const std::optional<QByteArray> bytes = readImageBytes(path, &error);
                               if (!bytes) return refusal(error);
                               // Qt's format names are lower case, so ICO becomes "ico" and MNG
                               // becomes "mng".
                               const QByteArray format = extension.toLower().toLatin1();
                               return readPictureWithQt(*bytes, format.constData());
                           }};
}

// A loader kept in its place in the order whose format this platform cannot decode.
ImageFileLoader unsupportedLoader(QString name, QStringList extensions)
{
    // The file is never opened, and the refusal names the extension as given: EMF gives
    // "Unsupported file format: EMF".
    return ImageFileLoader{std::move(name), std::move(extensions), [](const QString&, const QString& extension) {
                               return refusal(unsupportedFileFormatText(extension));
                           }};
}

} // namespace

ImageClass imageClassOf(const QByteArray& bytes)
{
    // The tests run in enum order and the first match wins. A PNG file fails the Targa test
    // because its byte 1, 'P', is above 1 as a colour map type.
    if (looksLikeTarga(bytes)) return ImageClass::Targa;
    if (startsWith(bytes, "8BPS", 4)) return ImageClass::Photoshop;
    if (startsWith(bytes, "Paint Shop Pro Image File", 25)) return ImageClass::PaintShopPro;
    // The two-byte magic number 0x01 0xDA, compared as unsigned bytes.
    if (bytes.size() >= 2 && byteAt(bytes, 0) == 0x01 && byteAt(bytes, 1) == 0xDA) return ImageClass::SiliconGraphics;
    if (looksLikeAnymap(bytes)) return ImageClass::PortableAnymap;
    // Either a text header or a four-byte binary header counts as PostScript.
    if (startsWith(bytes, "%!PS", 4) || startsWith(bytes, "\xC5\xD0\xD3\xC6", 4)) return ImageClass::PostScript;
    // Accepts both byte orders, each with two version markers.
    if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4) || startsWith(bytes, "II+\0", 4) ||
        startsWith(bytes, "MM\0+", 4))
        return ImageClass::Tiff;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return ImageClass::Png;
    return ImageClass::None;
}

QString imageClassName(ImageClass imageClass)
{
    switch (imageClass) {
    case ImageClass::Targa: return QStringLiteral("TGA");
    case ImageClass::Photoshop: return QStringLiteral("PSD");
    case ImageClass::PaintShopPro: return QStringLiteral("PSP");
    case ImageClass::SiliconGraphics: return QStringLiteral("SGI");
    case ImageClass::PortableAnymap: return QStringLiteral("PPM");
    case ImageClass::PostScript: return QStringLiteral("EPS");
    case ImageClass::Tiff: return QStringLiteral("TIFF");
    case ImageClass::Png: return QStringLiteral("PNG");
    case ImageClass::None: break;
    }
    // None maps to BMP because files that no class accepts are read as bitmaps.
    return QStringLiteral("BMP");
}

PictureResult decodeImageClassPicture(const QByteArray& bytes)
{
    const ImageClass imageClass = imageClassOf(bytes);
    switch (imageClass) {
    case ImageClass::Targa: {
        // Qt's Targa decoder reads uncompressed true colour (image type 2) only.
        const int imageType = byteAt(bytes, 2);
        // The length formula below assumes uncompressed pixels, so it is reached only for type 2.
        if (imageType != 2)
            return refusal(QStringLiteral("Targa pictures of image type %1 cannot be read here; only uncompressed "
                                          "true-colour ones (type 2) can")
                               .arg(imageType));
        // A file longer than needed, for example one with a trailing footer, still passes.
        if (bytes.size() < uncompressedTargaLength(bytes))
            return refusal(QStringLiteral("The TGA file is incomplete: it holds fewer pixels than its header declares"));
        return readPictureWithQt(bytes, "tga");
    }
    case ImageClass::PortableAnymap: return readPictureWithQt(bytes, "ppm");
    case ImageClass::Tiff: return decodeTiffPicture(bytes);
    case ImageClass::Png: return readPictureWithQt(bytes, "png");
    case ImageClass::Photoshop:
    case ImageClass::PaintShopPro:
    case ImageClass::SiliconGraphics:
    // These classes are recognised only to refuse with their short name, as in "Unsupported file
    // format: PSD", instead of falling through to the bitmap reader.
    case ImageClass::PostScript: return refusal(unsupportedFileFormatText(imageClassName(imageClass)));
    case ImageClass::None: break;
    }
    // No class accepts the file: the bitmap reader tries it.
    return decodeBitmapPicture(bytes);
}

DecodeResult decodeImageClasses(const QByteArray& bytes, int channelCode, Progress& progress)
{
    return planesWithInfoRows(decodeImageClassPicture(bytes), channelCode, PlaneFillOrder::BlueGreenRed, progress);
}

QString unsupportedFileFormatText(const QString& extension)
{
    return QStringLiteral("Unsupported file format") + QStringLiteral(": ") + extension;
}

// QFileInfo::suffix takes the text after the last full stop, so "a.tar.gz" gives "GZ" and a name
// without a full stop gives "".
QString imageFileExtension(const QString& path) { return QFileInfo(path).suffix().toUpper(); }

const std::vector<ImageFileLoader>& builtInImageFileLoaders()
{
    // Built once, on the first call; the returned reference, and pointers into it, stay valid for
    // the rest of the program. Order decides only when two loaders share an extension.
    static const std::vector<ImageFileLoader> loaders = {
        unsupportedLoader(QStringLiteral("Windows metafile"), {QStringLiteral("WMF"), QStringLiteral("EMF")}),
        bytesLoader(QStringLiteral("ZSoft Paintbrush"), {QStringLiteral("PCX")}, decodePcxPicture),
        bytesLoader(QStringLiteral("Windows bitmap"), {QStringLiteral("BMP")},
                    decodeBitmapPicture),
        unsupportedLoader(QStringLiteral("HIPS image"), {QStringLiteral("HIPS"), QStringLiteral("HIP")}),
        qtLoader(QStringLiteral("Portable and multiple-image network graphics"), {QStringLiteral("PNG"), QStringLiteral("MNG")}),
        bytesLoader(QStringLiteral("JPEG"), {QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("JPE")},
                    decodeJpegPicture),
        qtLoader(QStringLiteral("Windows icon and cursor"), {QStringLiteral("ICO"), QStringLiteral("CUR")}),
    };
    return loaders;
}

const ImageFileLoader* imageFileLoaderFor(const QString& extension, const std::vector<ImageFileLoader>& pluginLoaders)
{
    // The built-in loaders are searched first, so a plug-in that lists PNG never gets it.
    // QStringList::contains is case-sensitive by default, which is why extensions are upper case
    // on both sides.
    for (const auto* list : {&builtInImageFileLoaders(), &pluginLoaders})
        for (const ImageFileLoader& loader : *list)
            if (loader.extensions.contains(extension)) return &loader;
    // A pointer into pluginLoaders is valid only as long as that vector lives.
    return nullptr;
}

DecodeResult decodeImageFileLibrary(const QString& path, int channelCode, Progress& progress,
                                    const std::vector<ImageFileLoader>& pluginLoaders)
{
    const QString extension = imageFileExtension(path);
    const ImageFileLoader* loader = imageFileLoaderFor(extension, pluginLoaders);
    // A name without an extension searches for "", which no built-in loader lists, and then ends
    // here as "Unsupported file format: ".
    if (!loader) return decodeFailure(unsupportedFileFormatText(extension));
    // The loader receives the same upper-case extension that was used to choose it.
    return planesWithInfoRows(loader->load(path, extension), channelCode, PlaneFillOrder::BlueGreenRed, progress);
}

} // namespace orv
