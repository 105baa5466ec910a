// Operations that change the size of the image planes: binning, cropping, resampling and
// expansion, and the small sums of the windows that drive them (shrink factors, print sizes,
// aspect ratios).
//
// Planes are column-major with y = 1 the bottom row. The operations work on a list of planes
// treated together: the edited plane alone in single-channel mode, the three colour planes in
// colour mode. Binning and cropping rewrite the planes in place and keep their storage; resampling
// and expansion return new planes, all allocated before any sample is computed, so the caller can
// replace the document's planes only once every new one exists. Every rounding rounds halves to
// even; the integer results are exact.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// The planes an operation treats together.
using PlaneList = std::span<ImagePlane* const>;
using ConstPlaneList = std::span<const ImagePlane* const>;

// ---- Binning ----------------------------------------------------------------------------------

// Combining rules of binning, in the order of the Binning window's method buttons ("Arithmetic
// mean" .. "Median") and of the editor's method list ("Mean" .. "Median").
enum class BinMethod { Mean, Rms, Min, Max, Rm10, Median };
inline constexpr int kBinMethodCount = 6;

// Bins samples x = 1..w, y = 1..h of every plane by n × n in place: output pixel (X, Y), X = 1..w div n,
// Y = 1..h div n, combines the block of columns n(X − 1) + 1..nX and rows n(Y − 1) + 1..nY and is
// written at [X][Y]; the w mod n rightmost columns and h mod n top rows are dropped. Over the n²
// samples v of a block:
//   Mean    round(Σ v / n²);
//   Rms     round(√((rmsStart + Σ v²) / n²)) in extended precision;
//   Min     the smallest v;  Max  the largest v;
//   Rm10    round(((1 + Σ v¹⁰) / n²)^(1/10)) in extended precision, v¹⁰ by repeated squaring
//           (v², v⁴, v⁸, v⁸·v²) and the sum taken column by column from the left, bottom to top;
//   Median  the ((n² + 1) div 2)-th smallest v.
// The gauge goes through round(100·(Y − 1) / H′) after output row Y and returns to 0. Planes that
// share storage are binned once. False, changing nothing, unless n ≥ 2, w div n ≥ 1, h div n ≥ 1 and
// every plane covers w × h.
bool binPlanes(PlaneList planes, int w, int h, int n, BinMethod method, std::uint64_t rmsStart, Progress& progress);

// ---- Cropping ----------------------------------------------------------------------------------

// A block of the image between edges: columns x1 + 1..x2 and, counted from the top edge, rows
// y1 + 1..y2 (plane rows H − y2 + 1..H − y1 of an image H high).
struct CropBox {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::int32_t width() const { return x2 - x1; }
    std::int32_t height() const { return y2 - y1; }
    bool operator==(const CropBox&) const = default;
};

// Edges clamped into 0..w and 0..h, each pair put in increasing order.
CropBox clampCropBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int w, int h);

// Crops every plane of an image of w × h in place to `box` (clamped, see clampCropBox):
// plane[j][i] := plane[x1 + j][h − y2 + i] for j = 1..box.width(), i = 1..box.height(). False,
// changing nothing, when the box is empty or a plane does not cover w × h.
bool cropPlanes(PlaneList planes, int w, int h, CropBox box);

// The smallest box holding every pixel of x = 1..w, y = 1..h whose weight is above 0, as crop edges:
// x1 = xmin − 1, x2 = xmax, y1 = h − ymax, y2 = h − ymin + 1. Nothing when no weight is above 0.
std::optional<CropBox> selectionBoundingBox(const MaskPlane& mask, int w, int h);

// ---- Resampling and expansion ---------------------------------------------------------------

// The w × h pictures of `sources` resampled to newW × newH, each a new plane of
// (newW + 1) × (newH + 1). With sx = w / newW and sy = h / newH held as doubles, output (i, j) reads
// source position X = round(sx·i), Y = round(sy·j) (extended precision), clamped into 1..w and
// 1..h. Inside 2 ≤ X ≤ w − 1, 2 ≤ Y ≤ h − 1 its value is round(e·v[X][Y] + f·Σ), Σ the sum of the
// four neighbours, e = k / 10 and f = (1 − e) / 4 for the sharpness k: the exact fraction
// (4k·v[X][Y] + (10 − k)·Σ) / 40 rounded; elsewhere it is v[X][Y]. `sharpness` is limited to 0..10.
// The gauge shows round(100·i / newW) after output column i and returns to 0. Nothing (an empty
// list) unless newW, newH ≥ 1 and every source covers w × h.
std::vector<ImagePlane> resizeMean(ConstPlaneList sources, int w, int h, int newW, int newH, int sharpness,
                                   Progress& progress);

// The w × h pictures of `sources` enlarged to (2w − 1) × (2h − 1) by linear interpolation, each a
// new plane: new[2x − 1][2y − 1] = v[x][y], the new samples between two neighbours their rounded
// mean, and new[2x][2y] the rounded mean of the four around it. The gauge shows
// round(100·row / (2h − 1)) after each new row and returns to 0. Nothing unless every source
// covers w × h.
std::vector<ImagePlane> expandLinear(ConstPlaneList sources, int w, int h, Progress& progress);

// The w × h pictures of `sources` enlarged n times by duplication, each a new plane of
// (nw + 1) × (nh + 1): every sample becomes an n × n block. The gauge shows round(100·y / h) after
// source row y and returns to 0. Nothing unless n ≥ 1 and every source covers w × h.
std::vector<ImagePlane> expandDuplicate(ConstPlaneList sources, int w, int h, int n, Progress& progress);

// ---- Sizes -----------------------------------------------------------------------------------

// A size computed in 64 bits, before it is checked against the limits of an image.
struct WideSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const WideSize&) const = default;
};

// (2w − 1) × (2h − 1) and nw × nh.
WideSize linearExpansionSize(std::int64_t w, std::int64_t h);
WideSize duplicateExpansionSize(std::int64_t w, std::int64_t h, std::int64_t n);

// The binning factor that shrinks w × h towards newW × newH: the smaller of w div newW and
// h div newH (newW, newH ≥ 1).
std::int64_t shrinkFactor(std::int64_t w, std::int64_t h, std::int64_t newW, std::int64_t newH);

// The centred crop that takes w × h to exactly newW × newH (newW ≤ w, newH ≤ h): dx = (w − newW) div 2
// and dy likewise, x1 = dx, y1 = dy, x2 = w − dx, y2 = h − dy, with x1 one more when w − newW is odd
// and y1 one more when h − newH is odd (the spare column comes off the left, the spare row off the top).
CropBox centredCrop(std::int32_t w, std::int32_t h, std::int32_t newW, std::int32_t newH);

// Aspect-locked sizes: round(height × ratio) and round(width / ratio), in extended precision, limited
// to the 32-bit range (a ratio of 0 gives the width or height 0).
std::int64_t widthForHeight(std::int64_t height, double ratio);
std::int64_t heightForWidth(std::int64_t width, double ratio);

// ---- Print calculator --------------------------------------------------------------------------

struct PrintFormat {
    const char* text;
    double firstSide;   // centimetres
    double secondSide;  // centimetres
};

// The print formats of the Resize window's list, in its order.
const std::array<PrintFormat, 10>& printFormats();

// Pixels needed along a side of `centimetres` at `ppi` pixels per inch: round(cm / 2.54 × ppi).
std::int64_t printPixels(double centimetres, int ppi);

} // namespace orv
