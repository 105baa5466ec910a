// What the windows of the colour effects (noise, diffusion, black and white) share.
#pragma once

#include <functional>

#include "core/progress.h"
#include "core/random.h"

class TForm11;

// True when the editor holds three colour planes of the image's size with a selection mask of
// that size; otherwise shows "R,G,B channels are not loaded or channels have different
// dimensions" and gives false.
bool colourPlanesOrMessage();

// Runs an effect that draws random numbers on the editor's colour planes, drawing from `random`
// (a generator seeded from the clock when there is none), with progress on the editor's gauge,
// and redraws; shows the message instead when the colour planes are incomplete.
void applyRandomEffect(orv::Random* random,
                       const std::function<void(TForm11& editor, orv::Random& source, orv::Progress& progress)>& effect);
