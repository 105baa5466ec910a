/*
 * Creates the Black and white window as a modal window with one Apply button. Creating it calls
 * startupTick.
 */
#include "pixelops/black_and_white_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm62* Form62 = nullptr;

TForm62::TForm62() : Form(62, QStringLiteral("Black and white"), FormKind::Modal)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm62::FormCreate() { startupTick(); }
