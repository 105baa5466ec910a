/*
 * Builds the "Night Colors" tool window with its four panel controls and runs the startup step
 * when the window is created.
 */
#include "acquisition/night_colors_window.h"

#include <QFrame>

#include "frame/startup.h"

TForm5* Form5 = nullptr;

TForm5::TForm5() : Form(5, QStringLiteral("Night Colors"), FormKind::Tool)
{
    Panel1 = addControl<QFrame>("Panel1");
    Panel2 = addControl<QFrame>("Panel2");
    Panel3 = addControl<QFrame>("Panel3");
    Panel4 = addControl<QFrame>("Panel4");
    // Filled backgrounds make each panel paint its palette colour, so the panels can serve as
    // colour samples.
    for (QFrame* p : {Panel1, Panel2, Panel3, Panel4}) p->setAutoFillBackground(true);
}

void TForm5::FormCreate() { startupTick(); }
