#include "frame/unused_info_window.h"

#include "frame/startup.h"

TForm22* Form22 = nullptr;

TForm22::TForm22() : Form(22, QStringLiteral("Info"), FormKind::Empty, QSize(221, 63))
{
}

void TForm22::FormCreate() { startupTick(); }
