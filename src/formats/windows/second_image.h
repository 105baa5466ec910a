// The 8-bit pictures that operations read beside the open image: dark and flat frames, the
// second exposure of exposure blending, the two pictures of an anaglyph and the rows of the
// batch list. They are Windows bitmaps or JPEG files, chosen by the end of the file's name.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "platform/ui.h"

namespace orv::formats {

// The kind a name ends in: ".bmp" is a bitmap, ".jpg" and "jpeg" are JPEG files, in any case
// ("x.Bmp" is a bitmap too); anything else is neither.
enum class SecondImageKind { None, Bitmap, Jpeg };
SecondImageKind secondImageKind(const QString& path);

// A picture as Format_RGB888, row 0 at the top (a grey JPEG gives three equal channels), or the
// message "Cannot read image file: " + path when the name has another ending or the file cannot
// be read or decoded.
struct SecondImage {
    QImage picture;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
SecondImage loadBmpOrJpeg(const QString& path);

// Asks for such a picture with an open dialog (filters "All known formats " for *.bmp and *.jpg,
// "Bitmap " and "JPEG"; opening in the folder `dialog` remembers, which then remembers the
// choice) and reads it. Nothing when the dialog is cancelled, or after showing the error
// "Cannot read image file: " + name.
std::optional<QImage> chooseSecondImage(orv::FileDialogMemory& dialog);

} // namespace orv::formats
