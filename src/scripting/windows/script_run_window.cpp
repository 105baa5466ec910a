#include "scripting/windows/script_run_window.h"

#include <QPlainTextEdit>

#include "frame/startup.h"
#include "scripting/script_checker.h"
#include "scripting/windows/script_editor_window.h"

TForm79* Form79 = nullptr;

TForm79::TForm79() : Form(79, QStringLiteral("Run"), FormKind::Tool)
{
}

void TForm79::FormCreate() { startupTick(); }

void TForm79::Interpreter() {}

bool TForm79::CheckSyntax()
{
    const orv::ScriptCheck check = orv::checkScript(Form78->scriptLines());
    Form78->Memo1->clear();
    for (const QString& message : check.messages) Form78->Memo1->appendPlainText(message);
    Form78->applyCheckedLines(check.lines);
    return false;
}
