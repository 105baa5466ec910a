/*
 * Neighbourhood filters on 16-bit planes, limited by a selection mask: bilateral smoothing of one
 * or three planes, motion and artistic blur through convolveImage, and 3 × 3 rank filters and
 * weighted 3 × 3 blurs through runPlanes, which hands a callback each column with its neighbours.
 * Each bilateral iteration first copies the planes into padded buffers and then writes its output
 * back into the planes from those copies, comparing against reference values fixed before the
 * first iteration. The public functions check their input and call the tuned variants with a
 * default Tuning.
 */
#include "filters/neighbourhood_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/blend.h"
#include "core/parallel.h"
#include "core/rounding.h"
#include "filters/convolution.h"
#include "filters/glow.h"
#include "filters/neighbourhood_kernel.h"
#include "filters/plane_pass.h"

namespace orv {

using convolution_detail::bestIsa;
using convolution_detail::Isa;
using convolution_detail::Tuning;

namespace {

bool fits(const ImagePlane& plane, const MaskPlane& selection, int width, int height)
{
    // Both the plane and the mask must reach the far corner (width, height).
    return width >= 1 && height >= 1 && plane.contains(width, height) && selection.contains(width, height);
}

// Rows 1..r and H + r + 1..H + 2r of a padded column repeat its first and last image rows
// (r + 1 and H + r).
void replicateRows(std::uint16_t* column, int height, int r)
{
    // Image rows sit at r + 1 .. H + r of a padded column. Example: r = 2, H = 5 copies row 3 into
    // rows 1 and 2, and row 7 into rows 8 and 9.
    for (int y = 1; y <= r; ++y) column[y] = column[r + 1];
    for (int y = height + r + 1; y <= height + 2 * r; ++y) column[y] = column[height + r];
}

// round(0.3 R + 0.59 G + 0.11 B) in extended precision.
std::uint16_t luminanceOf(std::uint16_t red, std::uint16_t green, std::uint16_t blue)
{
    return roundToSample(0.3L * red + 0.59L * green + 0.11L * blue);
}

} // namespace

// ---- Bilateral smoothing -------------------------------------------------------------------------

std::vector<double> bilateralRangeTable(std::int32_t decay)
{
    // Entry i stands for q = i / 100000 with weight e^(−q²·decay). Example: i = 100000 with decay
    // 3 gives e^−3 ≈ 0.0498. With decay 0 every entry is 1.
    std::vector<double> table(kRangeTableSize);
    for (int i = 0; i < kRangeTableSize; ++i) {
        const long double q = i / 100000.0L;
        table[static_cast<std::size_t>(i)] = static_cast<double>(std::exp(-(q * q) * decay));
    }
    return table;
}

namespace neighbourhood_detail {

bool bilateralSmoothTuned(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width, int height,
                          int radius, int iterations, std::int32_t decay, Progress& progress, const Tuning& tuning)
{
    // Every check is made before anything is allocated, so a false return leaves the planes
    // untouched.
    if (planes.size() != 1 && planes.size() != 3) return false;
    for (const ImagePlane* p : planes)
        if (!p || !fits(*p, selection, width, height)) return false;
    if (radius < 1 || radius > kMaxBilateralRadius || iterations < 1) return false;
    const int r = radius;
    const bool colour = planes.size() == 3;
    const int count = static_cast<int>(planes.size());
    const Isa isa = std::min(bestIsa(), tuning.maxIsa);

    // Everything is allocated before the first sample is written: the padded copies of the
    // planes (and of their luminance), the reference values and the range weights.
    const std::vector<double> table = bilateralRangeTable(decay);
    // A table of all ones is passed to bilateralRun as null instead of the table itself.
    const bool uniform = std::all_of(table.begin(), table.end(), [](double w) { return w == 1.0; });
    ImagePlane current[3];
    // Each padded copy has index 0 unused, and the image lies in columns and rows r + 1 .. r + W
    // and r + 1 .. r + H.
    for (int p = 0; p < count; ++p) current[p].allocateUninitialized(width + 2 * r + 1, height + 2 * r + 1);
    ImagePlane luminance;
    if (colour) luminance.allocateUninitialized(width + 2 * r + 1, height + 2 * r + 1);
    const ImagePlane& value = colour ? luminance : current[0];
    ImagePlane reference;
    reference.allocateUninitialized(width + 1, height + 1);

    const std::int64_t taps = static_cast<std::int64_t>(2 * r + 1) * (2 * r + 1);
    // Threads are used only when the tuning allows them and W · H · (2r + 1)² · planes reaches
    // threadWork.
    const bool threaded = tuning.threads && static_cast<std::int64_t>(width) * height * taps * count >= tuning.threadWork;
    const std::int64_t perColumn = static_cast<std::int64_t>(height) * taps * (colour ? 2 : 1);
    // Columns per batch, so that a batch does about phaseWork operations; progress follows each
    // batch. Example: H = 1000, r = 2, grey gives 25000 per column, and a phaseWork of 100000
    // gives 4 columns.
    const int phaseColumns = static_cast<int>(std::clamp<std::int64_t>((tuning.phaseWork + perColumn - 1) / perColumn, 1, width));
    convolution_detail::LineGauge gauge(progress, ConvolutionStyle{ConvolutionProgress::Columns}, 1, width, height, r);

    for (int iteration = 1; iteration <= iterations; ++iteration) {
        // The planes as this iteration finds them, with their border; every output reads these.
#pragma omp parallel for schedule(dynamic, parallelRun(width + 2 * r)) if (threaded)
        for (int i = 1; i <= width + 2 * r; ++i) {
            const int sx = std::clamp(i - r, 1, width);
            for (int p = 0; p < count; ++p) {
                std::memcpy(current[p][i] + r + 1, (*planes[static_cast<std::size_t>(p)])[sx] + 1,
                            static_cast<std::size_t>(height) * sizeof(std::uint16_t));
                replicateRows(current[p][i], height, r);
            }
            if (colour) {
                const std::uint16_t *red = current[0][i], *green = current[1][i], *blue = current[2][i];
                std::uint16_t* lum = luminance[i];
                // Luminance is taken after the rows are replicated, so it covers the border as
                // well.
                for (int y = 1; y <= height + 2 * r; ++y) lum[y] = luminanceOf(red[y], green[y], blue[y]);
            }
        }
        // The values each output is compared with stay those before the first iteration.
        if (iteration == 1)
            for (int x = 1; x <= width; ++x)
                std::memcpy(reference[x] + 1, value[x + r] + r + 1, static_cast<std::size_t>(height) * sizeof(std::uint16_t));

        gauge.beginPlane();
        for (int first = 1; first <= width; first += phaseColumns) {
            const int last = std::min(width, first + phaseColumns - 1);
            // Each column is written by one iteration and reads only the copies, so the
            // schedule does not change the result.
#pragma omp parallel for schedule(dynamic, 1) if (threaded)
            for (int x = first; x <= last; ++x) {
                // kMaxBilateralRadius bounds r, which keeps these fixed arrays large enough for 2r
                // + 1 columns.
                const std::uint16_t* valueColumns[2 * kMaxBilateralRadius + 1];
                const std::uint16_t* sampleColumns[3][2 * kMaxBilateralRadius + 1];
                neighbourhood_detail::BilateralColumn column;
                column.radius = r;
                column.planes = count;
                column.reference = reference[x] + 1;
                column.table = uniform ? nullptr : table.data();
                column.selection = selection[x] + 1;
                // Window columns x .. x + 2r are centred on padded column x + r, which is image
                // column x. The + r + 1 offset makes entry 0 image row 1, with its neighbours
                // lying in the padding.
                for (int k = 0; k <= 2 * r; ++k) {
                    valueColumns[k] = value[x + k] + r + 1;
                    for (int p = 0; p < count; ++p) sampleColumns[p][k] = current[p][x + k] + r + 1;
                }
                column.value = valueColumns;
                for (int p = 0; p < count; ++p) {
                    column.samples[p] = sampleColumns[p];
                    // The output goes straight into the caller's plane, starting at row 1.
                    column.out[p] = (*planes[static_cast<std::size_t>(p)])[x] + 1;
                }
                bilateralRun(isa, column, height);
            }
            // Progress is reported after the batch's parallel loop has finished, column by column
            // in order, from the calling thread.
            for (int x = first; x <= last; ++x) gauge.afterLine(0, x);
        }
        gauge.endPlane();
    }
    return true;
}

bool rankFilterTuned(ImagePlane& plane, const MaskPlane& selection, int width, int height, RankFilter kind,
                     Progress& progress, const Tuning& tuning)
{
    if (!fits(plane, selection, width, height)) return false;
    ImagePlane* planes[] = {&plane};
    const Isa isa = std::min(bestIsa(), tuning.maxIsa);
    convolution_detail::runPlanes<std::uint16_t>(
        planes, width, height, 1, 4, ConvolutionStyle{ConvolutionProgress::Rows}, isa, tuning, progress,
        [&](int, int x, const std::uint16_t* const* columns, int y0, int rows) {
            rankRun(isa, kind, columns, rows, selection[x] + y0, plane[x] + y0);
        });
    return true;
}

} // namespace neighbourhood_detail

bool bilateralSmooth(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width, int height,
                     int radius, int iterations, std::int32_t decay, Progress& progress)
{
    return neighbourhood_detail::bilateralSmoothTuned(planes, selection, width, height, radius, iterations, decay,
                                                      progress, Tuning{});
}

// ---- Motion blur ---------------------------------------------------------------------------------

std::vector<double> motionBlurMask(int radius, int direction)
{
    // A bad radius or direction gives an empty mask, which motionBlur turns into false.
    if (radius < 1 || radius > kMaxMotionBlurRadius || direction < 0 || direction > 3) return {};
    const int size = 2 * radius + 1;
    std::vector<double> mask(static_cast<std::size_t>(size * size), 0.0);
    for (int t = -radius; t <= radius; ++t) {
        // Direction 0 fills the mask's middle column, 1 its middle row, 2 the main diagonal and 3
        // the other diagonal. Example: radius 1, direction 3 sets indices 2, 4 and 6.
        const int dx = direction == 0 ? 0 : (direction == 3 ? -t : t);
        const int dy = direction == 1 ? 0 : t;
        mask[static_cast<std::size_t>((dy + radius) * size + dx + radius)] = 1.0;
    }
    return mask;
}

bool motionBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, int radius, int direction,
                double offset, double gain, int third, Progress& progress)
{
    const std::vector<double> mask = motionBlurMask(radius, direction);
    // third selects which third of the Thirds progress this call reports; values outside 1..3 are
    // refused.
    if (mask.empty() || third < 1 || third > 3) return false;
    ImagePlane* planes[] = {&plane};
    return convolveImage(planes, selection, width, height, mask, offset, gain,
                         ConvolutionStyle{ConvolutionProgress::Thirds, ConvolutionBorder::Translate, false, third},
                         progress);
}

// ---- 3 × 3 rank filters ---------------------------------------------------------------------------

bool rankFilter(ImagePlane& plane, const MaskPlane& selection, int width, int height, RankFilter kind,
                Progress& progress)
{
    return neighbourhood_detail::rankFilterTuned(plane, selection, width, height, kind, progress, Tuning{});
}

// ---- Softening effects ------------------------------------------------------------------------------

std::vector<double> artisticBlurMask() { return glowKernel(10, GlowFade::Hyperbolic); }

bool artisticBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, Progress& progress)
{
    ImagePlane* planes[] = {&plane};
    // A radius-10 hyperbolic glow kernel with offset 0 and gain 1, with the borders replicated.
    return convolveImage(planes, selection, width, height, artisticBlurMask(), 0.0, 1.0,
                         ConvolutionStyle{ConvolutionProgress::Rows, ConvolutionBorder::Replicate, true}, progress);
}

namespace {

// The radial blur's weights: the centre (W / 2, H / 2), D and ln(2.71) computed once.
struct RadialWeight {
    long double cx, cy, reach, lnE;
    RadialWeight(int width, int height)
        : cx(width / 2.0L), cy(height / 2.0L), reach(std::sqrt(cx * cx + cy * cy)), lnE(std::log(2.71L))
    {
    }
    double operator()(int x, int y) const
    {
        // The weight is (ln 2.71 · d / reach)^2.4, about 0 near the centre and up to (ln 2.71)^2.4
        // ≈ 0.99 at the corners. Example: d = reach / 2 gives ≈ 0.19.
        const long double dx = (x + 1) - cx, dy = (y + 1) - cy;
        const long double d = std::sqrt(dx * dx + dy * dy);
        return static_cast<double>(std::pow(lnE * d / reach, 2.4L));
    }
};

// The 3 × 3 blur with outer weights weightOf(x, y) and centre weight 1.
template <class Weight>
bool weightedBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, Progress& progress,
                  const Weight& weightOf)
{
    if (!fits(plane, selection, width, height)) return false;
    ImagePlane* planes[] = {&plane};
    convolution_detail::runPlanes<std::uint16_t>(
        planes, width, height, 1, 12, ConvolutionStyle{ConvolutionProgress::Rows}, Isa::Generic, Tuning{}, progress,
        [&](int, int x, const std::uint16_t* const* columns, int y0, int rows) {
            const std::uint8_t* sel = selection[x] + y0;
            std::uint16_t* out = plane[x] + y0;
            for (int i = 0; i < rows; ++i) {
                // Unselected pixels keep their value.
                if (sel[i] == 0) continue;
                const double weight = weightOf(x, y0 + i);
                double s = 0.0;
                for (int k = 0; k < 3; ++k)
                    for (int dy = -1; dy <= 1; ++dy) s = s + (k == 1 && dy == 0 ? 1.0 : weight) * columns[k][i + dy];
                long double v = s / (8.0L * weight + 1.0L);
                // A NaN or a negative value becomes 0, and anything above 65535 becomes 65535.
                if (!(v >= 0.0L))
                    v = 0.0L;
                else if (v > 65535.0L)
                    v = 65535.0L;
                // The blend is weighted by the selection value, between the blurred value and the
                // old sample.
                out[i] = static_cast<std::uint16_t>(blendFrac(sel[i], v, out[i]));
            }
        });
    return true;
}

} // namespace

double verticalBlurWeight(int y, int height)
{
    // The weight grows with y, reaching (ln 2.71)^2.4 at y + 1 = H. Example: H = 100, y = 49 gives
    // ln(1.855)^2.4 ≈ 0.31.
    return static_cast<double>(std::pow(std::log(1.0L + 1.71L * (y + 1) / height), 2.4L));
}

// Each call builds a new RadialWeight, including its square root and logarithm.
double radialBlurWeight(int x, int y, int width, int height) { return RadialWeight(width, height)(x, y); }

bool verticalBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, Progress& progress)
{
    // Checked before the row table is sized, while fits checks the width and the planes.
    if (height < 1) return false;
    std::vector<double> rowWeight(static_cast<std::size_t>(height) + 1);
    // One weight is computed per row, up front; entry 0 is unused.
    for (int y = 1; y <= height; ++y) rowWeight[static_cast<std::size_t>(y)] = verticalBlurWeight(y, height);
    return weightedBlur(plane, selection, width, height, progress,
                        [&](int, int y) { return rowWeight[static_cast<std::size_t>(y)]; });
}

bool radialBlur(ImagePlane& plane, const MaskPlane& selection, int width, int height, Progress& progress)
{
    return weightedBlur(plane, selection, width, height, progress, RadialWeight(width, height));
}

} // namespace orv
