#include "acquisition/converter_window.h"

#include "frame/startup.h"

TForm4* Form4 = nullptr;

TForm4::TForm4() : Form(4, QStringLiteral("Converter"), FormKind::TopLevel)
{
}

void TForm4::FormCreate() { startupTick(); }
