/*
 * Defines the global Form3 and the "Clock" tool window, whose FormCreate only calls startupTick.
 */
#include "acquisition/clock_window.h"

#include "frame/startup.h"

TForm3* Form3 = nullptr;

TForm3::TForm3() : Form(3, QStringLiteral("Clock"), FormKind::Tool)
{
}

void TForm3::FormCreate() { startupTick(); }
