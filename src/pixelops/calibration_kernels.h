// The inner loops of the calibration corrections over whole columns (pixelops/calibration.h),
// written so that they vectorise; where AVX2 helps, a version for it is chosen at run time. Every
// version gives the same result.
#pragma once

#include <cstdint>

namespace orv::calibration_kernels {

// All weights of m[1..h] are 255.
bool columnSelected(const std::uint8_t* m, int h);

// Marks in flags[2..h − 1] the samples of column b (neighbour columns a and c) that exceed all
// eight neighbours by more than `lift` (0..65535) and are at most `top`; returns whether any is.
bool markPeaks(const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c, int h, std::uint16_t lift,
               std::uint16_t top, std::uint16_t* flags);

// Adds the count and sum of the samples of col[1..h] below `bound` to *count and *sum.
void countBelow(const std::uint16_t* col, int h, std::uint32_t bound, std::uint64_t* count, std::uint64_t* sum);

// Per row y = 1..h, the sample of col below `bound` counted into rowCount[y] and summed into
// rowSum[y] (both set instead when `first`).
void addColumn(const std::uint16_t* col, int h, std::uint32_t bound, bool first, std::uint32_t* rowCount,
               std::uint32_t* rowSum);

// The gradient's moves of tiles i < tiles with count n ≥ 1 and sum S < 2^31:
// d = round((G − S / n) / n) in double precision, and nearHalf[i] set where the extended-precision
// formula has to decide instead (see the definition).
void gradientMoves(const std::uint32_t* count, const std::uint64_t* sum, int tiles, double global, std::int32_t* move,
                   std::int32_t* nearHalf);

// A fully selected column: each sample below `bound` moves by rowValue[y], clamped to 0..65535.
void shiftColumn(std::uint16_t* col, int h, std::uint32_t bound, const std::int32_t* rowValue);

// A fully selected column: each sample below `bound` loses rowValue[y] when that is smaller, else
// becomes 0.
void subtractColumn(std::uint16_t* col, int h, std::uint32_t bound, const std::int32_t* rowValue);

// The gradient with tiles of 2 × 2 on columns a and b (weights ma, mb), from tile `first` on
// (tile i holds rows 2i + 1 and 2i + 2), as long as every weight is 255: each sample below
// `bound` moves by its tile's d = round((G − S / n) / n), clamped to 0..65535. A tile whose d the
// double-precision arithmetic cannot settle is left untouched and marked in nearHalf[i], and
// *anyNear is set. Returns the first tile not treated (`pairs` when all were).
int gradientPairs(std::uint16_t* a, std::uint16_t* b, const std::uint8_t* ma, const std::uint8_t* mb, int first,
                  int pairs, std::uint32_t bound, double global, std::int32_t* nearHalf, bool* anyNear);

} // namespace orv::calibration_kernels
