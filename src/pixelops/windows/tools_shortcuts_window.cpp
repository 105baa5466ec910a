#include "pixelops/windows/tools_shortcuts_window.h"

#include <QToolButton>

#include "frame/startup.h"

TForm57* Form57 = nullptr;

TForm57::TForm57() : Form(57, QStringLiteral("Tools - shortcuts"), FormKind::Tool)
{
    ToolButton1 = addControl<QToolButton>("ToolButton1");
    ToolButton2 = addControl<QToolButton>("ToolButton2");
    ToolButton3 = addControl<QToolButton>("ToolButton3");
    ToolButton4 = addControl<QToolButton>("ToolButton4");
    ToolButton5 = addControl<QToolButton>("ToolButton5");
    ToolButton6 = addControl<QToolButton>("ToolButton6");
    ToolButton8 = addControl<QToolButton>("ToolButton8");
    ToolButton10 = addControl<QToolButton>("ToolButton10");
    ToolButton11 = addControl<QToolButton>("ToolButton11");
    ToolButton12 = addControl<QToolButton>("ToolButton12");
    ToolButton13 = addControl<QToolButton>("ToolButton13");
}

void TForm57::FormCreate() { startupTick(); }
