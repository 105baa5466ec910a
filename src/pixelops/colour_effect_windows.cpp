#include "pixelops/colour_effect_windows.h"

#include "document/editor_window.h"
#include "platform/ui.h"

bool colourPlanesOrMessage()
{
    if (Form11->toneColourPlanesReady()) return true;
    orv::messageDlg(QStringLiteral("R,G,B channels are not loaded or channels have different dimensions"),
                    orv::MsgIcon::Error, orv::MsgOk);
    return false;
}
