/*
 * Saves charts and pictures as BMP files. The picture is encoded into memory first, and the file
 * is written atomically only after that succeeds, so a failed encoding leaves any existing file
 * untouched.
 */
#include "platform/chart_bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QWidget>

#include "core/file_io.h"

namespace orv {

void saveChartAsBitmap(QWidget* chart, FileDialogMemory& dialog)
{
    FileDialogRequest request;
    request.directory = dialog.InitialDir;
    request.fileName = dialog.FileName;
    request.filters = {QStringLiteral("Bitmap file *.BMP (*.bmp)")};
    request.filterIndex = dialog.FilterIndex;
    request.defaultSuffix = QStringLiteral("bmp");
    const std::optional<QString> name = ui().saveFileName(request);
    // A cancelled dialog leaves the remembered name and filter unchanged.
    if (!name) return;
    dialog.FileName = *name;
    dialog.FilterIndex = request.filterIndex;
    writeBitmapPicture(chart->grab().toImage(), *name);
}

bool writeBitmapPicture(const QImage& picture, const QString& name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    FileResult written = writer.write(picture) ? FileResult::success() : FileResult::failure(writer.errorString());
    // Either failure, encoding or writing, ends in one message naming the file and the reason.
    if (written) written = writeFileAtomically(name, bytes);
    if (!written) showMessage(writeFailureText(name, written.error));
    return written.ok;
}

} // namespace orv
