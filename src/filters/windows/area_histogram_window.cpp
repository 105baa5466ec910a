#include "filters/windows/area_histogram_window.h"

#include "frame/startup.h"

TForm77* Form77 = nullptr;

TForm77::TForm77() : Form(77, QStringLiteral("Histogram (area)"), FormKind::Tool)
{
}

void TForm77::FormCreate() { startupTick(); }
