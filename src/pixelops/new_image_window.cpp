/*
 * Creates the empty New tool window; creation calls startupTick.
 */
#include "pixelops/new_image_window.h"

#include "frame/startup.h"

TForm82* Form82 = nullptr;

TForm82::TForm82() : Form(82, QStringLiteral("New"), FormKind::Tool)
{
}

void TForm82::FormCreate() { startupTick(); }
