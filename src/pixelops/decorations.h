// Decorations painted into the three colour planes (frames and grids) and the images generated
// from nothing (a new white image and the "Lines", "Grid" and "Color" test images).
//
// None of them looks at the selection. Frame and grid paint a sample at opacity p = opacity / 100
// as trunc(c × 257 × p + (1 − p) × old), c the colour's red, green or blue (0..255), evaluated in
// extended precision in this order and truncated, not rounded; the 65536 results are a table per
// channel.
// Planes are column-major, so every loop runs down whole columns; each column is written by one
// iteration only, so results do not depend on the number of threads.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"
#include "pixelops/text_rendering.h"

namespace orv {

// The three colour planes an operation paints.
using ColourPlanes = std::array<ImagePlane*, 3>;

// ---- Frame --------------------------------------------------------------------------------------

// The painted width of a frame of `size` pixels: 2 more with the outer frame (it covers the edge of
// the picture as well), 2 less when the edges are smoothed afterwards.
int frameWidth(int size, bool outer, bool smoothEdges);

// The planes of the outer frame: each w × h picture moved by s columns right and s rows up into a
// new plane of (w + 2s + 1) × (h + 2s + 1) whose other samples are 0. Every new plane exists before
// anything is returned, so a failed allocation changes nothing. Progress by columns, 0 at the end.
// Empty planes unless every plane covers w × h and s ≥ 0.
std::array<ImagePlane, 3> outerFramePlanes(const std::array<const ImagePlane*, 3>& planes, int w, int h,
                                           int s, Progress& progress);

// The weights of a w × h selection moved by (s, s) into `enlarged` (at least (w + 2s + 1) ×
// (h + 2s + 1), its other weights left as they are).
void moveSelectionIntoFrame(const MaskPlane& selection, int w, int h, int s, MaskPlane& enlarged);

// Paints the frame of width f: every pixel with x ≤ f, x > w − f, y ≤ f or y > h − f, each once
// (a frame wider than half the image covers it all). False, changing nothing, when f < 1 or a
// plane does not cover w × h.
bool paintFrame(const ColourPlanes& planes, int w, int h, int f, const QColor& colour, int opacity);

// ---- Grid ---------------------------------------------------------------------------------------

// Paints the lines of a grid with spacing `space`: the columns w − space, w − 2·space, … ≥ 1 over
// all rows, and the rows space, 2·space, … ≤ h over the columns 1..w − 1 (column w stays as it is).
// False, changing nothing, when space < 1 or a plane does not cover w × h.
bool paintGrid(const ColourPlanes& planes, int w, int h, int space, const QColor& colour, int opacity);

// ---- New image ----------------------------------------------------------------------------------

// A plane of (w + 1) × (h + 1) samples, all 65535.
ImagePlane whitePlane(int w, int h);

// ---- Test images --------------------------------------------------------------------------------

// The black positions of the "Lines" test image up to n: 2, 5, 9, 14, 20, 27, … (each the previous
// one plus a spacing that starts at 2 and grows by 1).
std::vector<int> testLinePositions(int n);

// "Lines": the columns of testLinePositions(w) black, every other column white. With `alsoRows`
// ("Grid") the rows of testLinePositions(h) then become black across the whole width. False,
// changing nothing, when a plane does not cover w × h.
bool drawTestLines(const ColourPlanes& planes, int w, int h, bool alsoRows);

// The pseudo-colour palette, three tables of 256 entries.
struct PaletteTables {
    const std::array<std::uint8_t, 256>* red = nullptr;
    const std::array<std::uint8_t, 256>* green = nullptr;
    const std::array<std::uint8_t, 256>* blue = nullptr;
};

// The first row of the grey marks of the "Color" test image: round(0.8 h) + 1.
int colourTestMarkRow(int h);
// The column spacing of its ticks: round(w / 10), 0 for images narrower than 6 pixels.
int colourTestTickSpacing(int w);
// The label of the tick at column i: 100 × i / w with no decimals, then " %".
QString colourTestLabel(int i, int w);

// "Color": the planes white, then for column j with v = round(j / w × 255) the rows below 0.2 h the
// palette colour v, the rows strictly between 0.2 h and 0.4 h red v × 257, between 0.4 h and
// 0.6 h green, between 0.6 h and 0.8 h blue (rows at exactly 0.2 h, 0.4 h, … stay white); grey
// 32639 in the rows r0 and r0 + 1 (r0 = colourTestMarkRow) and a tick in the rows r0 + 2..r0 + 7 at
// every column that is a multiple of the tick spacing, labelled with `labelFont` at x = i − 10,
// y = h − r0 − 30 except at the tenth tick; `title` centred on column w div 2 at y = 40. Rows
// beyond the image are left out, and without a tick spacing there are no ticks. Progress by
// columns, 0 at the end. False, changing nothing, when a plane does not cover w × h.
bool drawColourTestImage(const ColourPlanes& planes, int w, int h, const PaletteTables& palette,
                         const TextFont& labelFont, const QString& title, Progress& progress);

} // namespace orv
