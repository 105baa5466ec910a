#include "filters/windows/artistic_blur_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm71* Form71 = nullptr;

TForm71::TForm71() : Form(71, QStringLiteral("Artistic blur (glow)"), FormKind::Tool, QSize(148, 260))
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm71::FormCreate() { startupTick(); }
