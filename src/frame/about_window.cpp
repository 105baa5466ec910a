#include "frame/about_window.h"

#include "frame/startup.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : Form(2, QStringLiteral("About"), FormKind::Modal, QSize(300, 414))
{
}

void TForm2::FormCreate() { startupTick(); }
