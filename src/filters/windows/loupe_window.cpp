#include "filters/windows/loupe_window.h"

#include "frame/startup.h"

TForm14* Form14 = nullptr;

TForm14::TForm14() : Form(14, QStringLiteral("Zoom"), FormKind::Tool)
{
}

void TForm14::FormCreate() { startupTick(); }
