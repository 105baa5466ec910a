/*
 * Builds the Frame tool window with a single Apply button and calls startupTick when the form is
 * created.
 */
#include "pixelops/frame_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm61* Form61 = nullptr;

TForm61::TForm61() : Form(61, QStringLiteral("Frame"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm61::FormCreate() { startupTick(); }
