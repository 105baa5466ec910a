/*
 * Filters runs of outputs down one column, for the 3 × 3 rank filters and for bilateral smoothing,
 * using a vector body with a scalar tail for the outputs that do not fill a vector. rankRun and
 * bilateralRun turn the run-time filter kind, plane count and null-table test into template
 * arguments, then choose the instruction set. Vector blocks whose selection bytes are all 0 are
 * skipped. Mixed or zero-weight bilateral lanes go through finishBilateral, the scalar finish, so
 * every path stores the same samples.
 */
#include "filters/neighbourhood_kernel.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "core/blend.h"

namespace orv::neighbourhood_detail {

namespace {

// Helpers work on GCC vectors and are always inlined, so no vector value crosses a call whose
// ABI would depend on the instruction set.
#pragma GCC diagnostic ignored "-Wpsabi"

// True when the `count` weights from sel on all equal m; compared eight at a time.
bool allWeights(const std::uint8_t* sel, int count, std::uint8_t m)
{
    // Multiplying by 0x0101010101010101 copies m into all eight bytes (m = 255 gives all ones), so
    // one 64-bit compare checks eight selection bytes; byte order does not matter because the
    // bytes are equal. A count of 0 returns true.
    const std::uint64_t pattern = 0x0101010101010101ull * m;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, sel + i, sizeof w);
        if (w != pattern) return false;
    }
    for (; i < count; ++i)
        if (sel[i] != m) return false;
    return true;
}

// The stored sample for the clamped value v.
inline std::uint16_t blended(std::uint8_t m, long double v, std::uint16_t old)
{
    // v must already be clamped to 0..65535; the blend result is narrowed to 16 bits.
    return static_cast<std::uint16_t>(blendFrac(m, v, old));
}

// ---- Rank filters ----------------------------------------------------------------------------

typedef std::uint16_t v16u __attribute__((vector_size(32)));
// Sixteen 16-bit lanes in 32 bytes and thirty-two in 64 bytes; the lane count n of a run is the
// vector size over two bytes.
typedef std::uint16_t v32u __attribute__((vector_size(64)));

template <class V>
[[gnu::always_inline]] inline V loadV(const std::uint16_t* p)
{
    // With V = std::uint16_t the same templates give the one-output scalar path used for the tail
    // of a run.
    if constexpr (sizeof(V) == sizeof(std::uint16_t)) {
        return *p;
    } else {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
}

template <class V>
[[gnu::always_inline]] inline V lo(V a, V b)
{
    // For GCC vectors a < b gives a per-lane mask and ?: selects per lane, so lo and hi are
    // lanewise minimum and maximum; for scalars they are the plain expressions.
    return a < b ? a : b;
}

template <class V>
[[gnu::always_inline]] inline V hi(V a, V b)
{
    return a < b ? b : a;
}

// The rank of the nine samples around each of the lanes starting at row i.
template <RankFilter K, class V>
[[gnu::always_inline]] inline V rankOf(const std::uint16_t* const* c, int i)
{
    // s[k][d] is column k (x − 1, x, x + 1) at row i + d − 1, so the rows one above and below the
    // run must be readable.
    V s[3][3];
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d) s[k][d] = loadV<V>(c[k] + i + d - 1);
    if constexpr (K == RankFilter::Dilation) {
        V m = s[0][0];
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d) m = hi(m, s[k][d]);
        return m;
    } else if constexpr (K == RankFilter::Erosion) {
        V m = s[0][0];
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d) m = lo(m, s[k][d]);
        return m;
    } else {
        // Sort each column's three samples; the median of nine is the median of the largest of
        // the smallest, the median of the middles and the smallest of the largest.
        V low[3], mid[3], high[3];
        // A three-element sort: column (7, 3, 5) gives a = 3, b = 7, t = 5, so low 3, mid 5, high
        // 7.
        for (int k = 0; k < 3; ++k) {
            const V a = lo(s[k][0], s[k][1]), b = hi(s[k][0], s[k][1]);
            const V c2 = s[k][2];
            low[k] = lo(a, c2);
            const V t = hi(a, c2);
            mid[k] = lo(b, t);
            high[k] = hi(b, t);
        }
        // Example for columns (1, 2, 3), (4, 5, 6), (7, 8, 9): maxLow = 7, minHigh = 3, medMid =
        // 5, and the median of 7, 5, 3 is 5, the fifth smallest.
        const V maxLow = hi(hi(low[0], low[1]), low[2]);
        const V minHigh = lo(lo(high[0], high[1]), high[2]);
        const V m01 = lo(mid[0], mid[1]), x01 = hi(mid[0], mid[1]);
        const V medMid = hi(m01, lo(x01, mid[2]));
        const V p = lo(maxLow, medMid), q = hi(maxLow, medMid);
        return hi(p, lo(q, minHigh));
    }
}

template <RankFilter K, class V>
[[gnu::always_inline]] inline void rankRunBody(const std::uint16_t* const* c, int count, const std::uint8_t* sel,
                                               std::uint16_t* out)
{
    constexpr int n = static_cast<int>(sizeof(V) / sizeof(std::uint16_t));
    int i = 0;
    for (; i + n <= count; i += n) {
        // An unselected block is skipped without computing its rank, so out keeps its old samples.
        if (allWeights(sel + i, n, 0)) continue;
        const V r = rankOf<K, V>(c, i);
        // A blend by 255 returns the integer rank itself, so fully selected blocks are copied
        // without blending.
        if (allWeights(sel + i, n, 255)) {
            std::memcpy(out + i, &r, sizeof r);
            continue;
        }
        std::uint16_t lanes[n];
        std::memcpy(lanes, &r, sizeof r);
        // Mixed blocks blend each lane with its own weight against the old sample still in out.
        for (int l = 0; l < n; ++l) out[i + l] = blended(sel[i + l], lanes[l], out[i + l]);
    }
    // Fewer than n outputs remain; each selected one is ranked alone.
    for (; i < count; ++i)
        if (sel[i] != 0) out[i] = blended(sel[i], rankOf<K, std::uint16_t>(c, i), out[i]);
}

template <class V>
[[gnu::always_inline]] inline void rankRunOf(RankFilter kind, const std::uint16_t* const* c, int count,
                                             const std::uint8_t* sel, std::uint16_t* out)
{
    // The switch makes the kind a template argument, so the loop has no per-lane branch on it.
    switch (kind) {
    case RankFilter::Median:
        rankRunBody<RankFilter::Median, V>(c, count, sel, out);
        break;
    case RankFilter::Dilation:
        rankRunBody<RankFilter::Dilation, V>(c, count, sel, out);
        break;
    case RankFilter::Erosion:
        rankRunBody<RankFilter::Erosion, V>(c, count, sel, out);
        break;
    }
}

void rankRunGeneric(RankFilter kind, const std::uint16_t* const* c, int count, const std::uint8_t* sel,
                    std::uint16_t* out)
{
    // Compiled without a target attribute, GCC lowers the 32-byte vectors to the baseline x86-64
    // instructions.
    rankRunOf<v16u>(kind, c, count, sel, out);
}

__attribute__((target("avx2"))) void rankRunAvx2(RankFilter kind, const std::uint16_t* const* c, int count,
                                                 const std::uint8_t* sel, std::uint16_t* out)
{
    rankRunOf<v16u>(kind, c, count, sel, out);
}

// AVX512BW supplies the 16-bit minimum and maximum on 512-bit registers that the 32-lane body
// needs.
__attribute__((target("avx512f,avx512bw"))) void rankRunAvx512(RankFilter kind, const std::uint16_t* const* c,
                                                               int count, const std::uint8_t* sel, std::uint16_t* out)
{
    rankRunOf<v32u>(kind, c, count, sel, out);
}

bool hasAvx512bw()
{
    // The function-local static is initialised once, thread-safely, so the CPU query runs only on
    // the first call.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512bw") != 0;
    }();
    return has;
}

// ---- Bilateral smoothing -----------------------------------------------------------------------

// The clamped value of one output: (value sum) × (1 / weight sum); an output whose weights sum to
// 0 keeps its sample.
inline void finishBilateral(const BilateralColumn& c, int i, double weights, const double* sums)
{
    const std::uint8_t m = c.selection[i];
    if (m == 0 || weights == 0.0) return;
    // Multiplying by the reciprocal instead of dividing matches the AVX-512 direct path, which
    // also multiplies by 1 / weights.
    const double f = 1.0 / weights;
    for (int p = 0; p < c.planes; ++p) {
        double v = sums[p] * f;
        // Written as !(v >= 0.0) so that NaN, like a negative value, becomes 0.
        if (!(v >= 0.0))
            v = 0.0;
        else if (v > 65535.0)
            v = 65535.0;
        c.out[p][i] = blended(m, v, c.out[p][i]);
    }
}

// The weight of neighbour value b for reference a: 1 when 100000 × |a − b| ≤ a + b, which for
// 16-bit values is exactly |a − b| / (a + b) < 0.00001 or a + b = 0 (the two sides never meet
// and the quotient never lands on the threshold); else the table entry
// round(100000 × |a − b| / (a + b)), the product exact and the quotient rounded once.
inline double bilateralWeight(const double* table, double a, double b)
{
    // Example: a = 1000, b = 1001 gives n = 100000 > s = 2001, so index lrint(49.975...) = 50. a =
    // b = 0 gives n = 0 ≤ s = 0, weight 1. Since |a − b| ≤ a + b for non-negative values, the
    // index is at most 100000, within the table.
    const double d = std::fabs(a - b);
    const double s = a + b;
    const double n = 100000.0 * d;
    if (n <= s) return 1.0;
    // std::lrint rounds halves to even in the default rounding mode, as the vector conversions do.
    return table[std::lrint(n / s)];
}

template <int Planes, bool Uniform>
void bilateralScalar(const BilateralColumn& c, int from, int count)
{
    const int r = c.radius;
    // Starts at `from` so the vector loops can hand over their leftover outputs.
    for (int i = from; i < count; ++i) {
        if (c.selection[i] == 0) continue;
        const double a = c.reference[i];
        double weights = 0.0;
        double sums[3] = {0.0, 0.0, 0.0};
        // Columns outer and rows inner, with each addition separate: the order the vector paths
        // repeat lane by lane so their sums match bit for bit.
        for (int k = 0; k <= 2 * r; ++k)
            for (int dy = -r; dy <= r; ++dy) {
                // dy runs down to −r, relying on the r readable rows above the first output.
                const double b = c.value[k][i + dy];
                const double w = Uniform ? 1.0 : bilateralWeight(c.table, a, b);
                weights = weights + w;
                if constexpr (Planes == 1) {
                    sums[0] = sums[0] + w * b;
                } else {
                    // With three planes the weight comes from the compared value (luminance) while
                    // each plane's sum uses that plane's own sample.
                    for (int p = 0; p < 3; ++p) sums[p] = sums[p] + w * static_cast<double>(c.samples[p][k][i + dy]);
                }
            }
        finishBilateral(c, i, weights, sums);
    }
}

// Lanes that are not all selected with non-zero weight sums go through the scalar finish.
inline void finishLanes(const BilateralColumn& c, int i, int n, const double* weights, const double (*sums)[16])
{
    // Unpacks the stored vector lanes into one scalar finish per output; rows of 16 fit AVX-512
    // and planes beyond c.planes stay 0.
    for (int l = 0; l < n; ++l) {
        double s[3] = {};
        for (int p = 0; p < c.planes; ++p) s[p] = sums[p][l];
        finishBilateral(c, i + l, weights[l], s);
    }
}

#define ORV_AVX2 __attribute__((target("avx2")))
#define ORV_AVX512 __attribute__((target("avx512f")))

// GCC 12 reports the intentionally undefined pass-through operands inside the AVX-512
// conversion intrinsics as possibly uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Eight lanes of AVX2: two vectors of four.

ORV_AVX2 __attribute__((always_inline)) inline void widenAvx2(const std::uint16_t* p, __m256d* v)
{
    // Zero-extends eight 16-bit samples to 32 bits and converts each group of four to doubles,
    // which is exact.
    const __m256i w = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    v[0] = _mm256_cvtepi32_pd(_mm256_castsi256_si128(w));
    v[1] = _mm256_cvtepi32_pd(_mm256_extracti128_si256(w, 1));
}

template <bool Uniform>
ORV_AVX2 __attribute__((always_inline)) inline __m256d weightAvx2(const double* table, __m256d a, __m256d b)
{
    const __m256d one = _mm256_set1_pd(1.0);
    if constexpr (Uniform) {
        return one;
    } else {
        // |a − b| as the larger of the two differences, exact like std::fabs.
        const __m256d d = _mm256_max_pd(_mm256_sub_pd(a, b), _mm256_sub_pd(b, a));
        const __m256d s = _mm256_add_pd(a, b);
        const __m256d q = _mm256_mul_pd(_mm256_set1_pd(100000.0), d);
        // Lanes with n > s need a table entry, the complement of the scalar n <= s test.
        const __m256d lookUp = _mm256_cmp_pd(q, s, _CMP_GT_OQ);
        // Lanes that weigh 1 may divide 0 by 0; their index is never used.
        const __m128i index = _mm256_cvtpd_epi32(_mm256_div_pd(q, s));
        // Masked gather: looked-up lanes load table[index] (scale 8 = sizeof(double)), the others
        // keep 1.0.
        return _mm256_mask_i32gather_pd(one, table, index, lookUp, 8);
    }
}

template <int Planes, bool Uniform>
ORV_AVX2 void bilateralAvx2(const BilateralColumn& c, int count)
{
    constexpr int n = 8;
    const int r = c.radius;
    int i = 0;
    for (; i + n <= count; i += n) {
        // Blocks with no selected output are skipped; their out samples stay as they are.
        if (allWeights(c.selection + i, n, 0)) continue;
        __m256d a[2];
        widenAvx2(c.reference + i, a);
        __m256d weights[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
        __m256d sums[3][2];
        for (auto& s : sums) s[0] = s[1] = _mm256_setzero_pd();
        for (int k = 0; k <= 2 * r; ++k)
            for (int dy = -r; dy <= r; ++dy) {
                __m256d b[2], w[2];
                widenAvx2(c.value[k] + i + dy, b);
                for (int h = 0; h < 2; ++h) {
                    w[h] = weightAvx2<Uniform>(c.table, a[h], b[h]);
                    weights[h] = _mm256_add_pd(weights[h], w[h]);
                    if constexpr (Planes == 1) sums[0][h] = _mm256_add_pd(sums[0][h], _mm256_mul_pd(w[h], b[h]));
                }
                if constexpr (Planes == 3) {
                    for (int p = 0; p < 3; ++p) {
                        __m256d v[2];
                        widenAvx2(c.samples[p][k] + i + dy, v);
                        for (int h = 0; h < 2; ++h) sums[p][h] = _mm256_add_pd(sums[p][h], _mm256_mul_pd(w[h], v[h]));
                    }
                }
            }
        alignas(32) double wl[n];
        alignas(32) double sl[3][16];
        for (int h = 0; h < 2; ++h) {
            _mm256_store_pd(wl + 4 * h, weights[h]);
            for (int p = 0; p < Planes; ++p) _mm256_store_pd(sl[p] + 4 * h, sums[p][h]);
        }
        // The AVX2 path finishes every lane through the scalar finish.
        finishLanes(c, i, n, wl, sl);
    }
    // Outputs left after the last full block of eight start at i.
    bilateralScalar<Planes, Uniform>(c, i, count);
}

// Sixteen lanes of AVX-512: two vectors of eight.

ORV_AVX512 __attribute__((always_inline)) inline void widenAvx512(const std::uint16_t* p, __m512d* v)
{
    const __m512i w = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    v[0] = _mm512_cvtepi32_pd(_mm512_castsi512_si256(w));
    v[1] = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(w, 1));
}

template <bool Uniform>
ORV_AVX512 __attribute__((always_inline)) inline __m512d weightAvx512(const double* table, __m512d a, __m512d b)
{
    const __m512d one = _mm512_set1_pd(1.0);
    if constexpr (Uniform) {
        return one;
    } else {
        const __m512d d = _mm512_max_pd(_mm512_sub_pd(a, b), _mm512_sub_pd(b, a));
        const __m512d s = _mm512_add_pd(a, b);
        const __m512d q = _mm512_mul_pd(_mm512_set1_pd(100000.0), d);
        const __mmask8 lookUp = _mm512_cmp_pd_mask(q, s, _CMP_GT_OQ);
        // The zero-masked division leaves non-looked-up lanes 0 instead of dividing 0 by 0; their
        // index is not used.
        const __m256i index = _mm512_cvtpd_epi32(_mm512_maskz_div_pd(lookUp, q, s));
        return _mm512_mask_i32gather_pd(one, lookUp, index, table, 8);
    }
}

template <int Planes, bool Uniform>
ORV_AVX512 void bilateralAvx512(const BilateralColumn& c, int count)
{
    constexpr int n = 16;
    const int r = c.radius;
    const __m512d one = _mm512_set1_pd(1.0), zero = _mm512_setzero_pd(), top = _mm512_set1_pd(65535.0);
    int i = 0;
    for (; i + n <= count; i += n) {
        if (allWeights(c.selection + i, n, 0)) continue;
        __m512d a[2];
        widenAvx512(c.reference + i, a);
        __m512d weights[2] = {zero, zero};
        __m512d sums[3][2];
        for (auto& s : sums) s[0] = s[1] = zero;
        for (int k = 0; k <= 2 * r; ++k)
            for (int dy = -r; dy <= r; ++dy) {
                __m512d b[2], w[2];
                widenAvx512(c.value[k] + i + dy, b);
                for (int h = 0; h < 2; ++h) {
                    w[h] = weightAvx512<Uniform>(c.table, a[h], b[h]);
                    weights[h] = _mm512_add_pd(weights[h], w[h]);
                    if constexpr (Planes == 1) sums[0][h] = _mm512_add_pd(sums[0][h], _mm512_mul_pd(w[h], b[h]));
                }
                if constexpr (Planes == 3) {
                    for (int p = 0; p < 3; ++p) {
                        __m512d v[2];
                        widenAvx512(c.samples[p][k] + i + dy, v);
                        for (int h = 0; h < 2; ++h) sums[p][h] = _mm512_add_pd(sums[p][h], _mm512_mul_pd(w[h], v[h]));
                    }
                }
            }
        // All selected and every weight sum non-zero: store the rounded values directly.
        const bool plain = allWeights(c.selection + i, n, 255) &&
                           _mm512_cmp_pd_mask(weights[0], zero, _CMP_EQ_OQ) == 0 &&
                           _mm512_cmp_pd_mask(weights[1], zero, _CMP_EQ_OQ) == 0;
        if (plain) {
            const __m512d f[2] = {_mm512_div_pd(one, weights[0]), _mm512_div_pd(one, weights[1])};
            for (int p = 0; p < Planes; ++p) {
                __m256i packed[2];
                for (int h = 0; h < 2; ++h) {
                    __m512d v = _mm512_mul_pd(sums[p][h], f[h]);
                    v = _mm512_min_pd(_mm512_max_pd(v, zero), top);  // a NaN in the first operand gives 0
                    // Rounds halves to even, as the blend by 255 does.
                    packed[h] = _mm512_cvtpd_epi32(v);
                }
                // Joins the two eight-lane halves into sixteen 32-bit lanes and narrows them to 16
                // bits, exact because the values lie in 0..65535.
                const __m512i both = _mm512_inserti64x4(_mm512_castsi256_si512(packed[0]), packed[1], 1);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.out[p] + i), _mm512_cvtepi32_epi16(both));
            }
            continue;
        }
        alignas(64) double wl[n];
        alignas(64) double sl[3][16];
        for (int h = 0; h < 2; ++h) {
            _mm512_store_pd(wl + 8 * h, weights[h]);
            for (int p = 0; p < Planes; ++p) _mm512_store_pd(sl[p] + 8 * h, sums[p][h]);
        }
        finishLanes(c, i, n, wl, sl);
    }
    bilateralScalar<Planes, Uniform>(c, i, count);
}

template <int Planes, bool Uniform>
void bilateralRunOf(Isa isa, const BilateralColumn& c, int count)
{
    switch (isa) {
    case Isa::Avx512:
        bilateralAvx512<Planes, Uniform>(c, count);
        break;
    case Isa::Avx2:
        bilateralAvx2<Planes, Uniform>(c, count);
        break;
    case Isa::Generic:
        // The generic case runs the scalar loop over the whole run, from output 0.
        bilateralScalar<Planes, Uniform>(c, 0, count);
        break;
    }
}

} // namespace

void rankRun(Isa isa, RankFilter kind, const std::uint16_t* const* columns, int count, const std::uint8_t* sel,
             std::uint16_t* out)
{
    // AVX-512 runs only when the CPU also reports AVX512BW; otherwise the comparison with
    // Isa::Avx2 chooses between the AVX2 and generic bodies.
    if (isa == Isa::Avx512 && hasAvx512bw())
        rankRunAvx512(kind, columns, count, sel, out);
    else if (isa >= Isa::Avx2)
        rankRunAvx2(kind, columns, count, sel, out);
    else
        rankRunGeneric(kind, columns, count, sel, out);
}

void bilateralRun(Isa isa, const BilateralColumn& column, int count)
{
    // A null table means every weight is 1, and the weight computation is compiled out.
    const bool uniform = column.table == nullptr;
    if (column.planes == 3)
        uniform ? bilateralRunOf<3, true>(isa, column, count) : bilateralRunOf<3, false>(isa, column, count);
    else
        uniform ? bilateralRunOf<1, true>(isa, column, count) : bilateralRunOf<1, false>(isa, column, count);
}

} // namespace orv::neighbourhood_detail
