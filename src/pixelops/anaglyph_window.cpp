/*
 * Creates the 3D images tool window without controls. Creating it calls startupTick.
 */
#include "pixelops/anaglyph_window.h"

#include "frame/startup.h"

TForm55* Form55 = nullptr;

TForm55::TForm55() : Form(55, QStringLiteral("3D images"), FormKind::Tool)
{
}

void TForm55::FormCreate() { startupTick(); }
