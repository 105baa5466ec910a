#include "filters/fft.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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

// r(i): the low `bits` bits of i in reverse order.
template <int Bits>
const std::array<std::uint16_t, (1 << Bits)>& bitReversal()
{
    static const auto table = [] {
        std::array<std::uint16_t, (1 << Bits)> t{};
        for (int i = 0; i < (1 << Bits); ++i) {
            int r = 0;
            for (int b = 0; b < Bits; ++b)
                if (i & (1 << b)) r |= 1 << (Bits - 1 - b);
            t[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(r);
        }
        return t;
    }();
    return table;
}

// The butterflies of one stage (half-length le2, factors t) over the elements first..last − 1,
// which span whole groups of 2·le2. Butterfly j of every group uses factor j, held while the
// groups are walked.
inline void runStage(double* re, double* im, int first, int last, int le2, const Twiddle* t)
{
    const int le = 2 * le2;
    for (int j = 0; j < le2; ++j) {
        const long double ur = t[j].re;
        const long double ui = t[j].im;
        for (int i = first + j; i < last; i += le) {
            const int ip = i + le2;
            const long double xr = re[ip];
            const long double xi = im[ip];
            const long double tr = ur * xr - ui * xi;
            const long double ti = ui * xr + ur * xi;
            const long double ar = re[i];
            const long double ai = im[i];
            re[ip] = static_cast<double>(ar - tr);
            im[ip] = static_cast<double>(ai - ti);
            re[i] = static_cast<double>(ar + tr);
            im[i] = static_cast<double>(ai + ti);
        }
    }
}

template <int Bits>
void transform(const double* reIn, const double* imIn, double* re, double* im)
{
    constexpr int n = 1 << Bits;
    const auto& r = bitReversal<Bits>();
    for (int i = 0; i < n; ++i) {
        re[i] = reIn[r[static_cast<std::size_t>(i)]];
        im[i] = imIn[r[static_cast<std::size_t>(i)]];
    }
    const Twiddle* tw = twiddles();
    // The stages up to groups of 512 stay inside aligned blocks of 512 elements: run them block by
    // block while a block sits in the first-level cache, then the remaining stages over the whole.
    constexpr int block = std::min(n, 512);
    for (int first = 0; first < n; first += block)
        for (int le2 = 1; le2 < block; le2 *= 2) runStage(re, im, first, first + block, le2, tw + (le2 - 1));
    for (int le2 = block; le2 < n; le2 *= 2) runStage(re, im, 0, n, le2, tw + (le2 - 1));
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

// The n-point 2-D transform of √plane (x = 1..width, y = 1..height, zero beyond): the rows
// y = 1..height into rowRe[u][y − 1], rowIm[u][y − 1], then the n columns of those, zero-padded,
// each handed to take(u, re, im). Progress y of height + n lines after row y, height + u after
// column u.
template <class Take>
void transform2d(const ImagePlane& plane, int width, int height, int n, WorkColumns& rowRe, WorkColumns& rowIm,
                 Progress& progress, Take take)
{
    const long double total = static_cast<long double>(height) + n;
    const double* amplitude = amplitudes();
    const bool pastCaches = static_cast<std::size_t>(n) * static_cast<std::size_t>(height) >= (std::size_t(1) << 22);
    transformLines(
        n, height,
        [&](const FftLineBlock& b) {
            // The imaginary inputs and the padding beyond the width stay zero.
            for (int x = 1; x <= width; ++x) {
                const std::uint16_t* samples = plane[x] + b.first + 1;
                double* to = b.reIn + (x - 1);
                for (int k = 0; k < b.count; ++k) to[static_cast<std::size_t>(k) * b.stride] = amplitude[samples[k]];
            }
        },
        [&](const FftLineBlock& b) { storeAcrossColumns(b, n, rowRe, rowIm, pastCaches); },
        [&](int done) { progress.setFraction(done, total); });
    transformColumns(n, n, rowRe, rowIm, height, take,
                     [&](int done) { progress.setFraction(static_cast<long double>(height) + done - 1, total); });
}

} // namespace

WorkColumns::WorkColumns(int columns, int rows)
    : stride_((static_cast<std::size_t>(std::max(rows, 0)) + 7) / 8 * 8 + 8)
{
    const std::size_t bytes = stride_ * static_cast<std::size_t>(std::max(columns, 0)) * sizeof(double);
    void* p = std::aligned_alloc(64, std::max<std::size_t>((bytes + 63) / 64 * 64, 64));
    if (!p) throw std::bad_alloc();
    data_.reset(static_cast<double*>(p));
}

void WorkColumns::Free::operator()(double* p) const { std::free(p); }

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

bool forwardTransform512(const ImagePlane& plane, int width, int height, SpectrumPlane& re,
                         SpectrumPlane& im, Progress& progress)
{
    constexpr int n = kSpectrumSide;
    if (width < 0 || height < 0 || width > n || height > n || !planeHolds(plane, width, height)) return false;
    WorkColumns rowRe(n, height);
    WorkColumns rowIm(n, height);
    SpectrumPlane outRe;
    SpectrumPlane outIm;
    outRe.allocateUninitialized(n, n);
    outIm.allocateUninitialized(n, n);
    transform2d(plane, width, height, n, rowRe, rowIm, progress, [&](int u, const double* r, const double* i) {
        std::copy_n(r, n, outRe[u]);
        std::copy_n(i, n, outIm[u]);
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
    // The row pass's real parts and then the powers share one n × n array: column u of the row
    // pass is copied into a line buffer before P(u, ·) overwrites it, and only that line touches
    // column u.
    WorkColumns power(n, n);
    WorkColumns rowIm(n, height);
    // Every sample is written below; only index 0 of both levels, which holds none, is cleared.
    ImagePlane out;
    out.allocateUninitialized(n + 1, n + 1);
    std::fill_n(out[0], n + 1, std::uint16_t(0));
    std::vector<double> columnMax(static_cast<std::size_t>(n), 0.0);

    transform2d(plane, width, height, n, power, rowIm, progress, [&](int u, const double* re, const double* im) {
        double* p = power[u];
        double largest = 0.0;
        for (int v = 0; v < n; ++v) {
            const long double sum = static_cast<long double>(re[v]) * re[v] + static_cast<long double>(im[v]) * im[v];
            p[v] = g == 1.0 ? static_cast<double>(sum) : std::pow(static_cast<double>(sum), g);
            largest = std::max(largest, p[v]);
        }
        columnMax[static_cast<std::size_t>(u)] = largest;
    });

    const double pmax = *std::max_element(columnMax.begin(), columnMax.end());
    const long double scale = pmax == 0.0 ? 1.0L : 65535.0L / pmax;
    const int half = relocate ? n / 2 : 0;
    // Pixel column c shows P column (c − 1 + half) mod n; its rows 1..n − half show entries
    // half..n − 1 and the rows above them entries 0..half − 1. Each pixel column is written by one
    // iteration only.
#pragma omp parallel for schedule(static)
    for (int c = 1; c <= n; ++c) {
        const double* p = power[(c - 1 + half) % n];
        out[c][0] = 0;
        std::uint16_t* column = out[c] + 1;
        for (int v = half; v < n; ++v) *column++ = roundToSample(p[v] * scale);
        for (int v = 0; v < half; ++v) *column++ = roundToSample(p[v] * scale);
    }
    image = std::move(out);
    return true;
}

} // namespace orv
