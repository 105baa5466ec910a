#include "platform/chart_bitmap.h"

#include <QImage>
#include <QPixmap>
#include <QSaveFile>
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
    if (!name) return;
    dialog.FileName = *name;
    dialog.FilterIndex = request.filterIndex;
    const QImage picture = chart->grab().toImage();
    const FileResult written = writeFileAtomically(*name, [&](QSaveFile& out) {
        return picture.save(&out, "BMP") ? FileResult::success() : FileResult::failure(out.errorString());
    });
    if (!written) showMessage(writeFailureText(*name, written.error));
}

} // namespace orv
