#include "filters/fft.h"

#include <emmintrin.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/rounding.h"
#include "filters/fft_lines.h"

namespace orv {

namespace {

constexpr int kMaxBits = 12;

struct Twiddle {
    long double re;
    long double im;
};

// The twiddle factors of every stage: the stage of half-length le2 (1, 2, … 2048) holds its le2
// factors from index le2 − 1 on, made by the transform's own recurrence. A stage's
// factors depend on le2 alone, so one table serves the three sizes.
const Twiddle* twiddles()
{
    static const std::vector<Twiddle> table = [] {
        std::vector<Twiddle> t((std::size_t(1) << kMaxBits) - 1);
        const long double pi = 3.141592653589793238462643383279502884L;
        for (int le2 = 1; le2 < (1 << kMaxBits); le2 *= 2) {
            const long double sr = std::cos(pi / le2);
            const long double si = -std::sin(pi / le2);
            long double ur = 1.0L;
            long double ui = 0.0L;
            for (int j = 0; j < le2; ++j) {
                t[static_cast<std::size_t>(le2 - 1 + j)] = {ur, ui};
                const long double next = ur * sr - ui * si;
                ui = ur * si + ui * sr;
                ur = next;
            }
        }
        return t;
    }();
    return table.data();
}

// r(i) for the transform of 2^bits points: the low `bits` bits of i in reverse order.
class BitReversal {
public:
    explicit BitReversal(int bits) : table_(table()), shift_(kMaxBits - bits) {}
    int operator()(int i) const { return table_[static_cast<std::size_t>(i)] >> shift_; }

private:
    // Reversal of all kMaxBits bits; a shorter reversal is its top bits.
    static const std::uint16_t* table()
    {
        static const auto t = [] {
            std::array<std::uint16_t, (1 << kMaxBits)> r{};
            for (int i = 0; i < (1 << kMaxBits); ++i) {
                int v = 0;
                for (int b = 0; b < kMaxBits; ++b)
                    if (i & (1 << b)) v |= 1 << (kMaxBits - 1 - b);
                r[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(v);
            }
            return r;
        }();
        return t.data();
    }
    const std::uint16_t* table_;
    int shift_;
};

// Butterflies with the factor (ur, ui) on the element pairs (a, a + half), a = g·step + k for
// g = 0..groups − 1 and k = 0..width − 1 (groups, width ≥ 1):
//     tr = ur·Re[b] − ui·Im[b]   ti = ui·Re[b] + ur·Im[b]
//     Re[b] = Re[a] − tr   Im[b] = Im[a] − ti   Re[a] = Re[a] + tr   Im[a] = Im[a] + ti
// in extended precision, every product and sum rounded to it, the results stored as doubles.
#if defined(__x86_64__) && defined(__GNUC__)

// The butterflies are written out for the x87 unit, which does about one product or sum per
// cycle: the compiler's version spends as many cycles again on copying and exchanging registers.
// Here each product takes its double straight from memory and each sum its second operand, so
// the ten products and sums are all the unit does. A sum or product of two values is the same
// whichever comes first. The stack holds ur in st(0) and ui in st(1) before and after each
// butterfly.
#define ORV_FFT_BUTTERFLY                                                                                      \
    "fldl (%[imB],%[at])\n\t"  /* Im[b] */                                                                     \
    "fmul %%st(2), %%st\n\t"   /* ui·Im[b] */                                                                  \
    "fldl (%[reB],%[at])\n\t"  /* Re[b] */                                                                     \
    "fmul %%st(2), %%st\n\t"   /* ur·Re[b] */                                                                  \
    "fsubp %%st, %%st(1)\n\t"  /* tr = ur·Re[b] − ui·Im[b] */                                                  \
    "fldl (%[reB],%[at])\n\t"                                                                                  \
    "fmul %%st(3), %%st\n\t"   /* ui·Re[b] */                                                                  \
    "fldl (%[imB],%[at])\n\t"                                                                                  \
    "fmul %%st(3), %%st\n\t"   /* ur·Im[b] */                                                                  \
    "faddp %%st, %%st(1)\n\t"  /* ti = ui·Re[b] + ur·Im[b]; stack ti, tr, ur, ui */                            \
    "fldl (%[im],%[at])\n\t"                                                                                   \
    "fsub %%st(1), %%st\n\t"   /* Im[a] − ti */                                                                \
    "fstpl (%[imB],%[at])\n\t"                                                                                 \
    "faddl (%[im],%[at])\n\t"  /* ti + Im[a] */                                                                \
    "fstpl (%[im],%[at])\n\t"                                                                                  \
    "fldl (%[re],%[at])\n\t"                                                                                   \
    "fsub %%st(1), %%st\n\t"   /* Re[a] − tr */                                                                \
    "fstpl (%[reB],%[at])\n\t"                                                                                 \
    "faddl (%[re],%[at])\n\t"  /* tr + Re[a] */                                                                \
    "fstpl (%[re],%[at])\n\t"

// The loops over g and k around one butterfly.
#define ORV_FFT_LOOP(body)                                                                                     \
    "1:\n\t"                                                                                                   \
    "mov %[width], %[k]\n"                                                                                     \
    "2:\n\t"                                                                                                   \
    body                                                                                                       \
    "add $8, %[at]\n\t"                                                                                        \
    "dec %[k]\n\t"                                                                                             \
    "jnz 2b\n\t"                                                                                               \
    "add %[skip], %[at]\n\t"                                                                                   \
    "dec %[groups]\n\t"                                                                                        \
    "jnz 1b\n\t"

inline void butterflies(double* re, double* im, std::ptrdiff_t half, std::ptrdiff_t step, std::ptrdiff_t groups,
                        std::ptrdiff_t width, long double ur, long double ui)
{
    double* reB = re + half;
    double* imB = im + half;
    const std::ptrdiff_t skip = (step - width) * static_cast<std::ptrdiff_t>(sizeof(double));
    std::ptrdiff_t at = 0;
    std::ptrdiff_t k;
    // ur and ui are popped at the end.
    // clang-format off
    asm volatile(ORV_FFT_LOOP(ORV_FFT_BUTTERFLY)
                 "fstp %%st(0)\n\t"
                 "fstp %%st(0)"
                 : [at] "+r"(at), [groups] "+r"(groups), [k] "=&r"(k)
                 : [re] "r"(re), [im] "r"(im), [reB] "r"(reB), [imB] "r"(imB), [width] "r"(width),
                   [skip] "r"(skip), "t"(ur), "u"(ui)
                 : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    // clang-format on
}

// Jumps to 3 unless the double whose bits are in register x is finite and not −0.
#define ORV_FFT_ORDINARY(x)                                                                                    \
    "cmp %[minusZero], %[" #x "]\n\t"                                                                          \
    "je 3f\n\t"                                                                                                \
    "mov %[" #x "], %[scratch]\n\t"                                                                            \
    "and %[exponent], %[scratch]\n\t"                                                                          \
    "cmp %[exponent], %[scratch]\n\t"                                                                          \
    "je 3f\n\t"

// a = a + b and b = a − b, each sum rounded to extended precision and stored as a double.
#define ORV_FFT_SUMS(a, b)                                                                                     \
    "fldl (%[" #a "],%[at])\n\t"                                                                               \
    "faddl (%[" #b "],%[at])\n\t"                                                                              \
    "fldl (%[" #a "],%[at])\n\t"                                                                               \
    "fsubl (%[" #b "],%[at])\n\t"                                                                              \
    "fstpl (%[" #b "],%[at])\n\t"                                                                              \
    "fstpl (%[" #a "],%[at])\n\t"

// The butterflies with the factor (1, 0), the first of every stage. For finite Re[b] and Im[b]
// of which neither is −0, 1·Re[b] − 0·Im[b] is exactly Re[b] and 0·Re[b] + 1·Im[b] exactly
// Im[b] (a zero product added to a zero keeps that zero's sign unless both are −0), so the
// butterfly is the four sums Re[a] ± Re[b], Im[a] ± Im[b]; any other pair takes the full
// butterfly with the factor (1, 0).
inline void butterfliesOfOne(double* re, double* im, std::ptrdiff_t half, std::ptrdiff_t step, std::ptrdiff_t groups,
                             std::ptrdiff_t width)
{
    double* reB = re + half;
    double* imB = im + half;
    const std::ptrdiff_t skip = (step - width) * static_cast<std::ptrdiff_t>(sizeof(double));
    const std::uint64_t exponent = 0x7ff0000000000000u;
    const std::uint64_t minusZero = 0x8000000000000000u;
    std::ptrdiff_t at = 0;
    std::ptrdiff_t k;
    std::uint64_t xr;
    std::uint64_t xi;
    std::uint64_t scratch;
    // clang-format off
    asm volatile(ORV_FFT_LOOP(
                     "mov (%[reB],%[at]), %[xr]\n\t"
                     "mov (%[imB],%[at]), %[xi]\n\t"
                     ORV_FFT_ORDINARY(xr)
                     ORV_FFT_ORDINARY(xi)
                     ORV_FFT_SUMS(re, reB)
                     ORV_FFT_SUMS(im, imB)
                     "jmp 4f\n"
                     "3:\n\t"
                     "fldz\n\t"
                     "fld1\n\t"
                     ORV_FFT_BUTTERFLY
                     "fstp %%st(0)\n\t"
                     "fstp %%st(0)\n"
                     "4:\n\t")
                 : [at] "+r"(at), [groups] "+r"(groups), [k] "=&r"(k), [xr] "=&r"(xr), [xi] "=&r"(xi),
                   [scratch] "=&r"(scratch)
                 : [re] "r"(re), [im] "r"(im), [reB] "r"(reB), [imB] "r"(imB), [width] "r"(width),
                   [skip] "r"(skip), [exponent] "r"(exponent), [minusZero] "r"(minusZero)
                 : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    // clang-format on
}

#undef ORV_FFT_SUMS
#undef ORV_FFT_ORDINARY
#undef ORV_FFT_LOOP
#undef ORV_FFT_BUTTERFLY

#else

void butterfliesPlain(double* re, double* im, std::ptrdiff_t half, std::ptrdiff_t step, std::ptrdiff_t groups,
                      std::ptrdiff_t width, long double ur, long double ui)
{
    for (std::ptrdiff_t g = 0; g < groups; ++g)
        for (std::ptrdiff_t k = 0; k < width; ++k) {
            const std::ptrdiff_t a = g * step + k;
            const std::ptrdiff_t b = a + half;
            const long double xr = re[b];
            const long double xi = im[b];
            const long double tr = ur * xr - ui * xi;
            const long double ti = ui * xr + ur * xi;
            const long double ar = re[a];
            const long double ai = im[a];
            re[b] = static_cast<double>(ar - tr);
            im[b] = static_cast<double>(ai - ti);
            re[a] = static_cast<double>(ar + tr);
            im[a] = static_cast<double>(ai + ti);
        }
}

inline void butterflies(double* re, double* im, std::ptrdiff_t half, std::ptrdiff_t step, std::ptrdiff_t groups,
                        std::ptrdiff_t width, long double ur, long double ui)
{
    butterfliesPlain(re, im, half, step, groups, width, ur, ui);
}

inline void butterfliesOfOne(double* re, double* im, std::ptrdiff_t half, std::ptrdiff_t step, std::ptrdiff_t groups,
                             std::ptrdiff_t width)
{
    butterfliesPlain(re, im, half, step, groups, width, 1.0L, 0.0L);
}

#endif

// The stages of the transform of 2^bits points, its input already in bit-reversed order, on
// `width` lines side by side: entry i of line k at i·width + k. Every line gets the same
// butterflies as alone; the butterflies of one stage touch disjoint elements, so the order in
// which a stage runs them does not change a bit of the result.
void runStages(double* re, double* im, int bits, int width)
{
    const int n = 1 << bits;
    const Twiddle* tw = twiddles();
    auto stage = [&](std::ptrdiff_t first, int count, int le2) {
        const Twiddle* t = tw + (le2 - 1);
        const std::ptrdiff_t half = static_cast<std::ptrdiff_t>(le2) * width;
        // Factor 0 is (1, 0).
        butterfliesOfOne(re + first * width, im + first * width, half, 2 * half, count / (2 * le2), width);
        for (int j = 1; j < le2; ++j)
            butterflies(re + (first + j) * width, im + (first + j) * width, half, 2 * half, count / (2 * le2), width,
                        t[j].re, t[j].im);
    };
    // The stages up to groups of `block` elements stay inside aligned blocks of 32 KB: run them
    // block by block while a block sits in the first-level cache, then the others over the whole.
    const int block = std::min(n, std::max(2, 2048 / width));
    for (int first = 0; first < n; first += block)
        for (int le2 = 1; le2 < block; le2 *= 2) stage(first, block, le2);
    for (int le2 = block; le2 < n; le2 *= 2) stage(0, n, le2);
}

template <int Bits>
void transform(const double* reIn, const double* imIn, double* re, double* im)
{
    constexpr int n = 1 << Bits;
    const BitReversal r(Bits);
    for (int i = 0; i < n; ++i) {
        re[i] = reIn[r(i)];
        im[i] = imIn[r(i)];
    }
    runStages(re, im, Bits, 1);
}

// √v for every sample v, in extended precision held as a double.
const double* amplitudes()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(65536);
        for (int v = 0; v < 65536; ++v)
            t[static_cast<std::size_t>(v)] = static_cast<double>(std::sqrt(static_cast<long double>(v)));
        return t;
    }();
    return table.data();
}

bool planeHolds(const ImagePlane& plane, int width, int height)
{
    return width == 0 || height == 0 || (plane.columns() > width && plane.rows() > height);
}

// The 2-D transforms move kWide lines at a time: a row pass transforms rows y0..y0 + 7 side by
// side and a column pass columns u0..u0 + 7, so every read and write across lines moves eight
// adjacent doubles, one cache line.
constexpr int kWide = kFftBlockLines;

// Tiles of `rows` rows of kWide doubles: the row pass's results, entry (row y, k) of tile t being
// coefficient u = t·kWide + k of row y + 1. Tiles lie a whole number of cache lines plus one
// apart, never a power of two apart. Left unset until written.
class Tiles {
public:
    Tiles(int tiles, int rows)
        : stride_(static_cast<std::size_t>(std::max(rows, 0)) * kWide + kWide),
          data_(stride_ * static_cast<std::size_t>(std::max(tiles, 0)))
    {
    }
    double* operator[](int t) const { return data_.get() + static_cast<std::size_t>(t) * stride_; }

private:
    std::size_t stride_;
    AlignedDoubles data_;
};

// Entry (j, k) of an 8 × 8 block to entry (k, j): from[j·fromStride + k] to to[k·toStride + j],
// every row of both on a 16-byte boundary. With `pastCaches` the rows are written past the caches
// (arrays far larger than the caches, read again only after all lines, which would otherwise
// first read each line in); they should then fill whole 64-byte lines.
inline void transposeBlock(const double* from, std::size_t fromStride, double* to, std::size_t toStride,
                           bool pastCaches = false)
{
    for (std::size_t j = 0; j < kWide; j += 2)
        for (std::size_t k = 0; k < kWide; k += 2) {
            const __m128d a = _mm_load_pd(from + j * fromStride + k);        // (j, k), (j, k + 1)
            const __m128d b = _mm_load_pd(from + (j + 1) * fromStride + k);  // (j + 1, k), (j + 1, k + 1)
            double* low = to + k * toStride + j;
            double* high = to + (k + 1) * toStride + j;
            if (pastCaches) {
                _mm_stream_pd(low, _mm_unpacklo_pd(a, b));
                _mm_stream_pd(high, _mm_unpackhi_pd(a, b));
            } else {
                _mm_store_pd(low, _mm_unpacklo_pd(a, b));
                _mm_store_pd(high, _mm_unpackhi_pd(a, b));
            }
        }
}

// Copies kWide doubles between 64-byte aligned places.
inline void copyLine(const double* from, double* to)
{
    for (int k = 0; k < kWide; k += 2) _mm_store_pd(to + k, _mm_load_pd(from + k));
}

// The n-point 2-D transform of √plane (x = 1..width, y = 1..height, zero beyond), n = 2^bits:
// the rows y = 1..height into the tiles rowRe and rowIm (rows rounded up to a multiple of kWide,
// the rows past height holding the transforms of zero rows), then the n columns of those,
// zero-padded, each block of kWide columns handed to take(t, re, im) with coefficient (u, v),
// u = t·kWide + k, at entry v·kWide + k. Progress y of height + n lines after row y, height + u
// after column u.
template <class Take>
void transform2d(const ImagePlane& plane, int width, int height, int bits, Tiles& rowRe, Tiles& rowIm,
                 Progress& progress, Take take)
{
    const int n = 1 << bits;
    const BitReversal r(bits);
    const long double total = static_cast<long double>(height) + n;
    const double* amplitude = amplitudes();
    const std::size_t lineDoubles = static_cast<std::size_t>(n) * kWide;
    const bool pastCaches = static_cast<std::size_t>(n) * static_cast<std::size_t>(height) >= (std::size_t(1) << 22);
    // The rows are read from the plane in bands of kBand, 64 bytes of each column at a time (a
    // plane's columns lie a page or more apart), and transformed kWide at a time.
    constexpr int kBand = 4 * kWide;
    const std::size_t bandDoubles = static_cast<std::size_t>(n) * kBand * sizeof(std::uint16_t) / sizeof(double);
    forEachBlock(
        (height + kBand - 1) / kBand, 2 * lineDoubles + bandDoubles,
        [&](int band, double* re) {
            double* im = re + lineDoubles;
            auto* samples = reinterpret_cast<std::uint16_t*>(im + lineDoubles);
            const int y0 = band * kBand;
            const int rows = std::min(kBand, height - y0);
            // Column x's samples to samples[(x − 1)·kBand ...]; those of a later column are asked
            // for early.
            constexpr int ahead = 8;
            for (int x = 1; x <= width; ++x) {
                if (x + ahead <= width) {
                    __builtin_prefetch(plane[x + ahead] + y0 + 1);
                    __builtin_prefetch(plane[x + ahead] + y0 + rows);
                }
                std::uint16_t* to = samples + static_cast<std::size_t>(x - 1) * kBand;
                const std::uint16_t* from = plane[x] + y0 + 1;
                if (rows == kBand)
                    std::memcpy(to, from, kBand * sizeof(std::uint16_t));
                else
                    std::copy_n(from, rows, to);
            }
            for (int first = 0; first < rows; first += kWide) {
                const int count = std::min(kWide, rows - first);
                // Position i takes column x = r(i) + 1: its samples, zero past the width and past
                // the last row; the imaginary inputs are zero.
                for (int x = 1; x <= width; ++x) {
                    const std::uint16_t* from = samples + static_cast<std::size_t>(x - 1) * kBand + first;
                    double* to = re + static_cast<std::size_t>(r(x - 1)) * kWide;
                    for (int k = 0; k < count; ++k) to[k] = amplitude[from[k]];
                    std::fill(to + count, to + kWide, 0.0);
                }
                for (int x = width + 1; x <= n; ++x)
                    std::fill_n(re + static_cast<std::size_t>(r(x - 1)) * kWide, kWide, 0.0);
                std::fill_n(im, lineDoubles, 0.0);
                runStages(re, im, bits, kWide);
                const std::size_t row = static_cast<std::size_t>(y0 + first) * kWide;
                for (int t = 0; t < n / kWide; ++t) {
                    const std::size_t at = static_cast<std::size_t>(t) * kWide * kWide;
                    transposeBlock(re + at, kWide, rowRe[t] + row, kWide, pastCaches);
                    transposeBlock(im + at, kWide, rowIm[t] + row, kWide, pastCaches);
                }
            }
            if (pastCaches) _mm_sfence();
        },
        [&](int bandsDone) { progress.setFraction(std::min(height, bandsDone * kBand), total); }, 2);
    forEachBlock(
        n / kWide, 2 * lineDoubles,
        [&](int t, double* re) {
            double* im = re + lineDoubles;
            const double* fromRe = rowRe[t];
            const double* fromIm = rowIm[t];
            // The tile's rows are read in order (the next ones asked for early), each into its
            // bit-reversed place.
            for (int y = 0; y < height; ++y) {
                const std::size_t to = static_cast<std::size_t>(r(y)) * kWide;
                const std::size_t from = static_cast<std::size_t>(y) * kWide;
                __builtin_prefetch(fromRe + from + 16 * kWide);
                __builtin_prefetch(fromIm + from + 16 * kWide);
                copyLine(fromRe + from, re + to);
                copyLine(fromIm + from, im + to);
            }
            for (int y = height; y < n; ++y) {
                const std::size_t to = static_cast<std::size_t>(r(y)) * kWide;
                std::fill_n(re + to, kWide, 0.0);
                std::fill_n(im + to, kWide, 0.0);
            }
            runStages(re, im, bits, kWide);
            take(t, static_cast<const double*>(re), static_cast<const double*>(im));
        },
        [&](int blocksDone) {
            progress.setFraction(static_cast<long double>(height) + blocksDone * kWide - 1, total);
        });
}

int log2Of(int n)
{
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

} // namespace

void FFT512(const double* reIn, const double* imIn, double* reOut, double* imOut)
{
    transform<9>(reIn, imIn, reOut, imOut);
}

void FFT1024(const double* reIn, const double* imIn, double* reOut, double* imOut)
{
    transform<10>(reIn, imIn, reOut, imOut);
}

void FFT4096(const double* reIn, const double* imIn, double* reOut, double* imOut)
{
    transform<12>(reIn, imIn, reOut, imOut);
}

FftRoutine fftRoutine(int n)
{
    switch (n) {
    case 512: return &FFT512;
    case 1024: return &FFT1024;
    case 4096: return &FFT4096;
    default: return nullptr;
    }
}

double sampleAmplitude(std::uint16_t v) { return amplitudes()[v]; }

void transformBlock(int n, const FftLineBlock& b, double* wide)
{
    const int bits = log2Of(n);
    const BitReversal r(bits);
    double* re = wide;
    double* im = wide + static_cast<std::size_t>(n) * kWide;
    // Entries j..j + 7 of the lines side by side, then each to its place r(j) (r is its own
    // inverse, so place i receives entry r(i)).
    alignas(64) double block[kWide * kWide];
    auto gather = [&](const double* in, double* to, int j) {
        transposeBlock(in + j, b.stride, block, kWide);
        for (int m = 0; m < kWide; ++m) copyLine(block + m * kWide, to + static_cast<std::size_t>(r(j + m)) * kWide);
    };
    for (int j = 0; j < n; j += kWide) {
        gather(b.reIn, re, j);
        gather(b.imIn, im, j);
    }
    runStages(re, im, bits, kWide);
    for (int i = 0; i < n; i += kWide) {
        transposeBlock(re + static_cast<std::size_t>(i) * kWide, kWide, b.reOut + i, b.stride);
        transposeBlock(im + static_cast<std::size_t>(i) * kWide, kWide, b.imOut + i, b.stride);
    }
}

bool forwardTransform512(const ImagePlane& plane, int width, int height, SpectrumPlane& re,
                         SpectrumPlane& im, Progress& progress)
{
    constexpr int n = kSpectrumSide;
    if (width < 0 || height < 0 || width > n || height > n || !planeHolds(plane, width, height)) return false;
    const int rows = (height + kWide - 1) / kWide * kWide;
    Tiles rowRe(n / kWide, rows);
    Tiles rowIm(n / kWide, rows);
    SpectrumPlane outRe;
    SpectrumPlane outIm;
    outRe.allocateUninitialized(n, n);
    outIm.allocateUninitialized(n, n);
    transform2d(plane, width, height, log2Of(n), rowRe, rowIm, progress, [&](int t, const double* r, const double* i) {
        for (int k = 0; k < kWide; ++k) {
            double* toRe = outRe[t * kWide + k];
            double* toIm = outIm[t * kWide + k];
            for (int v = 0; v < n; ++v) {
                toRe[v] = r[static_cast<std::size_t>(v) * kWide + k];
                toIm[v] = i[static_cast<std::size_t>(v) * kWide + k];
            }
        }
    });
    re = std::move(outRe);
    im = std::move(outIm);
    return true;
}

bool powerSpectrumImage(const ImagePlane& plane, int width, int height, int n, double g,
                        bool relocate, ImagePlane& image, Progress& progress)
{
    if (n != kLargeTransformSmall && n != kLargeTransformLarge) return false;
    if (width < 0 || height < 0 || width > n || height > n || !planeHolds(plane, width, height)) return false;
    const int tiles = n / kWide;
    // The row pass's real parts and then the powers share one set of n-row tiles: a block of
    // columns is copied into its line buffer before P(u, ·) overwrites its tile, and only that
    // block touches the tile.
    Tiles power(tiles, n);
    Tiles rowIm(tiles, (height + kWide - 1) / kWide * kWide);
    // Every sample is written below; only index 0 of both levels, which holds none, is cleared.
    ImagePlane out;
    out.allocateUninitialized(n + 1, n + 1);
    preferLargePages(out);
    std::fill_n(out[0], n + 1, std::uint16_t(0));
    std::vector<double> tileMax(static_cast<std::size_t>(tiles), 0.0);

    // The powers are read again only after the last column: a large image's are written past the
    // caches.
    const bool pastCaches = static_cast<std::size_t>(n) * n >= (std::size_t(1) << 22);
    transform2d(plane, width, height, log2Of(n), power, rowIm, progress, [&](int t, const double* re, const double* im) {
        double* p = power[t];
        double largest = 0.0;
        auto powerAt = [&](std::size_t i) {
            const long double sum = static_cast<long double>(re[i]) * re[i] + static_cast<long double>(im[i]) * im[i];
            const double value = g == 1.0 ? static_cast<double>(sum) : std::pow(static_cast<double>(sum), g);
            largest = std::max(largest, value);
            return value;
        };
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) * kWide; i += 2) {
            const double first = powerAt(i);
            const __m128d pair = _mm_set_pd(powerAt(i + 1), first);
            if (pastCaches)
                _mm_stream_pd(p + i, pair);
            else
                _mm_store_pd(p + i, pair);
        }
        if (pastCaches) _mm_sfence();
        tileMax[static_cast<std::size_t>(t)] = largest;
    });

    const double pmax = *std::max_element(tileMax.begin(), tileMax.end());
    const long double scale = pmax == 0.0 ? 1.0L : 65535.0L / pmax;
    const int half = relocate ? n / 2 : 0;
    // Pixel column c shows P column u = (c − 1 + half) mod n; its rows 1..n − half show entries
    // half..n − 1 and the rows above them entries 0..half − 1. Each pixel column is written by one
    // iteration only.
#pragma omp parallel for schedule(dynamic, 1)
    for (int t = 0; t < tiles; ++t) {
        const double* p = power[t];
        std::uint16_t* column[kWide];
        for (int k = 0; k < kWide; ++k) {
            std::uint16_t* c = out[(t * kWide + k - half + n) % n + 1];
            c[0] = 0;
            column[k] = c + 1;
        }
        // P·scale lies in 0..65535 up to one ulp (P ≤ Pmax), or is NaN, so rounding it and then
        // clamping the integer gives roundToSample(P·scale).
        auto level = [scale](double v) { return clampSample(roundHalfEven(v * scale)); };
        // The entries of a tile are read in order; the next ones are asked for early.
        auto levels = [&](int from, int to, int row) {
            for (int v = from; v < to; ++v, ++row) {
                const double* at = p + static_cast<std::size_t>(v) * kWide;
                __builtin_prefetch(at + 16 * kWide);
                for (int k = 0; k < kWide; ++k) column[k][row] = level(at[k]);
            }
        };
        levels(half, n, 0);
        levels(0, half, n - half);
    }
    image = std::move(out);
    return true;
}

} // namespace orv
