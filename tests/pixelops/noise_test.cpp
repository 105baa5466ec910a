// Added noise and diffusion, driven by a source whose draws the tests record.

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "core/blend.h"
#include "core/rounding.h"
#include "pixelops/noise.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;

// Draws from a seeded generator and keeps each call: the n asked for and the value given.
class RecordingRandom final : public Random {
public:
    explicit RecordingRandom(std::uint32_t seed) : gen_(seed) {}
    // Returns a value in [0, n) as the generator's output modulo n, and records the call with its
    // n and value in draws, so that a replay can check both the order and the bounds asked for. A
    // call with n of 0 or less returns 0 without using the generator. For example, n = 100 and an
    // output of 12345 give 45.
    std::int32_t operator()(std::int32_t n) override
    {
        const std::int32_t v = n <= 0 ? 0 : static_cast<std::int32_t>(gen_() % static_cast<std::uint32_t>(n));
        draws.push_back({n, v});
        return v;
    }
    // One recorded call: the bound passed in and the value handed back.
    struct Draw {
        std::int32_t n, value;
    };
    // Kept in call order; the replay in expectNoiseReplays walks it from the front.
    std::vector<Draw> draws;

private:
    std::mt19937 gen_;
};

// Three planes handled together. planes() lists them as red, green, blue, matching the channel
// indices 0 to 2 used in the replay. copy() builds a new image from each plane's clone(), so a run
// can change its copy while the before image is kept for comparison.
struct ColourImage {
    ImagePlane red, green, blue;
    std::array<ImagePlane*, 3> planes() { return {&red, &green, &blue}; }
    std::array<const ImagePlane*, 3> planes() const { return {&red, &green, &blue}; }
    ColourImage copy() const { return {red.clone(), green.clone(), blue.clone()}; }
};

// A w × h image with samples near both ends of the range, so that noise clamps.
ColourImage testImage(int w, int h)
{
    // Each sample picks a kind from (7x + 3y + c) mod 5. Kind 0 sits near the bottom of the range
    // (300 + x), kind 1 near the top (65200 − y), and the rest in between. At x = 1, y = 1, c = 0
    // the kind is 10 mod 5 = 0, which gives 301.
    auto sample = [](int c) {
        return [c](int x, int y) {
            const int kind = (x * 7 + y * 3 + c) % 5;
            return static_cast<std::uint16_t>(kind == 0 ? 300 + x : kind == 1 ? 65200 - y : 12000 * kind + 97 * x + 31 * y);
        };
    };
    // The channel index shifts the kind, so the three planes hold different samples at the same
    // pixel.
    return {makePlane(w, h, sample(0)), makePlane(w, h, sample(1)), makePlane(w, h, sample(2))};
}

// ---- Noise ------------------------------------------------------------------------------------------

// Replays the recorded draws by the definition and checks every sample: rows outer, one count
// across row ends, random(100) < p treats, new values at counts that are multiples of S, 0 before
// the first, blended by the weight and clamped.
void expectNoiseReplays(const ColourImage& before, ColourImage& after, const MaskPlane& mask, int w, int h,
                        const NoiseParams& params, const std::vector<RecordingRandom::Draw>& draws)
{
    // Grayscale noise draws one offset that is shared by all three channels; colour noise draws
    // one offset per channel.
    const int channels = params.kind == NoiseKind::Color ? 3 : 1;
    // Offsets are draw(range) − 100·A, so they lie in [−100·A, 100·A]. With A = 400, range is
    // 80001 and the offsets run from −40000 to 40000.
    const std::int32_t range = 200 * params.amount + 1;
    std::size_t next = 0;
    // Takes the next recorded draw and checks that the bound matches. If the recording has run
    // out, it reports a failure and returns 0 so that the walk can finish.
    auto draw = [&](std::int32_t n) {
        EXPECT_LT(next, draws.size());
        if (next >= draws.size()) return 0;
        EXPECT_EQ(draws[next].n, n) << "draw " << next;
        return draws[next++].value;
    };
    // Offsets start at 0 and carry over between pixels and rows. A treated pixel before the first
    // new draw therefore blends v + 0 with v and keeps v.
    std::array<std::int32_t, 3> current{};
    const auto old = before.planes();
    const auto now = after.planes();
    // The count is not reset at row ends. With rows of 7 and S = 3, count 9 falls on row 2 at x =
    // 2.
    std::int64_t count = 0;
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            ++count;
            // random(100) is drawn for every pixel, treated or not, so the recorded sequence stays
            // in step with the pixels.
            const bool treated = draw(100) < params.probability;
            // New offsets are drawn only when the pixel is treated and its count is a multiple of
            // S. An untreated pixel at such a count draws nothing, and the old offsets continue.
            if (treated && count % params.size == 0)
                for (int c = 0; c < channels; ++c) current[c] = draw(range) - 100 * params.amount;
            for (int c = 0; c < 3; ++c) {
                const std::int64_t v = (*old[c])[x][y];
                const std::int32_t n = current[channels == 3 ? c : 0];
                // A treated sample is the mask-weighted blend of v + offset and v, then clamped to
                // the sample range; an untreated sample must be exactly v.
                const std::int64_t want = treated ? clampSample(blendFrac(mask[x][y], v + n, v)) : v;
                ASSERT_EQ((*now[c])[x][y], want) << "pixel " << x << ", " << y << " channel " << c;
                EXPECT_LE(std::abs((*now[c])[x][y] - v), 100 * params.amount);
            }
        }
    // Every draw made by addNoise must have been consumed here, which rules out extra calls.
    EXPECT_EQ(next, draws.size()) << "draws left over";
}

TEST(AddNoise, DrawsAndResultsFollowTheDefinition)
{
    // Only the red plane is counted, over all runs, to show that both clamps were reached at least
    // once.
    int clampedLow = 0, clampedHigh = 0;
    // Each combination gets its own seed, so no two runs see the same sequence.
    std::uint32_t seed = 1;
    // Rows of 7: runs of 3 continue across row ends. 3 × 150: the draws are made for bands of rows.
    for (const auto [w, h] : {std::array{7, 5}, std::array{3, 150}}) {
        const ColourImage before = testImage(w, h);
        // The mixed mask cycles through the weights 0, 128, 255, 255 and 3 by (x + 2y) mod 5.
        MaskPlane full = makeMask(w, h);
        MaskPlane mixed = makeMask(w, h);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y)
                mixed[x][y] = static_cast<std::uint8_t>(std::array{0, 128, 255, 255, 3}[(x + 2 * y) % 5]);
        // Progress per row, then back to 0.
        std::vector<int> rows;
        // Expected progress is round(100·y / h) after each row, with repeats dropped. For h = 5
        // that is 20, 40, 60, 80, 100; for h = 150, rows 1 and 2 both give 1, so 1 appears once.
        for (int y = 1; y <= h; ++y) {
            const int p = static_cast<int>(roundHalfEven(100.0L * y / h));
            if (rows.empty() || rows.back() != p) rows.push_back(p);
        }
        rows.push_back(0);
        for (const NoiseKind kind : {NoiseKind::Grayscale, NoiseKind::Color})
            for (const int size : {1, 3})
                for (const int probability : {100, 50})
                    for (const MaskPlane* mask : {&full, &mixed}) {
                        SCOPED_TRACE(testing::Message() << w << " x " << h << " kind " << int(kind) << " S " << size
                                                        << " p " << probability << (mask == &full ? " full" : " mixed"));
                        // Amount 400 allows offsets of ±40000, enough to push the fixture's
                        // near-end samples past 0 and 65535.
                        const NoiseParams params{kind, 400, size, probability};
                        ColourImage after = before.copy();
                        RecordingRandom random(seed++);
                        RecordingProgress progress;
                        ASSERT_TRUE(addNoise(after.red, after.green, after.blue, *mask, w, h, params, random, progress));
                        expectNoiseReplays(before, after, *mask, w, h, params, random.draws);
                        EXPECT_EQ(progress.values, rows);
                        for (int x = 1; x <= w; ++x)
                            for (int y = 1; y <= h; ++y) {
                                clampedLow += after.red[x][y] == 0;
                                clampedHigh += after.red[x][y] == 65535;
                            }
                    }
    }
    // The fixture reaches both ends of the range, so the clamps were exercised.
    EXPECT_GT(clampedLow, 0);
    EXPECT_GT(clampedHigh, 0);
}

TEST(AddNoise, EdgeCases)
{
    constexpr int w = 6, h = 4;
    const ColourImage before = testImage(w, h);
    const MaskPlane full = makeMask(w, h);
    NullProgress none;
    auto run = [&](const NoiseParams& params, RecordingRandom& random, const MaskPlane& mask) {
        ColourImage after = before.copy();
        EXPECT_TRUE(addNoise(after.red, after.green, after.blue, mask, w, h, params, random, none));
        return after;
    };
    auto same = [&](const ColourImage& a) {
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y)
                if (a.red[x][y] != before.red[x][y] || a.green[x][y] != before.green[x][y] ||
                    a.blue[x][y] != before.blue[x][y])
                    return false;
        return true;
    };
    {
        // Amount 0 changes nothing, whatever is drawn.
        RecordingRandom random(5);
        // With amount 0 the offset range is 1, so every offset draw is 0 and the blend returns
        // each sample unchanged.
        EXPECT_TRUE(same(run({NoiseKind::Color, 0, 1, 100}, random, full)));
    }
    {
        // Weight 0 everywhere changes nothing.
        RecordingRandom random(6);
        EXPECT_TRUE(same(run({NoiseKind::Color, 300, 2, 100}, random, makeMask(w, h, 0))));
    }
    {
        // p = 1 treats exactly the pixels whose random(100) is 0; with S = 1 and a draw of the
        // largest value each treated pixel rises by 100·A (clamped).
        class Scripted final : public Random {
        public:
            // Calls with n = 100 return 0 on every fourth call, counting from the first, and a
            // value of at least 1 otherwise, so only those pixels pass the test against p = 1. Any
            // other bound gets n − 1, its top value. With A = 10 the range is 2001, the draw is
            // 2000, and the offset is 2000 − 1000 = 1000.
            std::int32_t operator()(std::int32_t n) override
            {
                if (n == 100) return static_cast<std::int32_t>(calls++ % 4 == 0 ? 0 : 1 + calls % 99);
                return n - 1;
            }
            std::int64_t calls = 0;
        } random;
        ColourImage after = before.copy();
        ASSERT_TRUE(addNoise(after.red, after.green, after.blue, full, w, h, {NoiseKind::Grayscale, 10, 1, 1}, random,
                             none));
        int pixel = 0;
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x, ++pixel) {
                // Pixels are numbered in row order, the same order in which random(100) is called,
                // so every fourth one gains 1000, capped at 65535.
                const int want = pixel % 4 == 0 ? std::min(before.green[x][y] + 1000, 65535) : before.green[x][y];
                EXPECT_EQ(after.green[x][y], want) << x << ", " << y;
            }
    }
    {
        // Refused: a mask smaller than the image; nothing drawn, nothing changed.
        RecordingRandom random(7);
        ColourImage after = before.copy();
        RecordingProgress progress;
        // The mask is one column narrower than the image.
        EXPECT_FALSE(addNoise(after.red, after.green, after.blue, makeMask(w - 1, h), w, h,
                              {NoiseKind::Color, 10, 1, 100}, random, progress));
        EXPECT_TRUE(random.draws.empty());
        EXPECT_TRUE(progress.values.empty());
        EXPECT_TRUE(same(after));
    }
}

// ---- Diffusion ---------------------------------------------------------------------------------------

std::vector<std::uint16_t> samples(const ImagePlane& p, int w, int h, int row = 0)
{
    // Returns the sorted samples of one row, or of the whole plane when row is 0. Equal sorted
    // lists show that the samples were only rearranged.
    std::vector<std::uint16_t> v;
    for (int y = row ? row : 1; y <= (row ? row : h); ++y)
        for (int x = 1; x <= w; ++x) v.push_back(p[x][y]);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Diffuse, FullSelectionOnlyMovesSamples)
{
    constexpr int w = 41, h = 29;
    const ColourImage before = testImage(w, h);
    const MaskPlane full = makeMask(w, h);
    struct Case {
        int a, b;
    };
    for (const Case c : {Case{3, 2}, Case{5, 0}, Case{0, 4}, Case{30, 30}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b);
        ColourImage after = before.copy();
        // The seed is derived from the case, so each strength pair sees its own sequence.
        FastRandom random(static_cast<std::uint64_t>(c.a * 100 + c.b));
        RecordingProgress progress;
        ASSERT_TRUE(diffuse(after.red, after.green, after.blue, full, w, h, c.a, c.b, random, progress));
        // Every plane keeps its samples; a pixel moves with its three channels together.
        EXPECT_EQ(samples(after.red, w, h), samples(before.red, w, h));
        EXPECT_EQ(samples(after.green, w, h), samples(before.green, w, h));
        EXPECT_EQ(samples(after.blue, w, h), samples(before.blue, w, h));
        // Strength X only: every row keeps its samples.
        if (c.b == 0)
            for (int y = 1; y <= h; ++y) EXPECT_EQ(samples(after.red, w, h, y), samples(before.red, w, h, y));
        for (const int v : progress.values) EXPECT_TRUE(v >= 0 && v <= 100);
        // If progress is reported at all, it must end back at 0.
        if (!progress.values.empty()) EXPECT_EQ(progress.values.back(), 0);
    }
}

TEST(Diffuse, NothingMovesAtStrengthZeroAndTinyImagesDoNotFail)
{
    const ColourImage before = testImage(9, 6);
    ColourImage after = before.copy();
    FastRandom random(3);
    NullProgress none;
    ASSERT_TRUE(diffuse(after.red, after.green, after.blue, makeMask(9, 6), 9, 6, 0, 0, random, none));
    EXPECT_EQ(samples(after.red, 9, 6, 0), samples(before.red, 9, 6, 0));
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 6; ++y) EXPECT_EQ(after.blue[x][y], before.blue[x][y]);

    // H = 2 (the progress denominator H − b − 2 is 0) and W = 1.
    for (const auto [w, h, a, b] : {std::array{5, 2, 0, 0}, std::array{1, 2, 0, 0}, std::array{1, 7, 0, 1},
                                    std::array{3, 3, 1, 1}, std::array{1, 1, 0, 0}}) {
        ColourImage tiny = testImage(w, h);
        RecordingProgress progress;
        EXPECT_TRUE(diffuse(tiny.red, tiny.green, tiny.blue, makeMask(w, h), w, h, a, b, random, progress));
        for (const int v : progress.values) EXPECT_TRUE(v >= 0 && v <= 100) << v;
    }
    ColourImage small = testImage(4, 4);
    // A mask narrower than the image is refused, and so is a negative strength.
    EXPECT_FALSE(diffuse(small.red, small.green, small.blue, makeMask(3, 4), 4, 4, 1, 1, random, none));
    EXPECT_FALSE(diffuse(small.red, small.green, small.blue, makeMask(4, 4), 4, 4, -1, 0, random, none));
    // Strengths beyond the image move nothing and draw nothing.
    RecordingRandom recorded(1);
    const ColourImage smallBefore = small.copy();
    // The largest strengths must neither fail nor call the random source.
    EXPECT_TRUE(diffuse(small.red, small.green, small.blue, makeMask(4, 4), 4, 4, INT32_MAX, INT32_MAX, recorded, none));
    EXPECT_TRUE(recorded.draws.empty());
    // Row 2 and pixel (2, 3) are checked unchanged after that run.
    EXPECT_EQ(samples(small.red, 4, 4, 2), samples(smallBefore.red, 4, 4, 2));
    EXPECT_EQ(small.red[2][3], smallBefore.red[2][3]);
}

TEST(Diffuse, MatchesTheModelFedTheSameDraws)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("diffuse"));
    QFile index(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream cases(&index);
    // Images taller than a band of rows, with partners reaching across band edges.
    int n = 0;
    for (const auto [w, h, a, b] : {std::array{37, 23, 2, 3}, std::array{37, 23, 4, 0}, std::array{37, 23, 0, 2},
                                    std::array{37, 23, 7, 7}, std::array{9, 300, 1, 7}, std::array{6, 277, 0, 30}}) {
        const ColourImage before = testImage(w, h);
        MaskPlane mask = makeMask(w, h);
        // About a quarter of the weights are 0, a quarter 255, and the rest random. The extra
        // gen() call is made only for that last group.
        std::mt19937 gen(static_cast<std::uint32_t>(76 + n));
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                const std::uint32_t r = gen() % 4;
                mask[x][y] = static_cast<std::uint8_t>(r == 0 ? 0 : r == 1 ? 255 : gen() % 256);
            }
        ColourImage after = before.copy();
        // Every draw is recorded so that the reference model can be fed the same values.
        RecordingRandom random(static_cast<std::uint32_t>(1000 + n));
        NullProgress none;
        ASSERT_TRUE(diffuse(after.red, after.green, after.blue, mask, w, h, a, b, random, none));
        // Output files are written as stem + "out_" + name, which is the same path that
        // file("out_…") gives for the index line.
        const QString stem = folder + QStringLiteral("/case%1_").arg(n);
        const char* names[] = {"red", "green", "blue"};
        auto file = [&](const char* what) { return QStringLiteral("case%1_%2").arg(n).arg(QLatin1String(what)); };
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(test::writePlaneRows(folder + "/" + file(names[c]), *before.planes()[c], w, h));
            ASSERT_TRUE(test::writePlaneRows(stem + "out_" + names[c], *after.planes()[c], w, h));
        }
        ASSERT_TRUE(test::writePlaneRows(folder + "/" + file("mask"), mask, w, h));
        QFile draws(folder + "/" + file("draws"));
        ASSERT_TRUE(draws.open(QIODevice::WriteOnly));
        // Each draw is written as two raw 32-bit integers in native byte order, 8 bytes per draw.
        for (const auto& d : random.draws) {
            const std::int32_t pair[] = {d.n, d.value};
            draws.write(reinterpret_cast<const char*>(pair), sizeof pair);
        }
        // One index line per case: the sizes and strengths, followed by the input, mask, draws and
        // output file names in a fixed order.
        cases << "diffuse " << w << ' ' << h << ' ' << a << ' ' << b << ' ' << file("red") << ' ' << file("green")
              << ' ' << file("blue") << ' ' << file("mask") << ' ' << file("draws") << ' ' << file("out_red") << ' '
              << file("out_green") << ' ' << file("out_blue") << '\n';
        ++n;
    }
    // The index must be flushed and closed before the script reads it.
    cases.flush();
    index.close();
    // The script checks every case in the folder; a nonzero exit fails the test, and the script's
    // output is shown.
    const auto r = test::runReferenceCheck(QStringLiteral("noise_check.py"), {folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
