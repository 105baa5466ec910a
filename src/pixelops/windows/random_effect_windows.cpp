/*
 * Checks the editor's colour planes, runs the effect with the given generator or a clock-seeded
 * one and the editor's gauge, then redraws.
 */
#include "pixelops/windows/random_effect_windows.h"

#include "document/windows/editor_window.h"

void applyRandomEffect(orv::Random* random,
                       const std::function<void(TForm11& editor, orv::Random& source, orv::Progress& progress)>& effect)
{
    if (!Form11->requireColourPlanes()) return;
    orv::FastRandom clock = orv::FastRandom::fromClock();
    auto gauge = Form11->toneGauge();
    effect(*Form11, random ? *random : clock, gauge);
    Form11->drawimage();
}
