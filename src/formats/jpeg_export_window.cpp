/*
 * Creates window 50, the Saving JPEG tool; creation counts a startup tick.
 */
#include "formats/jpeg_export_window.h"

#include "frame/startup.h"

TForm50* Form50 = nullptr;

TForm50::TForm50() : Form(50, QStringLiteral("Saving JPEG"), FormKind::Tool)
{
}

void TForm50::FormCreate() { startupTick(); }
