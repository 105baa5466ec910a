#include "filters/windows/view_3d_window.h"

#include "frame/startup.h"

TForm43* Form43 = nullptr;

TForm43::TForm43() : Form(43, QStringLiteral("3D View"), FormKind::Tool)
{
}

void TForm43::FormCreate() { startupTick(); }
