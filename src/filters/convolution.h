// Convolution of image planes with square masks of coefficients.
//
// A mask of radius r holds (2r + 1)² coefficients row by row: coefficient row k weighs the plane
// row y − r + k and, within a row, coefficient j weighs the column x − r + j. Since y = 1 is the
// bottom row, the first coefficient row weighs the row below the pixel as displayed. The engine
// correlates: the mask is never flipped.
//
// For every pixel the weighted sum s of its neighbourhood is accumulated in double precision,
// the mask's columns in the outer loop (dx = −r..r) and its rows in the inner loop (dy = −r..r).
// The filtered value v = s × n × gain + offset is evaluated in double precision step by step, n
// being 1 / (sum of the coefficients) or exactly 1 when that sum is 0. v is clamped to
// 0..65535 (NaN gives 0) before it is blended with the old sample by the selection weight m:
// round(m/255 × v + (255 − m)/255 × old), halves to even, in extended precision.
//
// Every output depends on unfiltered samples only. The whole-image routines replicate the edge
// samples beyond the plane (or translate the plane there, ConvolutionBorder); the border-band
// routines filter only pixels whose neighbourhood lies inside the plane.
//
// The routines check their arguments and do nothing (returning false) when a mask has the wrong
// length, a size is not positive or a plane or the selection does not hold width × height
// samples. Every buffer is allocated before the first sample is written, so a failed allocation
// leaves the planes untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

// The largest mask radius the engine takes (a 41 × 41 mask).
inline constexpr int kMaxConvolutionRadius = 20;

// How a whole-image convolution reports progress. Columns and Rows set the gauge to 0 before
// each plane and return it to 0 after each plane; the values between are those of the serial
// loop, published between blocks of work.
enum class ConvolutionProgress {
    // After column x: round(100 × (x + r) / (W − 1)); over three planes
    // round(100 × (x + r) / (3 × (W − 1))) plus 0, 33 and 66. One column counts as done.
    Columns,
    // After row y: round(100 × (y + r) / (H − 1)) for each plane. One row counts as done.
    Rows,
    // After row y: round(100 × (y + r) / (3 × (H − 1)) + 33 × (third − 1)), for one of three
    // calls that share the gauge; the gauge is neither set to 0 before the plane nor after it.
    // One row counts as a third done.
    Thirds,
};

// Where the samples beyond the plane's edges come from.
enum class ConvolutionBorder {
    // The nearest edge sample.
    Replicate,
    // The plane shifted by the radius r: the r columns left of the image repeat columns 1..r,
    // those right of it columns W − r + 1..W, and the same for rows (corners combine both).
    // An index still outside the plane (a plane narrower or lower than r) takes the nearest
    // edge sample.
    Translate,
};

// Everything about a whole-image convolution beyond its mask, offset and gain.
struct ConvolutionStyle {
    ConvolutionProgress progress = ConvolutionProgress::Columns;
    ConvolutionBorder border = ConvolutionBorder::Replicate;
    // The blend takes the point halfway between v and the old sample in place of v:
    // round(m/255 × (v/2 + old/2) + (255 − m)/255 × old), in extended precision.
    bool halfway = false;
    // For ConvolutionProgress::Thirds: which third of the gauge this call fills (1..3).
    int third = 1;
};

// The radius r of a mask of (2r + 1)² coefficients, or −1 when the length is not such a square
// or r exceeds kMaxConvolutionRadius.
int maskRadius(std::size_t coefficientCount);

// n = 1 / (sum of the coefficients), summed in extended precision in mask order and held as a
// double; exactly 1 when the sum is 0.
double normalisationFactor(std::span<const double> mask);

// The star mask of 2h + 1 coefficients: a (2h + 1)² mask of zeros whose positions (i, 0), (0, i),
// (i, i) and (−i, i), i = −h..h, hold coefficient[h + i]. Empty when the count is even or h
// exceeds kMaxConvolutionRadius.
std::vector<double> starMask(std::span<const double> coefficients);

// The smoothing coefficients of a quadratic fit over 5, 11 or 17 points (items 0, 1 and 2 of the
// Savitzky-Golay list), without their divisors 35, 429 and 323, for the star mask; empty for any
// other item.
std::vector<double> savitzkyGolayCoefficients(int item);

// Filters each plane in turn over x = 1..width, y = 1..height, in place.
bool convolveImage(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                   int height, std::span<const double> mask, double offset, double gain,
                   const ConvolutionStyle& style, Progress& progress);
bool convolveImage(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                   int height, std::span<const double> mask, double offset, double gain,
                   ConvolutionProgress order, Progress& progress);

// Receives the weighted sums of convolveSums: sums[i] (i < count) is the sum s of pixel
// (x, y + i) of planes[plane]. Rows y..y + count − 1 of that column still hold their original
// samples when it runs, and it may write them, but no other samples. It runs on several threads
// at once, for different columns.
using ConvolutionSumWriter = std::function<void(int plane, int x, int y, int count, const double* sums)>;
// Runs after row `row` (1..height) of planes[plane] is written, rows in order, on the calling
// thread between blocks of work; may be empty.
using ConvolutionRowDone = std::function<void(int plane, int row)>;

// The weighted sum s of every pixel of each plane in turn (x = 1..width, y = 1..height), summed as
// convolveImage sums it (dx outer, dy inner, in double) with the border rule `border`, handed to
// `write` as it is: not normalised, clamped or blended. Every sum reads original samples only.
bool convolveSums(std::span<ImagePlane* const> planes, int width, int height, std::span<const double> mask,
                  ConvolutionBorder border, const ConvolutionSumWriter& write, const ConvolutionRowDone& rowDone);

// Filters the band of the plane within bandWidth of its edges: candidates are x = r + 1..W − r,
// y = r + 1..H − r, and a candidate is filtered when y < bandWidth, y > H − 1 − bandWidth,
// x < bandWidth or x > W − bandWidth. Neighbours come from a plain copy of the plane. Progress
// after each candidate row y: round(100 × y / (H − 1)); 0 at the end.
bool convolveBorderBand(ImagePlane& plane, const MaskPlane& selection, int width, int height,
                        std::int32_t bandWidth, std::span<const double> mask, double offset,
                        double gain, Progress& progress);

// The same operations as plain serial loops over a working copy with its border filled, every
// coefficient (zeros included) summed pixel by pixel: the reference the fast paths are checked
// against. Same arguments, checks and results.
bool convolveImageReference(std::span<ImagePlane* const> planes, const MaskPlane& selection,
                            int width, int height, std::span<const double> mask, double offset,
                            double gain, const ConvolutionStyle& style, Progress& progress);
bool convolveImageReference(std::span<ImagePlane* const> planes, const MaskPlane& selection,
                            int width, int height, std::span<const double> mask, double offset,
                            double gain, ConvolutionProgress order, Progress& progress);
bool convolveSumsReference(std::span<ImagePlane* const> planes, int width, int height,
                           std::span<const double> mask, ConvolutionBorder border,
                           const ConvolutionSumWriter& write, const ConvolutionRowDone& rowDone);
bool convolveBorderBandReference(ImagePlane& plane, const MaskPlane& selection, int width,
                                 int height, std::int32_t bandWidth, std::span<const double> mask,
                                 double offset, double gain, Progress& progress);

} // namespace orv
