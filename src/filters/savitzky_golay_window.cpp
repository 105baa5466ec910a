#include "filters/savitzky_golay_window.h"

#include "frame/startup.h"

TForm96* Form96 = nullptr;

TForm96::TForm96() : Form(96, QStringLiteral("Savitzky-Golay filters"), FormKind::Tool, QSize(303, 55))
{
}

void TForm96::FormCreate() { startupTick(); }
