// Image rows of interleaved pixels to and from the column-major planes.
//
// Files store pixels row by row, the planes hold each column contiguously. Both directions walk
// a tile of columns at a time over a block of rows, so that the rows being read or written and
// the stretch of each column stay in the cache. Writers first turn each column's stretch into a
// run of bytes through the table, then transpose the runs of a tile into rows sixteen by
// sixteen; readers that have their samples as rows of a tile transpose them into the columns
// eight by eight. The work is bound by memory traffic: the tiles of a block are shared among a
// few threads (pixelRowThreads), and the blocks are large, so that the threads meet at a barrier
// only a few times per image.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <QtGlobal>

#include "core/column_blocks.h"
#include "core/plane.h"

namespace orv {

inline constexpr int kPixelTileColumns = 64;

// Bytes of pixel rows a writer makes from the columns at a time (then hands on to the file)
// and a reader turns into columns at a time.
inline constexpr std::int64_t kWriteBlockBytes = std::int64_t(8) << 20;
inline constexpr std::int64_t kReadBlockBytes = std::int64_t(8) << 20;

// Threads that share the tiles of a block. A few already fill the memory traffic; more only
// compete for it and wait longer at each block's end on a busy machine.
inline int pixelRowThreads() { return std::min(omp_get_max_threads(), 4); }

// Rows of `rowBytes` bytes each in a block of about `blockBytes`, at least one row.
inline int pixelRowsPerBlock(std::int64_t rowBytes, std::int64_t blockBytes)
{
    return static_cast<int>(std::clamp<std::int64_t>(blockBytes / std::max<std::int64_t>(rowBytes, 1), 1, 4096));
}

// Columns per tile of planesToPixelRows, and rows per slice of its tile: the runs of a tile stay
// in the fastest cache.
inline constexpr int kByteTileColumns = 16;
inline constexpr int kByteSliceRows = 128;

// Byte runs as rows: out[r × stride + s] = runs[s × runStride + r] for the runs s = 0..sources−1
// and r = 0..rows−1. `sources` is a multiple of 16 and every run can be read up to the next
// multiple of 16 beyond `rows`.
void byteRunsToRows(const std::uint8_t* runs, std::size_t runStride, int sources, int rows, std::uint8_t* out,
                    std::size_t stride);

// Rows of 8 samples into 8 columns: columns[i][r × yStep] = tile[r × 8 + i] for r = 0..rows−1,
// with yStep 1 or −1.
void tileRowsToColumns(const std::uint16_t* tile, int rows, const std::array<std::uint16_t*, 8>& columns, int yStep);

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
    constexpr int kSources = kByteTileColumns * N;
    const std::int32_t fullTiles = width / kByteTileColumns;
    // Each tile writes its own bytes of the rows only, so the threads share the tiles freely.
#pragma omp parallel num_threads(pixelRowThreads()) if (runParallel(width, std::int64_t(rows) * N))
    {
        // The table values of a tile's slice of rows, one run per column and plane (run j × N + c),
        // so that byteRunsToRows lays them out as pixels. Runs are read up to a multiple of 16 rows.
        std::array<std::uint8_t, std::size_t(kSources) * kByteSliceRows> runs{};
#pragma omp for schedule(dynamic, 8)
        for (std::int32_t t = 0; t < fullTiles; ++t) {
            const std::int32_t x0 = t * kByteTileColumns;  // the tile's columns are x0 + 1 .. x0 + 16
            const bool ahead = t + 1 < fullTiles;
            for (int r0 = 0; r0 < rows; r0 += kByteSliceRows) {
                const int count = std::min(kByteSliceRows, rows - r0);
                const std::int32_t y0 = yFirst + r0 * yStep;
                const std::int32_t yLow = std::min(y0, y0 + (count - 1) * yStep);
                for (int j = 0; j < kByteTileColumns; ++j)
                    for (int c = 0; c < N; ++c) {
                        // The same stretch of the next tile's column, fetched while this one converts.
                        if (ahead) {
                            const char* next =
                                reinterpret_cast<const char*>((*planes[c])[x0 + kByteTileColumns + j + 1] + yLow);
                            for (std::size_t b = 0; b < std::size_t(count) * 2 + 63; b += 64) __builtin_prefetch(next + b);
                        }
                        const std::uint16_t* column = (*planes[c])[x0 + j + 1] + y0;
                        std::uint8_t* run = runs.data() + std::size_t(j * N + c) * kByteSliceRows;
                        if (yStep > 0)
                            for (int r = 0; r < count; ++r) run[r] = table[column[r]];
                        else
                            for (int r = 0; r < count; ++r) run[r] = table[column[-r]];
                    }
                byteRunsToRows(runs.data(), kByteSliceRows, kSources, count,
                               out + std::size_t(r0) * stride + std::size_t(x0) * N, stride);
            }
        }
    }
    // The columns after the last whole tile, straight into the rows.
    for (std::int32_t x = fullTiles * kByteTileColumns; x < width; ++x) {
        std::array<const std::uint16_t*, N> columns;
        for (int c = 0; c < N; ++c) columns[c] = (*planes[c])[x + 1] + yFirst;
        std::uint8_t* o = out + std::size_t(x) * N;
        for (int r = 0; r < rows; ++r, o += stride)
            for (int c = 0; c < N; ++c) o[c] = table[columns[c][std::ptrdiff_t(r) * yStep]];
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
