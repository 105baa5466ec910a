/*
 * Saves pictures under a name the user chooses. askPictureFileName turns a "|"-separated filter
 * string into dialog filters and asks for a name. It stores the folder, name and filter index back
 * into the FileDialogMemory, then asks before overwriting. writePictureFile sends EPS to the
 * editor and anything else to the bitmap writer. chartPicture paints a widget onto a white RGB32
 * image, and exportChart chains these steps, writing nothing when no name comes back.
 */
#include "filters/windows/chart_export.h"

#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include "document/windows/editor_window.h"
#include "formats/windows/editor_file_commands.h"
#include "platform/chart_bitmap.h"

namespace orv {

std::optional<QString> askPictureFileName(const QString& filter, const QString& extension, FileDialogMemory& dialog)
{
    FileDialogRequest request;
    request.directory = dialog.InitialDir;
    request.fileName = dialog.FileName;
    request.filterIndex = dialog.FilterIndex;
    request.defaultSuffix = extension;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Entries are taken in description/pattern pairs, and an odd last part is skipped. For
    // example, "Bitmap (*.bmp)|*.bmp" splits into 2 parts and gives one filter with the pattern
    // list ["*.bmp"].
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        request.filters << formats::qtNameFilter(parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts));
    const std::optional<QString> chosen = ui().saveFileName(request);
    if (!chosen) return std::nullopt;
    // The extension gets its full stop here, so "bmp" is appended as ".bmp" to a name that has
    // none.
    const QString name = formats::withDefaultExtension(*chosen, QLatin1Char('.') + extension);
    // The memory is updated before the overwrite question, so a No still keeps this folder and
    // name for the next dialog.
    dialog.FileName = name;
    dialog.InitialDir = QFileInfo(name).absolutePath();
    dialog.FilterIndex = request.filterIndex;
    if (!mayOverwrite(name)) return std::nullopt;
    return name;
}

bool writePictureFile(const QImage& picture, PictureFileKind kind, const QString& name)
{
    if (kind == PictureFileKind::Eps) return Form11->saveBitmapToEPS(picture, name);
    return writeBitmapPicture(picture, name);
}

QImage chartPicture(QWidget* chart)
{
    QImage picture(chart->size(), QImage::Format_RGB32);
    // A picture that could not be made, such as one of zero size, is returned unpainted.
    if (picture.isNull()) return picture;
    // The white fill shows through wherever the chart draws nothing.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart->render(&painter);
    return picture;
}

bool exportChart(QWidget* chart, PictureFileKind kind, const QString& filter, const QString& extension,
                 FileDialogMemory& dialog)
{
    const std::optional<QString> name = askPictureFileName(filter, extension, dialog);
    // Because of the short-circuit, the chart is rendered only after a name was accepted.
    return name && writePictureFile(chartPicture(chart), kind, *name);
}

} // namespace orv
