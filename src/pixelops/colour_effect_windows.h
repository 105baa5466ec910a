// What the windows of the colour effects (noise, diffusion, black and white) share.
#pragma once

// True when the editor holds three colour planes of the image's size with a selection mask of
// that size; otherwise shows "R,G,B channels are not loaded or channels have different
// dimensions" and gives false.
bool colourPlanesOrMessage();
