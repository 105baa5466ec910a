/*
 * Defines the global pointer and constructor of the Decolorize tool window (number 25), whose
 * creation only calls startupTick.
 */
#include "pixelops/decolorize_window.h"

#include "frame/startup.h"

TForm25* Form25 = nullptr;

TForm25::TForm25() : Form(25, QStringLiteral("Decolorize"), FormKind::Tool)
{
}

void TForm25::FormCreate() { startupTick(); }
