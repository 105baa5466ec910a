#include "frame/shutdown.h"

#include <QCheckBox>

#include "frame/forms.h"
#include "platform/ui.h"

bool topLevelVisibleBesides(const Form* except)
{
    for (const Form* w : {static_cast<const Form*>(Form38), static_cast<const Form*>(Form1),
                          static_cast<const Form*>(Form4), static_cast<const Form*>(Form11)})
        if (w && w != except && w->Visible()) return true;
    return false;
}

bool confirmProgramEnd()
{
    // An editor without an image has nothing to lose.
    if (Form11->LayerPlane.columns() == 0) return true;
    if (!Form85->CheckBox2->isChecked()) return true;
    return orv::messageDlg(TranslationStrings(45), orv::MsgIcon::Warning, orv::MsgYes | orv::MsgNo) ==
           orv::MsgYes;
}

void endProgram()
{
    // Whatever happens while the settings are written, the program ends: every window may be
    // hidden already, and a program without a window could not be closed any more.
    orv::guarded([] { Form1->SaveSettings1(); });
    orv::ui().exitProcess(0);
}

void endProgramWhenNoTopLevelVisible()
{
    if (topLevelVisibleBesides(nullptr)) return;
    endProgram();
}
