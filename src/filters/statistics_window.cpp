#include "filters/statistics_window.h"

#include "frame/startup.h"

TForm16* Form16 = nullptr;

TForm16::TForm16() : Form(16, QStringLiteral("Statistics"), FormKind::Tool)
{
}

void TForm16::FormCreate() { startupTick(); }
