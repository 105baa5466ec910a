/*
 * Defines the global pointer and constructor of the modal Contrast curves window (number 97),
 * whose creation only calls startupTick.
 */
#include "pixelops/contrast_curves_window.h"

#include "frame/startup.h"

TForm97* Form97 = nullptr;

TForm97::TForm97() : Form(97, QStringLiteral("Contrast curves"), FormKind::Modal)
{
}

void TForm97::FormCreate() { startupTick(); }
