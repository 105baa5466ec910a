// Colour-space transforms of the three colour planes: RGB to and from XYZ, YIQ and CMY.
//
// A matrix transform reads the three samples of a pixel, normalises each to a double
// (a = v × (1/65535), the factor in extended precision; for YIQ to RGB the I and Q inputs are
// un-scaled instead: I = v × (1/55006.714789323484975) − 0.5957, Q = v × (1/62702.118295413230257)
// − 0.52259) and stores output k = round((M[k][1]·a1 + M[k][2]·a2 + M[k][3]·a3) × 65535), clamped
// to 0..65535, every step after the normalisation in extended precision, halves to even. RGB to
// YIQ stores I and Q shifted and scaled into 0..65535: round((row sum + 0.5957) ×
// 55006.714789323484975) and round((row sum + 0.52259) × 62702.118295413230257). All three
// outputs come from the old values of the pixel. CMY is 65535 − v, the same both ways.
//
// The planes are converted in place (their storage is kept, so a plane sharing its storage with
// another sees the new values). Nothing uses the selection or reports progress.
#pragma once

#include <array>
#include <cstdint>

#include "core/plane.h"

namespace orv {

enum class ColourSpaceTransform { RGBtoXYZ, XYZtoRGB, RGBtoYIQ, YIQtoRGB, Complement };

// The three outputs of one pixel, every step evaluated as defined above (the reference that the
// fast whole-plane path reproduces).
std::array<std::uint16_t, 3> transformPixel(ColourSpaceTransform t, std::uint16_t v1, std::uint16_t v2,
                                            std::uint16_t v3);

// Converts planes 1, 2, 3 over x = 1..w, y = 1..h. Returns false, changing nothing, when w or h
// is below 1 or a plane is smaller than (w + 1) × (h + 1).
bool transformColourSpace(ImagePlane& p1, ImagePlane& p2, ImagePlane& p3, int w, int h, ColourSpaceTransform t);

} // namespace orv
