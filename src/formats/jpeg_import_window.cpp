/*
 * Creates window 49, the Opening JPEG tool; creation counts a startup tick.
 */
#include "formats/jpeg_import_window.h"

#include "frame/startup.h"

TForm49* Form49 = nullptr;

TForm49::TForm49() : Form(49, QStringLiteral("Opening JPEG"), FormKind::Tool)
{
}

void TForm49::FormCreate() { startupTick(); }
