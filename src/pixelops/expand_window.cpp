/*
 * Defines the global pointer and constructor of the Expand tool window (number 44), whose creation
 * only calls startupTick.
 */
#include "pixelops/expand_window.h"

#include "frame/startup.h"

TForm44* Form44 = nullptr;

TForm44::TForm44() : Form(44, QStringLiteral("Expand"), FormKind::Tool)
{
}

void TForm44::FormCreate() { startupTick(); }
