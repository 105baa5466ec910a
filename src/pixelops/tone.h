// Tone operations: brightness, gamma, contrast, negative, darkness curves, colour reduction, the
// "Uniform" stretch and the histogram shapings "CDF", "Rayleigh" and "Exponential".
//
// Every operation maps each sample v of the treated planes (x = 1..w, y = 1..h) to a result f(v)
// and weighs it by the selection: the stored value is round(m·k·f + (255 − m)·k·v), k = 1/255 in
// extended precision, halves to even, clamped to 0..65535. Operations that clamp f itself before
// the blend say so. All of them depend on v alone once their parameters are known, so each run
// builds a 65536-entry table of f and applies it column by column: weight 255 stores the rounded
// table value and weight 0 keeps the sample; at a partial weight a whole-numbered f blends
// exactly in integer arithmetic, and a fractional f takes the extended-precision blend or, for a
// weight that occurs often enough, a table of that weight's results. Results are bit-identical to
// evaluating the blend per sample, and do not depend on the number of threads.
//
// The functions return false, changing nothing and reporting no progress, when the planes or the
// mask are smaller than (w + 1) × (h + 1), when w or h is below 1, or when the operation has
// nothing to do (d = 0, an empty selection, a flat range).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// The planes one operation treats: the edited plane alone, or the three colour planes.
struct TonePlanes {
    std::array<ImagePlane*, 3> planes{};
    int count = 0;

    static TonePlanes layer(ImagePlane& plane) { return {{&plane, nullptr, nullptr}, 1}; }
    static TonePlanes colour(ImagePlane& red, ImagePlane& green, ImagePlane& blue)
    {
        return {{&red, &green, &blue}, 3};
    }
};

// The outer loop whose lines the progress counts: after line k of n the gauge shows
// round(100·k / n); it shows 0 before the first line and again at the end. None reports nothing.
enum class ToneProgress { None, Columns, Rows };

// ---- Per-sample operations --------------------------------------------------------------------

// One 65536-entry table per treated plane: sample v of plane p becomes tables[p][v], blended.
// The tables hold whole samples, so partial weights blend exactly in integer arithmetic.
bool applySampleTables(TonePlanes planes, const MaskPlane& mask, int w, int h,
                       const std::array<const std::uint16_t*, 3>& tables, ToneProgress progressLines,
                       Progress& progress);

// v + d, clamped to 0..65535 before the blend. d = 0 returns at once.
bool applyBrightness(TonePlanes planes, const MaskPlane& mask, int w, int h, std::int64_t d,
                     ToneProgress progressLines, Progress& progress);

// round(65535 × (v / 65535)^g), above 65535 clamped to 65535 before the blend.
bool applyGamma(TonePlanes planes, const MaskPlane& mask, int w, int h, long double g,
                ToneProgress progressLines, Progress& progress);

// The gamma window's exponent for a slider position: (201 − position) / 100.
long double gammaExponentForPosition(int position);

// The one-click gamma step on one plane: a = round((v / 65535)^g × 65535), limited to 65535, stored
// as round(m/255 × a + (255 − m)/255 × v); progress by rows. As a and v are whole, the blended
// value is N / 255 with N = m·a + (255 − m)·v in this form as in the k form, so both store
// floor((N + 127) / 255): the step is the table operation above with the table of a. False, changing
// nothing, as the operations above.
bool gammaStep(ImagePlane& plane, const MaskPlane& mask, int w, int h, long double g, Progress& progress);

// The exponents of the gamma steps "Gamma (-)" and "Gamma(+)".
inline constexpr long double kGammaStepDarker = 1.1L;
inline constexpr long double kGammaStepBrighter = 0.909L;

// c × (v − 32767) + 32767, unrounded; the blended value is clamped. Columns outer.
bool applyContrast(TonePlanes planes, const MaskPlane& mask, int w, int h, double c,
                   Progress& progress);

// 65535 − v. No progress.
bool applyNegative(TonePlanes planes, const MaskPlane& mask, int w, int h);

// round(v² / 65535) (more darkness) or round(√(65535 × v)) (less darkness). No progress.
bool applyDarknessCurve(ImagePlane& plane, const MaskPlane& mask, int w, int h, bool more);

// round(v / divisor) × step. Rows outer.
bool applyReduceColours(TonePlanes planes, const MaskPlane& mask, int w, int h, int divisor,
                        int step, Progress& progress);

// The three colour reductions of the menu: divisor and step.
struct ColourReduction {
    int divisor;
    int step;
};
inline constexpr ColourReduction kReduce4bpp{4112, 3855};
inline constexpr ColourReduction kReduce3bpp{8224, 7967};
inline constexpr ColourReduction kReduce2bpp{16448, 16191};

// ---- Stretch ------------------------------------------------------------------------------------

// Lowest and highest weighted value of the treated planes: lo = round(min m·k·v) and
// hi = round(max m·k·v) over every pixel, so a pixel of weight 0 counts as 0.
struct StretchRange {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
};
StretchRange measureStretchRange(TonePlanes planes, const MaskPlane& mask, int w, int h);

// "Uniform": f = s × (v − lo) with s = 65535 / (hi − lo) held as a double; stored values above
// 65535 become 65535. hi = lo changes nothing. Columns outer.
bool applyStretch(TonePlanes planes, const MaskPlane& mask, int w, int h, Progress& progress);

// The measured range narrowed by d at both ends, then f = s × (v − lo) with s = (hi − lo) / 65535;
// the blended value is clamped. A range that closes changes nothing. No progress.
bool applyRangeCompression(TonePlanes planes, const MaskPlane& mask, int w, int h,
                           std::int64_t d);

// ---- Histogram shaping --------------------------------------------------------------------------

enum class HistogramShape { CDF, Rayleigh, Exponential };

// The tables of one shaping run: weight of each sample value (the sum of m·k over its pixels),
// the total weight summed in a double, r = 1 / total, and the cumulative share P.
struct HistogramTables {
    std::vector<long double> weight;      // 65536 bins
    double total = 0.0;
    double r = 0.0;
    std::vector<long double> cumulative;  // P[v], the weighted share of pixels with value ≤ v
};
HistogramTables buildHistogramTables(const ImagePlane& plane, const MaskPlane& mask, int w, int h);

// The result f of a shaping for every sample value, as a 65536-entry table, or an empty table
// when the shaping is undefined (total weight 0; for Rayleigh and Exponential total ≤ 1). Where
// the share P reaches 1, Rayleigh and Exponential give 65535.
std::vector<long double> histogramShapeTable(const HistogramTables& tables, HistogramShape shape);

// Shapes one plane by its own weighted histogram; the blended value is clamped. CDF and Rayleigh
// report progress by columns, Exponential by rows.
bool applyHistogramShape(ImagePlane& plane, const MaskPlane& mask, int w, int h,
                         HistogramShape shape, Progress& progress);

// CDF equalisation of each colour plane by its own histogram, in turn. Progress: 0 at the start
// of each plane, then round(100·x / (3·w)) + 0, 33 or 66 after column x; 0 at the end.
bool equaliseColourPlanes(ImagePlane& red, ImagePlane& green, ImagePlane& blue,
                          const MaskPlane& mask, int w, int h, Progress& progress);

// ---- Darkness square ----------------------------------------------------------------------------

// The square of the darkness commands, in image columns and rows counted from the top.
struct DarknessSquare {
    std::int64_t centreX = 0;  // column
    std::int64_t centreY = 0;  // row from the top
    std::int64_t half = 0;     // the square spans centre − half .. centre + half
};

// The square around a point picked on the view: z = zoomPosition / 10, X = round(z·pickedX +
// viewShiftX), Y = round(z·pickedY + viewShiftY), half = round(boxSize / 2).
DarknessSquare darknessSquareAt(int zoomPosition, int pickedX, int pickedY, int viewShiftX,
                                int viewShiftY, int boxSize);

// The darkness curve (more: round(v² / 65535), less: round(√(65535 × v))) on the part of the
// square inside the image, plane row h − row for a row counted from the top; the mask is not
// used. Progress per row of the square.
bool applyDarknessSquare(ImagePlane& plane, int w, int h, const DarknessSquare& square, bool more,
                         Progress& progress);

} // namespace orv
