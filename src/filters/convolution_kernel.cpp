/*
 * Turns a square mask into a list of nonzero taps and runs the convolution's inner loops over runs
 * of one column. prepareMask records the taps in dx-outer, dy-inner order and picks the
 * instruction set. It also looks for a power-of-two scale that makes every coefficient an integer
 * small enough for 32-bit sums. filterRun and sumRun dispatch on that instruction set to AVX-512,
 * AVX2 or GCC-vector loops over blocks of 32 outputs (64 for AVX-512 with double taps), and finish
 * the leftovers in eight-lane or scalar code. Filter runs skip blocks with no selection, store
 * rounded values directly where all lanes are fully selected and blend the rest, while sum runs
 * store the raw sums.
 */
#include "filters/convolution_kernel.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "filters/convolution.h"

namespace orv::convolution_detail {

Isa bestIsa()
{
    // The static local is initialised once, on the first call, even with several threads; later
    // calls return the cached choice.
    static const Isa best = [] {
        // Initialises the CPU model data that __builtin_cpu_supports reads.
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return Isa::Avx512;
        if (__builtin_cpu_supports("avx2")) return Isa::Avx2;
        return Isa::Generic;
    }();
    return best;
}

PreparedMask prepareMask(std::span<const double> mask, int radius, double offset, double gain, Isa maxIsa)
{
    PreparedMask pm;
    pm.radius = radius;
    pm.offset = offset;
    pm.gain = gain;
    pm.n = normalisationFactor(mask);
    // The lower of the detected set and the caller's cap, in Isa's order.
    pm.isa = std::min(bestIsa(), maxIsa);

    const int size = 2 * radius + 1;
    // The taps keep the dx-outer, dy-inner order of referenceSum, where a zero coefficient adds
    // nothing, so dropping zeros keeps the order of the remaining additions.
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const double c = mask[static_cast<std::size_t>((dy + radius) * size + dx + radius)];
            if (c == 0.0) continue;
            pm.dx.push_back(dx);
            pm.dy.push_back(dy);
            pm.weight.push_back(c);
        }

    // Integer sums: every coefficient × 2^e an integer and Σ|c| × 2^e × 65535 within 32 bits.
    for (int e = 0; e <= 30; ++e) {
        // Tries e = 0, 1, 2 and so on. For the mask {1, 2, 1, 2, 4, 2, 1, 2, 1} / 16, e = 0..3
        // leave fractions, while e = 4 gives integers with Σ = 16, so intScale = 1/16.
        bool integral = true;
        bool tooLarge = false;
        long double total = 0.0L;
        for (double c : pm.weight) {
            const double scaled = std::ldexp(c, e);
            // A scaled coefficient above 32768 only grows with e, so the search ends instead of
            // trying a larger e.
            if (!std::isfinite(scaled) || std::fabs(scaled) > 32768.0) {
                tooLarge = true;
                break;
            }
            if (scaled != std::nearbyint(scaled)) integral = false;
            total += std::fabs(scaled);
        }
        // With Σ|k| ≤ 32768 and samples ≤ 65535, a sum stays within 32768 × 65535 < 2^31, which
        // int32 accumulators hold. A coefficient such as 0.1 never becomes integral, ends here and
        // keeps the double path.
        if (tooLarge || total > 32768.0L) break;
        if (!integral) continue;
        // Every product k × sample and every partial sum is then a multiple of 2^−e with magnitude
        // below 2^31 × 2^−e. A double holds such values exactly, so the integer sum times intScale
        // equals the scalar double sum.
        pm.exactInteger = true;
        pm.intScale = std::ldexp(1.0, -e);
        for (double c : pm.weight) pm.intWeight.push_back(static_cast<std::int32_t>(std::ldexp(c, e)));
        // When all integer weights are equal, as in a box of ones (weight 1), the loops add the
        // samples and multiply once. An all-zero mask has no taps and counts as integral at e = 0;
        // intWeight stays empty, commonWeight is not set and every sum is 0.
        if (!pm.intWeight.empty() && std::all_of(pm.intWeight.begin(), pm.intWeight.end(),
                                                 [&](std::int32_t w) { return w == pm.intWeight[0]; }))
            pm.commonWeight = pm.intWeight[0];
        break;
    }
    return pm;
}

namespace {

// Helpers of the generic path work on GCC vectors; they are always inlined, so no vector value
// crosses a call whose ABI would depend on the instruction set.
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr int kBlock = 32;

// Reads exactly 32 selection bytes, one block, and is true when every weight is 0, so the block
// keeps its old samples.
bool noneSelected(const std::uint8_t* sel)
{
    std::uint64_t w[4];
    std::memcpy(w, sel, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) == 0;
}

// count is a multiple of 8 (8 or 16 here). Every byte 255 means full weight, where the blend is
// just round(v), so the blend step can be skipped.
bool allSelected(const std::uint8_t* sel, int count)
{
    for (int i = 0; i < count; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, sel + i, 8);
        if (w != ~0ull) return false;
    }
    return true;
}

// Lanes that are not simply stored rounded: the blend of the clamped values v with the old samples.
void blendLanes(const PreparedMask& pm, const double* v, int count, const std::uint16_t* old, const std::uint8_t* sel,
                std::uint16_t* out)
{
    // Each lane goes through blendValue with its own weight and old sample.
    for (int l = 0; l < count; ++l) out[l] = blendValue(pm, v[l], sel[l], old[l]);
}

// Where the outputs of a run go: blended with old by sel into out, or (the sum runs) the sums
// themselves into sums. The loops below are templates over kSums, so each form has its own code
// and neither pays for the other.
struct RunOutput {
    // Null in sum runs; in filter runs old and out may be the same pointer when filtering in
    // place.
    const std::uint16_t* old = nullptr;
    const std::uint8_t* sel = nullptr;
    std::uint16_t* out = nullptr;
    // Set only in sum runs, where it receives count doubles.
    double* sums = nullptr;
};

// Outputs i..i + kBlock − 1 that nothing changes (weight 0 throughout) keep their old samples.
template <bool kSums>
bool keptBlock(const RunOutput& o, int i, int length = kBlock)
{
    // Sum runs must produce every sum, so no block is ever kept.
    if constexpr (kSums) {
        return false;
    } else {
        // AVX-512 double runs pass length 64, which is checked as two groups of 32.
        for (int k = 0; k < length; k += kBlock)
            if (!noneSelected(o.sel + i + k)) return false;
        // In place (out == old) nothing needs copying; otherwise the old samples are copied to
        // out.
        if (o.out != o.old) std::memcpy(o.out + i, o.old + i, static_cast<std::size_t>(length) * sizeof(std::uint16_t));
        return true;
    }
}

// Handles outputs from..count − 1 one at a time, for the tails the block loops leave.
template <bool kSums, class T>
void scalarRun(const PreparedMask& pm, const T* const* taps, int from, int count, const RunOutput& o)
{
    const std::size_t nt = pm.weight.size();
    for (int i = from; i < count; ++i) {
        // A weight of 0 keeps the old sample without summing; the vector loops skip only whole
        // blocks this way.
        if (!kSums && o.sel[i] == 0) {
            o.out[i] = o.old[i];
            continue;
        }
        double s = 0.0;
        // s = s + w × x in tap order from 0.0: the order referenceSum uses, with the zeros
        // removed.
        for (std::size_t t = 0; t < nt; ++t) s = s + pm.weight[t] * static_cast<double>(taps[t][i]);
        if constexpr (kSums)
            o.sums[i] = s;
        else
            o.out[i] = finishPixel(pm, s, o.sel[i], o.old[i]);
    }
}

// ---- Generic path: GCC vectors of eight lanes, lowered to whatever the baseline CPU has ------

typedef double v8d __attribute__((vector_size(64)));
typedef std::int32_t v8i __attribute__((vector_size(32)));
typedef std::uint16_t v8u __attribute__((vector_size(16)));

template <class V, class T>
[[gnu::always_inline]] inline V load(const T* p)
{
    // memcpy makes the load unaligned, since a tap pointer can start at any row.
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void finish8(const PreparedMask& pm, v8d s, const std::uint16_t* old,
                                           const std::uint8_t* sel, std::uint16_t* out)
{
    const v8d zero = {};
    // Multiplies and adds in the order of convolution.h: (s × n) × gain + offset.
    v8d v = s * pm.n;
    v = v * pm.gain;
    v = v + pm.offset;
    v = v >= zero ? v : zero;  // NaN compares false and becomes 0
    // The upper clamp comes after the lower one, so a NaN that already became 0 stays 0.
    v = v > 65535.0 ? zero + 65535.0 : v;
    // Only fully selected lanes without halfway can be stored as plain rounded values; any other
    // case goes through blendLanes.
    if (!pm.halfway && allSelected(sel, 8)) {
        // round(v) halves to even: adding and removing 2^52 leaves the nearest integer.
        const v8d rounded = (v + 0x1p52) - 0x1p52;
        // The rounded values are integers in 0..65535, so converting through int32 to uint16 loses
        // nothing.
        const v8u r = __builtin_convertvector(__builtin_convertvector(rounded, v8i), v8u);
        std::memcpy(out, &r, sizeof r);
        return;
    }
    double lanes[8];
    std::memcpy(lanes, &v, sizeof lanes);
    blendLanes(pm, lanes, 8, old, sel, out);
}

// Outputs i..i + 7 from their sums.
template <bool kSums>
[[gnu::always_inline]] inline void emit8(const PreparedMask& pm, v8d s, const RunOutput& o, int i)
{
    // Sum runs copy the eight lanes out unchanged; filter runs finish and store eight samples.
    if constexpr (kSums)
        std::memcpy(o.sums + i, &s, sizeof s);
    else
        finish8(pm, s, o.old + i, o.sel + i, o.out + i);
}

// The outputs from `from` on that a run's blocks leave: eight lanes at a time while they last,
// then one by one; every lane sums its taps in the scalar order.
template <bool kSums>
[[gnu::always_inline]] inline void tailRun(const PreparedMask& pm, const double* const* taps, int from, int count,
                                           const RunOutput& o)
{
    // Double taps only: eight lanes at a time, then scalarRun for the fewer than eight outputs
    // left.
    const std::size_t nt = pm.weight.size();
    int i = from;
    for (; i + 8 <= count; i += 8) {
        v8d a = {};
        // Each lane adds its products in tap order from 0, the same sequence scalarRun uses for
        // that output.
        for (std::size_t t = 0; t < nt; ++t) a = a + pm.weight[t] * load<v8d>(taps[t] + i);
        emit8<kSums>(pm, a, o, i);
    }
    scalarRun<kSums>(pm, taps, i, count, o);
}

// Integer taps: 32 outputs per block, in four vectors of eight int32 sums. The count mod 32
// leftovers go to scalarRun, which sums in double and, by prepareMask's bound, reaches the same
// value.
template <bool kSums>
void runGeneric(const PreparedMask& pm, const std::uint16_t* const* taps, int count, const RunOutput& o)
{
    const std::size_t nt = pm.intWeight.size();
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        if (keptBlock<kSums>(o, i)) continue;
        v8i a[4] = {};
        // With a common weight the samples are summed first and each lane is multiplied once; the
        // bound on Σ|k| covers that product too.
        if (pm.commonWeight != 0) {
            for (std::size_t t = 0; t < nt; ++t)
                for (int k = 0; k < 4; ++k) a[k] += __builtin_convertvector(load<v8u>(taps[t] + i + 8 * k), v8i);
            for (int k = 0; k < 4; ++k) a[k] *= pm.commonWeight;
        } else {
            for (std::size_t t = 0; t < nt; ++t)
                for (int k = 0; k < 4; ++k)
                    a[k] += pm.intWeight[t] * __builtin_convertvector(load<v8u>(taps[t] + i + 8 * k), v8i);
        }
        // Converting the int32 sums to double and scaling by 2^−e is exact, so the result matches
        // the double sum.
        for (int k = 0; k < 4; ++k) emit8<kSums>(pm, __builtin_convertvector(a[k], v8d) * pm.intScale, o, i + 8 * k);
    }
    scalarRun<kSums>(pm, taps, i, count, o);
}

// Double taps: the same 32-output blocks, as four vectors of eight, then tailRun.
template <bool kSums>
void runGeneric(const PreparedMask& pm, const double* const* taps, int count, const RunOutput& o)
{
    const std::size_t nt = pm.weight.size();
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        if (keptBlock<kSums>(o, i)) continue;
        v8d a[4] = {};
        for (std::size_t t = 0; t < nt; ++t)
            for (int k = 0; k < 4; ++k) a[k] = a[k] + pm.weight[t] * load<v8d>(taps[t] + i + 8 * k);
        for (int k = 0; k < 4; ++k) emit8<kSums>(pm, a[k], o, i + 8 * k);
    }
    tailRun<kSums>(pm, taps, i, count, o);
}

// ---- AVX2 ------------------------------------------------------------------------------------

#define ORV_AVX2 __attribute__((target("avx2")))

// Holds the finishing constants, broadcast once per run instead of once per block.
struct Avx2Finish {
    const PreparedMask& pm;
    __m256d n, gain, offset, zero, top;
    ORV_AVX2 explicit Avx2Finish(const PreparedMask& mask)
        : pm(mask), n(_mm256_set1_pd(mask.n)), gain(_mm256_set1_pd(mask.gain)), offset(_mm256_set1_pd(mask.offset)),
          zero(_mm256_setzero_pd()), top(_mm256_set1_pd(65535.0))
    {
    }
    // Same step order as finish8 and the reference: (s × n) × gain + offset, then a clamp to
    // 0..65535.
    ORV_AVX2 __m256d value(__m256d s) const
    {
        __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(s, n), gain), offset);
        v = _mm256_max_pd(v, zero);  // a NaN in the first operand gives the second: 0
        return _mm256_min_pd(v, top);
    }
    // Eight outputs from two sums of four lanes.
    ORV_AVX2 void store(__m256d s0, __m256d s1, const std::uint16_t* old, const std::uint8_t* sel,
                        std::uint16_t* out) const
    {
        const __m256d v0 = value(s0), v1 = value(s1);
        if (!pm.halfway && allSelected(sel, 8)) {
            // The conversion rounds halves to even (the default rounding mode).
            const __m128i r = _mm_packus_epi32(_mm256_cvtpd_epi32(v0), _mm256_cvtpd_epi32(v1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
            return;
        }
        alignas(32) double lanes[8];
        _mm256_store_pd(lanes, v0);
        _mm256_store_pd(lanes + 4, v1);
        blendLanes(pm, lanes, 8, old, sel, out);
    }
    // Outputs i..i + 7 from their sums.
    template <bool kSums>
    ORV_AVX2 void emit(__m256d s0, __m256d s1, const RunOutput& o, int i) const
    {
        // Sum runs store both halves unchanged: s0 to i..i + 3 and s1 to i + 4..i + 7.
        if constexpr (kSums) {
            _mm256_storeu_pd(o.sums + i, s0);
            _mm256_storeu_pd(o.sums + i + 4, s1);
        } else {
            store(s0, s1, o.old + i, o.sel + i, o.out + i);
        }
    }
};

// Zero-extends eight uint16 samples to int32 lanes.
ORV_AVX2 inline __m256i load8Avx2(const std::uint16_t* p)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// 32 outputs per block as four accumulators of eight int32 lanes; the leftovers go to scalarRun.
template <bool kSums>
ORV_AVX2 void runAvx2(const PreparedMask& pm, const std::uint16_t* const* taps, int count, const RunOutput& o)
{
    const std::size_t nt = pm.intWeight.size();
    const Avx2Finish fin(pm);
    const __m256d scale = _mm256_set1_pd(pm.intScale);
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        if (keptBlock<kSums>(o, i)) continue;
        __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
        if (pm.commonWeight != 0) {
            for (std::size_t t = 0; t < nt; ++t) {
                const std::uint16_t* p = taps[t] + i;
                a0 = _mm256_add_epi32(a0, load8Avx2(p));
                a1 = _mm256_add_epi32(a1, load8Avx2(p + 8));
                a2 = _mm256_add_epi32(a2, load8Avx2(p + 16));
                a3 = _mm256_add_epi32(a3, load8Avx2(p + 24));
            }
            const __m256i c = _mm256_set1_epi32(pm.commonWeight);
            a0 = _mm256_mullo_epi32(a0, c);
            a1 = _mm256_mullo_epi32(a1, c);
            a2 = _mm256_mullo_epi32(a2, c);
            a3 = _mm256_mullo_epi32(a3, c);
        } else {
            for (std::size_t t = 0; t < nt; ++t) {
                const std::uint16_t* p = taps[t] + i;
                // Each tap broadcasts its integer weight and keeps the low 32 bits of each
                // product; prepareMask's bound keeps the true sum within int32.
                const __m256i c = _mm256_set1_epi32(pm.intWeight[t]);
                a0 = _mm256_add_epi32(a0, _mm256_mullo_epi32(c, load8Avx2(p)));
                a1 = _mm256_add_epi32(a1, _mm256_mullo_epi32(c, load8Avx2(p + 8)));
                a2 = _mm256_add_epi32(a2, _mm256_mullo_epi32(c, load8Avx2(p + 16)));
                a3 = _mm256_add_epi32(a3, _mm256_mullo_epi32(c, load8Avx2(p + 24)));
            }
        }
        const __m256i a[4] = {a0, a1, a2, a3};
        // The low and high 128-bit halves of each accumulator become four doubles each, scaled by
        // 2^−e, and are emitted as outputs i + 8k..i + 8k + 7.
        for (int k = 0; k < 4; ++k)
            fin.emit<kSums>(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(a[k])), scale),
                            _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(a[k], 1)), scale), o, i + 8 * k);
    }
    scalarRun<kSums>(pm, taps, i, count, o);
}

// Eight vectors of four doubles cover the 32 outputs; the pair s[2k], s[2k + 1] holds the eight
// outputs from i + 8k.
template <bool kSums>
ORV_AVX2 void runAvx2(const PreparedMask& pm, const double* const* taps, int count, const RunOutput& o)
{
    const std::size_t nt = pm.weight.size();
    const Avx2Finish fin(pm);
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        if (keptBlock<kSums>(o, i)) continue;
        __m256d s[8];
        for (auto& v : s) v = _mm256_setzero_pd();
        for (std::size_t t = 0; t < nt; ++t) {
            const double* p = taps[t] + i;
            const __m256d c = _mm256_set1_pd(pm.weight[t]);
            for (int k = 0; k < 8; ++k) s[k] = _mm256_add_pd(s[k], _mm256_mul_pd(c, _mm256_loadu_pd(p + 4 * k)));
        }
        for (int k = 0; k < 4; ++k) fin.emit<kSums>(s[2 * k], s[2 * k + 1], o, i + 8 * k);
    }
    tailRun<kSums>(pm, taps, i, count, o);
}

// ---- AVX-512 ---------------------------------------------------------------------------------

#define ORV_AVX512 __attribute__((target("avx512f")))

// GCC 12 reports the intentionally undefined pass-through operands inside the AVX-512
// conversion intrinsics as possibly uninitialised.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The AVX-512 form of Avx2Finish, finishing sixteen outputs at a time.
struct Avx512Finish {
    const PreparedMask& pm;
    __m512d n, gain, offset, zero, top;
    ORV_AVX512 explicit Avx512Finish(const PreparedMask& mask)
        : pm(mask), n(_mm512_set1_pd(mask.n)), gain(_mm512_set1_pd(mask.gain)), offset(_mm512_set1_pd(mask.offset)),
          zero(_mm512_setzero_pd()), top(_mm512_set1_pd(65535.0))
    {
    }
    ORV_AVX512 __m512d value(__m512d s) const
    {
        __m512d v = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(s, n), gain), offset);
        v = _mm512_max_pd(v, zero);  // a NaN in the first operand gives the second: 0
        return _mm512_min_pd(v, top);
    }
    // Sixteen outputs from two sums of eight lanes.
    ORV_AVX512 void store(__m512d s0, __m512d s1, const std::uint16_t* old, const std::uint8_t* sel,
                          std::uint16_t* out) const
    {
        const __m512d v0 = value(s0), v1 = value(s1);
        // allSelected checks all sixteen weights here.
        if (!pm.halfway && allSelected(sel, 16)) {
            // The conversion rounds halves to even (the default rounding mode).
            const __m512i r = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtpd_epi32(v0)), _mm512_cvtpd_epi32(v1), 1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtepi32_epi16(r));
            return;
        }
        alignas(64) double lanes[16];
        _mm512_store_pd(lanes, v0);
        _mm512_store_pd(lanes + 8, v1);
        blendLanes(pm, lanes, 16, old, sel, out);
    }
    // Outputs i..i + 15 from their sums.
    template <bool kSums>
    ORV_AVX512 void emit(__m512d s0, __m512d s1, const RunOutput& o, int i) const
    {
        if constexpr (kSums) {
            _mm512_storeu_pd(o.sums + i, s0);
            _mm512_storeu_pd(o.sums + i + 8, s1);
        } else {
            store(s0, s1, o.old + i, o.sel + i, o.out + i);
        }
    }
};

// Zero-extends sixteen uint16 samples to int32 lanes.
ORV_AVX512 inline __m512i load16Avx512(const std::uint16_t* p)
{
    return _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// Two accumulators of sixteen int32 lanes cover the 32 outputs; the two emits write outputs i..i +
// 15 and i + 16..i + 31.
template <bool kSums>
ORV_AVX512 void runAvx512(const PreparedMask& pm, const std::uint16_t* const* taps, int count, const RunOutput& o)
{
    const std::size_t nt = pm.intWeight.size();
    const Avx512Finish fin(pm);
    const __m512d scale = _mm512_set1_pd(pm.intScale);
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        if (keptBlock<kSums>(o, i)) continue;
        __m512i a0 = _mm512_setzero_si512(), a1 = a0;
        if (pm.commonWeight != 0) {
            for (std::size_t t = 0; t < nt; ++t) {
                const std::uint16_t* p = taps[t] + i;
                a0 = _mm512_add_epi32(a0, load16Avx512(p));
                a1 = _mm512_add_epi32(a1, load16Avx512(p + 16));
            }
            const __m512i c = _mm512_set1_epi32(pm.commonWeight);
            a0 = _mm512_mullo_epi32(a0, c);
            a1 = _mm512_mullo_epi32(a1, c);
        } else {
            for (std::size_t t = 0; t < nt; ++t) {
                const std::uint16_t* p = taps[t] + i;
                const __m512i c = _mm512_set1_epi32(pm.intWeight[t]);
                a0 = _mm512_add_epi32(a0, _mm512_mullo_epi32(c, load16Avx512(p)));
                a1 = _mm512_add_epi32(a1, _mm512_mullo_epi32(c, load16Avx512(p + 16)));
            }
        }
        fin.emit<kSums>(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(a0)), scale),
                        _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(a0, 1)), scale), o, i);
        fin.emit<kSums>(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(a1)), scale),
                        _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(a1, 1)), scale), o, i + 16);
    }
    scalarRun<kSums>(pm, taps, i, count, o);
}

// Blocks of 64 outputs as eight vectors of eight doubles, so keptBlock checks all 64 weights. Up
// to 63 remaining outputs go through tailRun's eight-lane loop and then scalarRun.
template <bool kSums>
ORV_AVX512 void runAvx512(const PreparedMask& pm, const double* const* taps, int count, const RunOutput& o)
{
    const std::size_t nt = pm.weight.size();
    const Avx512Finish fin(pm);
    int i = 0;
    for (; i + 2 * kBlock <= count; i += 2 * kBlock) {
        if (keptBlock<kSums>(o, i, 2 * kBlock)) continue;
        __m512d s[8];
        for (auto& v : s) v = _mm512_setzero_pd();
        for (std::size_t t = 0; t < nt; ++t) {
            const double* p = taps[t] + i;
            const __m512d c = _mm512_set1_pd(pm.weight[t]);
            for (int k = 0; k < 8; ++k) s[k] = _mm512_add_pd(s[k], _mm512_mul_pd(c, _mm512_loadu_pd(p + 8 * k)));
        }
        for (int k = 0; k < 4; ++k) fin.emit<kSums>(s[2 * k], s[2 * k + 1], o, i + 16 * k);
    }
    tailRun<kSums>(pm, taps, i, count, o);
}

// Every uint16 value is exact in a double.
void widenGeneric(const std::uint16_t* from, std::size_t n, double* to)
{
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

// Eight samples per step; fewer than eight left over go to widenGeneric.
ORV_AVX2 void widenAvx2(const std::uint16_t* from, std::size_t n, double* to)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i w = load8Avx2(from + i);
        _mm256_storeu_pd(to + i, _mm256_cvtepi32_pd(_mm256_castsi256_si128(w)));
        _mm256_storeu_pd(to + i + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(w, 1)));
    }
    widenGeneric(from + i, n - i, to + i);
}

// Sixteen samples per step; fewer than sixteen left over go to widenGeneric.
ORV_AVX512 void widenAvx512(const std::uint16_t* from, std::size_t n, double* to)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i w = load16Avx512(from + i);
        _mm512_storeu_pd(to + i, _mm512_cvtepi32_pd(_mm512_castsi512_si256(w)));
        _mm512_storeu_pd(to + i + 8, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(w, 1)));
    }
    widenGeneric(from + i, n - i, to + i);
}

// Chooses the loops by pm.isa, which prepareMask capped at what the CPU supports.
template <bool kSums, class T>
void dispatch(const PreparedMask& pm, const T* const* taps, int count, const RunOutput& o)
{
    switch (pm.isa) {
    case Isa::Avx512:
        runAvx512<kSums>(pm, taps, count, o);
        break;
    case Isa::Avx2:
        runAvx2<kSums>(pm, taps, count, o);
        break;
    case Isa::Generic:
        runGeneric<kSums>(pm, taps, count, o);
        break;
    }
}

} // namespace

// Both filterRun forms reach the same dispatch and differ only in the tap type; out may equal old.
void filterRun(const PreparedMask& pm, const std::uint16_t* const* taps, int count, const std::uint16_t* old,
               const std::uint8_t* sel, std::uint16_t* out)
{
    dispatch<false>(pm, taps, count, RunOutput{old, sel, out});
}

void filterRun(const PreparedMask& pm, const double* const* taps, int count, const std::uint16_t* old,
               const std::uint8_t* sel, std::uint16_t* out)
{
    dispatch<false>(pm, taps, count, RunOutput{old, sel, out});
}

// Sum runs leave old, sel and out null, and only the kSums code runs, which never touches them.
void sumRun(const PreparedMask& pm, const std::uint16_t* const* taps, int count, double* sums)
{
    dispatch<true>(pm, taps, count, RunOutput{.sums = sums});
}

void sumRun(const PreparedMask& pm, const double* const* taps, int count, double* sums)
{
    dispatch<true>(pm, taps, count, RunOutput{.sums = sums});
}

// Dispatches on the given isa; convolveBorderBand passes the one its prepared mask chose.
void widen(Isa isa, const std::uint16_t* from, std::size_t count, double* to)
{
    switch (isa) {
    case Isa::Avx512:
        widenAvx512(from, count, to);
        break;
    case Isa::Avx2:
        widenAvx2(from, count, to);
        break;
    case Isa::Generic:
        widenGeneric(from, count, to);
        break;
    }
}

} // namespace orv::convolution_detail
