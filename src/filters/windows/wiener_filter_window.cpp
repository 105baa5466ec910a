#include "filters/windows/wiener_filter_window.h"

#include <QProgressBar>

#include "frame/startup.h"

TForm47* Form47 = nullptr;

TForm47::TForm47() : Form(47, QStringLiteral("Wiener filter"), FormKind::Tool)
{
    Gauge1 = addControl<QProgressBar>("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
}

void TForm47::FormCreate() { startupTick(); }
