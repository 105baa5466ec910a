#include "acquisition/converter_choice_window.h"

#include "frame/startup.h"

TForm7* Form7 = nullptr;

TForm7::TForm7() : Form(7, QStringLiteral("Choose External Converter"), FormKind::Tool)
{
}

void TForm7::FormCreate() { startupTick(); }
