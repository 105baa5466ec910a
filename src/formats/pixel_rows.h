// Image rows of interleaved pixels to and from the column-major planes.
//
// Files store pixels row by row, the planes hold each column contiguously. Both directions walk
// a tile of columns at a time over a block of rows, so that the rows being read or written and
// the stretch of each column stay in the cache. Tiles run on all threads: each tile writes its
// own columns (reading) or its own bytes of the rows (writing), so the result does not depend
// on the number of threads.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/plane.h"

namespace orv {

inline constexpr int kPixelTileColumns = 64;

// Rows of `rowBytes` bytes each moved per block: about a megabyte, at least one row.
inline int pixelRowsPerBlock(std::int64_t rowBytes)
{
    return static_cast<int>(std::clamp<std::int64_t>((std::int64_t(1) << 20) / std::max<std::int64_t>(rowBytes, 1), 1, 4096));
}

// Rows of N-byte pixels from N planes: output row r = 0..rows−1 is image row
// y = yFirst + r × yStep (yStep = 1 walks up from a bottom row, −1 down from a top row); its
// pixel x − 1 (x = 1..width) holds table[planes[c][x][y]] in byte c. Rows are `stride` bytes apart.
template <int N>
void planesToPixelRows(const std::array<const ImagePlane*, N>& planes, const std::uint8_t* table,
                       std::int32_t width, std::int32_t yFirst, int yStep, int rows, std::uint8_t* out,
                       std::size_t stride)
{
    const int tiles = (width + kPixelTileColumns - 1) / kPixelTileColumns;
#pragma omp parallel for schedule(static) if (std::int64_t(width) * rows >= 16384)
    for (int t = 0; t < tiles; ++t) {
        const std::int32_t xEnd = std::min<std::int32_t>(width, (t + 1) * kPixelTileColumns);
        for (int c = 0; c < N; ++c)
            for (std::int32_t x = t * kPixelTileColumns; x < xEnd; ++x) {
                const std::uint16_t* column = (*planes[c])[x + 1] + yFirst;
                std::uint8_t* o = out + std::size_t(x) * N + c;
                for (int r = 0; r < rows; ++r, o += stride) *o = table[column[std::ptrdiff_t(r) * yStep]];
            }
    }
}

// Fills N planes from rows of pixels: pixel(r, j) gives the N samples of pixel j = 0..width−1
// of input row r = 0..rows−1, which go to planes[c][x][y] with x = xFirst + j × xStep and
// y = yFirst + r × yStep.
template <int N, class Pixel>
void pixelRowsToPlanes(const std::array<ImagePlane*, N>& planes, std::int32_t width, int rows,
                       std::int32_t xFirst, int xStep, std::int32_t yFirst, int yStep, Pixel pixel)
{
    const int tiles = (width + kPixelTileColumns - 1) / kPixelTileColumns;
#pragma omp parallel for schedule(static) if (std::int64_t(width) * rows >= 16384)
    for (int t = 0; t < tiles; ++t) {
        const std::int32_t jEnd = std::min<std::int32_t>(width, (t + 1) * kPixelTileColumns);
        for (std::int32_t j = t * kPixelTileColumns; j < jEnd; ++j) {
            const std::int32_t x = xFirst + j * xStep;
            std::array<std::uint16_t*, N> columns;
            for (int c = 0; c < N; ++c) columns[c] = (*planes[c])[x] + yFirst;
            for (int r = 0; r < rows; ++r) {
                const std::array<std::uint16_t, N> samples = pixel(r, j);
                for (int c = 0; c < N; ++c) columns[c][std::ptrdiff_t(r) * yStep] = samples[c];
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
