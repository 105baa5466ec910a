/*
 * Builds the Measurements tool window; its creation step only calls startupTick.
 */
#include "filters/measurements_window.h"

#include "frame/startup.h"

TForm59* Form59 = nullptr;

TForm59::TForm59() : Form(59, QStringLiteral("Measurements"), FormKind::Tool)
{
}

void TForm59::FormCreate() { startupTick(); }
