/*
 * Creates the Brightness tool window with its Apply button. Its creation handler only calls
 * startupTick.
 */
#include "pixelops/brightness_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm15* Form15 = nullptr;

TForm15::TForm15() : Form(15, QStringLiteral("Brightness"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm15::FormCreate() { startupTick(); }
