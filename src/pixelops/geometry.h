// Geometry of the image planes: mirrors, quarter turns and free rotation about the centre. None of
// them changes a sample's value or looks at the selection: they always move the whole picture.
//
// Planes are column-major with y = 1 the bottom row, so a left-right mirror swaps whole columns, a
// top-bottom mirror reverses each column, and a quarter turn is a transpose, done in 64 × 64 tiles
// so that both planes are walked through the cache. Every column of a result is written by one
// iteration only, so the results do not depend on the number of threads.
#pragma once

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// Mirrors x = 1..w, y = 1..h of `plane` in place: left-right (`horizontal`: new[x][y] =
// old[w + 1 − x][y]) or top-bottom (new[x][y] = old[x][h + 1 − y]). The gauge goes through the
// values of a row-by-row run, round(100 · y / h) after row y, between 0 at the start and 0 at the
// end. False, changing nothing and reporting nothing, unless plane.covers(w, h).
bool flipPlane(ImagePlane& plane, int w, int h, bool horizontal, Progress& progress);

// The w × h picture of `source` turned by a quarter as seen on screen, as a new plane of exactly
// (h + 1) × (w + 1) entries (width h, height w; index 0 of both levels holds 0). Counter-clockwise:
// new[x′][y′] = old[y′][h + 1 − x′]; clockwise: new[x′][y′] = old[w + 1 − y′][x′]. The gauge goes
// through the values of a run by new columns, round(100 · x′ / h), between 0 and 0. An empty plane,
// with nothing reported, unless source.covers(w, h).
ImagePlane turnPlane(const ImagePlane& source, int w, int h, bool clockwise, Progress& progress);

// Turns the three w × h planes by `angle` degrees about the image centre (Cx, Cy) = (w div 2,
// h div 2), in place, keeping the size; a positive angle turns the picture clockwise on screen.
// With θ = angle × 0.017453292519943295769, c = cos θ and s = sin θ, destination pixel (i + 1, j + 1)
// samples the source at the 0-based position X = Cx + (i − Cx)·c − (j − Cy)·s,
// Y = Cy + (i − Cx)·s + (j − Cy)·c (extended precision, summed in that order), once for all three
// planes. `interpolate` takes the bilinear mix of the four samples around a position inside
// 0 ≤ X ≤ w − 1, 0 ≤ Y ≤ h − 1, rounded halves to even; otherwise the nearest sample is taken at
// round(X), round(Y) (halves to even), X being rounded before its range test
// 0 ≤ round(X) ≤ w − 1 and Y tested as it is, 0 ≤ Y ≤ h − 1. A position outside gives 0. A turn
// by 0° is the identity. No progress.
// False, changing nothing, unless every plane holds w × h.
bool rotateFree(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, double angle,
                bool interpolate);

} // namespace orv
