#include "formats/rendered_picture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <omp.h>

#include "core/parallel.h"
#include "document/editor_document.h"

namespace orv {

namespace {

// Tiles of kTile × kTile pixels: a tile's plane columns are read down into a small buffer in
// picture order, whose rows are then copied out whole.
constexpr int kTile = 64;

// Renders picture rows [r0, r1) and columns [c0, c1) to `out`, the start of row r0.
void renderTile(const PictureSource& s, int r0, int r1, int c0, int c1, uchar* out, qsizetype stride)
{
    uchar tile[kTile * kTile * 3];
    const int n = c1 - c0;
    const int m = r1 - r0;
    const std::uint8_t* t = s.table->data();
    // Picture row r is editor row y = height − r: the tile's rows are y = yLow .. yLow + m − 1,
    // bottom (picture row r1 − 1) first.
    const std::int32_t yLow = s.height - r1 + 1;
    const qsizetype up = 3 * qsizetype(n);
    // Each column of a tile is two cache lines per plane, too short a run for the processor to
    // fetch ahead by itself: the same rows of the next tile's column are asked for meanwhile.
    const std::int32_t nextColumns = std::clamp(s.width - (c0 + kTile), 0, kTile);
    auto prefetch = [&](const ImagePlane& plane, std::int32_t x) {
        if (x - c0 - 1 >= nextColumns) return;
        const std::uint16_t* p = plane[x + kTile] + yLow;
        for (int j = 0; j < m; j += 32) __builtin_prefetch(p + j);
    };
    if (s.planes[1]) {
        for (int k = 0; k < n; ++k) {
            const std::int32_t x = c0 + 1 + k;
            const std::uint16_t* r = (*s.planes[0])[x] + yLow;
            const std::uint16_t* g = (*s.planes[1])[x] + yLow;
            const std::uint16_t* b = (*s.planes[2])[x] + yLow;
            for (const ImagePlane* plane : s.planes) prefetch(*plane, x);
            uchar* o = tile + (m - 1) * up + 3 * k;
            for (int j = 0; j < m; ++j, o -= up) {
                o[0] = t[r[j]];
                o[1] = t[g[j]];
                o[2] = t[b[j]];
            }
        }
    } else {
        for (int k = 0; k < n; ++k) {
            const std::uint16_t* l = (*s.planes[0])[c0 + 1 + k] + yLow;
            prefetch(*s.planes[0], c0 + 1 + k);
            uchar* o = tile + (m - 1) * up + 3 * k;
            for (int j = 0; j < m; ++j, o -= up) o[0] = o[1] = o[2] = t[l[j]];
        }
    }
    for (int i = 0; i < m; ++i) std::memcpy(out + i * stride + 3 * qsizetype(c0), tile + i * up, static_cast<std::size_t>(up));
}

} // namespace

PictureSource PictureSource::of(const formats::SavedPlanes& saved, const DisplayTable& table)
{
    PictureSource s;
    s.planes[0] = saved.planes[0];
    if (saved.planes[1] != saved.planes[0] || saved.planes[2] != saved.planes[0]) {
        s.planes[1] = saved.planes[1];
        s.planes[2] = saved.planes[2];
    }
    s.width = saved.width;
    s.height = saved.height;
    s.table = &table;
    return s;
}

std::optional<formats::SavedPlanes> shownPlanes(const EditorDocument& doc)
{
    return doc.ActiveChannel == "rgb" ? formats::colourPlanesToSave(doc) : formats::editedPlaneToSave(doc);
}

DisplayTable documentDisplayTable(const EditorDocument& doc)
{
    return DisplayTable(doc.DisplayMin, doc.DisplayMax, doc.DisplayScale);
}

void renderRows(const PictureSource& source, int firstRow, int rows, uchar* out, qsizetype stride)
{
    const int end = std::min(source.height, firstRow + rows);
    for (int r0 = firstRow; r0 < end; r0 += kTile) {
        const int r1 = std::min(end, r0 + kTile);
        for (int c0 = 0; c0 < source.width; c0 += kTile)
            renderTile(source, r0, r1, c0, std::min(source.width, c0 + kTile), out + (r0 - firstRow) * stride, stride);
    }
}

QImage renderPicture(const PictureSource& source, Progress& progress)
{
    QImage picture(source.width, source.height, QImage::Format_RGB888);
    if (picture.isNull()) throw std::bad_alloc();
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    // Bands of kTile rows, one group of bands (one per thread) at a time, the progress between
    // groups; every pixel belongs to one band.
    const int bands = (source.height + kTile - 1) / kTile;
    const bool parallel = worthThreads(std::int64_t(source.width) * source.height);
    const int group = parallel ? std::max(1, omp_get_max_threads()) : 1;
    for (int g0 = 0; g0 < bands; g0 += group) {
        const int g1 = std::min(bands, g0 + group);
#pragma omp parallel for schedule(static) if (parallel && g1 - g0 > 1)
        for (int band = g0; band < g1; ++band)
            renderRows(source, band * kTile, kTile, bits + band * kTile * stride, stride);
        progress.setFraction(std::min<std::int64_t>(source.height, std::int64_t(g1) * kTile), source.height);
    }
    return picture;
}

PictureRows::PictureRows(const PictureSource& source, int bandRows)
    : source_(source), bandRows_(std::max(1, bandRows)), bands_((source.height + bandRows_ - 1) / bandRows_),
      stride_(3 * std::size_t(std::max(0, source.width)))
{
    // Up to three workers, one thread left to the encoder; each works a band at a time and keeps
    // one more band ready, beside the two bands the encoder may hold.
    const int workers = std::clamp(omp_get_max_threads() - 1, 1, 3);
    slots_ = 2 * workers + 2;
    buffers_.resize(std::size_t(slots_) * std::size_t(bandRows_) * stride_);
    slotBand_.assign(slots_, -1);
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this, i, workers] { renderBands(i, workers); });
}

PictureRows::~PictureRows()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void PictureRows::renderBands(int first, int workers)
{
    for (int band = first; band < bands_; band += workers) {
        {
            std::unique_lock lock(mutex_);
            // The band's slot is free once the band it held last has been released.
            changed_.wait(lock, [&] { return stopping_ || band < released_ + slots_; });
            if (stopping_) return;
        }
        renderRows(source_, band * bandRows_, bandRows_, slot(band), qsizetype(stride_));
        {
            const std::lock_guard lock(mutex_);
            slotBand_[band % slots_] = band;
        }
        changed_.notify_all();
    }
}

const uchar* PictureRows::row(int row)
{
    const int band = row / bandRows_;
    std::unique_lock lock(mutex_);
    // Rows of this band and the one before it may still be in use; earlier bands are done with.
    if (band - 1 > released_) {
        released_ = band - 1;
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return slotBand_[band % slots_] == band; });
    return slot(band) + std::size_t(row - band * bandRows_) * stride_;
}

} // namespace orv
