#include "scripting/windows/script_run_window.h"

#include "frame/startup.h"

TForm79* Form79 = nullptr;

TForm79::TForm79() : Form(79, QStringLiteral("Run"), FormKind::Tool)
{
}

void TForm79::FormCreate() { startupTick(); }
