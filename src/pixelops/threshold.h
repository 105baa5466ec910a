// Black and white: the three colour planes turned black (0) and white (65535) by a fixed
// threshold, by a threshold estimated from the entropy of the luminance histogram, or by such
// estimates made tile by tile.
//
// The estimate builds 256 bins of round((0.299 R + 0.587 G + 0.114 B) / 257), divides each by
// the pixel count (probabilities h) and forms the running sums P[t] = h[0] + … + h[t], all in
// extended precision. For every t = 0..255 it sums
//   Hb = −Σ_{i ≤ t} r·log10 r, r = h[i] / P[t] (1 when P[t] = 0),
//   Hw = −Σ_{i > t} s·log10 s, s = h[i] / (1 − P[t]) (1 when P[t] ≥ 1),
// over the terms with r, s > 0, and takes as T the first t of the largest Hb + Hw (KSW) or of the
// smallest |Hb − Hw| (WSH).
//
// The search gives exactly that T without the 256 × 256 logarithms. A t inside a run of empty
// bins has the same P, Hb and Hw as the run's start, and a tie never replaces the best, so only
// t = 0 and the non-empty bins are candidates. These are screened with the closed form
// Hb = log10 C − (Σ c·log10 c) / C over the pixel counts c of the bins up to t (C their sum;
// likewise Hw), which is within 1e-12 of the extended-precision sums; every candidate within
// 1e-9 × (1 + |best|) of the best is then evaluated by the defining sums, in order. When one
// candidate remains, it is T: the true best always lies within the margin.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

enum class ThresholdMethod : std::uint8_t {
    KSW = 0,  // the largest Hb + Hw
    WSH = 1,  // the smallest |Hb − Hw|
};

// Pixel counts of the 256 bins of the estimate's histogram.
using ThresholdHistogram = std::array<std::uint64_t, 256>;

// The bin of one pixel: round((0.299 R + 0.587 G + 0.114 B) / 257).
std::uint8_t estimateBin(std::uint16_t r, std::uint16_t g, std::uint16_t b);
// The local threshold's luminance: round(0.299 R + 0.587 G + 0.114 B).
std::uint16_t localLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b);
// The fixed threshold's luminance: round(0.3 R + 0.59 G + 0.11 B).
std::uint16_t thresholdLuminance(std::uint16_t r, std::uint16_t g, std::uint16_t b);

// Finds T (0..255) for histograms; holds logarithm tables for histograms of up to `maxPixels`
// pixels when that is small (the tiles of the local threshold), and works without above.
class ThresholdSearch {
public:
    explicit ThresholdSearch(std::uint64_t maxPixels = 0);

    // T of a histogram; 0 for an empty one.
    int bin(const ThresholdHistogram& counts, ThresholdMethod method) const;
    // T of the non-empty bins `bins` (ascending) with their counts, k of them, over `pixels` pixels.
    template <class Count>
    int binOf(const std::uint8_t* bins, const Count* counts, int k, std::uint64_t pixels, ThresholdMethod method) const;

private:
    double log10Of(std::uint64_t c) const;
    double countLog10Of(std::uint64_t c) const;
    double inverseOf(std::uint64_t c) const;

    std::vector<double> log10_;       // log10 c
    std::vector<double> countLog10_;  // c·log10 c
    std::vector<double> inverse_;     // 1 / c
};

// The whole image's T × 257 by `method`, or nothing when a plane is smaller than (w + 1) × (h + 1)
// or w or h is below 1. Progress: 0 after the histogram, round(100·t / 255) after each running sum
// and again after each t of the search, 0 at the end.
std::optional<std::int32_t> estimateThreshold(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue,
                                              int w, int h, ThresholdMethod method, Progress& progress);

// Every channel v of a pixel whose luminance (0.3/0.59/0.11, rounded) is below c becomes
// round((255 − m)/255 × v), every other round((255 − m)/255 × v + m/255 × 65535), m the pixel's
// selection weight. No progress. False, changing nothing, when a plane or the mask is smaller
// than (w + 1) × (h + 1) or w or h is below 1.
bool applyThreshold(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w, int h,
                    std::int32_t c);

// Tiles of B × B pixels: tile (tx, ty), tx = 0..w div B (outer), ty = 0..h div B, holds columns
// tx·B + 1..tx·B + B and rows ty·B + 1..ty·B + B within the image (the last ones may be partial or
// empty). Each tile's T is searched on the tile's own histogram; its pixels become 65535 in all
// three channels when round(0.299 R + 0.587 G + 0.114 B) ≥ T × 257, else 0. No selection.
// Progress 0 first, then round(100·tx / (w div B)) after tile columns (100 when w < B). False,
// changing nothing, for B < 1, planes smaller than (w + 1) × (h + 1), or w or h below 1.
// Tiles run in parallel; the result does not depend on the number of threads.
bool applyLocalThreshold(ImagePlane& red, ImagePlane& green, ImagePlane& blue, int w, int h, ThresholdMethod method,
                         std::int32_t binSize, Progress& progress);

} // namespace orv
