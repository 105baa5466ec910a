#include "frame/file_association_window.h"

#include "frame/startup.h"

TForm29* Form29 = nullptr;

TForm29::TForm29() : Form(29, QStringLiteral("Associate"), FormKind::Tool, QSize(171, 547))
{
}

void TForm29::FormCreate() { startupTick(); }
