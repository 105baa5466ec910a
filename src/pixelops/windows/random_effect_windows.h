// What the windows of the random colour effects (noise, diffusion) share.
#pragma once

#include <functional>

#include "core/progress.h"
#include "core/random.h"

class TForm11;

// Runs an effect that draws random numbers on the editor's colour planes, drawing from `random`
// (a generator seeded from the clock when there is none), with progress on the editor's gauge,
// and redraws; shows the editor's message instead when the colour planes are incomplete
// (TForm11::requireColourPlanes).
void applyRandomEffect(orv::Random* random,
                       const std::function<void(TForm11& editor, orv::Random& source, orv::Progress& progress)>& effect);
