#include "scripting/windows/help_editor_window.h"

#include "frame/startup.h"

TForm80* Form80 = nullptr;

TForm80::TForm80() : Form(80, QStringLiteral("Help editor"), FormKind::Tool)
{
}

void TForm80::FormCreate() { startupTick(); }
