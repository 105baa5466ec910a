/*
 * Checks that the editor's colour planes are ready, showing an error message otherwise. Runs
 * random-number effects on those planes with the editor's gauge for progress, then redraws the
 * editor.
 */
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

void applyRandomEffect(orv::Random* random,
                       const std::function<void(TForm11& editor, orv::Random& source, orv::Progress& progress)>& effect)
{
    if (!colourPlanesOrMessage()) return;
    // Created on every call, even when a generator is supplied; it is used only as the fallback.
    orv::FastRandom clock = orv::FastRandom::fromClock();
    auto gauge = Form11->toneGauge();
    effect(*Form11, random ? *random : clock, gauge);
    Form11->drawimage();
}
