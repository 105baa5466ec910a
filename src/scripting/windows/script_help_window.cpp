#include "scripting/windows/script_help_window.h"

#include "frame/startup.h"

TForm35* Form35 = nullptr;

TForm35::TForm35() : Form(35, QStringLiteral("Script language help"), FormKind::Tool)
{
}

void TForm35::FormCreate() { startupTick(); }
