/*
 * Creates the Binning tool window without controls. Creating it calls startupTick.
 */
#include "pixelops/binning_window.h"

#include "frame/startup.h"

TForm36* Form36 = nullptr;

TForm36::TForm36() : Form(36, QStringLiteral("Binning"), FormKind::Tool)
{
}

void TForm36::FormCreate() { startupTick(); }
