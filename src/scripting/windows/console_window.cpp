#include "scripting/windows/console_window.h"

#include "frame/startup.h"

TForm34* Form34 = nullptr;

TForm34::TForm34() : Form(34, QStringLiteral("Console"), FormKind::Empty)
{
}

void TForm34::FormCreate() { startupTick(); }
