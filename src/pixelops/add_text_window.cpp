#include "pixelops/add_text_window.h"

TForm84* Form84 = nullptr;

TForm84::TForm84() : Form(84, QStringLiteral("Add text"), FormKind::Tool)
{
}

void TForm84::FormCreate() {}
