/*
 * Builds the "Color balance" tool window with a single "Apply" button, and counts a startup tick
 * when the window is created.
 */
#include "pixelops/color_balance_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm67* Form67 = nullptr;

TForm67::TForm67() : Form(67, QStringLiteral("Color balance"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm67::FormCreate() { startupTick(); }
