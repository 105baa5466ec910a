/*
 * Defines the global Form9 and the "Conversion" tool window, whose FormCreate only calls
 * startupTick.
 */
#include "acquisition/conversion_progress_window.h"

#include "frame/startup.h"

TForm9* Form9 = nullptr;

TForm9::TForm9() : Form(9, QStringLiteral("Conversion"), FormKind::Tool)
{
}

void TForm9::FormCreate() { startupTick(); }
