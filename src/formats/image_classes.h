// The two ways the editor opens formats it has no reader of its own for:
// - the picture classes chosen by a content test of the file, asked in their registration order
//   (Targa, Photoshop, Paint Shop Pro, SGI, portable anymap, PostScript, TIFF, PNG); the first
//   class whose test accepts the file reads it, and a file no class accepts is read as a bitmap;
// - the image-file library, whose loaders are chosen by the file name's extension in a fixed
//   order (metafiles, PCX, bitmap, HIPS, PNG/MNG, JPEG, icon/cursor, then plug-in libraries), the
//   first loader that takes the extension winning.
// Classes and loaders without a decoder on this platform (Photoshop, Paint Shop Pro, SGI,
// PostScript; metafiles and HIPS) refuse with "Unsupported file format: " and their name.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/progress.h"
#include "formats/decoded_image.h"
#include "formats/picture_reading.h"

namespace orv {

// The content-tested picture classes, in the order they are asked.
enum class ImageClass { Targa, Photoshop, PaintShopPro, SiliconGraphics, PortableAnymap, PostScript, Tiff, Png, None };

// The first class whose content test accepts the file, None when no class does.
ImageClass imageClassOf(const QByteArray& bytes);

// The class's short name ("TGA", "PSD", "PSP", "SGI", "PPM", "EPS", "TIFF", "PNG", "BMP" for None).
QString imageClassName(ImageClass imageClass);

// The picture decoded by the class that accepts the file (or as a bitmap when none does). An
// uncompressed Targa shorter than its header declares is refused before it is decoded.
PictureResult decodeImageClassPicture(const QByteArray& bytes);

// The reader of the content-tested classes: planes by the channel code (see planesFromPicture),
// colour planes filled blue, green, red; Info rows "WIDTH      " W " pix." and "HEIGHT     " H
// " pix.".
DecodeResult decodeImageClasses(const QByteArray& bytes, int channelCode, Progress& progress);

// The image-file library's refusal of an extension: "Unsupported file format" + ": " + extension.
QString unsupportedFileFormatText(const QString& extension);

// The extension the image-file library keys on: the file name's extension without its full stop,
// in upper case ("" when the name has none).
QString imageFileExtension(const QString& path);

// One loader of the image-file library.
struct ImageFileLoader {
    QString name;
    // Extensions it takes, upper case without the full stop.
    QStringList extensions;
    // Decodes the named file (`extension` as imageFileExtension gives it).
    std::function<PictureResult(const QString& path, const QString& extension)> load;
};

// The library's built-in loaders, in the order they are asked.
const std::vector<ImageFileLoader>& builtInImageFileLoaders();

// The first loader that takes `extension`: the built-in ones first, then `pluginLoaders` in their
// order; nullptr when none does.
const ImageFileLoader* imageFileLoaderFor(const QString& extension,
                                          const std::vector<ImageFileLoader>& pluginLoaders = {});

// The image-file library's reader: the loader chosen by the extension decodes the file
// (unsupportedFileFormatText when no loader takes it), then planes by the channel code, colour
// planes filled blue, green, red; Info rows as decodeImageClasses.
DecodeResult decodeImageFileLibrary(const QString& path, int channelCode, Progress& progress,
                                    const std::vector<ImageFileLoader>& pluginLoaders = {});

} // namespace orv
