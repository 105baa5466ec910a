/*
 * Creates the Pseudo color settings tool window with a Redraw button; creation calls startupTick.
 */
#include "pixelops/pseudo_color_settings_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm45* Form45 = nullptr;

TForm45::TForm45() : Form(45, QStringLiteral("Pseudo color settings"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Redraw"));
}

void TForm45::FormCreate() { startupTick(); }
