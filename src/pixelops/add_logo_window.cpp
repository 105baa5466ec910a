#include "pixelops/add_logo_window.h"

#include "frame/startup.h"

TForm31* Form31 = nullptr;

TForm31::TForm31() : Form(31, QStringLiteral("Add Logo"), FormKind::Tool)
{
}

void TForm31::FormCreate() { startupTick(); }
