/*
 * Wiener filter tool form; creating it only calls startupTick.
 */
#include "filters/wiener_filter_window.h"

#include "frame/startup.h"

TForm47* Form47 = nullptr;

TForm47::TForm47() : Form(47, QStringLiteral("Wiener filter"), FormKind::Tool)
{
}

void TForm47::FormCreate() { startupTick(); }
