/*
 * Builds the modal Free Rotate window, which has no controls yet, and calls startupTick on
 * creation.
 */
#include "pixelops/free_rotate_window.h"

#include "frame/startup.h"

TForm87* Form87 = nullptr;

TForm87::TForm87() : Form(87, QStringLiteral("Free Rotate "), FormKind::Modal)
{
}

void TForm87::FormCreate() { startupTick(); }
