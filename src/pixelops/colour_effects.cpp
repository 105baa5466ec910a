/*
 * Implements the colour balance and colour effect operations on three 16-bit colour planes, plus
 * two operations on a single edited plane. Each public entry point first checks sizes and returns
 * false (or all-zero shifts) before touching anything. Per-pixel effects then go through
 * forSelectedPixels, which hands each weighted pixel's three samples to a lambda that works from
 * the old values and blends its results with blendKWhole or blendAny. Luminance is computed in
 * integers wherever that settles the rounding. Balance shifts come from meanBalanceShifts or
 * peakBalanceShifts and are applied by shiftColours.
 */
#include "pixelops/colour_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/blend.h"
#include "core/rounding.h"
#include "core/column_blocks.h"

namespace orv {

namespace {

// The number of distinct 16-bit sample values, which sets the size of the histogram and of the fog
// table.
constexpr int kValues = 65536;

// Requires exactly three non-null planes covering w × h, and the mask as well when one is given;
// the two balance-shift functions pass no mask.
bool colourFits(const TonePlanes& rgb, const MaskPlane* mask, int w, int h)
{
    if (rgb.count != 3) return false;
    for (const ImagePlane* p : rgb.planes)
        if (!p || !p->covers(w, h)) return false;
    return !mask || mask->covers(w, h);
}

// The weighted sum 0.3·r + 0.59·g + 0.11·b in extended precision, left to right.
inline long double weightedSum(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return 0.3L * r + 0.59L * g + 0.11L * b;
}

// round(v) for a whole result: a sample of weight m becomes round(m·k·f + (255 − m)·k·v),
// clamped to 0..65535. Whole f in 0..65535 blend exactly in integers (blendKWhole).
inline std::uint16_t blendAny(std::uint8_t m, std::int64_t f, std::uint16_t v)
{
    // A result outside 0..65535, such as a tint factor above 1 pushing red past 65535 or a
    // negative blue factor, takes the extended-precision blend and is clamped afterwards.
    if (f >= 0 && f <= 65535) return blendKWhole(m, static_cast<std::uint32_t>(f), v);
    return clampSample(blendK(m, static_cast<long double>(f), v));
}

// Runs fn(m, r, g, b) for every pixel of weight above 0, with references to its three samples.
// A pixel of weight 0 keeps every sample in each operation here, so it is skipped.
template <class Fn>
void forSelectedPixels(TonePlanes rgb, const MaskPlane& mask, int w, int h, Fn&& fn)
{
    // rgb is taken by value, but the planes are reached through its pointers, so every write lands
    // in the caller's planes.
    ImagePlane& red = *rgb.planes[0];
    ImagePlane& green = *rgb.planes[1];
    ImagePlane& blue = *rgb.planes[2];
    // Each column is read and written by one iteration only.
#pragma omp parallel for schedule(static) if (runParallel(w, 3 * static_cast<std::int64_t>(h)))
    for (int x = 1; x <= w; ++x) {
        std::uint16_t* r = red[x];
        std::uint16_t* g = green[x];
        std::uint16_t* b = blue[x];
        const std::uint8_t* m = mask[x];
        for (int y = 1; y <= h; ++y)
            if (m[y]) fn(m[y], r[y], g[y], b[y]);
    }
}

// Sets all three samples to g, blended.
inline void setGrey(std::uint8_t m, std::uint16_t grey, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b)
{
    r = blendKWhole(m, grey, r);
    g = blendKWhole(m, grey, g);
    b = blendKWhole(m, grey, b);
}

// round(m·d / 255) for the integer m·d: never a half, since 255 is odd.
inline std::int64_t roundedShare(std::int64_t md)
{
    // Adding 127 and then dividing by 255 rounds to nearest: md = 128 gives 255 / 255 = 1, and md
    // = 127 gives 0. A negative t divides with its magnitude rounded up: md = −128 gives t = −1,
    // so −((1 + 254) / 255) = −1; md = −383 gives t = −256, so −(510 / 255) = −2.
    const std::int64_t t = md + 127;
    return t >= 0 ? t / 255 : -((-t + 254) / 255);
}

// Sample counts of a plane.
std::vector<std::uint64_t> sampleCounts(const ImagePlane& plane, int w, int h)
{
    // One counter per value, filled serially, so no reduction is needed.
    std::vector<std::uint64_t> counts(kValues, 0);
    for (int x = 1; x <= w; ++x) {
        const std::uint16_t* col = plane[x];
        for (int y = 1; y <= h; ++y) ++counts[col[y]];
    }
    return counts;
}

// The sum of a plane's samples; whole numbers, so the order of the additions does not matter.
std::int64_t planeSum(const ImagePlane& plane, int w, int h)
{
    // 64 bits, because a plane of 65535-valued samples overflows 32 bits after about 65 537
    // samples.
    std::int64_t sum = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum) if (runParallel(w, h))
    for (int x = 1; x <= w; ++x) {
        const std::uint16_t* col = plane[x];
        std::int64_t s = 0;
        for (int y = 1; y <= h; ++y) s += col[y];
        sum += s;
    }
    return sum;
}

// The shifts round(target − reference) towards target = the mean of the three references, held as
// a double.
std::array<std::int64_t, 3> shiftsTowardsMean(const std::array<double, 3>& reference)
{
    // Example: references 100, 200 and 400 give a target of 233.33…, so the shifts are 133, 33 and
    // −167.
    const double target = static_cast<double>(
        (static_cast<long double>(reference[0]) + reference[1] + reference[2]) / 3.0L);
    std::array<std::int64_t, 3> shifts{};
    for (std::size_t i = 0; i < 3; ++i)
        shifts[i] = roundHalfEven(static_cast<long double>(target) - static_cast<long double>(reference[i]));
    return shifts;
}

} // namespace

std::uint16_t luminance(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    // 100 × the weighted sum is a whole number: it settles the rounding exactly, except at a
    // half, where the extended-precision evaluation decides.
    const std::uint32_t n = 30u * r + 59u * g + 11u * b;
    // n reaches at most 100 × 65535, which fits 32 bits. (100, 0, 0) gives n = 3000, so 30. (0, 0,
    // 50) gives n = 550 with rest 50, an exact half of 5.5.
    const std::uint32_t q = n / 100, rest = n % 100;
    if (rest != 50) return static_cast<std::uint16_t>(q + (rest > 50 ? 1 : 0));
    return static_cast<std::uint16_t>(roundHalfEven(weightedSum(r, g, b)));
}

std::uint8_t luminance8(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    const std::uint32_t n = 30u * r + 59u * g + 11u * b;
    // 25700 = 100 × 257, so q is the 8-bit value and 12850 is half a step. White (65535 each)
    // gives n = 6553500 = 255 × 25700, so 255.
    const std::uint32_t q = n / 25700, rest = n % 25700;
    if (rest != 12850) return static_cast<std::uint8_t>(q + (rest > 12850 ? 1 : 0));
    return static_cast<std::uint8_t>(roundHalfEven(weightedSum(r, g, b) / 257.0L));
}

// ---- Shifts ---------------------------------------------------------------------------------------

bool shiftColours(TonePlanes rgb, const std::array<PlaneSize, 3>& sizes, const MaskPlane& mask,
                  const std::array<std::int64_t, 3>& shifts, Progress& progress)
{
    // Each plane is checked against its own size, and the mask against all three sizes.
    if (rgb.count != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const PlaneSize s = sizes[i];
        if (!rgb.planes[i] || !rgb.planes[i]->covers(s.width, s.height) || !mask.covers(s.width, s.height))
            return false;
    }
    // The gauge is reset before and after, so it starts and ends at 0 across all the shifted
    // planes.
    progress.reset();
    for (std::size_t i = 0; i < 3; ++i) {
        const std::int64_t d = shifts[i];
        if (d == 0) continue;
        // The blended value is v + m·d/255 exactly; its extended-precision evaluation errs by far
        // less than the 1/510 that separates m·d/255 from a half, so it rounds to
        // v + round(m·d/255).
        std::array<std::int64_t, 256> share{};
        // A lookup by weight. With d = 100, share[128] = round(50.2) = 50 and share[255] = 100,
        // while share[0] = 0 leaves unselected samples unchanged.
        for (int m = 0; m < 256; ++m) share[static_cast<std::size_t>(m)] = roundedShare(m * d);
        ImagePlane& plane = *rgb.planes[i];
        const int w = sizes[i].width, h = sizes[i].height;
        LineShareProgress lines(progress, 1, h, h, w);
        forColumnBlocks(
            w, h,
            [&](int x) {
                std::uint16_t* col = plane[x];
                const std::uint8_t* m = mask[x];
                // The addition is done in 64 bits, so a negative or over-range result is clamped
                // rather than wrapped.
                for (int y = 1; y <= h; ++y) col[y] = clampSample(col[y] + share[m[y]]);
            },
            [&](int done) { lines.columnsDone(done); });
    }
    progress.reset();
    return true;
}

std::array<std::int64_t, 3> meanBalanceShifts(TonePlanes rgb, int w, int h)
{
    if (!colourFits(rgb, nullptr, w, h)) return {};
    const long double pixels = static_cast<long double>(w) * h;
    std::array<double, 3> mean{};
    for (std::size_t i = 0; i < 3; ++i)
        mean[i] = static_cast<double>(static_cast<long double>(planeSum(*rgb.planes[i], w, h)) / pixels);
    return shiftsTowardsMean(mean);
}

std::uint16_t mostFrequentSample(const ImagePlane& plane, int w, int h)
{
    if (!plane.covers(w, h)) return 0;
    const std::vector<std::uint64_t> counts = sampleCounts(plane, w, h);
    // max_element returns the first of equal maxima: the lowest value.
    return static_cast<std::uint16_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

std::array<std::int64_t, 3> peakBalanceShifts(TonePlanes rgb, int w, int h)
{
    // Invalid planes give all-zero shifts, which shiftColours then skips plane by plane.
    if (!colourFits(rgb, nullptr, w, h)) return {};
    std::array<double, 3> peak{};
    for (std::size_t i = 0; i < 3; ++i) peak[i] = mostFrequentSample(*rgb.planes[i], w, h);
    return shiftsTowardsMean(peak);
}

// ---- Per-pixel effects ----------------------------------------------------------------------------

bool applyBalanceEffect(TonePlanes rgb, const MaskPlane& mask, int w, int h, BalanceEffect effect,
                        const PseudoPalette& palette)
{
    if (!colourFits(rgb, &mask, w, h)) return false;
    switch (effect) {
    case BalanceEffect::Grayscale:
        return convertToGrayscale(rgb, mask, w, h, GrayscaleMethod::Luminance);
    case BalanceEffect::Fog: {
        // One table serves all three planes: 1000 becomes 13850, and 60000 is clamped to 65535.
        std::vector<std::uint16_t> fog(kValues);
        for (int v = 0; v < kValues; ++v) fog[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(std::min(v + 12850, 65535));
        NullProgress none;
        return applySampleTables(rgb, mask, w, h, {fog.data(), fog.data(), fog.data()}, ToneProgress::None, none);
    }
    case BalanceEffect::Sepia:
        forSelectedPixels(rgb, mask, w, h, [](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            // l is taken before any sample is written, because r, g and b are references that are
            // updated in place.
            const std::uint32_t l = luminance(r, g, b);
            r = blendKWhole(m, std::min<std::uint32_t>(l + 11051, 65535), r);
            g = blendKWhole(m, std::min<std::uint32_t>(l + 5140, 65535), g);
            b = blendKWhole(m, std::min<std::uint32_t>(l + 514, 65535), b);
        });
        return true;
    case BalanceEffect::OldPhotography:
        forSelectedPixels(rgb, mask, w, h, [](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            const std::uint16_t l = luminance(r, g, b);
            r = blendKWhole(m, l, r);
            g = blendKWhole(m, l, g);
            // round(l × 0.81) always lies in 0..65535, so blendAny takes its whole-number path.
            b = blendAny(m, roundHalfEven(l * 0.81L), b);
        });
        return true;
    case BalanceEffect::PseudoColour:
    case BalanceEffect::IsoLuminance: {
        // A missing palette table makes both palette effects fail without changing anything.
        if (!palette.red || !palette.green || !palette.blue) return false;
        const bool iso = effect == BalanceEffect::IsoLuminance;
        const auto& pr = *palette.red;
        const auto& pg = *palette.green;
        const auto& pb = *palette.blue;
        forSelectedPixels(rgb, mask, w, h, [&](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            const std::uint8_t l8 = luminance8(r, g, b);
            // Only pixels whose L8 ends in 0, 1 or 9 are recoloured, which gives bands around
            // every tenth level: 19, 20 and 21 change, 22 does not.
            if (iso && l8 % 10 != 0 && l8 % 10 != 1 && l8 % 10 != 9) return;
            // Multiplying by 257 spreads an 8-bit entry over 0..65535, so 255 becomes 65535.
            r = blendKWhole(m, 257u * pr[l8], r);
            g = blendKWhole(m, 257u * pg[l8], g);
            b = blendKWhole(m, 257u * pb[l8], b);
        });
        return true;
    }
    }
    // Reached only for a value outside the enumeration.
    return false;
}

bool decolorize(TonePlanes rgb, const MaskPlane& mask, int w, int h, DecolorizeColour colour, bool singleChannel,
                std::int64_t threshold)
{
    if (!colourFits(rgb, &mask, w, h)) return false;
    // The measured plane (0 red, 1 green, 2 blue), whether it is complemented, and the plane kept.
    const int index = static_cast<int>(colour) % 3;
    const bool complemented = colour >= DecolorizeColour::Cyan;
    forSelectedPixels(rgb, mask, w, h, [&](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
        const std::uint16_t l = luminance(r, g, b);
        std::uint16_t* sample[3] = {&r, &g, &b};
        const std::int64_t v = *sample[index];
        // Example: Cyan on (10000, 40000, 40000) gives l = 31000 and c = 65535 − 10000 − 31000 =
        // 24535.
        const std::int64_t c = (complemented ? 65535 - v : v) - l;
        if (c < threshold) {
            // At or above the threshold without singleChannel, the pixel is left unchanged.
            setGrey(m, l, r, g, b);
        } else if (singleChannel) {
            for (int i = 0; i < 3; ++i)
                if (i != index) *sample[i] = blendKWhole(m, 0, *sample[i]);
        }
    });
    return true;
}

bool applyOldPhotography(TonePlanes rgb, const MaskPlane& mask, int w, int h, int yellowing)
{
    if (!colourFits(rgb, &mask, w, h)) return false;
    // Yellowing 10 gives factors 1.2 and 1/3. From 16 on, the blue factor is negative, and
    // blendAny clamps the blended value at 0.
    const long double redFactor = 1.0L + yellowing / 50.0L;
    const long double blueFactor = 1.0L - yellowing / 15.0L;
    forSelectedPixels(rgb, mask, w, h, [&](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
        const std::uint16_t l = luminance(r, g, b);
        r = blendAny(m, roundHalfEven(redFactor * l), r);
        g = blendKWhole(m, l, g);
        b = blendAny(m, roundHalfEven(blueFactor * l), b);
    });
    return true;
}

// Deterioration 5 gives 0.75; the division is done in extended precision before narrowing to
// double.
double oldPhotographyContrast(int deterioration) { return static_cast<double>(1.0L - deterioration / 20.0L); }

bool convertToGrayscale(TonePlanes rgb, const MaskPlane& mask, int w, int h, GrayscaleMethod method)
{
    if (!colourFits(rgb, &mask, w, h)) return false;
    switch (method) {
    case GrayscaleMethod::Luminance:
        forSelectedPixels(rgb, mask, w, h, [](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            setGrey(m, luminance(r, g, b), r, g, b);
        });
        break;
    case GrayscaleMethod::Maximum:
        forSelectedPixels(rgb, mask, w, h, [](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            setGrey(m, std::max({r, g, b}), r, g, b);
        });
        break;
    case GrayscaleMethod::Minimum:
        forSelectedPixels(rgb, mask, w, h, [](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            setGrey(m, std::min({r, g, b}), r, g, b);
        });
        break;
    case GrayscaleMethod::Rms:
        // The squares are taken in 64 bits: 65535² does not fit a 32-bit signed integer.
        forSelectedPixels(rgb, mask, w, h, [](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            const auto sq = [](std::uint16_t v) { return static_cast<long double>(std::int64_t{v} * v); };
            const long double s = 0.3L * sq(r) + 0.59L * sq(g) + 0.11L * sq(b);
            setGrey(m, static_cast<std::uint16_t>(roundHalfEven(std::sqrt(s))), r, g, b);
        });
        break;
    case GrayscaleMethod::PaleBrown:
        forSelectedPixels(rgb, mask, w, h, [](std::uint8_t m, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
            // l is signed, so l − 2000 may go negative before max raises it to 0.
            const std::int32_t l = luminance(r, g, b);
            g = blendKWhole(m, static_cast<std::uint32_t>(l), g);
            b = blendKWhole(m, static_cast<std::uint32_t>(std::max(l - 2000, 0)), b);
            r = blendKWhole(m, static_cast<std::uint32_t>(std::min(l + 3000, 65535)), r);
        });
        break;
    }
    return true;
}

// ---- The edited plane -----------------------------------------------------------------------------

bool copyLayerToColourPlanes(const ImagePlane& layer, int w, int h, ImagePlane& red, ImagePlane& green,
                             ImagePlane& blue, Progress& progress)
{
    if (!layer.covers(w, h)) return false;
    // The fresh planes are filled first and moved in only at the end, so a layer that shares
    // storage with red, green or blue is read intact throughout.
    ImagePlane fresh[3] = {ImagePlane(w + 1, h + 1), ImagePlane(w + 1, h + 1), ImagePlane(w + 1, h + 1)};
    progress.reset();
    LineShareProgress lines(progress, 1, h, h, w);
    forColumnBlocks(
        w, 3 * static_cast<std::int64_t>(h),
        [&](int x) {
            // Copies rows 1..h of column x; index 0 is not copied.
            for (ImagePlane& p : fresh) std::memcpy(p[x] + 1, layer[x] + 1, static_cast<std::size_t>(h) * sizeof(std::uint16_t));
        },
        [&](int done) { lines.columnsDone(done); });
    progress.reset();
    red = std::move(fresh[0]);
    green = std::move(fresh[1]);
    blue = std::move(fresh[2]);
    return true;
}

namespace {

// The marks of one direction: `lines` lines of `size` samples; sample(line, i) reads the copy
// and mark(line, i) sets the plane, i = 1..size.
template <class Sample, class Mark>
void markCentres(int lines, int size, Sample&& sample, Mark&& mark)
{
    // size 100 gives n = 5 blocks of s = 20. size 110 gives n = 6 (5.5 goes to even) with s = 18,
    // so samples 109 and 110 are in no block.
    const std::int64_t n = roundHalfEven(size / 20.0L);
    if (n <= 0) return;  // no block: size 10 or less
    const int s = static_cast<int>(size / n);
    for (int line = 1; line <= lines; ++line)
        for (int b = 1; b <= n; ++b) {
            const int first = (b - 1) * s;
            std::int64_t s1 = 0, s0 = 0;
            for (int k = 1; k <= s; ++k) {
                const std::int64_t v = sample(line, k + first);
                // k is the position within the block (1..s); s1 can reach s² × 65535, hence 64
                // bits.
                s1 += k * v;
                s0 += v;
            }
            // A block of s = 4 holding 0, 0, 100, 100 gives c = 700 / 200 = 3.5, which rounds to
            // even 4.
            const long double c = s0 != 0 ? static_cast<long double>(s1) / static_cast<long double>(s0) : 1.0L;
            // c is a mean of positions 1..s with non-negative weights, so the mark always stays
            // inside its block.
            mark(line, static_cast<int>(roundHalfEven(c)) + first);
        }
}

} // namespace

bool markWeightCentres(ImagePlane& layer, int w, int h)
{
    if (!layer.covers(w, h)) return false;
    // Reading from the clone keeps the column pass free of the marks the row pass has already
    // written.
    const ImagePlane copy = layer.clone();
    markCentres(
        h, w, [&](int y, int x) { return copy[x][y]; }, [&](int y, int x) { layer[x][y] = 65535; });
    markCentres(
        w, h, [&](int x, int y) { return copy[x][y]; }, [&](int x, int y) { layer[x][y] = 65535; });
    return true;
}

} // namespace orv
