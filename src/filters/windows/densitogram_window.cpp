#include "filters/windows/densitogram_window.h"

#include "frame/startup.h"

TForm32* Form32 = nullptr;

TForm32::TForm32() : Form(32, QStringLiteral("Densitogram"), FormKind::Tool)
{
}

void TForm32::FormCreate() { startupTick(); }
