#include "scripting/windows/script_editor_window.h"

#include "frame/startup.h"

TForm78* Form78 = nullptr;

TForm78::TForm78() : Form(78, QStringLiteral("Script editor"), FormKind::Tool)
{
}

void TForm78::FormCreate() { startupTick(); }
