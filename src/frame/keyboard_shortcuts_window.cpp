#include "frame/keyboard_shortcuts_window.h"

#include "frame/startup.h"

TForm98* Form98 = nullptr;

TForm98::TForm98() : Form(98, QStringLiteral("Keyboard shortcuts"), FormKind::Tool, QSize(267, 270))
{
}

void TForm98::FormCreate() { startupTick(); }
