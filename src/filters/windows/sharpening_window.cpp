#include "filters/windows/sharpening_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm73* Form73 = nullptr;

TForm73::TForm73() : Form(73, QStringLiteral("Sharpening"), FormKind::Tool, QSize(562, 54))
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
}

void TForm73::FormCreate() { startupTick(); }
