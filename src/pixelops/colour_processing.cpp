#include "pixelops/colour_processing.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/blend.h"
#include "core/column_blocks.h"
#include "core/rounding.h"

namespace orv {

namespace {

// Weights of the perceived brightness.
constexpr long double kWeightRed = 0.241L;
constexpr long double kWeightGreen = 0.691L;
constexpr long double kWeightBlue = 0.068L;

// ---- The definition, in extended precision ---------------------------------------------------------

// √(0.241·r² + 0.691·g² + 0.068·b²) in extended precision, held as a double.
double perceivedBrightness(std::int64_t r, std::int64_t g, std::int64_t b)
{
    const long double s = kWeightRed * static_cast<long double>(r * r) +
                          kWeightGreen * static_cast<long double>(g * g) +
                          kWeightBlue * static_cast<long double>(b * b);
    return static_cast<double>(std::sqrt(s));
}

// The level of one channel before the tone curve: round(max(0, L + s·(v − L)) + offset), clamped
// to 0..top. s is the saturation factor, offset a whole number.
std::int64_t channelLevel(double L, long double s, std::int64_t v, std::int64_t offset, std::int64_t top)
{
    long double y = static_cast<long double>(L) + s * (static_cast<long double>(v) - static_cast<long double>(L));
    if (!(y > 0.0L)) y = 0.0L;
    return std::clamp<std::int64_t>(roundHalfEven(y + static_cast<long double>(offset)), 0, top);
}

// The hue step of one pixel: each channel in turn takes the blend of its hue component, lo and hi
// taken from the pixel's current values every time.
void hueStep(std::array<std::int64_t, 3>& v, std::int16_t angle, std::uint8_t m)
{
    for (int c = 0; c < 3; ++c) {
        const std::int64_t lo = std::min({v[0], v[1], v[2]});
        const std::int64_t hi = std::max({v[0], v[1], v[2]});
        const std::uint16_t component =
            HueComponent(static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi), angle, c);
        // Both are whole samples, so the blend is exact in integers.
        auto& value = v[static_cast<std::size_t>(c)];
        value = blendKWhole(m, component, static_cast<std::uint32_t>(value));
    }
}

// The parameters of one run, in the form the loops use.
struct Levels {
    std::array<long double, 3> saturation{};  // s / 100
    std::array<std::int64_t, 3> offset{};      // 15·b (samples) or round(15·b / 257) (bytes)
    std::int64_t top = 0;                      // 65535 or 255
    std::int16_t angle = 0;                    // 5·h, 0 for no hue step

    Levels(const ColourProcessingParams& p, bool bytes)
    {
        for (std::size_t c = 0; c < 3; ++c) {
            saturation[c] = static_cast<long double>(p.saturation[c]) / 100.0L;
            const std::int64_t b15 = 15 * static_cast<std::int64_t>(p.brightness[c]);
            offset[c] = bytes ? roundHalfEven(static_cast<long double>(b15) / 257.0L) : b15;
        }
        top = bytes ? 255 : 65535;
        angle = static_cast<std::int16_t>(5 * p.hue);
    }

    // The three levels of a pixel by the definition.
    std::array<std::int64_t, 3> exact(std::int64_t r, std::int64_t g, std::int64_t b) const
    {
        const double L = perceivedBrightness(r, g, b);
        return {channelLevel(L, saturation[0], r, offset[0], top), channelLevel(L, saturation[1], g, offset[1], top),
                channelLevel(L, saturation[2], b, offset[2], top)};
    }
};

// ---- The levels of many pixels at once -----------------------------------------------------------
//
// The levels depend on a pixel's three values through a square root, so they cannot be tabulated;
// they are computed several pixels at a time in double (samples) or single precision (bytes) and
// checked against the definition's extended-precision value by an error bound.
//
// Every quantity is below 2^18 (samples: L ≤ 65536, |s·(v − L)| ≤ 2^17, the offset below 2^14;
// bytes: below 2^10), every step of the short evaluation rounds with a relative error of at most
// ε (2^−53 or 2^−24), the square root halves the relative error of its argument, and the
// extended evaluation errs by far less. Adding up the steps, the short value u of
// max(0, L + s·(v − L)) + offset lies within 18·ε·2^16 of the extended one for samples
// (about 1.3e−10) and within 18·ε·2^8 for bytes (about 2.7e−4). Where u lies farther than
// kSampleMargin or kByteMargin from a half, both round to the same whole number; a level found
// closer to a half is marked and recomputed by the definition.
//
// The same steps run on 128-bit lanes (every x86-64 processor) or on 256-bit lanes where the
// processor has them; each lane rounds exactly as a scalar operation would, so both give the same
// levels.
constexpr double kSampleMargin = 0x1p-20;
constexpr float kByteMargin = 0x1p-10f;

// Adding and subtracting 1.5·2^52 (2^23 for floats) rounds a value of magnitude below 2^51 (2^22)
// to a whole number, halves to even, in the default rounding mode.
constexpr double kRoundDouble = 6755399441055744.0;
constexpr float kRoundFloat = 12582912.0f;

// The constants of the short evaluation, in type T (double for samples, float for bytes).
template <class T>
struct Lanes {
    T weight[3];
    T saturation[3];
    T offset[3];
    T top;

    explicit Lanes(const Levels& levels)
    {
        const long double w[3] = {kWeightRed, kWeightGreen, kWeightBlue};
        for (std::size_t c = 0; c < 3; ++c) {
            weight[c] = static_cast<T>(w[c]);
            saturation[c] = static_cast<T>(levels.saturation[c]);
            offset[c] = static_cast<T>(levels.offset[c]);
        }
        top = static_cast<T>(levels.top);
    }
};

// One group of pixels: their values of each channel (src[c], `width` of them), their levels into
// t[c] and the marks of the pixels near a half as the returned bits.
struct SampleKernel128 {
    static constexpr int width = 4;
    static inline int run(const Lanes<double>& p, const std::uint16_t* const src[3], std::int32_t* const t[3])
    {
        const __m128i zero = _mm_setzero_si128();
        int marks = 0;
        for (int half = 0; half < 2; ++half) {
            __m128d v[3];
            for (int c = 0; c < 3; ++c) {
                std::int32_t two;
                std::memcpy(&two, src[c] + 2 * half, 4);
                v[c] = _mm_cvtepi32_pd(_mm_unpacklo_epi16(_mm_cvtsi32_si128(two), zero));
            }
            __m128d s = _mm_mul_pd(_mm_set1_pd(p.weight[0]), _mm_mul_pd(v[0], v[0]));
            s = _mm_add_pd(s, _mm_mul_pd(_mm_set1_pd(p.weight[1]), _mm_mul_pd(v[1], v[1])));
            s = _mm_add_pd(s, _mm_mul_pd(_mm_set1_pd(p.weight[2]), _mm_mul_pd(v[2], v[2])));
            const __m128d L = _mm_sqrt_pd(s);
            __m128d near = _mm_setzero_pd();
            for (int c = 0; c < 3; ++c) {
                __m128d y = _mm_add_pd(L, _mm_mul_pd(_mm_set1_pd(p.saturation[c]), _mm_sub_pd(v[c], L)));
                y = _mm_add_pd(_mm_max_pd(y, _mm_setzero_pd()), _mm_set1_pd(p.offset[c]));
                const __m128d r = _mm_sub_pd(_mm_add_pd(y, _mm_set1_pd(kRoundDouble)), _mm_set1_pd(kRoundDouble));
                const __m128d distance = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(y, r));
                near = _mm_or_pd(near, _mm_cmpgt_pd(distance, _mm_set1_pd(0.5 - kSampleMargin)));
                const __m128d clamped = _mm_max_pd(_mm_min_pd(r, _mm_set1_pd(p.top)), _mm_setzero_pd());
                _mm_storel_epi64(reinterpret_cast<__m128i*>(t[c] + 2 * half), _mm_cvttpd_epi32(clamped));
            }
            marks |= _mm_movemask_pd(near) << (2 * half);
        }
        return marks;
    }
};

struct SampleKernel256 {
    static constexpr int width = 4;
    __attribute__((target("avx2"))) static inline int run(const Lanes<double>& p, const std::uint16_t* const src[3],
                                                           std::int32_t* const t[3])
    {
        __m256d v[3];
        for (int c = 0; c < 3; ++c)
            v[c] = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src[c]))));
        __m256d s = _mm256_mul_pd(_mm256_set1_pd(p.weight[0]), _mm256_mul_pd(v[0], v[0]));
        s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(p.weight[1]), _mm256_mul_pd(v[1], v[1])));
        s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(p.weight[2]), _mm256_mul_pd(v[2], v[2])));
        const __m256d L = _mm256_sqrt_pd(s);
        __m256d near = _mm256_setzero_pd();
        for (int c = 0; c < 3; ++c) {
            __m256d y = _mm256_add_pd(L, _mm256_mul_pd(_mm256_set1_pd(p.saturation[c]), _mm256_sub_pd(v[c], L)));
            y = _mm256_add_pd(_mm256_max_pd(y, _mm256_setzero_pd()), _mm256_set1_pd(p.offset[c]));
            const __m256d r =
                _mm256_sub_pd(_mm256_add_pd(y, _mm256_set1_pd(kRoundDouble)), _mm256_set1_pd(kRoundDouble));
            const __m256d distance = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(y, r));
            near = _mm256_or_pd(near, _mm256_cmp_pd(distance, _mm256_set1_pd(0.5 - kSampleMargin), _CMP_GT_OQ));
            const __m256d clamped = _mm256_max_pd(_mm256_min_pd(r, _mm256_set1_pd(p.top)), _mm256_setzero_pd());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t[c]), _mm256_cvttpd_epi32(clamped));
        }
        return _mm256_movemask_pd(near);
    }
};

struct ByteKernel128 {
    static constexpr int width = 4;
    static inline int run(const Lanes<float>& p, const std::uint8_t* const src[3], std::int32_t* const t[3])
    {
        const __m128i zero = _mm_setzero_si128();
        __m128 v[3];
        for (int c = 0; c < 3; ++c) {
            std::int32_t four;
            std::memcpy(&four, src[c], 4);
            v[c] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero));
        }
        __m128 s = _mm_mul_ps(_mm_set1_ps(p.weight[0]), _mm_mul_ps(v[0], v[0]));
        s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(p.weight[1]), _mm_mul_ps(v[1], v[1])));
        s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(p.weight[2]), _mm_mul_ps(v[2], v[2])));
        const __m128 D = _mm_sqrt_ps(s);
        __m128 near = _mm_setzero_ps();
        for (int c = 0; c < 3; ++c) {
            __m128 y = _mm_add_ps(D, _mm_mul_ps(_mm_set1_ps(p.saturation[c]), _mm_sub_ps(v[c], D)));
            y = _mm_add_ps(_mm_max_ps(y, _mm_setzero_ps()), _mm_set1_ps(p.offset[c]));
            const __m128 r = _mm_sub_ps(_mm_add_ps(y, _mm_set1_ps(kRoundFloat)), _mm_set1_ps(kRoundFloat));
            const __m128 distance = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(y, r));
            near = _mm_or_ps(near, _mm_cmpgt_ps(distance, _mm_set1_ps(0.5f - kByteMargin)));
            const __m128 clamped = _mm_max_ps(_mm_min_ps(r, _mm_set1_ps(p.top)), _mm_setzero_ps());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t[c]), _mm_cvttps_epi32(clamped));
        }
        return _mm_movemask_ps(near);
    }
};

struct ByteKernel256 {
    static constexpr int width = 8;
    // The levels of eight pixels as 32-bit lanes of t[c]; returns the marks.
    __attribute__((target("avx2"))) static inline int levels(const Lanes<float>& p, const std::uint8_t* const src[3],
                                                              __m256i t[3])
    {
        __m256 v[3];
        for (int c = 0; c < 3; ++c)
            v[c] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src[c]))));
        __m256 s = _mm256_mul_ps(_mm256_set1_ps(p.weight[0]), _mm256_mul_ps(v[0], v[0]));
        s = _mm256_add_ps(s, _mm256_mul_ps(_mm256_set1_ps(p.weight[1]), _mm256_mul_ps(v[1], v[1])));
        s = _mm256_add_ps(s, _mm256_mul_ps(_mm256_set1_ps(p.weight[2]), _mm256_mul_ps(v[2], v[2])));
        const __m256 D = _mm256_sqrt_ps(s);
        __m256 near = _mm256_setzero_ps();
        for (int c = 0; c < 3; ++c) {
            __m256 y = _mm256_add_ps(D, _mm256_mul_ps(_mm256_set1_ps(p.saturation[c]), _mm256_sub_ps(v[c], D)));
            y = _mm256_add_ps(_mm256_max_ps(y, _mm256_setzero_ps()), _mm256_set1_ps(p.offset[c]));
            const __m256 r = _mm256_sub_ps(_mm256_add_ps(y, _mm256_set1_ps(kRoundFloat)), _mm256_set1_ps(kRoundFloat));
            const __m256 distance = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(y, r));
            near = _mm256_or_ps(near, _mm256_cmp_ps(distance, _mm256_set1_ps(0.5f - kByteMargin), _CMP_GT_OQ));
            const __m256 clamped = _mm256_max_ps(_mm256_min_ps(r, _mm256_set1_ps(p.top)), _mm256_setzero_ps());
            t[c] = _mm256_cvttps_epi32(clamped);
        }
        return _mm256_movemask_ps(near);
    }
    __attribute__((target("avx2"))) static inline int run(const Lanes<float>& p, const std::uint8_t* const src[3],
                                                           std::int32_t* const t[3])
    {
        __m256i levels8[3];
        const int marks = levels(p, src, levels8);
        for (int c = 0; c < 3; ++c) _mm256_storeu_si256(reinterpret_cast<__m256i*>(t[c]), levels8[c]);
        return marks;
    }
    // The first `count` of the eight pixels stored at `to` as fully selected pixels without a hue
    // step (see fullPixels256); returns the marks.
    __attribute__((target("avx2"))) static inline int pixels(const Lanes<float>& p, const std::uint8_t* const src[3],
                                                              const std::int32_t* placed, std::uint8_t* to, int count)
    {
        __m256i t[3];
        const int marks = levels(p, src, t);
        __m256i px = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        for (int c = 0; c < 3; ++c) px = _mm256_or_si256(px, _mm256_i32gather_epi32(placed + 256 * c, t[c], 4));
        if (count == width) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), px);
        } else {
            alignas(32) std::uint8_t last[4 * width];
            _mm256_store_si256(reinterpret_cast<__m256i*>(last), px);
            std::memcpy(to, last, 4 * static_cast<std::size_t>(count));
        }
        return marks;
    }
};

// Calls group(src, k, count) for pixels k..k + count − 1 of n in groups of `width`, src[c]
// pointing at `width` values of channel c (the last, partial group at a zero-padded copy).
template <int width, class Value, class Group>
inline void forGroups(const Value* r, const Value* g, const Value* b, int n, Group&& group)
{
    int k = 0;
    for (; k + width <= n; k += width) {
        const Value* const src[3] = {r + k, g + k, b + k};
        group(src, k, width);
    }
    if (k < n) {
        Value pad[3][width] = {};
        for (int i = k; i < n; ++i) {
            pad[0][i - k] = r[i];
            pad[1][i - k] = g[i];
            pad[2][i - k] = b[i];
        }
        const Value* const src[3] = {pad[0], pad[1], pad[2]};
        group(src, k, n - k);
    }
}

// Sets the marks `bits` of the group starting at pixel k in near (bit i % 64 of word i / 64).
inline void setMarks(std::uint64_t* near, int k, int bits)
{
    if (bits) near[k / 64] |= static_cast<std::uint64_t>(bits) << (k % 64);
}

// Levels of n pixels (values r, g, b) into tr, tg, tb (room for n rounded up to the kernel's
// width); the marks of pixels near a half are set in near, which must be cleared before.
// Returns whether any pixel is marked.
template <class Kernel, class T, class Value>
inline bool levelsWith(const Lanes<T>& p, const Value* r, const Value* g, const Value* b, int n, std::int32_t* tr,
                       std::int32_t* tg, std::int32_t* tb, std::uint64_t* near)
{
    const Lanes<T> lanes = p;  // a copy the stores cannot alias, so that the constants stay in registers
    int marked = 0;
    forGroups<Kernel::width>(r, g, b, n, [&](const Value* const src[3], int k, int) __attribute__((always_inline)) {
        std::int32_t* const t[3] = {tr + k, tg + k, tb + k};
        const int m = Kernel::run(lanes, src, t);
        marked |= m;
        setMarks(near, k, m);
    });
    return marked != 0;
}

bool sampleLevels128(const Lanes<double>& p, const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                     int n, std::int32_t* tr, std::int32_t* tg, std::int32_t* tb, std::uint64_t* near)
{
    return levelsWith<SampleKernel128>(p, r, g, b, n, tr, tg, tb, near);
}

__attribute__((target("avx2"), flatten)) bool sampleLevels256(const Lanes<double>& p, const std::uint16_t* r,
                                                             const std::uint16_t* g, const std::uint16_t* b, int n,
                                                             std::int32_t* tr, std::int32_t* tg, std::int32_t* tb,
                                                             std::uint64_t* near)
{
    return levelsWith<SampleKernel256>(p, r, g, b, n, tr, tg, tb, near);
}

bool byteLevels128(const Lanes<float>& p, const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, int n,
                   std::int32_t* tr, std::int32_t* tg, std::int32_t* tb, std::uint64_t* near)
{
    return levelsWith<ByteKernel128>(p, r, g, b, n, tr, tg, tb, near);
}

__attribute__((target("avx2"), flatten)) bool byteLevels256(const Lanes<float>& p, const std::uint8_t* r,
                                                           const std::uint8_t* g, const std::uint8_t* b, int n,
                                                           std::int32_t* tr, std::int32_t* tg, std::int32_t* tb,
                                                           std::uint64_t* near)
{
    return levelsWith<ByteKernel256>(p, r, g, b, n, tr, tg, tb, near);
}

// The screen pixels of n fully selected pixels without a hue step, eight at a time: the level of
// each byte is looked up in `placed` (256 entries per channel: the stored value at weight 255
// already shifted to the red, green or blue byte of a pixel) and the three are stored as one
// pixel with the fourth byte 0xFF. Marks as levelsWith; the marked pixels must be redone.
__attribute__((target("avx2"), flatten)) bool fullPixels256(const Lanes<float>& p, const std::uint8_t* r,
                                                           const std::uint8_t* g, const std::uint8_t* b, int n,
                                                           const std::int32_t* placed, std::uint8_t* pixels,
                                                           std::uint64_t* near)
{
    const Lanes<float> lanes = p;  // a copy the stores cannot alias
    int marked = 0;
    forGroups<ByteKernel256::width>(
        r, g, b, n, [&](const std::uint8_t* const src[3], int k, int count) __attribute__((always_inline)) {
            const int m = ByteKernel256::pixels(lanes, src, placed, pixels + 4 * static_cast<std::size_t>(k), count);
            marked |= m;
            setMarks(near, k, m);
        });
    return marked != 0;
}

std::atomic<bool> wideLanesAllowed{true};

bool wideLanes()
{
    return wideLanesAllowed.load(std::memory_order_relaxed) && colour_processing_detail::wideLanesPresent();
}

// ---- The rest of a chunk, after its levels -----------------------------------------------------

// Calls f(i) for every pixel i < n marked in near.
template <class F>
void forMarked(const std::uint64_t* near, int n, F&& f)
{
    for (int word = 0; word * 64 < n; ++word)
        for (std::uint64_t bits = near[word]; bits; bits &= bits - 1) {
            const int i = 64 * word + __builtin_ctzll(bits);
            if (i >= n) return;
            f(i);
        }
}

// All n weights are 255 (nullptr: no weights, all pixels fully selected).
bool allSelected(const std::uint8_t* weights, int n)
{
    if (!weights) return true;
    unsigned all = 255;
    for (int i = 0; i < n; ++i) all &= weights[i];
    return all == 255;
}

// m·k and (255 − m)·k of the selection blend held as doubles.
using DoubleWeights = std::array<std::array<double, 2>, 256>;
const DoubleWeights& doubleWeights()
{
    static const auto weights = [] {
        DoubleWeights w{};
        const auto& k = blend_detail::kWeights();
        for (std::size_t m = 0; m < 256; ++m) w[m] = {static_cast<double>(k.a[m]), static_cast<double>(k.b[m])};
        return w;
    }();
    return weights;
}

// The tone curve of one run: f(t) in extended precision, the same held as doubles, and the
// stored value at weight 255, round(f) clamped to 0..top; with the blend's weights as doubles.
template <class Value>
struct Curve {
    const long double* f;
    const double* fd;
    const Value* full;
    const DoubleWeights* weights = &doubleWeights();
};

// round(m·k·f + (255 − m)·k·old) clamped to 0..top, f = curve(t). In double where it rounds as
// the extended evaluation: with f and old below 2^17 the double value errs by less than
// 5·2^−53·2^17 (under 1e−10), far inside kSampleMargin; nearer a half the extended blend decides.
template <class Value>
inline std::int64_t blendPartial(const Curve<Value>& curve, std::uint8_t m, std::int32_t t, std::int64_t old,
                                 std::int64_t top)
{
    const auto& w = (*curve.weights)[m];
    const double y = w[0] * curve.fd[t] + w[1] * static_cast<double>(old);
    const double r = (y + kRoundDouble) - kRoundDouble;
    if (std::fabs(y - r) < 0.5 - kSampleMargin) return std::clamp<std::int64_t>(static_cast<std::int64_t>(r), 0, top);
    return std::clamp<std::int64_t>(blendK(m, curve.f[t], static_cast<long double>(old)), 0, top);
}

// The levels, tone curve, blend and hue step of a chunk of n pixels whose levels were computed
// into tr, tg, tb with their marks as bits in near (any: some pixel is marked). weights are the
// pixels' selection weights (nullptr: all 255), r, g, b their old values. store(i, red, green,
// blue) keeps the new values of pixel i.
template <class Value, class Store>
void finishChunk(const Levels& levels, int n, const std::uint8_t* weights, const Value* r, const Value* g,
                 const Value* b, std::int32_t* tr, std::int32_t* tg, std::int32_t* tb, const std::uint64_t* near,
                 bool any, const Curve<Value>& curve, Store&& store)
{
    if (any)
        forMarked(near, n, [&](int i) {
            const auto t = levels.exact(r[i], g[i], b[i]);
            tr[i] = static_cast<std::int32_t>(t[0]);
            tg[i] = static_cast<std::int32_t>(t[1]);
            tb[i] = static_cast<std::int32_t>(t[2]);
        });
    const bool allFull = levels.angle == 0 && allSelected(weights, n);
    // A copy the stores cannot alias, so that what it holds stays in registers.
    auto put = store;
    if (allFull) {
        // The usual case: every pixel fully selected, no hue step.
        const Value* const full = curve.full;
        for (int i = 0; i < n; ++i) put(i, full[tr[i]], full[tg[i]], full[tb[i]]);
        return;
    }
    const std::int64_t top = levels.top;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t m = weights ? weights[i] : std::uint8_t{255};
        const std::array<std::int64_t, 3> old{r[i], g[i], b[i]};
        const std::array<std::int32_t, 3> t{tr[i], tg[i], tb[i]};
        std::array<std::int64_t, 3> v{};
        for (std::size_t c = 0; c < 3; ++c)
            v[c] = m == 255 ? curve.full[t[c]] : (m == 0 ? old[c] : blendPartial(curve, m, t[c], old[c], top));
        if (levels.angle != 0) hueStep(v, levels.angle, m);
        put(i, static_cast<Value>(v[0]), static_cast<Value>(v[1]), static_cast<Value>(v[2]));
    }
}

// ---- Tone curve on the screen range ----------------------------------------------------------------

// f(t) for t = 0..255 with g = round(G / 257).
std::array<long double, 256> byteToneCurve(double G)
{
    const double g = static_cast<double>(roundHalfEvenValue(static_cast<long double>(G) / 257.0L));
    const double O = static_cast<double>(1.0L / static_cast<long double>(g));
    const double M = static_cast<double>(1.0L / (255.0L - static_cast<long double>(g)));
    std::array<long double, 256> f{};
    for (int t = 0; t <= 255; ++t)
        f[static_cast<std::size_t>(t)] =
            static_cast<long double>((255 - t) * t) * O +
            static_cast<long double>(t) * (static_cast<long double>(t) - static_cast<long double>(g)) * M;
    return f;
}

// Pixels handled together: their levels, then their results.
constexpr int kChunk = 128;
static_assert(kChunk % 64 == 0, "the marks of a chunk fill whole 64-bit words");

} // namespace

namespace colour_processing_detail {

bool wideLanesPresent()
{
    static const bool present = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return present;
}

void allowWideLanes(bool allowed) { wideLanesAllowed.store(allowed, std::memory_order_relaxed); }

} // namespace colour_processing_detail

// ---- Hue --------------------------------------------------------------------------------------------

std::uint16_t HueComponent(std::int32_t lo, std::int32_t hi, std::int16_t angle, int channel)
{
    int c = angle;
    if (c < 0) c += 360;
    if (c >= 360) c -= 360;
    if (c < 0 || c >= 360 || channel < 0 || channel > 2) return clampSample(lo);
    const int sector = c / 60;
    int x;
    if (c < 60)
        x = c;
    else if (c < 180)
        x = c - 120;
    else if (c >= 300)
        x = c - 360;
    else
        x = c - 240;
    const std::int64_t e = roundHalfEven(static_cast<long double>(std::abs(x)) / 60.0L *
                                             static_cast<long double>(static_cast<std::int64_t>(hi) - lo) +
                                         static_cast<long double>(lo));
    // Which of hi, e and lo each channel takes in the six sectors.
    enum Pick { Hi, E, Lo };
    static constexpr Pick picks[3][6] = {{Hi, E, Lo, Lo, E, Hi}, {E, Hi, Hi, E, Lo, Lo}, {Lo, Lo, E, Hi, Hi, E}};
    switch (picks[channel][sector]) {
    case Hi:
        return clampSample(hi);
    case E:
        return clampSample(e);
    case Lo:
        break;
    }
    return clampSample(lo);
}

// ---- Tone curve --------------------------------------------------------------------------------------

double toneCurveG(int e) { return static_cast<double>((32 - e) * 500 + 24768); }

std::vector<long double> toneCurveTable(double G)
{
    const double H = static_cast<double>(1.0L / (65535.0L - static_cast<long double>(G)));
    std::vector<long double> f(65536);
    for (std::int64_t t = 0; t <= 65535; ++t)
        f[static_cast<std::size_t>(t)] =
            static_cast<long double>((65535 - t) * t) / static_cast<long double>(G) +
            static_cast<long double>(t) * (static_cast<long double>(t) - static_cast<long double>(G)) * H;
    return f;
}

// ---- Apply -------------------------------------------------------------------------------------------

bool applyColourProcessing(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w,
                           int h, const ColourProcessingParams& params, Progress& progress)
{
    if (!red.covers(w, h) || !green.covers(w, h) || !blue.covers(w, h) || !mask.covers(w, h)) return false;

    const Levels levels(params, false);
    const Lanes<double> lanes(levels);
    const auto sampleLevels = wideLanes() ? sampleLevels256 : sampleLevels128;
    const std::vector<long double> f = toneCurveTable(toneCurveG(params.gamma));
    std::vector<double> fd(f.size());
    std::vector<std::uint16_t> full(f.size());
    for (std::size_t t = 0; t < f.size(); ++t) {
        fd[t] = static_cast<double>(f[t]);
        full[t] = roundToSample(f[t]);  // weight 255 stores round(f) clamped
    }
    const Curve<std::uint16_t> curve{f.data(), fd.data(), full.data()};
    // After column x the gauge shows round(100·x / w), as a column-by-column loop would.
    LineShareProgress columns(progress, 1, w, w, w);
    // A column takes long enough that threads may take them one at a time as they come free.
    forColumnBlocks<ColumnSchedule::OneAtATime>(
        w, 3 * static_cast<std::int64_t>(h),
        [&](int x) {
            std::uint16_t* const R = red[x];
            std::uint16_t* const G = green[x];
            std::uint16_t* const B = blue[x];
            const std::uint8_t* const M = mask[x];
            alignas(32) std::int32_t tr[kChunk], tg[kChunk], tb[kChunk];
            for (int y0 = 1; y0 <= h; y0 += kChunk) {
                const int n = std::min(kChunk, h - y0 + 1);
                std::uint64_t near[kChunk / 64] = {};
                unsigned any = 0;
                for (int i = 0; i < n; ++i) any |= M[y0 + i];
                if (!any) continue;  // weight 0 keeps every value, also through the hue step
                const bool marked = sampleLevels(lanes, R + y0, G + y0, B + y0, n, tr, tg, tb, near);
                // A pixel of weight 0 is stored unchanged (its blends keep every value).
                finishChunk(levels, n, M + y0, R + y0, G + y0, B + y0, tr, tg, tb, near, marked, curve,
                            [R, G, B, y0](int i, std::uint16_t r, std::uint16_t g, std::uint16_t b) {
                                R[y0 + i] = r;
                                G[y0 + i] = g;
                                B[y0 + i] = b;
                            });
            }
        },
        [&](int done) { columns.columnsDone(done); });
    return true;
}

// ---- Preview ---------------------------------------------------------------------------------------

void previewColourProcessing(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                             const TScreenBytes& blue, const PreviewMapping& mapping, const MaskPlane& mask,
                             const ColourProcessingParams& params)
{
    const Levels levels(params, true);
    const Lanes<float> lanes(levels);
    const auto byteLevels = wideLanes() ? byteLevels256 : byteLevels128;
    const std::array<long double, 256> f = byteToneCurve(toneCurveG(params.gamma));
    std::array<double, 256> fd{};
    std::array<std::uint8_t, 256> full{};
    for (std::size_t t = 0; t < f.size(); ++t) {
        fd[t] = static_cast<double>(f[t]);
        full[t] = roundToByte(f[t]);  // weight 255 stores round(f) clamped
    }
    const Curve<std::uint8_t> curve{f.data(), fd.data(), full.data()};
    // The stored values at weight 255 placed at the red, green and blue byte of a pixel.
    std::array<std::int32_t, 3 * 256> placed{};
    for (std::size_t t = 0; t < 256; ++t) {
        placed[t] = full[t] << 16;
        placed[256 + t] = full[t] << 8;
        placed[512 + t] = full[t];
    }
    const bool fused = wideLanes() && levels.angle == 0;
    const Levels* const lv = &levels;
    const Lanes<float>* const ln = &lanes;
    const Curve<std::uint8_t>* const cv = &curve;
    const std::int32_t* const placedp = placed.data();

    forEachPreviewRun(
        target, red, green, blue, mapping, mask,
        [lv, ln, byteLevels, fused, cv, placedp](const std::uint8_t* weights, const std::uint8_t* r,
                                                 const std::uint8_t* g, const std::uint8_t* b, std::uint8_t* pixels,
                                                 std::size_t count) {
            alignas(32) std::int32_t tr[kChunk], tg[kChunk], tb[kChunk];
            const int total = static_cast<int>(count);
            for (int i0 = 0; i0 < total; i0 += kChunk) {
                const int n = std::min(kChunk, total - i0);
                std::uint64_t near[kChunk / 64] = {};
                std::uint8_t* const px = pixels + 4 * static_cast<std::size_t>(i0);
                // One store of the whole pixel; the fourth byte of a 32-bit RGB bitmap is 0xFF.
                const auto store = [px](int i, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
                    const std::uint32_t v = 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
                    std::memcpy(px + 4 * static_cast<std::size_t>(i), &v, 4);
                };
                const std::uint8_t* const w = weights ? weights + i0 : nullptr;
                if (fused && allSelected(w, n)) {
                    // Fully selected, no hue step: the levels, the lookups and the stores in one
                    // pass; the pixels near a half are then redone by the definition.
                    if (fullPixels256(*ln, r + i0, g + i0, b + i0, n, placedp, px, near))
                        forMarked(near, n, [&](int i) {
                            const auto t = lv->exact(r[i0 + i], g[i0 + i], b[i0 + i]);
                            store(i, cv->full[t[0]], cv->full[t[1]], cv->full[t[2]]);
                        });
                    continue;
                }
                const bool marked = byteLevels(*ln, r + i0, g + i0, b + i0, n, tr, tg, tb, near);
                finishChunk(*lv, n, w, r + i0, g + i0, b + i0, tr, tg, tb, near, marked, *cv, store);
            }
        });
}

} // namespace orv
