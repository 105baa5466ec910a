// Image rows of interleaved pixels to and from the column-major planes.
//
// Files store pixels row by row, the planes hold each column contiguously. Both directions walk
// a tile of columns at a time over a block of rows, so that the rows being read or written and
// the stretch of each column stay in the cache. The work is bound by memory and file traffic, so
// it runs on the calling thread: on a busy machine, threads meeting at a barrier after every
// block cost several times what they save.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <QtGlobal>

#include "core/plane.h"

namespace orv {

inline constexpr int kPixelTileColumns = 64;

// Bytes of pixel rows a writer makes from the columns at a time (then hands on to the file)
// and a reader turns into columns at a time. A reader's blocks are larger, so that each stretch
// of a column it writes is long enough to stream.
inline constexpr std::int64_t kWriteBlockBytes = std::int64_t(1) << 20;
inline constexpr std::int64_t kReadBlockBytes = std::int64_t(8) << 20;

// Rows of `rowBytes` bytes each in a block of about `blockBytes`, at least one row.
inline int pixelRowsPerBlock(std::int64_t rowBytes, std::int64_t blockBytes)
{
    return static_cast<int>(std::clamp<std::int64_t>(blockBytes / std::max<std::int64_t>(rowBytes, 1), 1, 4096));
}

// Rows of N-byte pixels from N planes: output row r = 0..rows−1 is image row
// y = yFirst + r × yStep (yStep = 1 walks up from a bottom row, −1 down from a top row); its
// pixel x − 1 (x = 1..width) holds table[planes[c][x][y]] in byte c. Rows are `stride` bytes apart.
// The columns are read a tile at a time, with the next tile's stretches fetched ahead (the
// columns lie too far apart for the processor to foresee them).
template <int N>
Q_NEVER_INLINE void planesToPixelRows(const std::array<const ImagePlane*, N>& planes, const std::uint8_t* table,
                       std::int32_t width, std::int32_t yFirst, int yStep, int rows, std::uint8_t* out,
                       std::size_t stride)
{
    const int tiles = (width + kPixelTileColumns - 1) / kPixelTileColumns;
    // The stretch of each column that the rows cover, fetched ahead for the next tile.
    const std::int32_t yLow = std::min(yFirst, yFirst + (rows - 1) * yStep);
    const std::size_t stretchBytes = std::size_t(rows) * sizeof(std::uint16_t);
    for (int t = 0; t < tiles; ++t) {
        const std::int32_t xBegin = t * kPixelTileColumns;
        const std::int32_t xEnd = std::min<std::int32_t>(width, xBegin + kPixelTileColumns);
        const std::int32_t aheadEnd = std::min<std::int32_t>(width, xEnd + kPixelTileColumns);
        for (int c = 0; c < N; ++c)
            for (std::int32_t x = xEnd; x < aheadEnd; ++x) {
                const char* stretch = reinterpret_cast<const char*>((*planes[c])[x + 1] + yLow);
                for (std::size_t b = 0; b < stretchBytes; b += 64) __builtin_prefetch(stretch + b);
            }
        for (std::int32_t x = xBegin; x < xEnd; ++x) {
            std::array<const std::uint16_t*, N> columns;
            for (int c = 0; c < N; ++c) columns[c] = (*planes[c])[x + 1] + yFirst;
            std::uint8_t* o = out + std::size_t(x) * N;
            for (int r = 0; r < rows; ++r, o += stride)
                for (int c = 0; c < N; ++c) o[c] = table[columns[c][std::ptrdiff_t(r) * yStep]];
        }
    }
}

// Fills N planes from `count` rows of pixels of `pixelBytes` bytes each, `stride` bytes apart
// from `rows`: convert(p) gives the N samples of the pixel at p, which go to planes[c][x][y] for
// pixel j = 0..width−1 of row r = 0..count−1, with x = xFirst + j × xStep and
// y = yFirst + r × yStep. The rows are read a tile of columns at a time, with the next tile's
// bytes fetched ahead (rows lie too far apart for the processor to foresee them).
template <int N, class Convert>
Q_NEVER_INLINE void pixelRowsToPlanes(const std::array<ImagePlane*, N>& planes, const std::uint8_t* rows, std::size_t stride,
                       int pixelBytes, std::int32_t width, int count, std::int32_t xFirst, int xStep,
                       std::int32_t yFirst, int yStep, Convert convert)
{
    const int tiles = (width + kPixelTileColumns - 1) / kPixelTileColumns;
    const std::size_t tileBytes = std::size_t(kPixelTileColumns) * pixelBytes;
    for (int t = 0; t < tiles; ++t) {
        const std::int32_t jBegin = t * kPixelTileColumns;
        const std::int32_t jEnd = std::min<std::int32_t>(width, jBegin + kPixelTileColumns);
        if (jEnd < width) {
            const std::size_t ahead = std::size_t(jEnd) * pixelBytes;
            const std::size_t length = std::min(tileBytes, std::size_t(width) * pixelBytes - ahead);
            for (int r = 0; r < count; ++r)
                for (std::size_t b = 0; b < length; b += 64) __builtin_prefetch(rows + std::size_t(r) * stride + ahead + b);
        }
        for (std::int32_t j = jBegin; j < jEnd; ++j) {
            const std::int32_t x = xFirst + j * xStep;
            std::array<std::uint16_t*, N> columns;
            for (int c = 0; c < N; ++c) columns[c] = (*planes[c])[x] + yFirst;
            // Walk each column upwards whichever way the rows run, so its stores stream.
            if (yStep > 0) {
                const std::uint8_t* p = rows + std::size_t(j) * pixelBytes;
                for (int r = 0; r < count; ++r, p += stride) {
                    const std::array<std::uint16_t, N> samples = convert(p);
                    for (int c = 0; c < N; ++c) columns[c][r] = samples[c];
                }
            } else {
                const std::uint8_t* p = rows + std::size_t(count - 1) * stride + std::size_t(j) * pixelBytes;
                for (int r = count - 1; r >= 0; --r, p -= stride) {
                    const std::array<std::uint16_t, N> samples = convert(p);
                    for (int c = 0; c < N; ++c) columns[c][-r] = samples[c];
                }
            }
        }
    }
}

// Sets entry 0 of every column and column 0 of a plane filled by pixelRowsToPlanes after
// allocateUninitialized: they hold no sample but are kept at 0 like those of every plane.
inline void clearPlaneMargins(ImagePlane& plane)
{
    if (plane.empty()) return;
    std::fill_n(plane[0], plane.rows(), std::uint16_t(0));
    for (int x = 1; x < plane.columns(); ++x) plane[x][0] = 0;
}

} // namespace orv
