#include "scripting/windows/script_editor_window.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "frame/startup.h"

TForm78* Form78 = nullptr;

TForm78::TForm78() : Form(78, QStringLiteral("Script editor"), FormKind::Tool)
{
    RichEdit1 = addControl<QTextEdit>("RichEdit1");
    CheckBox2 = addControl<QCheckBox>("CheckBox2", QStringLiteral("Debug mode"));
    Memo1 = addControl<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
}

void TForm78::FormCreate() { startupTick(); }
