// The figures of the statistics window: the square of samples around an image point, its
// picture, and the magnitude scale of the reference-brightness calibration.
//
// The square of sample size s has side 2·half with half = spotHalf(s) = round(s / 2) (so sizes 3
// and 5 give 4 × 4 and size 1 an empty square): rows k = y − half ..
// y + half − 1 counted from the top of the image (plane row H − k + 1) and columns
// l = x − half .. x + half − 1. Only cells with 1 ≤ l ≤ W and 1 ≤ k ≤ H hold samples.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "core/plane.h"
#include "filters/cursor_point.h"

class QImage;

namespace orv {

struct SpotFigures {
    std::int64_t count = 0;           // samples in the square
    std::uint64_t sum = 0;            // Σ v
    std::uint64_t sumOfSquares = 0;   // Σ v²
    std::int32_t max = 0;             // 0 when the square is empty
    std::int32_t min = 65535;         // 65535 when the square is empty
    long double mean = 0;             // Σ v / n
    double mse = 0;                   // Σ (v − mean)² / n, from a second pass
    long double rmse = 0;             // √MSE
    long double rms = 0;              // √(Σ v² / n)
    // (max − min) / (max + min); nothing when max + min = 0.
    std::optional<long double> contrast;
};

// The cells of the square around `centre` that hold samples: columns l0..l1 and plane rows
// r0..r1 (the rows k = h − r + 1 counted from the top). Empty when half is 0, no cell lies inside
// the image, or the plane does not hold w × h.
struct SpotCells {
    std::int64_t l0 = 1, l1 = 0, r0 = 1, r1 = 0;
    bool empty() const { return l0 > l1 || r0 > r1; }
};
SpotCells spotCells(const ImagePlane& plane, int w, int h, ImagePoint centre, int half);

// The figures of the square around `centre` of a w × h plane. An empty square (half 0, or no
// cell inside the image) gives every figure 0 except min 65535 and the contrast −1. A plane
// that does not hold w × h counts as holding no sample.
SpotFigures spotStatistics(const ImagePlane& plane, int w, int h, ImagePoint centre, int half);

// Paints the square into `picture` (8-bit grey): cell (l, k) goes to pixel
// (half + l − x, half + k − y), grey round(v / 257) for a sample and white for a cell outside the
// image. Pixels outside the picture are dropped; pixels the square does not reach keep their
// value.
void paintSpotPicture(QImage& picture, const ImagePlane& plane, int w, int h, ImagePoint centre, int half);

// ---- Magnitudes ----------------------------------------------------------------------------

// The flux of a magnitude: 10^((m + 14.05) / −2.5).
long double fluxOfMagnitude(long double magnitude);
// The magnitude of a flux: −2.5·log10(F) − 14.05; nothing when F ≤ 0.
std::optional<long double> magnitudeOfFlux(long double flux);

// flux = slope · brightness + offset.
struct MagnitudeCalibration {
    long double flux1 = 0;
    long double flux2 = 0;
    long double slope = 0;
    long double offset = 0;
};

// The line through (colour1, flux of mag1) and (colour2, flux of mag2). Equal colours keep
// `previousSlope` (the offset still passes through the first point).
MagnitudeCalibration calibrateMagnitudes(long double mag1, long double colour1, long double mag2,
                                         long double colour2, long double previousSlope);

// A typed magnitude: digits with "," or "." as the decimal separator whatever the locale,
// optionally signed, blanks around it ignored. Nothing when the text is not such a number.
std::optional<long double> parseMagnitude(const QString& text);

} // namespace orv
