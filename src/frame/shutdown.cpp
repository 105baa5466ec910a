#include "frame/shutdown.h"

#include "frame/forms.h"
#include "platform/ui.h"

namespace {

bool anyTopLevelVisible()
{
    for (const Form* w : {static_cast<const Form*>(Form38), static_cast<const Form*>(Form1),
                          static_cast<const Form*>(Form4), static_cast<const Form*>(Form11)})
        if (w && w->Visible()) return true;
    return false;
}

} // namespace

void endProgramWhenNoTopLevelVisible()
{
    if (anyTopLevelVisible()) return;
    Form1->SaveSettings1();
    orv::ui().exitProcess(0);
}
