/*
 * Sets up the blooming tool window with no controls; creating it calls startupTick.
 */
#include "pixelops/remove_blooming_window.h"

#include "frame/startup.h"

TForm83* Form83 = nullptr;

TForm83::TForm83() : Form(83, QStringLiteral("Remove blooming"), FormKind::Tool)
{
}

void TForm83::FormCreate() { startupTick(); }
