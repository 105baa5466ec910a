#include "acquisition/night_colors_window.h"

#include "frame/startup.h"

TForm5* Form5 = nullptr;

TForm5::TForm5() : Form(5, QStringLiteral("Night Colors"), FormKind::Tool)
{
}

void TForm5::FormCreate() { startupTick(); }
