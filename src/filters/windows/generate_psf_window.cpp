#include "filters/windows/generate_psf_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm39* Form39 = nullptr;

TForm39::TForm39() : Form(39, QStringLiteral("Generate PSF"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Generate"));
}

void TForm39::FormCreate() { startupTick(); }
