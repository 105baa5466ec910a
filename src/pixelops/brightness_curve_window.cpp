/*
 * Creates the Brightness Curve window, of the empty kind and without controls. Creating it calls
 * startupTick.
 */
#include "pixelops/brightness_curve_window.h"

#include "frame/startup.h"

TForm24* Form24 = nullptr;

TForm24::TForm24() : Form(24, QStringLiteral("Brightness Curve"), FormKind::Empty)
{
}

void TForm24::FormCreate() { startupTick(); }
