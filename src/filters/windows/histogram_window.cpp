#include "filters/windows/histogram_window.h"

#include "frame/startup.h"

TForm12* Form12 = nullptr;

TForm12::TForm12() : Form(12, QStringLiteral("Histogram"), FormKind::Tool)
{
}

void TForm12::FormCreate() { startupTick(); }
