// Saving a chart as a bitmap file, as the chart windows' "Save to BMP" buttons do.
#pragma once

#include "platform/ui.h"

class QWidget;

namespace orv {

// Asks for a file name (filter "Bitmap file *.BMP", default extension "bmp", remembered in
// `dialog`) and writes `chart` as drawn on screen into it, replacing the file only when the
// whole bitmap was written; a failure is reported in a message box.
void saveChartAsBitmap(QWidget* chart, FileDialogMemory& dialog);

} // namespace orv
