/*
 * Defines the global pointer and constructor of the modal Convert to grayscale window (number 99),
 * whose creation only calls startupTick.
 */
#include "pixelops/convert_to_grayscale_window.h"

#include "frame/startup.h"

TForm99* Form99 = nullptr;

TForm99::TForm99() : Form(99, QStringLiteral("Convert to grayscale"), FormKind::Modal)
{
}

void TForm99::FormCreate() { startupTick(); }
