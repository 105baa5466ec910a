/*
 * Reads a bitmap or JPEG that sits beside the open image and returns it as Format_RGB888.
 * chooseSecondImage asks for a file, records its folder and calls loadBmpOrJpeg. loadBmpOrJpeg
 * picks the decoder through secondImageKind and turns every kind of failure into the same message.
 */
#include "formats/windows/second_image.h"

#include "formats/bmp_codec.h"
#include "formats/jpeg_codec.h"
#include "formats/picture_reading.h"
#include "formats/windows/editor_file_commands.h"

namespace orv::formats {

SecondImageKind secondImageKind(const QString& path)
{
    // Only the last four characters are compared, lower-cased. "photo.jpeg" gives "jpeg" and
    // "A.JPG" gives ".jpg". A shorter name is compared whole.
    const QString ending = path.right(4).toLower();
    if (ending == QLatin1String(".bmp")) return SecondImageKind::Bitmap;
    if (ending == QLatin1String(".jpg") || ending == QLatin1String("jpeg")) return SecondImageKind::Jpeg;
    return SecondImageKind::None;
}

SecondImage loadBmpOrJpeg(const QString& path)
{
    SecondImage result;
    // Every failure path uses this one message; the detailed readError is not passed on.
    const QString failure = QStringLiteral("Cannot read image file: ") + path;
    const SecondImageKind kind = secondImageKind(path);
    if (kind == SecondImageKind::None) {
        result.error = failure;
        return result;
    }
    QString readError;
    const std::optional<QByteArray> bytes = readImageBytes(path, &readError);
    if (!bytes) {
        result.error = failure;
        return result;
    }
    PictureResult decoded = kind == SecondImageKind::Bitmap ? decodeBitmapPicture(*bytes) : decodeJpegPicture(*bytes);
    // A decoder that reports success but yields a null image is still treated as a failure.
    if (!decoded.ok() || decoded.picture.isNull()) {
        result.error = failure;
        return result;
    }
    // A picture that is already RGB888 is moved rather than converted. A conversion that comes
    // back null becomes an error.
    result.picture = decoded.picture.format() == QImage::Format_RGB888
                         ? std::move(decoded.picture)
                         : decoded.picture.convertToFormat(QImage::Format_RGB888);
    if (result.picture.isNull()) result.error = failure;
    return result;
}

std::optional<QImage> chooseSecondImage(orv::FileDialogMemory& dialog)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.directory = dialog.InitialDir;
    const QString bmp = QStringLiteral("*.bmp"), jpg = QStringLiteral("*.jpg");
    request.filters = {qtNameFilter(QStringLiteral("All known formats "), {bmp, jpg}),
                       qtNameFilter(QStringLiteral("Bitmap "), {bmp}), qtNameFilter(QStringLiteral("JPEG"), {jpg})};
    const std::optional<QString> chosen = openFileName(request);
    if (!chosen) return std::nullopt;
    // The folder is remembered before the file is decoded, so it is kept even when reading then
    // fails.
    remember(dialog, *chosen);
    SecondImage picture = loadBmpOrJpeg(*chosen);
    if (!picture.ok()) {
        messageDlg(picture.error, MsgIcon::Error, MsgOk);
        return std::nullopt;
    }
    return std::move(picture.picture);
}

} // namespace orv::formats
