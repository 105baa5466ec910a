/*
 * Creates the "FFT" tool window 81, whose creation hook only calls startupTick.
 */
#include "filters/fft_options_window.h"

#include "frame/startup.h"

TForm81* Form81 = nullptr;

TForm81::TForm81() : Form(81, QStringLiteral("FFT"), FormKind::Tool)
{
}

void TForm81::FormCreate() { startupTick(); }
