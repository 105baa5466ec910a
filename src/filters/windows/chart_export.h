// "Graph to BMP..." and "Graph to EPS..." of the chart windows (histogram, densitogram, area
// histogram), and the saving of a picture under a chosen name that they share with the picture
// windows.
//
// A chart is rendered straight into a picture of its size; nothing goes through the clipboard.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "platform/ui.h"

class QWidget;

namespace orv {

enum class PictureFileKind { Bitmap, Eps };

// Asks for a file name to save to. `filter` lists description and patterns separated by "|"
// ("Bitmap file *.BMP|*.bmp"; several patterns of one entry separated by ";"), `extension` is
// the default extension without its full stop ("bmp"), added when the chosen name has none;
// `dialog` keeps the folder, name and filter for the next time. An existing file is taken only
// after Yes to "File already exists. Do you want to overwrite it?". Nothing when the dialog is
// cancelled or the answer is No.
std::optional<QString> askPictureFileName(const QString& filter, const QString& extension, FileDialogMemory& dialog);

// Writes `picture` as a BMP file, or as EPS through the editor's saveBitmapToEPS. A failure is
// shown and keeps the old file. True when the file was written.
bool writePictureFile(const QImage& picture, PictureFileKind kind, const QString& name);

// The chart as it is drawn, at its size.
QImage chartPicture(QWidget* chart);

// Asks for a name as askPictureFileName does and writes the chart's picture there. True when a
// file was written.
bool exportChart(QWidget* chart, PictureFileKind kind, const QString& filter, const QString& extension,
                 FileDialogMemory& dialog);

} // namespace orv
