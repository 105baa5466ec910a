#include "filters/windows/scattergram_window.h"

#include "frame/startup.h"

TForm74* Form74 = nullptr;

TForm74::TForm74() : Form(74, QStringLiteral("Scattergram"), FormKind::Tool, QSize(579, 283))
{
}

void TForm74::FormCreate() { startupTick(); }
