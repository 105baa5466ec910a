/*
 * Sets up the offset-removal tool window with one Apply button; creating it only calls
 * startupTick.
 */
#include "pixelops/remove_offset_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm27* Form27 = nullptr;

TForm27::TForm27() : Form(27, QStringLiteral("Remove offset"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm27::FormCreate() { startupTick(); }
