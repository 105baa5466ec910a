/*
 * Defines the global Form33 and the "Add Series" tool window, whose FormCreate only calls
 * startupTick.
 */
#include "acquisition/add_series_window.h"

#include "frame/startup.h"

TForm33* Form33 = nullptr;

TForm33::TForm33() : Form(33, QStringLiteral("Add Series"), FormKind::Tool)
{
}

void TForm33::FormCreate() { startupTick(); }
