/*
 * Builds the Resize tool window; its creation calls startupTick.
 */
#include "pixelops/resize_window.h"

#include "frame/startup.h"

TForm75* Form75 = nullptr;

TForm75::TForm75() : Form(75, QStringLiteral("Resize"), FormKind::Tool)
{
}

void TForm75::FormCreate() { startupTick(); }
