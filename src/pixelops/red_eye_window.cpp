/*
 * Sets up the red-eye tool window with one Apply button; creating it only calls startupTick.
 */
#include "pixelops/red_eye_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm68* Form68 = nullptr;

TForm68::TForm68() : Form(68, QStringLiteral("Remove red eyes effect"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm68::FormCreate() { startupTick(); }
