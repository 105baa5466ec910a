#include "frame/string_table_window.h"

TForm23* Form23 = nullptr;

TForm23::TForm23() : Form(23, QStringLiteral("Translations"), FormKind::Empty)
{
}

void TForm23::FormCreate() {}
