/*
 * Runs the convolutions declared in convolution.h on image planes and hands the inner loops to the
 * kernel of convolution_kernel.h. Each fast routine checks its arguments and prepares the mask
 * once, keeping the nonzero taps and an integer form when one exists. It then reads uint16 samples
 * when the integer sums are exact and widened doubles otherwise. The whole-image and sum routines
 * pass column runs through runPlanes or PlanePass to filterRun or sumRun. The border band first
 * copies its reads into up to four strips, then filters phases of rows with the columns spread
 * over threads; the reference routines repeat each operation as plain serial loops over a working
 * copy.
 */
#include "filters/convolution.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/blend.h"
#include "core/rounding.h"
#include "filters/convolution_kernel.h"
#include "filters/plane_pass.h"

#include <omp.h>

namespace orv {

using convolution_detail::PreparedMask;

// Tries every radius from 0 up. 25 coefficients give r = 2 (a 5 × 5 mask); 24, 0 or any count
// above 41² give −1, so later uses of the radius can rely on it.
int maskRadius(std::size_t coefficientCount)
{
    for (int r = 0; r <= kMaxConvolutionRadius; ++r)
        if (static_cast<std::size_t>((2 * r + 1) * (2 * r + 1)) == coefficientCount) return r;
    return -1;
}

double normalisationFactor(std::span<const double> mask)
{
    // Both prepareMask and the reference routines take n from here, so the fast and reference
    // paths scale by the same value; a 3 × 3 mask of ones gives n = 1/9.
    long double sum = 0.0L;
    for (double c : mask) sum += c;
    // A zero sum, as when coefficients such as −1 and 1 cancel, leaves the sums unscaled instead
    // of dividing by zero.
    return sum == 0.0L ? 1.0 : static_cast<double>(1.0L / sum);
}

std::vector<double> starMask(std::span<const double> coefficients)
{
    // An even count, the empty list included, has no centre coefficient, so no star mask is built.
    if (coefficients.size() % 2 == 0) return {};
    const int h = static_cast<int>(coefficients.size() / 2);
    // Five coefficients give h = 2. 43 give h = 21, which is beyond kMaxConvolutionRadius, so the
    // result is empty.
    if (h > kMaxConvolutionRadius) return {};
    const int size = 2 * h + 1;
    std::vector<double> mask(static_cast<std::size_t>(size * size), 0.0);
    // Maps the offset (dx, dy) to the row-by-row layout of convolution.h, row dy + h and column dx
    // + h: the same index prepareMask and referenceSum read.
    auto at = [&](int dx, int dy) -> double& { return mask[static_cast<std::size_t>((dy + h) * size + dx + h)]; };
    // The four writes trace the horizontal, vertical, diagonal and anti-diagonal lines through the
    // centre. They meet only at i = 0, where all four store coefficient[h], so no write replaces a
    // different value.
    for (int i = -h; i <= h; ++i) {
        const double c = coefficients[static_cast<std::size_t>(h + i)];
        at(i, 0) = c;
        at(0, i) = c;
        at(i, i) = c;
        at(-i, i) = c;
    }
    return mask;
}

// The lists sum to 35, 429 and 323. In a star mask every coefficient but the centre appears four
// times, so for item 0 normalisationFactor divides by 4 × 35 − 3 × 17 = 89, not by 35.
std::vector<double> savitzkyGolayCoefficients(int item)
{
    switch (item) {
    case 0:
        return {-3, 12, 17, 12, -3};
    case 1:
        return {-36, 9, 44, 69, 84, 89, 84, 69, 44, 9, -36};
    case 2:
        return {-21, -6, 7, 18, 27, 34, 39, 42, 43, 42, 39, 34, 27, 18, 7, -6, -21};
    default:
        return {};
    }
}

namespace {

bool planeArgumentsValid(std::span<ImagePlane* const> planes, int width, int height, std::size_t maskLength)
{
    // Rejects a bad mask length, a non-positive size or an empty plane list before any plane is
    // looked at.
    if (maskRadius(maskLength) < 0 || width < 1 || height < 1 || planes.empty()) return false;
    // Every plane must be non-null and hold width × height samples. One bad plane fails the whole
    // call, so no plane is filtered.
    return std::all_of(planes.begin(), planes.end(),
                       [&](const ImagePlane* p) { return p && p->contains(width, height); });
}

bool imageArgumentsValid(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                         int height, std::size_t maskLength)
{
    return planeArgumentsValid(planes, width, height, maskLength) && selection.contains(width, height);
}

bool bandArgumentsValid(const ImagePlane& plane, const MaskPlane& selection, int width, int height,
                        std::size_t maskLength)
{
    return maskRadius(maskLength) >= 0 && width >= 1 && height >= 1 && plane.contains(width, height) &&
           selection.contains(width, height);
}

// A rectangle of pixels of the border band and a copy of the original samples it reads.
struct BandStrip {
    // The defaults x1 = −1 and y1 = −1 describe an empty rectangle.
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;  // the pixels filtered
    // Column-major like the plane: column x starts at (x − x0 + r) × stride, so each tap offset
    // (dx, dy) is a fixed pointer shift.
    std::unique_ptr<std::uint16_t[]> copy;  // columns x0 − r..x1 + r, rows y0 − r..y1 + r
    // Null unless bandStrips was asked to widen; wideAt then has nothing to point into.
    std::unique_ptr<double[]> wide;         // the same widened, for masks summed in double
    // Rows per copied column: y1 − y0 + 1, plus r on each side.
    std::size_t stride = 0;
    int r = 0;

    // The copy of column x from row y0 − r on, for x0 − r ≤ x ≤ x1 + r.
    std::uint16_t* column(int x) const { return copy.get() + static_cast<std::size_t>(x - x0 + r) * stride; }
    // The copied sample (x, y), for y0 − r ≤ y ≤ y1 + r.
    const std::uint16_t* at(int x, int y) const { return column(x) + (y - y0 + r); }
    // Reuses the sample's offset within copy as its offset within wide, since both buffers share
    // one layout and size.
    const double* wideAt(int x, int y) const { return wide.get() + (at(x, y) - copy.get()); }
};

// The band within bandWidth of the edges, cut into four strips that do not overlap: the bottom
// rows y < bandWidth, the top rows y > H − 1 − bandWidth, and between them the left columns
// x < bandWidth and the right columns x > W − bandWidth; all within the candidates
// r + 1..W − r × r + 1..H − r. Each strip copies the samples it reads before anything is written.
std::vector<BandStrip> bandStrips(const ImagePlane& plane, int width, int height, std::int64_t band, int r,
                                  bool widened, convolution_detail::Isa isa)
{
    // Candidates keep the full (2r + 1)² neighbourhood inside 1..W × 1..H. With W = H = 100, r = 2
    // and band 10, x and y run 3..98; the bottom rows are 3..9 and the top rows 90..98, while the
    // left columns 3..9 and right columns 91..98 both span rows 10..89.
    const std::int64_t cx0 = r + 1, cx1 = width - r, cy0 = r + 1, cy1 = height - r;
    const std::int64_t bottomEnd = std::min(cy1, band - 1);
    // Including bottomEnd + 1 in the max keeps the top strip off the bottom one when the band is
    // wide. With H = 100 and band 60, bottom ends at 59 and top starts at 60, and the middle range
    // 60..59 is empty.
    const std::int64_t topStart = std::max({cy0, height - band, bottomEnd + 1});
    const std::int64_t middle0 = std::max(cy0, bottomEnd + 1), middle1 = std::min(cy1, topStart - 1);
    const std::int64_t leftEnd = std::min(cx1, band - 1);
    // Likewise, leftEnd + 1 keeps the right strip clear of the left one.
    const std::int64_t rightStart = std::max({cx0, width - band + 1, leftEnd + 1});
    const std::int64_t rects[4][4] = {
        {cx0, cx1, cy0, bottomEnd}, {cx0, cx1, topStart, cy1}, {cx0, leftEnd, middle0, middle1},
        {rightStart, cx1, middle0, middle1}};
    std::vector<BandStrip> strips;
    for (const auto& rc : rects) {
        // Empty rectangles are skipped, such as the left and right strips when the bottom and top
        // strips meet.
        if (rc[1] < rc[0] || rc[3] < rc[2]) continue;
        BandStrip st;
        st.x0 = static_cast<int>(rc[0]);
        st.x1 = static_cast<int>(rc[1]);
        st.y0 = static_cast<int>(rc[2]);
        st.y1 = static_cast<int>(rc[3]);
        st.r = r;
        st.stride = static_cast<std::size_t>(st.y1 - st.y0 + 1 + 2 * r);
        const std::size_t size = st.stride * static_cast<std::size_t>(st.x1 - st.x0 + 1 + 2 * r);
        // for_overwrite leaves the buffers uninitialised; the copy below fills every element.
        st.copy = std::make_unique_for_overwrite<std::uint16_t[]>(size);
        if (widened) st.wide = std::make_unique_for_overwrite<double[]>(size);
        strips.push_back(std::move(st));
    }
    // All strips are allocated before the first copy, and all are copied before convolveBorderBand
    // writes anything. A strip's reads reach r rows or columns into its neighbours' pixels: the
    // bottom strip reads up to row bottomEnd + r, which the left and right strips filter.
    for (BandStrip& st : strips) {
        for (int x = st.x0 - r; x <= st.x1 + r; ++x)
            std::memcpy(st.column(x), plane[x] + st.y0 - r, st.stride * sizeof(std::uint16_t));
        if (widened)
            convolution_detail::widen(isa, st.copy.get(), st.stride * static_cast<std::size_t>(st.x1 - st.x0 + 1 + 2 * r),
                                      st.wide.get());
    }
    return strips;
}

} // namespace

namespace convolution_detail {

bool convolveImageTuned(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                        int height, std::span<const double> mask, double offset, double gain,
                        const ConvolutionStyle& style, Progress& progress, const Tuning& tuning)
{
    // Validation comes first, so a bad mask length never reaches prepareMask with maskRadius's −1
    // as a radius.
    if (!imageArgumentsValid(planes, selection, width, height, mask.size())) return false;
    PreparedMask pm = prepareMask(mask, maskRadius(mask.size()), offset, gain, tuning.maxIsa);
    // halfway is set after preparation because prepareMask takes only the mask, radius, offset,
    // gain and instruction-set cap.
    pm.halfway = style.halfway;
    // The cost of one pixel handed to runPlanes: one unit per nonzero tap plus 4.
    const std::int64_t work = static_cast<std::int64_t>(pm.weight.size()) + 4;
    // Integer sums read the samples as they are, double sums read them widened once.
    auto filterColumns = [&](auto sample) {
        using T = decltype(sample);
        // The dummy argument only fixes T: uint16_t when the integer sums are exact, double
        // otherwise, so the taps are read in the type the kernel sums.
        runPlanes<T>(planes, width, height, pm.radius, work, style, pm.isa, tuning, progress,
                     [&](int p, int x, const T* const* columns, int y0, int rows) {
                         // Sized for the largest mask and filled by pointTaps from the columns
                         // runPlanes passes in.
                         const T* taps[kMaxTaps];
                         pointTaps(pm, columns, 0, taps);
                         ImagePlane& plane = *planes[static_cast<std::size_t>(p)];
                         // old and out are the same pointer into the plane. Blocks with no
                         // selection stay as they are, and every other sample is blended with its
                         // own old value and overwritten, while the neighbours come from columns.
                         filterRun(pm, taps, rows, plane[x] + y0, selection[x] + y0, plane[x] + y0);
                     });
    };
    if (pm.exactInteger)
        filterColumns(std::uint16_t{});
    else
        filterColumns(double{});
    return true;
}

bool convolveSumsTuned(std::span<ImagePlane* const> planes, int width, int height, std::span<const double> mask,
                       ConvolutionBorder border, const ConvolutionSumWriter& write, const ConvolutionRowDone& rowDone,
                       const Tuning& tuning)
{
    // Sums need no selection, so only the planes and the mask are checked.
    if (!planeArgumentsValid(planes, width, height, mask.size())) return false;
    // Offset and gain are fixed at 0 and 1; sumRun stores the sums before either would apply.
    const PreparedMask pm = prepareMask(mask, maskRadius(mask.size()), 0.0, 1.0, tuning.maxIsa);
    const std::int64_t work = static_cast<std::int64_t>(pm.weight.size()) + 4;
    // Sums of one run go to the writer in chunks of a stack buffer; a chunk is a whole number of
    // vector blocks, so only the last chunk of a run has a scalar tail.
    constexpr int kChunk = 512;
    auto sumColumns = [&](auto sample) {
        using T = decltype(sample);
        // Row phases: the writer's callers report progress by rows.
        PlanePass<T> pass(width, height, pm.radius, work, false, border, pm.isa, tuning);
        // Planes are summed one after another, so every sum and rowDone call of plane p comes
        // before plane p + 1 starts.
        for (std::size_t p = 0; p < planes.size(); ++p) {
            const int plane = static_cast<int>(p);
            pass.run(
                *planes[p],
                [&](int x, const T* const* columns, int y0, int rows) {
                    const T* taps[kMaxTaps];
                    // 512 doubles (4 KiB) per thread. 512 is a multiple of the kernel's 32-output
                    // blocks and of its 64-output AVX-512 blocks, as the comment above requires.
                    alignas(64) double sums[kChunk];
                    // A run of 1100 rows goes out as 512, 512 and 76 sums. pointTaps is given
                    // done, so each chunk's taps start at row y0 + done.
                    for (int done = 0; done < rows; done += kChunk) {
                        const int count = std::min(kChunk, rows - done);
                        pointTaps(pm, columns, done, taps);
                        sumRun(pm, taps, count, sums);
                        write(plane, x, y0 + done, count, sums);
                    }
                },
                [&](int first, int last) {
                    // An empty rowDone skips the loop; otherwise each row of the finished range
                    // first..last is reported in order.
                    if (rowDone)
                        for (int y = first; y <= last; ++y) rowDone(plane, y);
                });
        }
    };
    if (pm.exactInteger)
        sumColumns(std::uint16_t{});
    else
        sumColumns(double{});
    return true;
}

} // namespace convolution_detail

bool convolveSums(std::span<ImagePlane* const> planes, int width, int height, std::span<const double> mask,
                  ConvolutionBorder border, const ConvolutionSumWriter& write, const ConvolutionRowDone& rowDone)
{
    // Forwards with a default-constructed Tuning. The Tuned variant takes a caller's Tuning, whose
    // maxIsa caps the instruction set.
    return convolution_detail::convolveSumsTuned(planes, width, height, mask, border, write, rowDone,
                                                 convolution_detail::Tuning{});
}

bool convolveImage(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                   int height, std::span<const double> mask, double offset, double gain,
                   const ConvolutionStyle& style, Progress& progress)
{
    return convolution_detail::convolveImageTuned(planes, selection, width, height, mask, offset, gain, style,
                                                  progress, convolution_detail::Tuning{});
}

bool convolveImage(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                   int height, std::span<const double> mask, double offset, double gain,
                   ConvolutionProgress order, Progress& progress)
{
    // ConvolutionStyle{order} sets only the progress order; border Replicate, halfway false and
    // third 1 keep their defaults.
    return convolveImage(planes, selection, width, height, mask, offset, gain, ConvolutionStyle{order}, progress);
}

bool convolveBorderBand(ImagePlane& plane, const MaskPlane& selection, int width, int height,
                        std::int32_t bandWidth, std::span<const double> mask, double offset,
                        double gain, Progress& progress)
{
    // Checks the one plane and the selection; a bad mask length returns false before any buffer
    // exists.
    if (!bandArgumentsValid(plane, selection, width, height, mask.size())) return false;
    const int r = maskRadius(mask.size());
    const PreparedMask pm = convolution_detail::prepareMask(mask, r, offset, gain);

    // Every strip copies what it reads first (all allocation happens here), so each filtered
    // pixel reads unfiltered samples only.
    const std::vector<BandStrip> strips = bandStrips(plane, width, height, bandWidth, r, !pm.exactInteger, pm.isa);
    std::int64_t bandColumns = 0;
    // The summed widths of all strips, taken as the pixels per row when sizing phases.
    for (const BandStrip& st : strips) bandColumns += st.x1 - st.x0 + 1;

    // The max with 1 keeps perRow positive when there are no strips, so the division below is
    // defined.
    const std::int64_t perRow = std::max<std::int64_t>(bandColumns, 1) * (static_cast<std::int64_t>(pm.weight.size()) + 4);
    const convolution_detail::Tuning tuning;
    // Rows per phase: phaseWork / perRow rounded up, clamped to 1..H. If phaseWork were 100000 and
    // perRow 3000, a phase would hold 34 rows; progress is published only between phases.
    const int phaseRows = static_cast<int>(std::clamp<std::int64_t>((tuning.phaseWork + perRow - 1) / perRow, 1,
                                                                    std::max(height, 1)));
    // Phases walk the candidate rows r + 1..H − r, and each strip filters only its own rows within
    // the phase.
    for (int y0 = r + 1; y0 <= height - r; y0 += phaseRows) {
        const int y1 = std::min(height - r, y0 + phaseRows - 1);
        for (const BandStrip& st : strips) {
            // Clips the strip's rows to the phase; a strip outside it, such as the top strip in
            // early phases, is skipped.
            const int ya = std::max(y0, st.y0), yb = std::min(y1, st.y1);
            if (ya > yb) continue;
            // A small piece runs on the calling thread: the OpenMP if clause uses threads only
            // when the piece's estimated work reaches threadWork.
            const bool threaded = static_cast<std::int64_t>(st.x1 - st.x0 + 1) * (yb - ya + 1) *
                                      (static_cast<std::int64_t>(pm.weight.size()) + 4) >= tuning.threadWork;
            // Each pixel is written by one iteration and neighbours come from the strip's copy, so
            // the schedule does not change the result.
#pragma omp parallel for schedule(dynamic, 16) if (threaded)
            for (int x = st.x0; x <= st.x1; ++x) {
                const std::size_t nt = pm.weight.size();
                if (pm.exactInteger) {
                    const std::uint16_t* taps[convolution_detail::kMaxTaps];
                    // Each tap points into the strip's copy at a nonzero offset, starting at row
                    // ya; filterRun walks yb − ya + 1 rows from there.
                    for (std::size_t t = 0; t < nt; ++t) taps[t] = st.at(x + pm.dx[t], ya + pm.dy[t]);
                    // old comes from the copy, not the plane, so the blend uses the unfiltered
                    // sample and only plane[x] is written.
                    convolution_detail::filterRun(pm, taps, yb - ya + 1, st.at(x, ya), selection[x] + ya, plane[x] + ya);
                } else {
                    const double* taps[convolution_detail::kMaxTaps];
                    for (std::size_t t = 0; t < nt; ++t) taps[t] = st.wideAt(x + pm.dx[t], ya + pm.dy[t]);
                    // The taps read the widened buffer, but old still reads the uint16 copy, since
                    // filterRun's old parameter is a sample pointer.
                    convolution_detail::filterRun(pm, taps, yb - ya + 1, st.at(x, ya), selection[x] + ya, plane[x] + ya);
                }
            }
        }
        // Once the phase is done, reports each of its rows in turn, giving round(100 × y / (H −
        // 1)) as convolution.h states.
        for (int y = y0; y <= y1; ++y) progress.setFraction(y, height - 1);
    }
    // Returns the gauge to 0 at the end, also when no strip existed.
    progress.reset();
    return true;
}

// ---- Reference loops --------------------------------------------------------------------------

namespace {

// The working copy of a plane for a mask of radius r: pixel (x, y) at (x + r, y + r), the border
// following `border`.
void fillWorkingCopy(ImagePlane& copy, const ImagePlane& plane, int width, int height, int r, ConvolutionBorder border)
{
    using convolution_detail::borderIndex;
    // Copy position i holds pixel i − r, so positions 1..r and W + r + 1..W + 2r are the border,
    // filled from whatever plane index borderIndex gives for the border rule.
    for (int i = 1; i <= width + 2 * r; ++i)
        for (int j = 1; j <= height + 2 * r; ++j)
            copy[i][j] = plane[borderIndex(i - r, width, r, border)][borderIndex(j - r, height, r, border)];
}

// The weighted sum around copy position (cx, cy), every coefficient summed, dx outer and dy inner.
double referenceSum(const ImagePlane& copy, std::span<const double> mask, int r, int cx, int cy)
{
    // Same index as prepareMask and the same dx-outer, dy-inner order, but zero coefficients are
    // summed too.
    const int size = 2 * r + 1;
    double s = 0.0;
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) s += mask[static_cast<std::size_t>((dy + r) * size + dx + r)] * copy[cx + dx][cy + dy];
    return s;
}

std::uint16_t referencePixel(double s, double n, double gain, double offset, bool halfway, std::uint8_t m,
                             std::uint16_t old)
{
    // Evaluated step by step in double, as the kernel's finishing does: (s × n) × gain, then plus
    // offset.
    double v = s * n * gain + offset;
    // v != v holds only for NaN, which becomes 0 like a negative value.
    if (v < 0.0 || v != v) v = 0.0;
    if (v > 65535.0) v = 65535.0;
    // Halfway blends 0.5 v + 0.5 old, computed in long double, with old.
    return static_cast<std::uint16_t>(halfway ? blendFrac(m, 0.5L * v + 0.5L * old, old) : blendFrac(m, v, old));
}

} // namespace

bool convolveImageReference(std::span<ImagePlane* const> planes, const MaskPlane& selection,
                            int width, int height, std::span<const double> mask, double offset,
                            double gain, const ConvolutionStyle& style, Progress& progress)
{
    if (!imageArgumentsValid(planes, selection, width, height, mask.size())) return false;
    const int r = maskRadius(mask.size());
    const double n = normalisationFactor(mask);

    // One working copy of W + 2r + 1 by H + 2r + 1 is refilled for each plane, so indices up to W
    // + 2r and H + 2r exist. Filtering reads only the copy, so the plane can be written in place.
    ImagePlane copy(width + 2 * r + 1, height + 2 * r + 1);
    convolution_detail::LineGauge gauge(progress, style, static_cast<int>(planes.size()), width, height, r);
    for (std::size_t p = 0; p < planes.size(); ++p) {
        ImagePlane& plane = *planes[p];
        fillWorkingCopy(copy, plane, width, height, r, style.border);
        gauge.beginPlane();
        auto filterPixel = [&](int x, int y) {
            const double s = referenceSum(copy, mask, r, x + r, y + r);
            plane[x][y] = referencePixel(s, n, gain, offset, style.halfway, selection[x][y], plane[x][y]);
        };
        // The loop order only decides when afterLine reports. Each pixel reads the copy, so both
        // orders give the same planes.
        if (gauge.byColumns()) {
            for (int x = 1; x <= width; ++x) {
                for (int y = 1; y <= height; ++y) filterPixel(x, y);
                gauge.afterLine(static_cast<int>(p), x);
            }
        } else {
            for (int y = 1; y <= height; ++y) {
                for (int x = 1; x <= width; ++x) filterPixel(x, y);
                gauge.afterLine(static_cast<int>(p), y);
            }
        }
        gauge.endPlane();
    }
    return true;
}

bool convolveImageReference(std::span<ImagePlane* const> planes, const MaskPlane& selection,
                            int width, int height, std::span<const double> mask, double offset,
                            double gain, ConvolutionProgress order, Progress& progress)
{
    return convolveImageReference(planes, selection, width, height, mask, offset, gain, ConvolutionStyle{order},
                                  progress);
}

bool convolveSumsReference(std::span<ImagePlane* const> planes, int width, int height,
                           std::span<const double> mask, ConvolutionBorder border,
                           const ConvolutionSumWriter& write, const ConvolutionRowDone& rowDone)
{
    if (!planeArgumentsValid(planes, width, height, mask.size())) return false;
    const int r = maskRadius(mask.size());
    ImagePlane copy(width + 2 * r + 1, height + 2 * r + 1);
    for (std::size_t p = 0; p < planes.size(); ++p) {
        fillWorkingCopy(copy, *planes[p], width, height, r, border);
        // Rows are the outer loop so that rowDone follows each completed row; every sum goes to
        // write on its own, with count 1.
        for (int y = 1; y <= height; ++y) {
            for (int x = 1; x <= width; ++x) {
                const double s = referenceSum(copy, mask, r, x + r, y + r);
                write(static_cast<int>(p), x, y, 1, &s);
            }
            if (rowDone) rowDone(static_cast<int>(p), y);
        }
    }
    return true;
}

bool convolveBorderBandReference(ImagePlane& plane, const MaskPlane& selection, int width,
                                 int height, std::int32_t bandWidth, std::span<const double> mask,
                                 double offset, double gain, Progress& progress)
{
    if (!bandArgumentsValid(plane, selection, width, height, mask.size())) return false;
    const int r = maskRadius(mask.size());
    const double n = normalisationFactor(mask);
    // A plain copy with no border: candidates keep every neighbour inside 1..W × 1..H, so
    // referenceSum indexes it at (x, y) directly.
    ImagePlane copy(width + 1, height + 1);
    for (int x = 0; x <= width; ++x)
        for (int y = 0; y <= height; ++y) copy[x][y] = plane[x][y];
    const std::int64_t band = bandWidth;
    for (int y = r + 1; y <= height - r; ++y) {
        for (int x = r + 1; x <= width - r; ++x) {
            // The same band test that bandStrips splits into four strips.
            if (!(y < band || y > height - 1 - band || x < band || x > width - band)) continue;
            const double s = referenceSum(copy, mask, r, x, y);
            // halfway is false, so the band always blends v itself.
            plane[x][y] = referencePixel(s, n, gain, offset, false, selection[x][y], plane[x][y]);
        }
        // Progress follows every candidate row, even one with no pixel in the band.
        progress.setFraction(y, height - 1);
    }
    progress.reset();
    return true;
}

} // namespace orv
