/*
 * Creates the empty Old photography tool window; creation calls startupTick.
 */
#include "pixelops/old_photography_window.h"

#include "frame/startup.h"

TForm86* Form86 = nullptr;

TForm86::TForm86() : Form(86, QStringLiteral("Old photography"), FormKind::Tool)
{
}

void TForm86::FormCreate() { startupTick(); }
