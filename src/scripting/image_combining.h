// Combining 8-bit colour pictures of one size pixel by pixel, without any alignment, into the
// three 16-bit planes of a new colour image.
//
// Pictures are added one at a time into per-pixel sums of the red, green and blue values, kept
// as exact integers of 16, 32 or 64 bits, the narrowest that the announced number of pictures
// cannot overflow (the first picture is kept and enters the sums with the second). The planes are made from the sums at the end; every value
// there is truncated toward zero:
//   - Mean: sum / n, so the values stay on the scale 0..255.
//   - Mean + Hist. optimization: sum × 65535 / M, M the largest sum of all three channels
//     (factor 1 when M is 0), so the brightest sum becomes 65535.
//   - Maximum brightness: each pixel keeps the colour of the picture whose 30 R + 59 G + 11 B is
//     the highest (the first one on a tie), stretched as above.
//   - RMS: s = √(sum of squares) / n in double, then s × 65535 / (largest s), in double.
//   - Noise level: the sum of |first picture − picture| over the later pictures, stretched as
//     above.
// Picture scan line i (0 = top) and column x become plane row H − i and column x + 1.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

#include "core/plane.h"
#include "core/progress.h"

namespace orv {

class LineShareProgress;

enum class CombineMethod { Mean, MeanStretched, MaximumBrightness, Rms, NoiseLevel };

struct CombinedPlanes {
    ImagePlane red;
    ImagePlane green;
    ImagePlane blue;
};

class ImageCombiner {
public:
    // Ready for at most `maxPictures` pictures of width × height (width, height ≥ 1).
    ImageCombiner(CombineMethod method, int width, int height, std::int64_t maxPictures);
    ~ImageCombiner();
    ImageCombiner(const ImageCombiner&) = delete;
    ImageCombiner& operator=(const ImageCombiner&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Pictures added so far.
    std::int64_t count() const { return count_; }
    // True when the sums are 64-bit integers.
    bool wideSums() const;

    // Adds a picture of width × height (any format; Format_RGB888 is read directly). `rows`
    // receives round(i × 100 / (H − 1)) after scan line i (100 for a picture of one row).
    // Throws std::invalid_argument for a picture of another size or beyond maxPictures.
    void add(const QImage& picture, Progress& rows);

    // The three planes, (W + 1) × (H + 1), of the pictures added so far (all 0 when none was).
    CombinedPlanes result();

private:
    struct Sums;
    // Enters a picture into the sums: step 0 the first picture alone, 1 the second one together
    // with the first, 2 any later one.
    void enter(const QImage& rgb, int step, LineShareProgress& lines);
    CombineMethod method_;
    int width_;
    int height_;
    std::int64_t maxPictures_;
    std::int64_t count_ = 0;
    std::unique_ptr<Sums> sums_;
    QImage first_;  // the first picture, as 8-bit R, G, B
};

} // namespace orv
