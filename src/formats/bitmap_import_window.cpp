#include "formats/bitmap_import_window.h"

#include "frame/startup.h"

TForm21* Form21 = nullptr;

TForm21::TForm21() : Form(21, QStringLiteral("Opening bitmap"), FormKind::Tool)
{
}

void TForm21::FormCreate() { startupTick(); }
