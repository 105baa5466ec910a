/*
 * Supplies the column kernels behind the calibration corrections: marking hot-pixel peaks,
 * counting and summing samples below a bound, adding up rows across a tile's columns, working out
 * tile moves for the gradient, applying a move or a tile mean to a column, and a fused pass over 2
 * × 2 gradient tiles. Columns are arrays indexed by row from 1 to h, as in the planes. Some
 * kernels are built as target clones. Others test the processor at run time and run an AVX-512,
 * then an AVX2, then a scalar loop, each going on from where the last one stopped. A tile whose
 * double-precision move lies near a half is flagged in nearHalf and left unchanged.
 */
#include "pixelops/calibration_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace orv::calibration_kernels {

namespace {

// The processor is tested once, on the first call. The function-local static then serves every
// later dispatch.
bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// fl(1 / n) for the sample counts of a 2 × 2 tile, n = 1..4 (0 gives 1: such a tile moves nothing).
inline double inverseOfCount(std::int32_t n) { return n == 4 ? 0.25 : (n == 3 ? 1.0 / 3.0 : (n == 2 ? 0.5 : 1.0)); }

// Where a move computed in double precision may differ from the extended-precision formula
// round((G − S / n) / n): the formula evaluates S / n, G − S / n and the quotient each to 64 bits
// and lies within 2^−46 of the exact (G − S / n) / n (|G − S / n| < 2^16); the double evaluation
// here, with G rounded to a double and 1 / n to fl(1 / n), lies within 2^−32 of it. Both therefore
// round to the same integer unless the double value lies within 2^−31 of a half.
constexpr double kNearHalf = 0.5 - 0x1p-31;

} // namespace

// target_clones builds an AVX2 copy and a default copy of each marked function, and one of them is
// chosen by the processor when the program loads.
#define ORV_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define ORV_AVX2 __attribute__((target("avx2")))

// Returns true only when every weight m[1..h] is 255, that is, when the column is fully selected.
// When h < 1 it returns true.
ORV_VECTOR_CLONES bool columnSelected(const std::uint8_t* m, int h)
{
    std::uint8_t all = 255;
    for (int y = 1; y <= h; ++y) all &= m[y];
    return all == 255;
}

// The sum of the neighbours' maximum and the lift saturates at 65535, which no sample exceeds.
ORV_VECTOR_CLONES bool markPeaks(const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c, int h,
                                 std::uint16_t lift, std::uint16_t top, std::uint16_t* flags)
{
    // For rows y = 2..h − 1 of column b, with a and c its neighbouring columns, flags[y] becomes 1
    // when b[y] exceeds the largest of its eight neighbours by more than lift and is at most top,
    // and 0 otherwise. flags[1] and flags[h] are not written. Nothing is stored into the columns,
    // so every flag reflects the values on entry.
    std::uint16_t any = 0;
    for (int y = 2; y < h; ++y) {
        std::uint16_t m = std::max(std::max(a[y - 1], a[y]), a[y + 1]);
        m = std::max(m, std::max(std::max(c[y - 1], c[y]), c[y + 1]));
        // From b only rows y − 1 and y + 1 count, because the sample is not its own neighbour.
        m = std::max(m, std::max(b[y - 1], b[y + 1]));
        const std::uint16_t sum = static_cast<std::uint16_t>(m + lift);
        // Example: with m = 50000 and lift 20000, the sum wraps to 4464, which is below m, so the
        // limit becomes 65535 and nothing can be flagged. With m = 1000 the limit is 21000, so
        // only v ≥ 21001 qualifies.
        const std::uint16_t limit = sum < m ? std::uint16_t{65535} : sum;
        const std::uint16_t v = b[y];
        const std::uint16_t flag = static_cast<std::uint16_t>((v > limit) & (v <= top));
        flags[y] = flag;
        any |= flag;
    }
    return any != 0;
}

// ---- Counting ------------------------------------------------------------------------------------

namespace {

// Adds to *count and *sum the number and the total of the samples col[y0..y1] that are below
// bound; neither is reset first. A bound of 65536 takes every sample and a bound of 0 takes none.
void countBelowScalar(const std::uint16_t* col, int y0, int y1, std::uint32_t bound, std::uint64_t* count,
                      std::uint64_t* sum)
{
    std::uint64_t n = 0, s = 0;
    for (int y = y0; y <= y1; ++y) {
        const std::uint32_t v = col[y];
        const std::uint32_t in = v < bound;
        n += in;
        s += in ? v : 0;
    }
    *count += n;
    *sum += s;
}

// Sixteen samples at a time: per 16-bit lane the count of samples below the bound, and per 64-bit
// lane the sums of their low and high bytes.
ORV_AVX2 void countBelowAvx2(const std::uint16_t* col, int h, std::uint32_t bound, std::uint64_t* count,
                             std::uint64_t* sum)
{
    // No sample is below 0. Without this return, bound − 1 would wrap, the clamp below would set
    // last to 65535, and every sample would be counted.
    if (bound == 0) return;
    // v < bound, that is min(v, bound − 1) = v; every sample when bound is 65536.
    const __m256i last = _mm256_set1_epi16(static_cast<std::int16_t>(std::min<std::uint32_t>(bound - 1, 65535)));
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi16(1);
    int y = 1;
    // Whole groups of 16 samples are handled from y = 1 on, and the remaining rows go to the
    // scalar loop. Example: with h = 40, rows 1..32 are handled here and rows 33..40 afterwards.
    while (y + 16 <= h + 1) {
        // At most 32767 steps, so that the 16-bit counts stay positive.
        const int end = y + 16 * std::min((h + 1 - y) / 16, 32767);
        __m256i n = zero, lo = zero, hi = zero;
        for (; y < end; y += 16) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + y));
            const __m256i in = _mm256_cmpeq_epi16(_mm256_min_epu16(v, last), v);
            const __m256i kept = _mm256_and_si256(v, in);
            // A selected lane holds −1, so subtracting it adds one to that lane's count.
            n = _mm256_sub_epi16(n, in);
            // sad_epu8 against zero adds the eight bytes of each 64-bit lane. Masking out the low
            // bytes and shifting down the high bytes lets each lane total four samples' low and
            // high parts separately, and the two are joined below as low + 256·high.
            lo = _mm256_add_epi64(lo, _mm256_sad_epu8(_mm256_and_si256(kept, lowBytes), zero));
            hi = _mm256_add_epi64(hi, _mm256_sad_epu8(_mm256_srli_epi16(kept, 8), zero));
        }
        alignas(32) std::int32_t counts[8];
        alignas(32) std::uint64_t low[4], high[4];
        // madd with ones adds neighbouring 16-bit counts into 32-bit lanes.
        _mm256_store_si256(reinterpret_cast<__m256i*>(counts), _mm256_madd_epi16(n, ones));
        _mm256_store_si256(reinterpret_cast<__m256i*>(low), lo);
        _mm256_store_si256(reinterpret_cast<__m256i*>(high), hi);
        for (const std::int32_t c : counts) *count += static_cast<std::uint64_t>(c);
        for (int k = 0; k < 4; ++k) *sum += low[k] + 256 * high[k];
    }
    // These are the tail rows y..h, or all rows when h < 16.
    countBelowScalar(col, y, h, bound, count, sum);
}

} // namespace

// Uses the AVX2 loop when the processor has it. Both paths add into *count and *sum.
void countBelow(const std::uint16_t* col, int h, std::uint32_t bound, std::uint64_t* count, std::uint64_t* sum)
{
    if (hasAvx2())
        countBelowAvx2(col, h, bound, count, sum);
    else
        countBelowScalar(col, 1, h, bound, count, sum);
}

// Accumulates per row across a tile's columns. first = true starts rowCount and rowSum from this
// column, and later calls add to them. Called over a tile's columns, this gives each row's count
// and sum of the samples below bound. Each column adds at most 65535 to a row's sum.
ORV_VECTOR_CLONES void addColumn(const std::uint16_t* col, int h, std::uint32_t bound, bool first,
                                 std::uint32_t* rowCount, std::uint32_t* rowSum)
{
    if (first) {
        for (int y = 1; y <= h; ++y) {
            const std::uint32_t v = col[y];
            const std::uint32_t in = v < bound;
            rowCount[y] = in;
            rowSum[y] = in ? v : 0;
        }
        return;
    }
    for (int y = 1; y <= h; ++y) {
        const std::uint32_t v = col[y];
        const std::uint32_t in = v < bound;
        rowCount[y] += in;
        rowSum[y] += in ? v : 0;
    }
}

// ---- Tile values and their columns ---------------------------------------------------------------

ORV_VECTOR_CLONES void gradientMoves(const std::uint32_t* count, const std::uint64_t* sum, int tiles, double global,
                                     std::int32_t* move, std::int32_t* nearHalf)
{
    // For each tile i, works out the move round((G − S / n) / n) in double precision, with n =
    // count[i] and S = sum[i]; an empty tile uses n = 1. Example: G = 1000.4, n = 2, S = 1500
    // gives (1000.4 − 750) / 2 = 125.2, a move of 125. With G = 1001 the quotient is 125.5, which
    // nearbyint rounds to 126 in the default mode, and nearHalf[i] is set (see kNearHalf).
    for (int i = 0; i < tiles; ++i) {
        const std::int32_t c = static_cast<std::int32_t>(count[i]);
        const double inverse = 1.0 / static_cast<double>(c > 0 ? c : 1);
        const double q = (global - static_cast<double>(static_cast<std::int32_t>(sum[i])) * inverse) * inverse;
        const double whole = std::nearbyint(q);
        move[i] = static_cast<std::int32_t>(whole);
        nearHalf[i] = std::fabs(q - whole) >= kNearHalf;
    }
}

// Adds rowValue[y] to each sample below bound, clamped to 0..65535. Samples at or above bound keep
// their value. No selection weight is applied here.
ORV_VECTOR_CLONES void shiftColumn(std::uint16_t* col, int h, std::uint32_t bound, const std::int32_t* rowValue)
{
    for (int y = 1; y <= h; ++y) {
        const std::int32_t v = col[y];
        const std::int32_t moved = std::min(std::max(v + rowValue[y], 0), 65535);
        col[y] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) < bound ? moved : v);
    }
}

// Lowers each sample below bound by rowValue[y], storing 0 when that value is at least the sample.
// Example: a mean of 200 turns 500 into 300 and 150 into 0. Samples at or above bound keep their
// value, and no weight is applied.
ORV_VECTOR_CLONES void subtractColumn(std::uint16_t* col, int h, std::uint32_t bound, const std::int32_t* rowValue)
{
    for (int y = 1; y <= h; ++y) {
        const std::int32_t v = col[y];
        const std::int32_t mean = rowValue[y];
        const std::int32_t lowered = mean < v ? v - mean : 0;
        col[y] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) < bound ? lowered : v);
    }
}

// ---- Gradient on pairs of columns ---------------------------------------------------------------

namespace {

// Walks the 2 × 2 tiles from first; tile i covers rows 2i + 1 and 2i + 2 of columns a and b. It
// returns i, leaving that tile unchanged, at the first tile where any of its four weights is below
// 255, and returns pairs otherwise. Example: samples 100, 200, 300 and 40000 with bound 32767 and
// G = 1000 give n = 3 and S = 600. Then (1000 − 200) / 3 ≈ 266.67, so d = 267, and 40000 is left
// as it is.
int gradientPairsScalar(std::uint16_t* a, std::uint16_t* b, const std::uint8_t* ma, const std::uint8_t* mb,
                        int first, int pairs, std::uint32_t bound, double global, std::int32_t* nearHalf,
                        bool* anyNear)
{
    for (int i = first; i < pairs; ++i) {
        const int y = 2 * i + 1;
        if ((ma[y] & ma[y + 1] & mb[y] & mb[y + 1]) != 255) return i;
        std::uint16_t* samples[4] = {a + y, a + y + 1, b + y, b + y + 1};
        std::int32_t n = 0, sum = 0;
        for (const std::uint16_t* v : samples)
            if (*v < bound) {
                ++n;
                sum += *v;
            }
        const double inverse = inverseOfCount(n);
        const double q = (global - static_cast<double>(sum) * inverse) * inverse;
        const double whole = std::nearbyint(q);
        nearHalf[i] = std::fabs(q - whole) >= kNearHalf;
        // A tile near a half is flagged and left unchanged, and *anyNear is set, because its
        // double-precision move may differ from the extended-precision one.
        if (nearHalf[i]) {
            *anyNear = true;
            continue;
        }
        const std::int32_t d = static_cast<std::int32_t>(whole);
        for (std::uint16_t* v : samples)
            if (*v < bound) *v = static_cast<std::uint16_t>(std::min(std::max(*v + d, 0), 65535));
    }
    return pairs;
}

// Four 32-bit lanes equal to k, as four 64-bit masks.
ORV_AVX2 inline __m256d lanesEqual(__m128i n, __m128i k)
{
    // Sign-extending the all-ones or all-zero 32-bit comparisons gives 64-bit masks, which
    // blendv_pd reads per double.
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(n, k)));
}

// Eight tiles at a time: each 32-bit lane of a load from row 2i + 1 holds the two rows of tile i.
// Stops at the first block of eight with a weight below 255 or fewer than eight tiles left.
ORV_AVX2 int gradientPairsAvx2(std::uint16_t* a, std::uint16_t* b, const std::uint8_t* ma, const std::uint8_t* mb,
                               int first, int pairs, std::uint32_t bound, double global, std::int32_t* nearHalf,
                               bool* anyNear)
{
    // v < bound, that is min(v, bound − 1) = v.
    const __m256i last = _mm256_set1_epi16(static_cast<std::int16_t>(std::min<std::uint32_t>(bound - 1, 65535)));
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i minusOnes = _mm256_set1_epi16(-1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i four = _mm256_set1_epi32(4);
    const __m128i allWeights = _mm_set1_epi8(-1);
    const __m256d g = _mm256_set1_pd(global);
    const __m256d near = _mm256_set1_pd(kNearHalf);
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m256d one = _mm256_set1_pd(1.0), invTwo = _mm256_set1_pd(0.5), invThree = _mm256_set1_pd(1.0 / 3.0),
                  invFour = _mm256_set1_pd(0.25);
    const __m128i two4 = _mm_set1_epi32(2), three4 = _mm_set1_epi32(3), four4 = _mm_set1_epi32(4);
    const __m256i evenLanes = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    __m256i nearAny = zero;
    int i = first;
    for (; i + 8 <= pairs; i += 8) {
        const int y = 2 * i + 1;
        // These are the sixteen weights of both columns over the eight tiles' rows. A block with
        // any weight below 255 ends this loop, so that the scalar loop can stop exactly at that
        // tile.
        const __m128i weights = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ma + y)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(mb + y)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(weights, allWeights)) != 0xFFFF) break;
        __m256i* pa = reinterpret_cast<__m256i*>(a + y);
        __m256i* pb = reinterpret_cast<__m256i*>(b + y);
        const __m256i va = _mm256_loadu_si256(pa), vb = _mm256_loadu_si256(pb);
        // Samples below the bound (16-bit masks), their count and sum per tile (32-bit lanes).
        const __m256i inA = _mm256_cmpeq_epi16(_mm256_min_epu16(va, last), va);
        const __m256i inB = _mm256_cmpeq_epi16(_mm256_min_epu16(vb, last), vb);
        // A selected lane holds −1, and madd with −1 turns each pair of lanes into a count of 0, 1
        // or 2 per tile. The two columns together give 0..4.
        const __m256i n = _mm256_add_epi32(_mm256_madd_epi16(inA, minusOnes), _mm256_madd_epi16(inB, minusOnes));
        const __m256i keptA = _mm256_and_si256(va, inA), keptB = _mm256_and_si256(vb, inB);
        // The low and high halves of a 32-bit lane are the tile's two rows. Adding them separately
        // keeps each sum exact, at most 4·65535.
        const __m256i sum =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(keptA, low16), _mm256_srli_epi32(keptA, 16)),
                             _mm256_add_epi32(_mm256_and_si256(keptB, low16), _mm256_srli_epi32(keptB, 16)));
        // When all eight tiles hold four samples, the inverse is 0.25 everywhere and the blends
        // are skipped.
        const bool allFour = _mm256_movemask_epi8(_mm256_cmpeq_epi32(n, four)) == -1;
        // The moves of the low and the high four tiles in double precision.
        __m256i move[2], close[2];
        for (int part = 0; part < 2; ++part) {
            const __m128i n4 = part ? _mm256_extracti128_si256(n, 1) : _mm256_castsi256_si128(n);
            const __m128i s4 = part ? _mm256_extracti128_si256(sum, 1) : _mm256_castsi256_si128(sum);
            __m256d inverse = invFour;
            if (!allFour) {
                // Blends from 1 (a count of 0 or 1) to the same doubles that inverseOfCount
                // returns.
                inverse = _mm256_blendv_pd(one, invTwo, lanesEqual(n4, two4));
                inverse = _mm256_blendv_pd(inverse, invThree, lanesEqual(n4, three4));
                inverse = _mm256_blendv_pd(inverse, invFour, lanesEqual(n4, four4));
            }
            const __m256d q = _mm256_mul_pd(_mm256_sub_pd(g, _mm256_mul_pd(_mm256_cvtepi32_pd(s4), inverse)), inverse);
            // Rounds to the nearest integer with ties to even, as nearbyint does in the default
            // mode.
            const __m256d whole = _mm256_round_pd(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const __m256d c = _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(q, whole), absMask), near, _CMP_GE_OQ);
            move[part] = _mm256_castsi128_si256(_mm256_cvtpd_epi32(whole));
            // The four 64-bit comparison results as four 32-bit lanes.
            close[part] = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(c), evenLanes);
        }
        const __m256i d = _mm256_inserti128_si256(move[0], _mm256_castsi256_si128(move[1]), 1);
        const __m256i closeAll = _mm256_inserti128_si256(close[0], _mm256_castsi256_si128(close[1]), 1);
        // Here a tile near a half gets −1 in nearHalf and any other tile gets 0, whereas the
        // scalar loop stores 1. Both flag values are nonzero.
        if (!_mm256_testz_si256(closeAll, closeAll)) {
            nearAny = _mm256_or_si256(nearAny, closeAll);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearHalf + i), closeAll);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearHalf + i), zero);
        }
        // The move as a saturating addition or subtraction of 16-bit samples: both halves of a
        // 32-bit lane take their tile's amount (|d| ≤ 65535).
        const __m256i up = _mm256_max_epi32(d, zero), down = _mm256_max_epi32(_mm256_sub_epi32(zero, d), zero);
        const __m256i up16 = _mm256_or_si256(up, _mm256_slli_epi32(up, 16));
        const __m256i down16 = _mm256_or_si256(down, _mm256_slli_epi32(down, 16));
        // Only one of up and down is nonzero, so a saturating addition followed by a saturating
        // subtraction equals min(max(v + d, 0), 65535).
        const __m256i movedA = _mm256_subs_epu16(_mm256_adds_epu16(va, up16), down16);
        const __m256i movedB = _mm256_subs_epu16(_mm256_adds_epu16(vb, up16), down16);
        // Only samples below bound, in tiles not near a half, take the moved value.
        _mm256_storeu_si256(pa, _mm256_blendv_epi8(va, movedA, _mm256_andnot_si256(closeAll, inA)));
        _mm256_storeu_si256(pb, _mm256_blendv_epi8(vb, movedB, _mm256_andnot_si256(closeAll, inB)));
    }
    if (!_mm256_testz_si256(nearAny, nearAny)) *anyNear = true;
    return i;
}

#define ORV_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))

// GCC 12 reports the intentionally undefined pass-through operands inside the AVX-512 conversion
// intrinsics as possibly uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

bool hasAvx512()
{
    // Cached once, like hasAvx2. The 512-bit loop runs only when all four extensions are present.
    static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return yes;
}

// The moves of eight tiles of counts n8 and sums s8 in double precision, and the tiles near a
// half.
ORV_AVX512 inline __m256i movesAvx512(__m256i n8, __m256i s8, bool allFour, __m512d g, __mmask8* close)
{
    // Chooses the inverse and rounds as the AVX2 loop does, using mask registers instead of
    // blends. Lanes start at 1 and take 0.5, 1/3 or 0.25 according to their count.
    __m512d inverse = _mm512_set1_pd(0.25);
    if (!allFour) {
        inverse = _mm512_set1_pd(1.0);
        inverse = _mm512_mask_mov_pd(inverse, _mm256_cmpeq_epi32_mask(n8, _mm256_set1_epi32(2)), _mm512_set1_pd(0.5));
        inverse = _mm512_mask_mov_pd(inverse, _mm256_cmpeq_epi32_mask(n8, _mm256_set1_epi32(3)), _mm512_set1_pd(1.0 / 3.0));
        inverse = _mm512_mask_mov_pd(inverse, _mm256_cmpeq_epi32_mask(n8, _mm256_set1_epi32(4)), _mm512_set1_pd(0.25));
    }
    const __m512d q = _mm512_mul_pd(_mm512_sub_pd(g, _mm512_mul_pd(_mm512_cvtepi32_pd(s8), inverse)), inverse);
    const __m512d whole = _mm512_roundscale_pd(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    *close = _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(q, whole)), _mm512_set1_pd(kNearHalf), _CMP_GE_OQ);
    return _mm512_cvtpd_epi32(whole);
}

// Sixteen tiles at a time, as gradientPairsAvx2 does eight.
ORV_AVX512 int gradientPairsAvx512(std::uint16_t* a, std::uint16_t* b, const std::uint8_t* ma, const std::uint8_t* mb,
                                   int first, int pairs, std::uint32_t bound, double global, std::int32_t* nearHalf,
                                   bool* anyNear)
{
    const __m512i last = _mm512_set1_epi16(static_cast<std::int16_t>(std::min<std::uint32_t>(bound - 1, 65535)));
    const __m512i low16 = _mm512_set1_epi32(0xFFFF);
    const __m512i minusOnes = _mm512_set1_epi16(-1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512d g = _mm512_set1_pd(global);
    int i = first;
    for (; i + 16 <= pairs; i += 16) {
        const int y = 2 * i + 1;
        const __m256i weights = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ma + y)),
                                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mb + y)));
        // These are the 32 weights of the sixteen tiles. Any weight below 255 hands the block over
        // to the AVX2 and scalar loops, starting from this index.
        if (_mm256_cmpeq_epi8_mask(weights, _mm256_set1_epi8(-1)) != 0xFFFFFFFFu) break;
        const __m512i va = _mm512_loadu_si512(a + y), vb = _mm512_loadu_si512(b + y);
        // v ≤ bound − 1 is the same test as v < bound. gradientPairs runs this loop only for a
        // positive bound.
        const __mmask32 inA = _mm512_cmple_epu16_mask(va, last), inB = _mm512_cmple_epu16_mask(vb, last);
        const __m512i n = _mm512_add_epi32(_mm512_madd_epi16(_mm512_movm_epi16(inA), minusOnes),
                                           _mm512_madd_epi16(_mm512_movm_epi16(inB), minusOnes));
        const __m512i keptA = _mm512_maskz_mov_epi16(inA, va), keptB = _mm512_maskz_mov_epi16(inB, vb);
        const __m512i sum =
            _mm512_add_epi32(_mm512_add_epi32(_mm512_and_si512(keptA, low16), _mm512_srli_epi32(keptA, 16)),
                             _mm512_add_epi32(_mm512_and_si512(keptB, low16), _mm512_srli_epi32(keptB, 16)));
        const bool allFour = _mm512_cmpeq_epi32_mask(n, _mm512_set1_epi32(4)) == 0xFFFF;
        __mmask8 closeLow, closeHigh;
        const __m256i dLow = movesAvx512(_mm512_castsi512_si256(n), _mm512_castsi512_si256(sum), allFour, g, &closeLow);
        const __m256i dHigh =
            movesAvx512(_mm512_extracti64x4_epi64(n, 1), _mm512_extracti64x4_epi64(sum, 1), allFour, g, &closeHigh);
        const __m512i d = _mm512_inserti64x4(_mm512_castsi256_si512(dLow), dHigh, 1);
        const __mmask16 close = static_cast<__mmask16>(closeLow | (closeHigh << 8));
        const __m512i closeLanes = _mm512_movm_epi32(close);
        // As in the AVX2 loop, a tile near a half is stored as −1.
        _mm512_storeu_si512(nearHalf + i, closeLanes);
        if (close) *anyNear = true;
        // Both 16-bit halves of a tile's 32-bit lane.
        const __mmask32 keep = _mm512_movepi16_mask(closeLanes);
        const __m512i up = _mm512_max_epi32(d, zero), down = _mm512_max_epi32(_mm512_sub_epi32(zero, d), zero);
        const __m512i up16 = _mm512_or_si512(up, _mm512_slli_epi32(up, 16));
        const __m512i down16 = _mm512_or_si512(down, _mm512_slli_epi32(down, 16));
        const __m512i movedA = _mm512_subs_epu16(_mm512_adds_epu16(va, up16), down16);
        const __m512i movedB = _mm512_subs_epu16(_mm512_adds_epu16(vb, up16), down16);
        _mm512_storeu_si512(a + y, _mm512_mask_mov_epi16(va, inA & ~keep, movedA));
        _mm512_storeu_si512(b + y, _mm512_mask_mov_epi16(vb, inB & ~keep, movedB));
    }
    return i;
}

#undef ORV_AVX512

} // namespace

// Runs the widest loop available first. Each loop returns where it stopped, the next goes on from
// there, and the scalar loop either finishes the tiles or stops at the first partially selected
// tile, whose index is returned. The vector loops run only when bound > 0, because with bound 0,
// bound − 1 wraps, last becomes 65535 and every sample would count. The scalar loop counts none.
int gradientPairs(std::uint16_t* a, std::uint16_t* b, const std::uint8_t* ma, const std::uint8_t* mb, int first,
                  int pairs, std::uint32_t bound, double global, std::int32_t* nearHalf, bool* anyNear)
{
    int i = first;
    if (bound > 0 && hasAvx512()) i = gradientPairsAvx512(a, b, ma, mb, i, pairs, bound, global, nearHalf, anyNear);
    if (bound > 0 && hasAvx2()) i = gradientPairsAvx2(a, b, ma, mb, i, pairs, bound, global, nearHalf, anyNear);
    return gradientPairsScalar(a, b, ma, mb, i, pairs, bound, global, nearHalf, anyNear);
}

} // namespace orv::calibration_kernels
