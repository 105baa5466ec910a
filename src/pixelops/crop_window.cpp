/*
 * Defines the global pointer and constructor of the Crop tool window (number 30), whose creation
 * only calls startupTick.
 */
#include "pixelops/crop_window.h"

#include "frame/startup.h"

TForm30* Form30 = nullptr;

TForm30::TForm30() : Form(30, QStringLiteral("Crop"), FormKind::Tool)
{
}

void TForm30::FormCreate() { startupTick(); }
