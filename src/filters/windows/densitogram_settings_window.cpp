#include "filters/windows/densitogram_settings_window.h"

#include "frame/startup.h"

TForm89* Form89 = nullptr;

TForm89::TForm89() : Form(89, QStringLiteral("Graph settings"), FormKind::Tool)
{
}

void TForm89::FormCreate() { startupTick(); }
