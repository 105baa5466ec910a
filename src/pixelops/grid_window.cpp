/*
 * Builds the Grid tool window with one Apply button; creation calls startupTick.
 */
#include "pixelops/grid_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm64* Form64 = nullptr;

TForm64::TForm64() : Form(64, QStringLiteral("Grid"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm64::FormCreate() { startupTick(); }
