/*
 * Defines the global Form8 and the "Histogram" tool window, whose FormCreate only calls
 * startupTick.
 */
#include "acquisition/converter_histogram_window.h"

#include "frame/startup.h"

TForm8* Form8 = nullptr;

TForm8::TForm8() : Form(8, QStringLiteral("Histogram"), FormKind::Tool)
{
}

void TForm8::FormCreate() { startupTick(); }
