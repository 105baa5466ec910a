// Pictures read and written through the image plug-in libraries (platform/image_plugin_host.h).
//
// A loaded container becomes an 8-bit picture:
// - pixel formats 1 and 33 (one 8-bit sample) through the palette, or grey without one;
//   3 (8-bit red, green, blue); 4 (four 8-bit samples, the first three taken); 0x11 to 0x14
//   (16-bit samples, each reduced to round(v / 257); one sample is grey, of two the first is
//   grey). A format with 0 samples is refused with "Unsupported bitmap format", any other with
//   "Unsupported pixel format";
// - a container whose size, pixel pointer or bytes per line cannot hold the picture is refused
//   with "Error in bitmap data" before anything is copied; a picture too large for the program
//   gets the size refusal every reader gives (imageSizeError);
// - samples in the colour space "YCbCr" are JFIF (full-range BT.601) luma and chroma; in "Lab"
//   they are CIE L*a*b* under D65, L scaled to 0..255 and a, b offset by 128, turned into sRGB.
//   One-sample pictures without palette take the sample as luma or lightness with neutral
//   chroma;
// - a picture with more than 3 samples per pixel loads its first three with the notice "The image
//   contains N color planes, only 3 were loaded".
// A picture is saved as pixel format 3 under a temporary name in the target's folder with the
// extension of the chosen name, which replaces the target only when the plug-in succeeded. As
// with every other writer, the target of a symbolic link is the file the link names (the link
// stays), and an existing file that may not be written is refused.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

#include "formats/image_classes.h"
#include "formats/picture_reading.h"
#include "platform/image_plugin_host.h"

namespace orv {

// The picture of a container that LibLoadImage filled (see above).
PictureResult pictureFromContainer(const TImageContainer& image);

// Reads `path` with `plugin`; a name that the read rule refuses (imageFileRefusal) never reaches it.
PictureResult loadPluginPicture(const ImagePlugin& plugin, const QString& path);

// Writes `picture` to `path` with `plugin`; empty on success, else the message.
QString savePluginPicture(const ImagePlugin& plugin, const QString& path, const QImage& picture);

// The program's plug-in libraries, scanned on first use when start-up has not done it yet.
const ImagePluginHost& programPlugins();

// The loaders of the program's plug-ins, in the image-file library's form, in scan order.
std::vector<ImageFileLoader> pluginImageFileLoaders();

} // namespace orv
