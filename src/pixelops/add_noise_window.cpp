/*
 * Builds the Add noise tool window with only its Apply button. Creating it calls startupTick.
 */
#include "pixelops/add_noise_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm70* Form70 = nullptr;

TForm70::TForm70() : Form(70, QStringLiteral("Add noise"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm70::FormCreate() { startupTick(); }
