/*
 * Defines the global pointer and constructor of the Diffuse tool window (number 76), whose
 * creation only calls startupTick.
 */
#include "pixelops/diffuse_window.h"

#include "frame/startup.h"

TForm76* Form76 = nullptr;

TForm76::TForm76() : Form(76, QStringLiteral("Diffuse"), FormKind::Tool)
{
}

void TForm76::FormCreate() { startupTick(); }
