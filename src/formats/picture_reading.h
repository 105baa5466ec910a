// What the readers of 8-bit pictures share: the channel code, turning a decoded picture into
// image planes, the Info rows, reading a file's bytes and Qt's image reader set up for the
// program's image sizes.
//
// A picture reader decodes the file into a QImage first (nothing in the document changes while
// it does), then fills planes in the document's layout: picture row k, counted from the top,
// becomes y = H − k, picture column k becomes x = k + 1, and each 8-bit value v becomes v × 257.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "core/progress.h"
#include "formats/decoded_image.h"

namespace orv {

// The channel code the readers take: one colour channel, or all three (colour mode).
inline constexpr int kChannelRed = 0;
inline constexpr int kChannelGreen = 1;
inline constexpr int kChannelBlue = 2;
inline constexpr int kChannelAll = 4;
inline bool isChannelCode(int code) { return (code >= kChannelRed && code <= kChannelBlue) || code == kChannelAll; }

// A failed decode with its message.
inline DecodeResult decodeFailure(QString why)
{
    DecodeResult result;
    result.error = std::move(why);
    return result;
}

// The order in which a colour load fills its three planes; it decides only what the gauge shows
// (0..33 while the first plane fills, then 33..66 and 66..99).
enum class PlaneFillOrder { RedGreenBlue, BlueGreenRed };

// Planes of an 8-bit picture. Codes 0, 1 and 2 give one plane (channels = 1) holding that
// channel × 257, with progress round(row × 100 / H) after each row; code 4 gives the red, green
// and blue planes (channels = 3), filled one after the other in `order` with progress
// round(row × 100 / (3 H)) plus 0, 33 and 66. The gauge is set to 0 before and after.
// Alpha is ignored; pictures that are not 8-bit RGB or grey are converted first.
DecodeResult planesFromPicture(const QImage& picture, int channelCode, PlaneFillOrder order,
                               Progress& progress);

// The Info rows of the platform readers: "WIDTH      " W " pix." and "HEIGHT     " H " pix.".
QStringList pictureInfoRows(int width, int height);

// The whole file, or nullopt with a message naming the file in `error`. Only regular files are
// read, and at most half the memory budget of the image size check (core/file_io.h).
std::optional<QByteArray> readImageBytes(const QString& path, QString* error);
// The same rule for a file that a reader opens by name itself (an image plug-in library): the
// message of readImageBytes for a pipe, a device, a folder or a file above its limit; empty for
// a regular file within the limit and for a name that cannot be opened at all (the reader reports
// that in its own words). Checked right before the reader is handed the name, so that a pipe or a
// device never reaches it.
QString imageFileRefusal(const QString& path);

// Sets up Qt's image reading: allocations up to the memory budget of the image size check are
// allowed (Qt refuses pictures above 128 MiB by default, about 33 megapixels).
void prepareQtImageReading();

// A decoded picture or the reason it could not be decoded.
struct PictureResult {
    QImage picture;
    QString error;
    // Shown as information once the picture is loaded (empty: nothing to say).
    QString notice;
    bool ok() const { return error.isEmpty(); }
};

// Decodes `bytes` with Qt's reader for `format` ("bmp", "png", …; nullptr decides by content),
// first frame only, without applying an EXIF orientation. Sizes beyond the program's limits are
// refused before the pixels are decoded.
PictureResult readPictureWithQt(const QByteArray& bytes, const char* format);

// The planes of a decoded picture (planesFromPicture) with the platform readers' Info rows, or
// the picture's error.
DecodeResult planesWithInfoRows(const PictureResult& picture, int channelCode, PlaneFillOrder order,
                                Progress& progress);

} // namespace orv
