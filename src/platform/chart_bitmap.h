// Saving a chart as a bitmap file, as the chart windows' "Save to BMP" buttons do, and writing a
// picture as a bitmap file, which every command that saves a chart or a picture as BMP shares.
#pragma once

#include "platform/ui.h"

class QImage;
class QWidget;

namespace orv {

// Asks for a file name (filter "Bitmap file *.BMP", default extension "bmp", remembered in
// `dialog`) and writes `chart` as drawn on screen into it, replacing the file only when the
// whole bitmap was written; a failure is reported in a message box.
void saveChartAsBitmap(QWidget* chart, FileDialogMemory& dialog);

// Writes `picture` as the BMP file `name`, replacing the file only when the whole bitmap was
// written; a failure is reported in a message box ("Cannot write " name ": " reason). True when
// the file was written.
bool writeBitmapPicture(const QImage& picture, const QString& name);

} // namespace orv
