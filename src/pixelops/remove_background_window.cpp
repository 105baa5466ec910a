/*
 * Sets up the background-removal tool window with one Apply button; creating it only calls
 * startupTick.
 */
#include "pixelops/remove_background_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm17* Form17 = nullptr;

TForm17::TForm17() : Form(17, QStringLiteral("Remove background"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm17::FormCreate() { startupTick(); }
