#include "filters/convolution.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/blend.h"
#include "core/rounding.h"
#include "filters/convolution_kernel.h"

#include <omp.h>

namespace orv {

using convolution_detail::PreparedMask;

int maskRadius(std::size_t coefficientCount)
{
    for (int r = 0; r <= kMaxConvolutionRadius; ++r)
        if (static_cast<std::size_t>((2 * r + 1) * (2 * r + 1)) == coefficientCount) return r;
    return -1;
}

double normalisationFactor(std::span<const double> mask)
{
    long double sum = 0.0L;
    for (double c : mask) sum += c;
    return sum == 0.0L ? 1.0 : static_cast<double>(1.0L / sum);
}

std::vector<double> starMask(std::span<const double> coefficients)
{
    if (coefficients.size() % 2 == 0) return {};
    const int h = static_cast<int>(coefficients.size() / 2);
    if (h > kMaxConvolutionRadius) return {};
    const int size = 2 * h + 1;
    std::vector<double> mask(static_cast<std::size_t>(size * size), 0.0);
    auto at = [&](int dx, int dy) -> double& { return mask[static_cast<std::size_t>((dy + h) * size + dx + h)]; };
    for (int i = -h; i <= h; ++i) {
        const double c = coefficients[static_cast<std::size_t>(h + i)];
        at(i, 0) = c;
        at(0, i) = c;
        at(i, i) = c;
        at(-i, i) = c;
    }
    return mask;
}

namespace {

bool imageArgumentsValid(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                         int height, std::size_t maskLength)
{
    if (maskRadius(maskLength) < 0 || width < 1 || height < 1 || planes.empty()) return false;
    if (!selection.contains(width, height)) return false;
    return std::all_of(planes.begin(), planes.end(),
                       [&](const ImagePlane* p) { return p && p->contains(width, height); });
}

bool bandArgumentsValid(const ImagePlane& plane, const MaskPlane& selection, int width, int height,
                        std::size_t maskLength)
{
    return maskRadius(maskLength) >= 0 && width >= 1 && height >= 1 && plane.contains(width, height) &&
           selection.contains(width, height);
}

// The gauge of a whole-image pass after column or row `position` of plane p of count:
// round(100 × (position + r) / (count × (extent − 1))) + p × round(100 / count).
class PassGauge {
public:
    PassGauge(Progress& progress, int planeCount, int extent, int radius)
        : progress_(progress), planes_(planeCount), extent_(extent), radius_(radius),
          share_(roundHalfEven(100.0L / planeCount))
    {
    }
    void after(int plane, int position)
    {
        std::int64_t part = share_;
        if (extent_ > 1)
            part = roundHalfEven(100.0L * (position + radius_) / (static_cast<long double>(planes_) * (extent_ - 1)));
        progress_.setPercent(part + plane * share_);
    }

private:
    Progress& progress_;
    int planes_;
    int extent_;
    int radius_;
    std::int64_t share_;
};

// The samples of one pass as they were before it: the plane, and the samples earlier phases
// have already overwritten, kept in carries. Segments handed to the kernels are columns of
// original samples padded with the edge rows, so the kernels never test bounds.
class OriginalSamples {
public:
    OriginalSamples(const ImagePlane& plane, int width, int height, int radius, convolution_detail::Isa isa)
        : plane_(plane), width_(width), height_(height), r_(radius), isa_(isa)
    {
    }

    // Columns x0 − r..x0 − 1 (column phases) and rows y0 − r..y0 − 1 (row phases) as they were.
    void useCarries(const std::uint16_t* columns, const std::uint16_t* rows)
    {
        columnCarry_ = columns;
        rowCarry_ = rows;
    }

    // Rows y0 − r..y1 + r of column c (rows beyond the plane repeat its edge rows).
    template <class T>
    void segment(int c, int x0, int y0, int y1, T* dst) const
    {
        const std::uint16_t* col = c < x0 ? columnCarry_ + static_cast<std::size_t>(c - x0 + r_) * columnLength()
                                          : plane_[c];
        int y = y0 - r_;
        for (; y < 1; ++y) *dst++ = col[1];
        if (y < y0) {
            const std::uint16_t* carried = rowCarry_ + static_cast<std::size_t>(c) * r_ + (y - (y0 - r_));
            dst = copyRun(carried, y0 - y, dst);
            y = y0;
        }
        const int last = std::min(y1 + r_, height_);
        if (last >= y) {
            dst = copyRun(col + y, last - y + 1, dst);
            y = last + 1;
        }
        for (; y <= y1 + r_; ++y) *dst++ = col[height_];
    }

    // Saves columns x1 − r + 1..x1 (rows 0..H) for the column phase after x1.
    void saveColumns(int x1, std::uint16_t* dst) const
    {
        for (int c = x1 - r_ + 1; c <= x1; ++c, dst += columnLength())
            std::memcpy(dst, plane_[c], columnLength() * sizeof(std::uint16_t));
    }

    // Saves rows y1 − r + 1..y1 of every column for the row phase after y1.
    void saveRows(int y1, std::uint16_t* dst) const
    {
        for (int c = 1; c <= width_; ++c)
            std::memcpy(dst + static_cast<std::size_t>(c) * r_, plane_[c] + y1 - r_ + 1,
                        static_cast<std::size_t>(r_) * sizeof(std::uint16_t));
    }

    std::size_t columnLength() const { return static_cast<std::size_t>(height_) + 1; }

private:
    std::uint16_t* copyRun(const std::uint16_t* from, int n, std::uint16_t* to) const
    {
        std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(std::uint16_t));
        return to + n;
    }
    double* copyRun(const std::uint16_t* from, int n, double* to) const
    {
        convolution_detail::widen(isa_, from, static_cast<std::size_t>(n), to);
        return to + n;
    }

    const ImagePlane& plane_;
    int width_;
    int height_;
    int r_;
    convolution_detail::Isa isa_;
    const std::uint16_t* columnCarry_ = nullptr;
    const std::uint16_t* rowCarry_ = nullptr;
};

// Filters one plane in place, phase by phase: blocks of columns (or of rows) of at least r, with
// progress published between them. Within a phase the columns are cut into bands filtered in
// parallel; a band walks its columns left to right, keeping the original segments of the columns
// around the current one in a ring, and reads the columns beyond its ends from halos saved before
// the phase starts. Every output therefore reads original samples only, whatever the order in
// which bands finish, and no buffer is larger than a few columns per band.
class PlanePass {
public:
    PlanePass(const PreparedMask& pm, const MaskPlane& selection, int width, int height,
              ConvolutionProgress order, const convolution_detail::Tuning& tuning)
        : pm_(pm), selection_(selection), width_(width), height_(height), r_(pm.radius), order_(order)
    {
        const std::int64_t perSample = static_cast<std::int64_t>(pm.weight.size()) + 4;
        const int minExtent = std::max(r_, 1);
        threaded_ = tuning.threads && static_cast<std::int64_t>(width) * height * perSample >= tuning.threadWork;
        const int threads = threaded_ ? std::max(1, omp_get_max_threads()) : 1;
        if (order == ConvolutionProgress::Columns) {
            const std::int64_t perColumn = static_cast<std::int64_t>(height) * perSample;
            phaseExtent_ = static_cast<int>(std::clamp<std::int64_t>((tuning.phaseWork + perColumn - 1) / perColumn,
                                                                     minExtent, std::max(width, minExtent)));
            segmentLength_ = static_cast<std::size_t>(height) + 2 * static_cast<std::size_t>(r_);
        } else {
            const std::int64_t perRow = static_cast<std::int64_t>(width) * perSample;
            phaseExtent_ = static_cast<int>(std::clamp<std::int64_t>((tuning.phaseWork + perRow - 1) / perRow,
                                                                     minExtent, std::max(height, minExtent)));
            segmentLength_ = static_cast<std::size_t>(std::min(phaseExtent_, height)) + 2 * static_cast<std::size_t>(r_);
        }
        const int bandColumns = order == ConvolutionProgress::Columns ? std::min(phaseExtent_, width) : width;
        maxBands_ = std::max(1, std::min(threads * tuning.bandsPerThread,
                                         bandColumns / std::max(r_, std::max(tuning.minBandWidth, 1))));
        // Large masks on tall planes: fewer bands per thread, so the rings stay within a budget.
        const std::size_t perBandBytes = (4 * static_cast<std::size_t>(r_) + 1) * segmentLength_ *
                                         (pm.exactInteger ? sizeof(std::uint16_t) : sizeof(double));
        const std::size_t budget = std::size_t{32} << 20;
        maxBands_ = std::min(maxBands_, std::max(threads, static_cast<int>(std::min<std::size_t>(budget / perBandBytes, 1 << 20))));
        // Everything is allocated here, before the first sample is written.
        // Integer sums read the samples as they are, double sums read them widened once.
        const std::size_t store = static_cast<std::size_t>(maxBands_) * (4 * static_cast<std::size_t>(r_) + 1) * segmentLength_;
        if (pm.exactInteger)
            narrowStore_ = std::make_unique_for_overwrite<std::uint16_t[]>(store);
        else
            wideStore_ = std::make_unique_for_overwrite<double[]>(store);
        const std::size_t carry = order == ConvolutionProgress::Columns
                                      ? static_cast<std::size_t>(r_) * (static_cast<std::size_t>(height) + 1)
                                      : static_cast<std::size_t>(r_) * (static_cast<std::size_t>(width) + 1);
        for (auto& c : carries_) c = std::make_unique_for_overwrite<std::uint16_t[]>(carry);
    }

    // Filters the plane; `afterPhase(first, last)` runs after each phase with its columns or rows.
    template <class AfterPhase>
    void run(ImagePlane& plane, AfterPhase afterPhase)
    {
        OriginalSamples original(plane, width_, height_, r_, pm_.isa);
        const bool byColumns = order_ == ConvolutionProgress::Columns;
        const int extent = byColumns ? width_ : height_;
        int k = 0;
        for (int first = 1; first <= extent; first += phaseExtent_, ++k) {
            const int last = std::min(extent, first + phaseExtent_ - 1);
            original.useCarries(byColumns ? carries_[k & 1].get() : nullptr,
                                byColumns ? nullptr : carries_[k & 1].get());
            if (last < extent && r_ > 0) {
                if (byColumns)
                    original.saveColumns(last, carries_[(k + 1) & 1].get());
                else
                    original.saveRows(last, carries_[(k + 1) & 1].get());
            }
            const int x0 = byColumns ? first : 1, x1 = byColumns ? last : width_;
            const int y0 = byColumns ? 1 : first, y1 = byColumns ? height_ : last;
            if (narrowStore_)
                runPhase(narrowStore_.get(), plane, original, x0, x1, y0, y1);
            else
                runPhase(wideStore_.get(), plane, original, x0, x1, y0, y1);
            afterPhase(first, last);
        }
    }

private:
    // One phase; `store` holds each band's ring of segments and its halos, as samples or widened.
    template <class T>
    void runPhase(T* store, ImagePlane& plane, const OriginalSamples& original, int x0, int x1, int y0, int y1)
    {
        const int columns = x1 - x0 + 1;
        const int bands = std::min(maxBands_, columns);
        const int rows = y1 - y0 + 1;
        const std::size_t perBand = (4 * static_cast<std::size_t>(r_) + 1) * segmentLength_;
        const std::size_t haloStart = (2 * static_cast<std::size_t>(r_) + 1) * segmentLength_;
        auto bandFirst = [&](int b) { return x0 + static_cast<int>(static_cast<std::int64_t>(columns) * b / bands); };

        // Halos: the r columns beyond each end of each band, saved before any band writes.
        for (int b = 0; b < bands; ++b) {
            T* halo = store + perBand * b + haloStart;
            const int a = bandFirst(b), e = bandFirst(b + 1) - 1;
            for (int i = 0; i < r_; ++i) {
                if (a - r_ + i >= 1) original.segment(a - r_ + i, x0, y0, y1, halo + i * segmentLength_);
                if (e + 1 + i <= width_) original.segment(e + 1 + i, x0, y0, y1, halo + (r_ + i) * segmentLength_);
            }
        }

        // Bands are independent: each writes only its own columns and reads only original samples
        // (its ring, its halos, the column it writes before writing it, and plane columns no band
        // has written yet), so the result does not depend on the schedule; dynamic scheduling
        // keeps the cores busy when some are slow.
#pragma omp parallel for schedule(dynamic, 1) if (threaded_)
        for (int b = 0; b < bands; ++b) {
            T* ring = store + perBand * b;
            const T* halo = ring + haloStart;
            const int a = bandFirst(b), e = bandFirst(b + 1) - 1;
            const int slots = 2 * r_ + 1;
            auto segmentOf = [&](int c) -> const T* {
                if (c < a) return halo + static_cast<std::size_t>(c - a + r_) * segmentLength_;
                if (c > e) return halo + static_cast<std::size_t>(r_ + c - e - 1) * segmentLength_;
                return ring + static_cast<std::size_t>(c % slots) * segmentLength_;
            };
            const T* taps[convolution_detail::kMaxTaps];
            const std::size_t nt = pm_.weight.size();
            int built = a - 1;
            for (int x = a; x <= e; ++x) {
                for (const int need = std::min(e, x + r_); built < need;) {
                    ++built;
                    original.segment(built, x0, y0, y1, ring + static_cast<std::size_t>(built % slots) * segmentLength_);
                }
                for (std::size_t t = 0; t < nt; ++t)
                    taps[t] = segmentOf(std::clamp(x + pm_.dx[t], 1, width_)) + r_ + pm_.dy[t];
                // Column x still holds its old samples: it is written here, in place.
                convolution_detail::filterRun(pm_, taps, rows, plane[x] + y0, selection_[x] + y0, plane[x] + y0);
            }
        }
    }

    const PreparedMask& pm_;
    const MaskPlane& selection_;
    int width_;
    int height_;
    int r_;
    ConvolutionProgress order_;
    bool threaded_ = false;
    int phaseExtent_ = 1;
    int maxBands_ = 1;
    std::size_t segmentLength_ = 0;
    std::unique_ptr<std::uint16_t[]> narrowStore_;  // segments for integer sums
    std::unique_ptr<double[]> wideStore_;           // segments widened, for double sums
    std::unique_ptr<std::uint16_t[]> carries_[2];
};

// A rectangle of pixels of the border band and a copy of the original samples it reads.
struct BandStrip {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;  // the pixels filtered
    std::unique_ptr<std::uint16_t[]> copy;  // columns x0 − r..x1 + r, rows y0 − r..y1 + r
    std::unique_ptr<double[]> wide;         // the same widened, for masks summed in double
    std::size_t stride = 0;
    int r = 0;

    // The copy of column x from row y0 − r on, for x0 − r ≤ x ≤ x1 + r.
    std::uint16_t* column(int x) const { return copy.get() + static_cast<std::size_t>(x - x0 + r) * stride; }
    // The copied sample (x, y), for y0 − r ≤ y ≤ y1 + r.
    const std::uint16_t* at(int x, int y) const { return column(x) + (y - y0 + r); }
    const double* wideAt(int x, int y) const { return wide.get() + (at(x, y) - copy.get()); }
};

// The band within bandWidth of the edges, cut into four strips that do not overlap: the bottom
// rows y < bandWidth, the top rows y > H − 1 − bandWidth, and between them the left columns
// x < bandWidth and the right columns x > W − bandWidth; all within the candidates
// r + 1..W − r × r + 1..H − r. Each strip copies the samples it reads before anything is written.
std::vector<BandStrip> bandStrips(const ImagePlane& plane, int width, int height, std::int64_t band, int r,
                                  bool widened, convolution_detail::Isa isa)
{
    const std::int64_t cx0 = r + 1, cx1 = width - r, cy0 = r + 1, cy1 = height - r;
    const std::int64_t bottomEnd = std::min(cy1, band - 1);
    const std::int64_t topStart = std::max({cy0, height - band, bottomEnd + 1});
    const std::int64_t middle0 = std::max(cy0, bottomEnd + 1), middle1 = std::min(cy1, topStart - 1);
    const std::int64_t leftEnd = std::min(cx1, band - 1);
    const std::int64_t rightStart = std::max({cx0, width - band + 1, leftEnd + 1});
    const std::int64_t rects[4][4] = {
        {cx0, cx1, cy0, bottomEnd}, {cx0, cx1, topStart, cy1}, {cx0, leftEnd, middle0, middle1},
        {rightStart, cx1, middle0, middle1}};
    std::vector<BandStrip> strips;
    for (const auto& rc : rects) {
        if (rc[1] < rc[0] || rc[3] < rc[2]) continue;
        BandStrip st;
        st.x0 = static_cast<int>(rc[0]);
        st.x1 = static_cast<int>(rc[1]);
        st.y0 = static_cast<int>(rc[2]);
        st.y1 = static_cast<int>(rc[3]);
        st.r = r;
        st.stride = static_cast<std::size_t>(st.y1 - st.y0 + 1 + 2 * r);
        const std::size_t size = st.stride * static_cast<std::size_t>(st.x1 - st.x0 + 1 + 2 * r);
        st.copy = std::make_unique_for_overwrite<std::uint16_t[]>(size);
        if (widened) st.wide = std::make_unique_for_overwrite<double[]>(size);
        strips.push_back(std::move(st));
    }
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
                        ConvolutionProgress order, Progress& progress, const Tuning& tuning)
{
    if (!imageArgumentsValid(planes, selection, width, height, mask.size())) return false;
    const PreparedMask pm = prepareMask(mask, maskRadius(mask.size()), offset, gain, tuning.maxIsa);
    PlanePass pass(pm, selection, width, height, order, tuning);
    PassGauge gauge(progress, static_cast<int>(planes.size()), width, pm.radius);
    for (std::size_t p = 0; p < planes.size(); ++p) {
        progress.setPercent(0);
        pass.run(*planes[p], [&](int first, int last) {
            for (int i = first; i <= last; ++i) {
                if (order == ConvolutionProgress::Columns)
                    gauge.after(static_cast<int>(p), i);
                else
                    progress.setFraction(i + pm.radius, height - 1);
            }
        });
        progress.reset();
    }
    return true;
}

} // namespace convolution_detail

bool convolveImage(std::span<ImagePlane* const> planes, const MaskPlane& selection, int width,
                   int height, std::span<const double> mask, double offset, double gain,
                   ConvolutionProgress order, Progress& progress)
{
    return convolution_detail::convolveImageTuned(planes, selection, width, height, mask, offset, gain, order,
                                                  progress, convolution_detail::Tuning{});
}

bool convolveBorderBand(ImagePlane& plane, const MaskPlane& selection, int width, int height,
                        std::int32_t bandWidth, std::span<const double> mask, double offset,
                        double gain, Progress& progress)
{
    if (!bandArgumentsValid(plane, selection, width, height, mask.size())) return false;
    const int r = maskRadius(mask.size());
    const PreparedMask pm = convolution_detail::prepareMask(mask, r, offset, gain);

    // Every strip copies what it reads first (all allocation happens here), so each filtered
    // pixel reads unfiltered samples only.
    const std::vector<BandStrip> strips = bandStrips(plane, width, height, bandWidth, r, !pm.exactInteger, pm.isa);
    std::int64_t bandColumns = 0;
    for (const BandStrip& st : strips) bandColumns += st.x1 - st.x0 + 1;

    const std::int64_t perRow = std::max<std::int64_t>(bandColumns, 1) * (static_cast<std::int64_t>(pm.weight.size()) + 4);
    const convolution_detail::Tuning tuning;
    const int phaseRows = static_cast<int>(std::clamp<std::int64_t>((tuning.phaseWork + perRow - 1) / perRow, 1,
                                                                    std::max(height, 1)));
    for (int y0 = r + 1; y0 <= height - r; y0 += phaseRows) {
        const int y1 = std::min(height - r, y0 + phaseRows - 1);
        for (const BandStrip& st : strips) {
            const int ya = std::max(y0, st.y0), yb = std::min(y1, st.y1);
            if (ya > yb) continue;
            const bool threaded = static_cast<std::int64_t>(st.x1 - st.x0 + 1) * (yb - ya + 1) *
                                      (static_cast<std::int64_t>(pm.weight.size()) + 4) >= tuning.threadWork;
            // Each pixel is written by one iteration and neighbours come from the strip's copy, so
            // the schedule does not change the result.
#pragma omp parallel for schedule(dynamic, 16) if (threaded)
            for (int x = st.x0; x <= st.x1; ++x) {
                const std::size_t nt = pm.weight.size();
                if (pm.exactInteger) {
                    const std::uint16_t* taps[convolution_detail::kMaxTaps];
                    for (std::size_t t = 0; t < nt; ++t) taps[t] = st.at(x + pm.dx[t], ya + pm.dy[t]);
                    convolution_detail::filterRun(pm, taps, yb - ya + 1, st.at(x, ya), selection[x] + ya, plane[x] + ya);
                } else {
                    const double* taps[convolution_detail::kMaxTaps];
                    for (std::size_t t = 0; t < nt; ++t) taps[t] = st.wideAt(x + pm.dx[t], ya + pm.dy[t]);
                    convolution_detail::filterRun(pm, taps, yb - ya + 1, st.at(x, ya), selection[x] + ya, plane[x] + ya);
                }
            }
        }
        for (int y = y0; y <= y1; ++y) progress.setFraction(y, height - 1);
    }
    progress.reset();
    return true;
}

// ---- Reference loops --------------------------------------------------------------------------

namespace {

std::uint16_t referencePixel(double s, double n, double gain, double offset, std::uint8_t m,
                             std::uint16_t old)
{
    double v = s * n * gain + offset;
    if (v < 0.0 || v != v) v = 0.0;
    if (v > 65535.0) v = 65535.0;
    return static_cast<std::uint16_t>(blendFrac(m, v, old));
}

} // namespace

bool convolveImageReference(std::span<ImagePlane* const> planes, const MaskPlane& selection,
                            int width, int height, std::span<const double> mask, double offset,
                            double gain, ConvolutionProgress order, Progress& progress)
{
    if (!imageArgumentsValid(planes, selection, width, height, mask.size())) return false;
    const int r = maskRadius(mask.size());
    const int size = 2 * r + 1;
    const double n = normalisationFactor(mask);
    auto coefficient = [&](int dx, int dy) { return mask[static_cast<std::size_t>((dy + r) * size + dx + r)]; };

    // Pixel (x, y) sits at (x + r, y + r); the border repeats the nearest edge sample.
    ImagePlane copy(width + 2 * r + 1, height + 2 * r + 1);
    PassGauge gauge(progress, static_cast<int>(planes.size()), width, r);
    for (std::size_t p = 0; p < planes.size(); ++p) {
        ImagePlane& plane = *planes[p];
        for (int i = 1; i <= width + 2 * r; ++i)
            for (int j = 1; j <= height + 2 * r; ++j)
                copy[i][j] = plane[std::clamp(i - r, 1, width)][std::clamp(j - r, 1, height)];
        progress.setPercent(0);
        auto filterPixel = [&](int x, int y) {
            double s = 0.0;
            for (int dx = -r; dx <= r; ++dx)
                for (int dy = -r; dy <= r; ++dy) s += coefficient(dx, dy) * copy[x + r + dx][y + r + dy];
            plane[x][y] = referencePixel(s, n, gain, offset, selection[x][y], plane[x][y]);
        };
        if (order == ConvolutionProgress::Columns) {
            for (int x = 1; x <= width; ++x) {
                for (int y = 1; y <= height; ++y) filterPixel(x, y);
                gauge.after(static_cast<int>(p), x);
            }
        } else {
            for (int y = 1; y <= height; ++y) {
                for (int x = 1; x <= width; ++x) filterPixel(x, y);
                progress.setFraction(y + r, height - 1);
            }
        }
        progress.reset();
    }
    return true;
}

bool convolveBorderBandReference(ImagePlane& plane, const MaskPlane& selection, int width,
                                 int height, std::int32_t bandWidth, std::span<const double> mask,
                                 double offset, double gain, Progress& progress)
{
    if (!bandArgumentsValid(plane, selection, width, height, mask.size())) return false;
    const int r = maskRadius(mask.size());
    const int size = 2 * r + 1;
    const double n = normalisationFactor(mask);
    ImagePlane copy(width + 1, height + 1);
    for (int x = 0; x <= width; ++x)
        for (int y = 0; y <= height; ++y) copy[x][y] = plane[x][y];
    const std::int64_t band = bandWidth;
    for (int y = r + 1; y <= height - r; ++y) {
        for (int x = r + 1; x <= width - r; ++x) {
            if (!(y < band || y > height - 1 - band || x < band || x > width - band)) continue;
            double s = 0.0;
            for (int dx = -r; dx <= r; ++dx)
                for (int dy = -r; dy <= r; ++dy)
                    s += mask[static_cast<std::size_t>((dy + r) * size + dx + r)] * copy[x + dx][y + dy];
            plane[x][y] = referencePixel(s, n, gain, offset, selection[x][y], plane[x][y]);
        }
        progress.setFraction(y, height - 1);
    }
    progress.reset();
    return true;
}

} // namespace orv
