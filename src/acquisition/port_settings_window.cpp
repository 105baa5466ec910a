#include "acquisition/port_settings_window.h"

#include "frame/startup.h"

TForm13* Form13 = nullptr;

TForm13::TForm13() : Form(13, QStringLiteral("Port settings"), FormKind::Tool)
{
}

void TForm13::FormCreate() { startupTick(); }
