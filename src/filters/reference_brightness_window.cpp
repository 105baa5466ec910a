/*
 * Defines the global Form19 pointer and builds the window as tool form 19, counting its creation
 * toward startup.
 */
#include "filters/reference_brightness_window.h"

#include "frame/startup.h"

TForm19* Form19 = nullptr;

TForm19::TForm19() : Form(19, QStringLiteral("Reference brightness"), FormKind::Tool)
{
}

void TForm19::FormCreate() { startupTick(); }
