#include "formats/pixel_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

#if defined(__SSE2__)

namespace {

// A 16 × 16 byte transpose: v[i] byte k becomes v[k] byte i. Each round interleaves vector i
// with vector i + 8, which rotates the 8-bit position (vector, byte) left by one bit; four
// rounds swap the vector and byte halves.
inline void transpose16x16(__m128i v[16])
{
    for (int round = 0; round < 4; ++round) {
        __m128i t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + 8]);
            t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + 8]);
        }
        for (int i = 0; i < 16; ++i) v[i] = t[i];
    }
}

// An 8 × 8 transpose of 16-bit samples: v[i] lane k becomes v[k] lane i.
inline void transpose8x8(__m128i v[8])
{
    __m128i a[8], b[8];
    for (int i = 0; i < 4; ++i) {
        a[2 * i] = _mm_unpacklo_epi16(v[2 * i], v[2 * i + 1]);
        a[2 * i + 1] = _mm_unpackhi_epi16(v[2 * i], v[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i) {
        b[4 * i] = _mm_unpacklo_epi32(a[4 * i], a[4 * i + 2]);
        b[4 * i + 1] = _mm_unpackhi_epi32(a[4 * i], a[4 * i + 2]);
        b[4 * i + 2] = _mm_unpacklo_epi32(a[4 * i + 1], a[4 * i + 3]);
        b[4 * i + 3] = _mm_unpackhi_epi32(a[4 * i + 1], a[4 * i + 3]);
    }
    for (int i = 0; i < 4; ++i) {
        v[2 * i] = _mm_unpacklo_epi64(b[i], b[i + 4]);
        v[2 * i + 1] = _mm_unpackhi_epi64(b[i], b[i + 4]);
    }
}

} // namespace

void byteRunsToRows(const std::uint8_t* runs, std::size_t runStride, int sources, int rows, std::uint8_t* out,
                    std::size_t stride)
{
    for (int r0 = 0; r0 < rows; r0 += 16) {
        const int count = std::min(16, rows - r0);
        for (int s0 = 0; s0 < sources; s0 += 16) {
            __m128i v[16];
            for (int i = 0; i < 16; ++i)
                v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(runs + std::size_t(s0 + i) * runStride + r0));
            transpose16x16(v);
            std::uint8_t* o = out + std::size_t(r0) * stride + s0;
            for (int k = 0; k < count; ++k, o += stride) _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v[k]);
        }
    }
}

void tileRowsToColumns(const std::uint16_t* tile, int rows, const std::array<std::uint16_t*, 8>& columns, int yStep)
{
    // The groups of 8 rows go in the order of increasing y, so that each column's stores run
    // upwards through memory; walking down (yStep −1), the rows after the last whole group
    // (the lowest y) go first, and each group's rows are loaded in reverse.
    const int whole = rows & ~7;
    auto rest = [&] {
        for (int r = whole; r < rows; ++r)
            for (int i = 0; i < 8; ++i) columns[i][std::ptrdiff_t(r) * yStep] = tile[std::size_t(r) * 8 + i];
    };
    if (yStep < 0) rest();
    for (int g = 0; g < whole; g += 8) {
        const int r0 = yStep > 0 ? g : whole - 8 - g;
        __m128i v[8];
        for (int i = 0; i < 8; ++i) {
            const int r = yStep > 0 ? r0 + i : r0 + 7 - i;
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tile + std::size_t(r) * 8));
        }
        transpose8x8(v);
        const std::ptrdiff_t first = yStep > 0 ? r0 : -std::ptrdiff_t(r0 + 7);
        for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(columns[i] + first), v[i]);
    }
    if (yStep > 0) rest();
}

#else

void byteRunsToRows(const std::uint8_t* runs, std::size_t runStride, int sources, int rows, std::uint8_t* out,
                    std::size_t stride)
{
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < sources; ++s) out[std::size_t(r) * stride + s] = runs[std::size_t(s) * runStride + r];
}

void tileRowsToColumns(const std::uint16_t* tile, int rows, const std::array<std::uint16_t*, 8>& columns, int yStep)
{
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < 8; ++i) columns[i][std::ptrdiff_t(r) * yStep] = tile[std::size_t(r) * 8 + i];
}

#endif

} // namespace orv
