// Passes that rewrite every sample of a plane in place from the original samples around it: the
// work division shared by the convolution engine and the neighbourhood filters.
//
// A pass runs phase by phase: blocks of columns (or of rows) of at least r, with progress
// published between them. Within a phase the columns are cut into bands filtered in parallel; a
// band walks its columns left to right, keeping the original segments of the columns around the
// current one in a ring, and reads the columns beyond its ends from halos saved before the phase
// starts. Samples that earlier phases have overwritten reach later ones through carries. Every
// output therefore reads original samples only, whatever the order in which bands finish, and no
// buffer is larger than a few columns per band.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include <omp.h>

#include "core/plane.h"
#include "core/progress.h"
#include "core/rounding.h"
#include "filters/convolution.h"
#include "filters/convolution_kernel.h"

namespace orv::convolution_detail {

// The plane index (1..n) that stands for index i, at most r beyond 1..n, under the border rule.
inline int borderIndex(int i, int n, int r, ConvolutionBorder border)
{
    if (i >= 1 && i <= n) return i;
    if (border == ConvolutionBorder::Translate) i = i < 1 ? i + r : i - r;
    return std::clamp(i, 1, n);
}

// The gauge of a whole-image pass (ConvolutionProgress) over `planeCount` planes of width × height
// with a mask of radius r.
class LineGauge {
public:
    LineGauge(Progress& progress, const ConvolutionStyle& style, int planeCount, int width, int height, int radius)
        : progress_(progress), style_(style), planes_(planeCount), width_(width), height_(height), radius_(radius),
          share_(roundHalfEven(100.0L / planeCount))
    {
    }
    void beginPlane()
    {
        if (style_.progress != ConvolutionProgress::Thirds) progress_.setPercent(0);
    }
    // After column or row `line` of plane p (0-based).
    void afterLine(int plane, int line)
    {
        switch (style_.progress) {
        case ConvolutionProgress::Columns: {
            // round(100 × (x + r) / (count × (W − 1))) + p × round(100 / count).
            std::int64_t part = share_;
            if (width_ > 1)
                part = roundHalfEven(100.0L * (line + radius_) / (static_cast<long double>(planes_) * (width_ - 1)));
            progress_.setPercent(part + plane * share_);
            break;
        }
        case ConvolutionProgress::Rows:
            progress_.setFraction(line + radius_, height_ - 1);
            break;
        case ConvolutionProgress::Thirds: {
            const long double part = height_ > 1 ? 100.0L * (line + radius_) / (3.0L * (height_ - 1)) : 100.0L / 3.0L;
            progress_.setPercent(roundHalfEven(part + 33.0L * (style_.third - 1)));
            break;
        }
        }
    }
    void endPlane()
    {
        if (style_.progress != ConvolutionProgress::Thirds) progress_.reset();
    }
    bool byColumns() const { return style_.progress == ConvolutionProgress::Columns; }

private:
    Progress& progress_;
    ConvolutionStyle style_;
    int planes_;
    int width_;
    int height_;
    int radius_;
    std::int64_t share_;
};

// The samples of one pass as they were before it: the plane, and the samples earlier phases
// have already overwritten, kept in carries. Segments handed to the kernels are columns of
// original samples padded with the border rows, so the kernels never test bounds.
class OriginalSamples {
public:
    OriginalSamples(const ImagePlane& plane, int width, int height, int radius, ConvolutionBorder border, Isa isa)
        : plane_(plane), width_(width), height_(height), r_(radius), border_(border), isa_(isa)
    {
    }

    // Columns x0 − r..x0 − 1 (column phases) and rows y0 − r..y0 − 1 (row phases) as they were.
    void useCarries(const std::uint16_t* columns, const std::uint16_t* rows)
    {
        columnCarry_ = columns;
        rowCarry_ = rows;
    }

    // Rows y0 − r..y1 + r of column c; rows beyond the plane follow the border rule.
    template <class T>
    void segment(int c, int x0, int y0, int y1, T* dst) const
    {
        const std::uint16_t* col = c < x0 ? columnCarry_ + static_cast<std::size_t>(c - x0 + r_) * columnLength()
                                          : plane_[c];
        auto original = [&](int t) -> std::uint16_t {
            return rowCarry_ && t < y0 ? rowCarry_[static_cast<std::size_t>(c) * r_ + (t - (y0 - r_))] : col[t];
        };
        int y = y0 - r_;
        for (; y < 1; ++y) *dst++ = original(borderIndex(y, height_, r_, border_));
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
        for (; y <= y1 + r_; ++y) *dst++ = original(borderIndex(y, height_, r_, border_));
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
        widen(isa_, from, static_cast<std::size_t>(n), to);
        return to + n;
    }

    const ImagePlane& plane_;
    int width_;
    int height_;
    int r_;
    ConvolutionBorder border_;
    Isa isa_;
    const std::uint16_t* columnCarry_ = nullptr;
    const std::uint16_t* rowCarry_ = nullptr;
};

// The most outputs the kernels compute together down a column (filterRun, sumRun).
inline constexpr int kRunBlock = 64;

// One pass shape (size, radius, border, phase order) with its buffers, reusable for several
// planes of that size. T is the type the kernels read: the samples themselves, or widened to
// double once.
template <class T>
class PlanePass {
public:
    // `perSampleWork`: the cost of one output in taps, which sizes phases and decides whether
    // threads pay. Everything is allocated here, before the first sample is written.
    PlanePass(int width, int height, int radius, std::int64_t perSampleWork, bool byColumns,
              ConvolutionBorder border, Isa isa, const Tuning& tuning)
        : width_(width), height_(height), r_(radius), byColumns_(byColumns), border_(border), isa_(isa)
    {
        const int minExtent = std::max(r_, 1);
        threaded_ = tuning.threads && static_cast<std::int64_t>(width) * height * perSampleWork >= tuning.threadWork;
        const int threads = threaded_ ? std::max(1, omp_get_max_threads()) : 1;
        if (byColumns) {
            const std::int64_t perColumn = static_cast<std::int64_t>(height) * perSampleWork;
            phaseExtent_ = static_cast<int>(std::clamp<std::int64_t>((tuning.phaseWork + perColumn - 1) / perColumn,
                                                                     minExtent, std::max(width, minExtent)));
            segmentLength_ = static_cast<std::size_t>(height) + 2 * static_cast<std::size_t>(r_);
        } else {
            const std::int64_t perRow = static_cast<std::int64_t>(width) * perSampleWork;
            phaseExtent_ = static_cast<int>(std::clamp<std::int64_t>((tuning.phaseWork + perRow - 1) / perRow,
                                                                     minExtent, std::max(height, minExtent)));
            // Runs down a column are as long as a phase: a whole number of the kernels' widest
            // vector blocks (64 outputs) leaves no scalar tail but in the last phase.
            if (phaseExtent_ > kRunBlock)
                phaseExtent_ = std::min((phaseExtent_ + kRunBlock - 1) / kRunBlock * kRunBlock, std::max(height, minExtent));
            segmentLength_ = static_cast<std::size_t>(std::min(phaseExtent_, height)) + 2 * static_cast<std::size_t>(r_);
        }
        const int bandColumns = byColumns ? std::min(phaseExtent_, width) : width;
        maxBands_ = std::max(1, std::min(threads * tuning.bandsPerThread,
                                         bandColumns / std::max(r_, std::max(tuning.minBandWidth, 1))));
        // Large masks on tall planes: fewer bands per thread, so the rings stay within a budget.
        const std::size_t perBandBytes = (4 * static_cast<std::size_t>(r_) + 1) * segmentLength_ * sizeof(T);
        const std::size_t budget = std::size_t{32} << 20;
        maxBands_ = std::min(maxBands_, std::max(threads, static_cast<int>(std::min<std::size_t>(budget / perBandBytes, 1 << 20))));
        store_ = std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(maxBands_) *
                                                     (4 * static_cast<std::size_t>(r_) + 1) * segmentLength_);
        const std::size_t carry = byColumns ? static_cast<std::size_t>(r_) * (static_cast<std::size_t>(height) + 1)
                                            : static_cast<std::size_t>(r_) * (static_cast<std::size_t>(width) + 1);
        for (auto& c : carries_) c = std::make_unique_for_overwrite<std::uint16_t[]>(carry);
    }

    // Rewrites the plane: `kernel(x, columns, y0, rows)` writes plane[x][y0..y0 + rows − 1], where
    // columns[k] (k = 0..2r) points at row y0 of the original column x − r + k (its border column
    // beyond the plane), valid from −r to rows − 1 + r. Column x still holds its original samples
    // when the kernel runs, so it may write them in place. `afterPhase(first, last)` runs after
    // each phase with its columns or rows.
    template <class Kernel, class AfterPhase>
    void run(ImagePlane& plane, Kernel&& kernel, AfterPhase&& afterPhase)
    {
        OriginalSamples original(plane, width_, height_, r_, border_, isa_);
        const int extent = byColumns_ ? width_ : height_;
        int k = 0;
        for (int first = 1; first <= extent; first += phaseExtent_, ++k) {
            const int last = std::min(extent, first + phaseExtent_ - 1);
            original.useCarries(byColumns_ ? carries_[k & 1].get() : nullptr,
                                byColumns_ ? nullptr : carries_[k & 1].get());
            if (last < extent && r_ > 0) {
                if (byColumns_)
                    original.saveColumns(last, carries_[(k + 1) & 1].get());
                else
                    original.saveRows(last, carries_[(k + 1) & 1].get());
            }
            const int x0 = byColumns_ ? first : 1, x1 = byColumns_ ? last : width_;
            const int y0 = byColumns_ ? 1 : first, y1 = byColumns_ ? height_ : last;
            runPhase(original, x0, x1, y0, y1, kernel);
            afterPhase(first, last);
        }
    }

private:
    template <class Kernel>
    void runPhase(const OriginalSamples& original, int x0, int x1, int y0, int y1, Kernel& kernel)
    {
        const int columns = x1 - x0 + 1;
        const int bands = std::min(maxBands_, columns);
        const int rows = y1 - y0 + 1;
        const std::size_t perBand = (4 * static_cast<std::size_t>(r_) + 1) * segmentLength_;
        const std::size_t haloStart = (2 * static_cast<std::size_t>(r_) + 1) * segmentLength_;
        auto bandFirst = [&](int b) { return x0 + static_cast<int>(static_cast<std::int64_t>(columns) * b / bands); };

        // Halos: the r columns beyond each end of each band, saved before any band writes.
        for (int b = 0; b < bands; ++b) {
            T* halo = store_.get() + perBand * b + haloStart;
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
            T* ring = store_.get() + perBand * b;
            const T* halo = ring + haloStart;
            const int a = bandFirst(b), e = bandFirst(b + 1) - 1;
            const int slots = 2 * r_ + 1;
            auto segmentOf = [&](int c) -> const T* {
                if (c < a) return halo + static_cast<std::size_t>(c - a + r_) * segmentLength_;
                if (c > e) return halo + static_cast<std::size_t>(r_ + c - e - 1) * segmentLength_;
                return ring + static_cast<std::size_t>(c % slots) * segmentLength_;
            };
            const T* cols[2 * kMaxConvolutionRadius + 1];
            int built = a - 1;
            for (int x = a; x <= e; ++x) {
                for (const int need = std::min(e, x + r_); built < need;) {
                    ++built;
                    original.segment(built, x0, y0, y1, ring + static_cast<std::size_t>(built % slots) * segmentLength_);
                }
                for (int i = 0; i < slots; ++i) cols[i] = segmentOf(borderIndex(x - r_ + i, width_, r_, border_)) + r_;
                kernel(x, static_cast<const T* const*>(cols), y0, rows);
            }
        }
    }

    int width_;
    int height_;
    int r_;
    bool byColumns_;
    ConvolutionBorder border_;
    Isa isa_;
    bool threaded_ = false;
    int phaseExtent_ = 1;
    int maxBands_ = 1;
    std::size_t segmentLength_ = 0;
    std::unique_ptr<T[]> store_;
    std::unique_ptr<std::uint16_t[]> carries_[2];
};

// Runs one pass shape over each plane in turn with the gauge of `style`; `kernel(p, x, columns,
// y0, rows)` rewrites column x of plane p as PlanePass::run describes.
template <class T, class Kernel>
void runPlanes(std::span<ImagePlane* const> planes, int width, int height, int radius, std::int64_t perSampleWork,
               const ConvolutionStyle& style, Isa isa, const Tuning& tuning, Progress& progress, Kernel&& kernel)
{
    LineGauge gauge(progress, style, static_cast<int>(planes.size()), width, height, radius);
    PlanePass<T> pass(width, height, radius, perSampleWork, gauge.byColumns(), style.border, isa, tuning);
    for (std::size_t p = 0; p < planes.size(); ++p) {
        gauge.beginPlane();
        pass.run(
            *planes[p],
            [&](int x, const T* const* columns, int y0, int rows) { kernel(static_cast<int>(p), x, columns, y0, rows); },
            [&](int first, int last) {
                for (int i = first; i <= last; ++i) gauge.afterLine(static_cast<int>(p), i);
            });
        gauge.endPlane();
    }
}

} // namespace orv::convolution_detail
