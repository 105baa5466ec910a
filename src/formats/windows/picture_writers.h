// The editor's writers of 8-bit pictures: bitmap, GIF, JPEG and the image-file library (PNG,
// MNG, icon, cursor, metafile, TIFF, PCX, bitmap, then the plug-in libraries). The routines
// themselves are TForm11 members (saveBitmap1, saveGIF, saveJPEG, saveImageFile), declared with
// the editor. Each renders the image as it is shown (formats/rendered_picture.h), refuses a
// document without a complete picture, and replaces the file only when the new one is complete.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/progress.h"
#include "formats/encoded_file.h"
#include "formats/rendered_picture.h"

namespace orv {

// The picture as a JPEG file of quality 1..100 (clamped): rendered band by band ahead of the
// encoder, progress by rows.
EncodedFile encodePictureJpeg(const PictureSource& source, int quality, Progress& progress);
// The picture as a GIF file: rendered (progress by rows), reduced to at most 256 colours, encoded.
EncodedFile encodePictureGif(const PictureSource& source, Progress& progress);

// One built-in saver of the image-file library.
struct ImageFileSaver {
    QString name;
    // Extensions it writes, upper case without the full stop.
    QStringList extensions;
    // The file for `picture`.
    std::function<EncodedFile(const QImage& picture)> encode;
};

// The library's built-in savers, in the order they are asked.
const std::vector<ImageFileSaver>& builtInImageFileSavers();
// The first built-in saver that writes `extension`; nullptr when none does.
const ImageFileSaver* imageFileSaverFor(const QString& extension);

} // namespace orv

namespace orv::formats {

class FormatRegistry;

// Registers saveBitmap1, saveGIF, saveJPEG and saveImageFile for every file name.
void registerPictureWriters(FormatRegistry& registry);

} // namespace orv::formats
