#include "acquisition/windows/schedule_window.h"

#include "frame/startup.h"

TForm6* Form6 = nullptr;

TForm6::TForm6() : Form(6, QStringLiteral("Schedule"), FormKind::Tool)
{
}

void TForm6::FormCreate() { startupTick(); }
