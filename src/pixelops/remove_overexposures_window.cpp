/*
 * Sets up the overexposures window, of kind NotOnTop, with no controls; creating it calls
 * startupTick.
 */
#include "pixelops/remove_overexposures_window.h"

#include "frame/startup.h"

TForm66* Form66 = nullptr;

TForm66::TForm66() : Form(66, QStringLiteral("Remove overexposures"), FormKind::NotOnTop)
{
}

void TForm66::FormCreate() { startupTick(); }
