#include "filters/windows/unsharp_mask_window.h"

#include "frame/startup.h"

TForm94* Form94 = nullptr;

TForm94::TForm94() : Form(94, QStringLiteral("Unsharp mask"), FormKind::Tool, QSize(693, 54))
{
}

void TForm94::FormCreate() { startupTick(); }
