#include "pixelops/noise.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/blend.h"
#include "core/rounding.h"

namespace orv {

namespace {

using Planes = std::array<ImagePlane*, 3>;

bool fits(const Planes& planes, const MaskPlane& mask, int w, int h)
{
    for (const ImagePlane* p : planes)
        if (!p->covers(w, h)) return false;
    return mask.covers(w, h);
}

// ---- Noise ------------------------------------------------------------------------------------------

// The draws are made for a band of rows at a time, in the defined order, and kept per pixel as
// the offset each channel receives (0 for a pixel not treated), row by row; the band is then
// applied column by column, where the samples lie contiguous. Rows outer over column-major planes
// would touch a different page of memory at every pixel.
constexpr int kNoiseBand = 128;
// Each column of a band starts on new pages of the planes and the mask: they are fetched this
// many columns ahead.
constexpr int kPrefetchColumns = 8;
// 16-bit samples in a cache line (twice as many 8-bit weights).
constexpr int kSamplesPerLine = 32;

// v + n clamped (a fully selected column segment), for `rows` samples of one column.
void addOffsets(std::uint16_t* column, const std::int32_t* offsets, int rows)
{
    for (int r = 0; r < rows; ++r) column[r] = static_cast<std::uint16_t>(std::clamp(column[r] + offsets[r], 0, 65535));
}

// v + n weighed by m and clamped, for `rows` samples of one column.
void addOffsetsWeighed(std::uint16_t* column, const std::uint8_t* weights, const std::int32_t* offsets, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t m = weights[r];
        if (m == 0 || offsets[r] == 0) continue;
        const std::int32_t v = column[r];
        column[r] = clampSample(blendFrac(m, static_cast<long double>(v + offsets[r]), static_cast<long double>(v)));
    }
}

template <class R>
void addNoiseWith(const Planes& planes, const MaskPlane& mask, int w, int h, const NoiseParams& params, R& random,
                  Progress& progress)
{
    const bool colour = params.kind == NoiseKind::Color;
    const int channels = colour ? 3 : 1;
    const std::int32_t range = 200 * params.amount + 1;
    const std::int32_t lowest = 100 * params.amount;
    const std::int32_t probability = params.probability;
    const std::int32_t size = params.size;

    // Channel c's offset of pixel (x, y0 + r) is entry r·w + x − 1 of its array; grayscale noise
    // keeps one array for all three channels.
    const std::size_t bandEntries = static_cast<std::size_t>(w) * kNoiseBand;
    std::vector<std::int32_t> offsets(bandEntries * static_cast<std::size_t>(channels));
    std::array<std::int32_t*, 3> channelOffsets{};
    for (int c = 0; c < 3; ++c) channelOffsets[c] = offsets.data() + bandEntries * static_cast<std::size_t>(c % channels);

    std::array<std::int32_t, 3> current{};  // the values last drawn; 0 before the first draw
    std::int32_t phase = 0;                 // the pixel count modulo S
    std::array<std::array<std::int32_t, kNoiseBand>, 3> columnOffsets;
    for (int y0 = 1; y0 <= h; y0 += kNoiseBand) {
        const int rows = std::min(kNoiseBand, h - y0 + 1);
        for (int r = 0; r < rows; ++r) {
            const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                if (++phase == size) phase = 0;
                if (random(100) < probability) {
                    if (phase == 0)
                        for (int c = 0; c < channels; ++c) current[c] = random(range) - lowest;
                    for (int c = 0; c < channels; ++c) channelOffsets[c][row + x] = current[c];
                } else {
                    for (int c = 0; c < channels; ++c) channelOffsets[c][row + x] = 0;
                }
            }
        }
        for (int x = 1; x <= w; ++x) {
            if (x + kPrefetchColumns <= w) {
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < rows; r += kSamplesPerLine)
                        __builtin_prefetch((*planes[c])[x + kPrefetchColumns] + y0 + r, 1);
                for (int r = 0; r < rows; r += 2 * kSamplesPerLine)
                    __builtin_prefetch(mask[x + kPrefetchColumns] + y0 + r, 0);
            }
            for (int c = 0; c < channels; ++c) {
                const std::int32_t* source = channelOffsets[c] + (x - 1);
                for (int r = 0; r < rows; ++r) columnOffsets[c][r] = source[static_cast<std::size_t>(r) * w];
            }
            const std::uint8_t* weights = mask[x] + y0;
            bool whole = true;
            for (int r = 0; r < rows; ++r) whole &= weights[r] == 255;
            for (int c = 0; c < 3; ++c) {
                const std::int32_t* n = columnOffsets[c % channels].data();
                if (whole)
                    addOffsets((*planes[c])[x] + y0, n, rows);
                else
                    addOffsetsWeighed((*planes[c])[x] + y0, weights, n, rows);
            }
        }
        for (int r = 0; r < rows; ++r) progress.setFraction(y0 + r, h);
    }
    progress.reset();
}

// ---- Diffusion -------------------------------------------------------------------------------------

// The swaps run row by row, each between nearby rows, so they are made on a band of rows copied
// out of the column-major planes into rows (and copied back after the band): the rows a band's
// pixels may reach, with their state from the bands before.
constexpr int kDiffuseBand = 128;
constexpr int kCopyColumns = 16;

// Rows y0..y1 of columns 1..w of `plane` as rows: sample (x, y0 + r) at rows[r·w + x − 1]. The
// copies go through blocks of columns row by row, so that reads and writes both move in runs.
template <class T>
void copyToRows(const Plane<T>& plane, int w, int y0, int y1, T* rows)
{
    for (int x0 = 1; x0 <= w; x0 += kCopyColumns) {
        const int x1 = std::min(w, x0 + kCopyColumns - 1);
        for (int y = y0; y <= y1; ++y) {
            T* row = rows + static_cast<std::size_t>(y - y0) * w;
            for (int x = x0; x <= x1; ++x) row[x - 1] = plane[x][y];
        }
    }
}

template <class T>
void copyFromRows(Plane<T>& plane, int w, int y0, int y1, const T* rows)
{
    for (int x0 = 1; x0 <= w; x0 += kCopyColumns) {
        const int x1 = std::min(w, x0 + kCopyColumns - 1);
        for (int y = y0; y <= y1; ++y) {
            const T* row = rows + static_cast<std::size_t>(y - y0) * w;
            for (int x = x0; x <= x1; ++x) plane[x][y] = row[x - 1];
        }
    }
}

template <class R>
void diffuseWith(const Planes& planes, const MaskPlane& mask, int w, int h, std::int32_t a, std::int32_t b, R& random,
                 Progress& progress)
{
    const int first = b + 1, last = h - b - 1;
    if (first <= last) {
        const int reach = std::min(kDiffuseBand + 2 * b, h);
        std::array<std::vector<std::uint16_t>, 3> rows;
        for (auto& r : rows) r.resize(static_cast<std::size_t>(reach) * static_cast<std::size_t>(w));
        std::vector<std::uint8_t> weights(static_cast<std::size_t>(kDiffuseBand) * static_cast<std::size_t>(w));
        for (int y0 = first; y0 <= last; y0 += kDiffuseBand) {
            const int y1 = std::min(last, y0 + kDiffuseBand - 1);
            // Partners lie in rows y − b .. y + b − 1.
            const int top = y0 - b, bottom = std::min(h, y1 + b);
            for (int c = 0; c < 3; ++c) copyToRows(*planes[c], w, top, bottom, rows[c].data());
            copyToRows(mask, w, y0, y1, weights.data());
            for (int y = y0; y <= y1; ++y) {
                const std::uint8_t* weight = weights.data() + static_cast<std::size_t>(y - y0) * w;
                const std::size_t row = static_cast<std::size_t>(y - top) * w;
                for (int x = a + 1; x <= w - a - 1; ++x) {
                    const int px = x - a + random(2 * a);
                    const int py = y - b + random(2 * b);
                    const std::uint8_t m = weight[x - 1];
                    if (m == 0) continue;
                    const std::size_t here = row + static_cast<std::size_t>(x - 1);
                    const std::size_t there = static_cast<std::size_t>(py - top) * w + static_cast<std::size_t>(px - 1);
                    for (auto& r : rows) {
                        const std::uint16_t f = r[here], g = r[there];
                        if (m == 255) {
                            r[here] = g;
                            r[there] = f;
                        } else {
                            r[here] = static_cast<std::uint16_t>(blendFrac(m, g, f));
                            r[there] = static_cast<std::uint16_t>(blendFrac(m, f, g));
                        }
                    }
                }
            }
            for (int c = 0; c < 3; ++c) copyFromRows(*planes[c], w, top, bottom, rows[c].data());
            for (int y = y0; y <= y1; ++y) progress.setFraction(y, h - b - 2);
        }
    }
    progress.reset();
}

// Runs body(source) with the source as its own type when it is a FastRandom, drawing from a local
// copy (kept in registers) that is copied back, so the caller's generator moves on as if called.
template <class Body>
void withSource(Random& random, Body body)
{
    if (auto* fast = dynamic_cast<FastRandom*>(&random)) {
        FastRandom local = *fast;
        body(local);
        *fast = local;
    } else {
        body(random);
    }
}

} // namespace

bool addNoise(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w, int h,
              const NoiseParams& params, Random& random, Progress& progress)
{
    const Planes planes{&red, &green, &blue};
    if (!fits(planes, mask, w, h) || params.amount < 0 || params.amount > 10'000'000 || params.size < 1) return false;
    withSource(random, [&](auto& source) { addNoiseWith(planes, mask, w, h, params, source, progress); });
    return true;
}

bool diffuse(ImagePlane& red, ImagePlane& green, ImagePlane& blue, const MaskPlane& mask, int w, int h,
             std::int32_t a, std::int32_t b, Random& random, Progress& progress)
{
    const Planes planes{&red, &green, &blue};
    if (!fits(planes, mask, w, h) || a < 0 || b < 0) return false;
    // Strengths beyond the image's sides leave no pixel to move, as they stand.
    a = std::min(a, w);
    b = std::min(b, h);
    withSource(random, [&](auto& source) { diffuseWith(planes, mask, w, h, a, b, source, progress); });
    return true;
}

} // namespace orv
