// Calibration corrections on small planes: the documented cases at selection weights 0, 255 and
// partial, the in-place order of the peak scans, tile and streak details, progress, degenerate
// sizes, thread independence, and a check of every correction against independent models.

#include <gtest/gtest.h>

#include <omp.h>

#include <QFile>
#include <QImage>
#include <QTextStream>

#include <functional>
#include <random>
#include <vector>

#include "core/progress.h"
#include "formats/fits_codec.h"
#include "pixelops/calibration.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;

using Fill = std::function<std::uint16_t(int, int)>;
using Correction = std::function<bool(ImagePlane&, const MaskPlane&, int, int)>;

// 3 × 3 with `centre` in the middle and `around` elsewhere.
Fill centreAmong(std::uint16_t centre, std::uint16_t around)
{
    return [=](int x, int y) { return x == 2 && y == 2 ? centre : around; };
}

bool samePlane(const ImagePlane& a, const ImagePlane& b, int w, int h)
{
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if (a[x][y] != b[x][y]) return false;
    return true;
}

// ---- The documented cases at three weights -------------------------------------------------------

// One sample watched under weight 0, 255 and 128 (every other sample fully selected).
struct WeightedCase {
    const char* name;
    int w, h;
    Fill fill;
    Correction run;
    int x, y;
    std::uint16_t at0, at255, at128;
};

TEST(Calibration, DocumentedCasesAtEveryWeight)
{
    NullProgress none;
    const Correction hot = [](ImagePlane& p, const MaskPlane& m, int w, int h) {
        return removeHotPixels(p, m, w, h, kHotPixelThreshold);
    };
    const Correction dust = [](ImagePlane& p, const MaskPlane& m, int w, int h) { return removeDust(p, m, w, h); };
    const Correction gradient = [&](ImagePlane& p, const MaskPlane& m, int w, int h) {
        return removeGradient(p, m, w, h, kGradientTileSize, kGradientCeiling, none);
    };
    auto blooming = [&](int percent) {
        return Correction([&none, percent](ImagePlane& p, const MaskPlane& m, int w, int h) {
            return removeBlooming(p, m, w, h, percent, 32767, none);
        });
    };
    // 5 × 5 at 1000 with a column of 2000 on the right and a star of 40000 at (1, 1): G is the
    // mean of the 24 samples below 32767, 29000 / 24.
    const Fill sky = [](int x, int y) -> std::uint16_t { return x == 1 && y == 1 ? 40000 : (x == 5 ? 2000 : 1000); };
    // 5 × 3 at 100 with one bright sample at (3, 2), a streak of one pixel.
    const Fill spot = [](int x, int y) -> std::uint16_t { return x == 3 && y == 2 ? 60000 : 100; };

    const WeightedCase cases[] = {
        // 60000 − 39999 > 20000 for all eight neighbours; 60000 − 40000 is not.
        {"hot among 39999", 3, 3, centreAmong(60000, 39999), hot, 2, 2, 60000, 0, 29882},
        {"hot among 40000", 3, 3, centreAmong(60000, 40000), hot, 2, 2, 60000, 60000, 60000},
        {"dust 63 among 52", 3, 3, centreAmong(63, 52), dust, 2, 2, 63, 0, 31},
        {"dust 64 among 0", 3, 3, centreAmong(64, 0), dust, 2, 2, 64, 64, 64},
        {"only below limit 0", 2, 2, [](int, int) -> std::uint16_t { return 500; },
         [&](ImagePlane& p, const MaskPlane& m, int w, int h) { return removeBackground(p, m, w, h, 2, 0, true, none); },
         1, 1, 500, 500, 500},
        // The tile's mean 250 comes off 400; 100 and 200 are zeroed.
        {"background above the mean", 2, 2, [](int x, int y) -> std::uint16_t { return static_cast<std::uint16_t>(100 * (2 * (x - 1) + y)); },
         [&](ImagePlane& p, const MaskPlane& m, int w, int h) { return removeBackground(p, m, w, h, 2, 0, false, none); },
         2, 2, 400, 150, 275},
        {"background below the mean", 2, 2, [](int x, int y) -> std::uint16_t { return static_cast<std::uint16_t>(100 * (2 * (x - 1) + y)); },
         [&](ImagePlane& p, const MaskPlane& m, int w, int h) { return removeBackground(p, m, w, h, 2, 0, false, none); },
         1, 2, 200, 0, 100},
        // Last column, top row: the one-sample corner tile moves by round(G − 2000) = −792.
        {"gradient top right corner", 5, 5, sky, gradient, 5, 5, 2000, 1208, 1602},
        // Last column, bottom tile of two samples: round((G − 2000) / 2) = −396.
        {"gradient last column", 5, 5, sky, gradient, 5, 1, 2000, 1604, 1801},
        // Top row, first tile: round((G − 1000) / 2) = 104.
        {"gradient top row", 5, 5, sky, gradient, 1, 5, 1000, 1104, 1052},
        // The star's tile of three samples below the ceiling moves by round((G − 1000) / 3) = 69.
        {"gradient beside a star", 5, 5, sky, gradient, 2, 1, 1000, 1069, 1035},
        {"gradient star", 5, 5, sky, gradient, 1, 1, 40000, 40000, 40000},
        // p = 0 treats every inner column; a one-pixel streak is shorter than 50 % of 3 rows.
        {"blooming p 0", 5, 3, spot, blooming(0), 3, 2, 60000, 100, 29933},
        {"blooming p 50", 5, 3, spot, blooming(50), 3, 2, 60000, 60000, 60000},
        {"offset auto", 2, 2, [](int x, int y) -> std::uint16_t { return static_cast<std::uint16_t>(10 * (2 * (x - 1) + y)); },
         [](ImagePlane& p, const MaskPlane& m, int w, int h) { return removeOffsetAuto(p, m, w, h); }, 1, 2, 20, 0, 10},
        {"offset manual limit 0", 2, 1, [](int x, int) -> std::uint16_t { return x == 1 ? 0 : 1; },
         [](ImagePlane& p, const MaskPlane& m, int w, int h) { return zeroAtOrBelow(p, m, w, h, 0); }, 2, 1, 1, 1, 1},
        // {1, 2}: the mean round(1.5) = 2 equals the second sample, which is zeroed too.
        {"offset auto at the mean", 2, 1, [](int x, int) -> std::uint16_t { return static_cast<std::uint16_t>(x); },
         [](ImagePlane& p, const MaskPlane& m, int w, int h) { return removeOffsetAuto(p, m, w, h); }, 2, 1, 2, 0, 1},
        // {2, 3} with the limit 2: the sample equal to the limit is zeroed, 3 is kept.
        {"offset manual at the limit", 2, 1, [](int x, int) -> std::uint16_t { return static_cast<std::uint16_t>(x + 1); },
         [](ImagePlane& p, const MaskPlane& m, int w, int h) { return zeroAtOrBelow(p, m, w, h, 2); }, 1, 1, 2, 0, 1},
    };
    for (const WeightedCase& c : cases) {
        const std::pair<std::uint8_t, std::uint16_t> weights[] = {{0, c.at0}, {255, c.at255}, {128, c.at128}};
        for (const auto& [m, expected] : weights) {
            ImagePlane p = makePlane(c.w, c.h, c.fill);
            MaskPlane mask = makeMask(c.w, c.h);
            mask[c.x][c.y] = m;
            ASSERT_TRUE(c.run(p, mask, c.w, c.h)) << c.name;
            EXPECT_EQ(p[c.x][c.y], expected) << c.name << ", weight " << int(m);
        }
    }
}

// A w × h frame of one colour per pixel, picture row 0 at the top.
QImage frameOf(int w, int h, const std::function<QRgb(int, int)>& colour)
{
    QImage f(w, h, QImage::Format_RGB888);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) f.setPixel(col, row, colour(col, row));
    return f;
}

TEST(Calibration, DarkAndFlatFrames)
{
    struct FrameCase {
        const char* name;
        bool dark;
        std::uint16_t v;
        int c8;
        std::uint16_t expected;
    };
    const FrameCase cases[] = {
        {"dark 3", true, 1000, 3, 229},       {"dark 4", true, 1000, 4, 0},
        {"dark 0", true, 1000, 0, 1000},      {"flat 0 keeps", false, 40000, 0, 40000},
        {"flat 128 clips", false, 40000, 128, 65535},
        {"flat 128 brightens", false, 20000, 128, 39844},  // 20000 × 65535 / 32896 = 39843.6
        {"flat 255 keeps", false, 12345, 255, 12345},      {"flat 1", false, 1, 1, 255},
    };
    RecordingProgress progress;
    for (const FrameCase& c : cases) {
        ImagePlane r = makePlane(1, 1, [&](int, int) { return c.v; });
        ImagePlane g = r.clone(), b = r.clone();
        const QImage frame = frameOf(1, 1, [&](int, int) { return qRgb(c.c8, c.c8, c.c8); });
        const FrameResult result = c.dark ? subtractDarkFrame(r, g, b, 1, 1, frame, progress)
                                          : divideByFlatFrame(r, g, b, 1, 1, frame, progress);
        ASSERT_EQ(result, FrameResult::Applied) << c.name;
        EXPECT_EQ(r[1][1], c.expected) << c.name;
        EXPECT_EQ(b[1][1], c.expected) << c.name;
    }
}

TEST(Calibration, FramesReadTheirRowsFromTheTopAndEachChannel)
{
    // Picture pixel (x − 1, h − y) gives the bytes of plane sample (x, y).
    const int w = 3, h = 2;
    const QImage frame = frameOf(w, h, [](int col, int row) { return qRgb(col + 1, 10 * (row + 1), 100); });
    ImagePlane r = makePlane(w, h, [](int, int) { return std::uint16_t{60000}; });
    ImagePlane g = r.clone(), b = r.clone();
    RecordingProgress progress;
    ASSERT_EQ(subtractDarkFrame(r, g, b, w, h, frame, progress), FrameResult::Applied);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            EXPECT_EQ(r[x][y], 60000 - 257 * x);
            EXPECT_EQ(g[x][y], 60000 - 257 * 10 * (h - y + 1));
            EXPECT_EQ(b[x][y], 60000 - 257 * 100);
        }
    EXPECT_EQ(progress.values, (std::vector<int>{0, 50, 100, 0}));

    // A frame of another size changes nothing.
    const ImagePlane before = r.clone();
    for (const QImage& other : {frameOf(w + 1, h, [](int, int) { return 0u; }), frameOf(w, h - 1, [](int, int) { return 0u; }), QImage()}) {
        EXPECT_EQ(divideByFlatFrame(r, g, b, w, h, other, progress), FrameResult::SizeDiffers);
        EXPECT_TRUE(samePlane(r, before, w, h));
    }
}

// ---- Peaks -------------------------------------------------------------------------------------------

TEST(Calibration, PeakScanRunsInPlaceRowByRow)
{
    // Q = 30000 right of P = 60000: P goes first and is zeroed, after which Q exceeds all its
    // neighbours (5000 and P's new 0) by more than 20000. To the left of P, Q comes first and
    // stays, P is zeroed all the same.
    for (const int qx : {4, 2}) {
        ImagePlane p = makePlane(5, 5, [&](int x, int y) -> std::uint16_t {
            if (y != 3) return 5000;
            return x == 3 ? 60000 : (x == qx ? 30000 : 5000);
        });
        ASSERT_TRUE(removeHotPixels(p, makeMask(5, 5), 5, 5, kHotPixelThreshold));
        EXPECT_EQ(p[3][3], 0) << qx;
        EXPECT_EQ(p[qx][3], qx == 4 ? 0 : 30000) << qx;
    }
    // The cascade reaches the row above (rows count upwards): zeroing (3, 3) lets (2, 4) go.
    ImagePlane p = makePlane(5, 5, [](int x, int y) -> std::uint16_t {
        if (x == 3 && y == 3) return 60000;
        if (x == 2 && y == 4) return 26000;
        return 5000;
    });
    ASSERT_TRUE(removeHotPixels(p, makeMask(5, 5), 5, 5, kHotPixelThreshold));
    EXPECT_EQ(p[2][4], 0);

    // Border samples are never judged.
    ImagePlane border = makePlane(4, 4, [](int x, int y) -> std::uint16_t { return x == 1 || y == 4 ? 65000 : 0; });
    ASSERT_TRUE(removeHotPixels(border, makeMask(4, 4), 4, 4, kHotPixelThreshold));
    EXPECT_EQ(border[1][2], 65000);
    EXPECT_EQ(border[3][4], 65000);
}

TEST(Calibration, DegenerateSizesAndPlanes)
{
    NullProgress none;
    // Planes narrower than three samples have no inner sample to judge.
    ImagePlane thin = makePlane(2, 5, [](int, int y) -> std::uint16_t { return y == 3 ? 60000 : 0; });
    EXPECT_TRUE(removeHotPixels(thin, makeMask(2, 5), 2, 5, kHotPixelThreshold));
    EXPECT_EQ(thin[1][3], 60000);
    // A plane or mask smaller than the image is refused whole.
    ImagePlane p = makePlane(3, 3, [](int, int) -> std::uint16_t { return 7; });
    const MaskPlane small = makeMask(2, 3);
    EXPECT_FALSE(removeHotPixels(p, small, 3, 3, 0));
    EXPECT_FALSE(removeDust(p, small, 3, 3));
    EXPECT_FALSE(zeroAtOrBelow(p, small, 3, 3, 100));
    EXPECT_FALSE(removeOffsetAuto(p, small, 3, 3));
    EXPECT_FALSE(removeBackground(p, small, 3, 3, 2, 0, false, none));
    EXPECT_FALSE(removeGradient(p, small, 3, 3, 2, 100, none));
    EXPECT_FALSE(removeBlooming(p, small, 3, 3, 0, 1, none));
    EXPECT_FALSE(removeOffsetAuto(p, makeMask(3, 3), 4, 3));
    EXPECT_FALSE(planeMeanLevel(p, 0, 0).has_value());
    EXPECT_FALSE(removeGradient(p, makeMask(3, 3), 3, 3, 0, 100, none));
    EXPECT_EQ(p[3][3], 7);
}

// ---- Tiles -----------------------------------------------------------------------------------------

TEST(Calibration, TileProgressFollowsTheTileRows)
{
    struct ProgressCase {
        const char* name;
        int w, h, s;
        bool gradient;
        std::vector<int> values;
    };
    const ProgressCase cases[] = {
        // Lower than one tile: the only tile row counts as done, and the run ends normally.
        {"one row, tiles of 2", 5, 1, 2, true, {0, 100, 0}},
        {"50 rows, tiles of 100", 7, 50, 100, false, {0, 100}},
        {"three tile rows", 4, 5, 2, false, {0, 50, 100}},
        {"three tile rows, gradient", 4, 5, 2, true, {0, 50, 100, 0}},
    };
    for (const ProgressCase& c : cases) {
        ImagePlane p = makePlane(c.w, c.h, [](int x, int y) { return static_cast<std::uint16_t>(100 * x + y); });
        RecordingProgress progress;
        const bool ran = c.gradient ? removeGradient(p, makeMask(c.w, c.h), c.w, c.h, c.s, 32767, progress)
                                    : removeBackground(p, makeMask(c.w, c.h), c.w, c.h, c.s, 0, false, progress);
        ASSERT_TRUE(ran) << c.name;
        EXPECT_EQ(progress.values, c.values) << c.name;
    }
}

TEST(Calibration, GradientCeilingBounds)
{
    NullProgress none;
    const Fill ramp = [](int x, int y) { return static_cast<std::uint16_t>(1000 * x + 10 * y); };
    // No sample below the ceiling (negative, zero or NaN): nothing is counted, nothing changes.
    for (const double ceiling : {-5.0, 0.0, std::nan("")}) {
        ImagePlane p = makePlane(4, 4, ramp);
        ASSERT_TRUE(removeGradient(p, makeMask(4, 4), 4, 4, 2, ceiling, none));
        EXPECT_TRUE(samePlane(p, makePlane(4, 4, ramp), 4, 4)) << ceiling;
    }
    // With tiles of one sample each counted sample moves to G. A fractional ceiling counts the
    // samples below it (1020 < 1020.5); a whole one does not count itself.
    struct CeilingCase {
        double ceiling;
        std::vector<std::uint16_t> expected;
    };
    const std::vector<std::uint16_t> row{1010, 1011, 1020, 1030};
    const CeilingCase ceilings[] = {
        {1020.5, {1014, 1014, 1014, 1030}},  // G = 3041 / 3
        {1020, {1010, 1011, 1020, 1030}},    // G = 1010.5: moves of ±0.5 round to 0
        {1e9, {1018, 1018, 1018, 1018}},     // G = 4071 / 4
    };
    for (const CeilingCase& c : ceilings) {
        ImagePlane p = makePlane(4, 1, [&](int x, int) { return row[static_cast<std::size_t>(x - 1)]; });
        ASSERT_TRUE(removeGradient(p, makeMask(4, 1), 4, 1, 1, c.ceiling, none));
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(p[x][1], c.expected[static_cast<std::size_t>(x - 1)]) << c.ceiling;
    }
    // Above 65535 the ceiling is 65535, which is itself never counted.
    ImagePlane top = makePlane(3, 1, [](int x, int) -> std::uint16_t { return x == 1 ? 65535 : (x == 2 ? 100 : 300); });
    ASSERT_TRUE(removeGradient(top, makeMask(3, 1), 3, 1, 1, 1e9, none));
    EXPECT_EQ(top[1][1], 65535);
    EXPECT_EQ(top[2][1], 200);
    EXPECT_EQ(top[3][1], 200);
}

TEST(Calibration, BackgroundTileSizeChoices)
{
    EXPECT_EQ(backgroundTileSize(0, 7), 100);
    EXPECT_EQ(backgroundTileSize(1, 7), 50);
    EXPECT_EQ(backgroundTileSize(2, 7), 10);
    EXPECT_EQ(backgroundTileSize(3, 7), 7);
    EXPECT_EQ(backgroundTileSize(3, 0), 100);
}

// ---- Blooming ------------------------------------------------------------------------------------------

TEST(Calibration, BloomingFillsWideStreaksFromTheLeft)
{
    // Columns 2..4 saturated in rows 2..3 (T = 1000); column 1 dark, column 5 dark except where
    // it is saturated too. Detection counts samples ≥ T, replacement only samples > T.
    const int w = 5, h = 4;
    ImagePlane p = makePlane(w, h, [](int x, int y) -> std::uint16_t {
        if (x >= 2 && x <= 4 && (y == 2 || y == 3)) return 5000;
        if (x == 2 && y == 4) return 1000;  // equal to T: counted, never replaced
        return static_cast<std::uint16_t>(10 * x + y);
    });
    RecordingProgress progress;
    ASSERT_TRUE(removeBlooming(p, makeMask(w, h), w, h, 50, 1000, progress));
    for (int x = 2; x <= 4; ++x) {
        EXPECT_EQ(p[x][2], 12) << x;  // the left edge's value carried across
        EXPECT_EQ(p[x][3], 13) << x;
    }
    EXPECT_EQ(p[2][4], 1000);
    EXPECT_EQ(progress.values, (std::vector<int>{20, 40, 60, 80, 100, 0, 50, 75, 100, 0}));

    // p = 100 treats only columns saturated over the whole height; both neighbours at or above T
    // keep the sample.
    ImagePlane full = makePlane(4, 3, [](int x, int y) -> std::uint16_t {
        if (x == 2) return 9000;
        if (x == 3) return y == 1 ? 9000 : (y == 3 ? 2000 : 100);
        return x == 1 && y >= 2 ? 1000 : 7;
    });
    NullProgress none;
    ASSERT_TRUE(removeBlooming(full, makeMask(4, 3), 4, 3, 100, 1000, none));
    EXPECT_EQ(full[2][1], 7);
    EXPECT_EQ(full[2][2], 100);   // the left neighbour is T itself: the right one is taken
    EXPECT_EQ(full[2][3], 9000);  // both neighbours at or above T
    EXPECT_EQ(full[3][1], 9000);  // streaks of one sample in column 3: not treated
    EXPECT_EQ(bloomingStreakPixels(2, 1000), 20);
    EXPECT_EQ(bloomingStreakPixels(5, 50), 2);  // 2.5 rounds to even
    EXPECT_EQ(bloomingStreakPixels(7, 50), 4);  // 3.5 rounds to even
    // p / 100 is taken first, in extended precision: 0.15 lies a little above 15 / 100, so
    // 0.15 × 190 lies above 28.5 and 0.15 × 100 above 15.
    EXPECT_EQ(bloomingStreakPixels(15, 190), 29);

    // The same product is the threshold: at p = 15 a streak of 15 in 100 rows is too short, one
    // of 16 is long enough.
    for (const int length : {15, 16}) {
        SCOPED_TRACE(length);
        ImagePlane tall = makePlane(3, 100, [&](int x, int y) -> std::uint16_t {
            return x == 2 && y <= length ? 9000 : 7;
        });
        ASSERT_TRUE(removeBlooming(tall, makeMask(3, 100), 3, 100, 15, 1000, none));
        EXPECT_EQ(tall[2][1], length == 16 ? 7 : 9000);
    }
}

// ---- Threads ---------------------------------------------------------------------------------------------

TEST(Calibration, ResultsDoNotDependOnThreads)
{
    const int w = 400, h = 300;
    std::mt19937 rng(27);
    const ImagePlane original = makePlane(w, h, [&](int x, int y) {
        const std::uint32_t r = rng();
        if (r % 97 == 0) return static_cast<std::uint16_t>(40000 + r % 25000);
        return static_cast<std::uint16_t>(1000 + 3 * x + 2 * y + r % 64);
    });
    MaskPlane mask = makeMask(w, h);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if (rng() % 7 == 0) mask[x][y] = static_cast<std::uint8_t>(rng() % 256);
    const std::function<void(ImagePlane&)> ops[] = {
        [&](ImagePlane& p) { removeHotPixels(p, mask, w, h, 20000); },
        [&](ImagePlane& p) { NullProgress n; removeGradient(p, mask, w, h, 2, 32767, n); },
        [&](ImagePlane& p) { NullProgress n; removeGradient(p, mask, w, h, 5, 30000, n); },
        [&](ImagePlane& p) { NullProgress n; removeBackground(p, mask, w, h, 10, 0, false, n); },
        [&](ImagePlane& p) { NullProgress n; removeBlooming(p, mask, w, h, 0, 30000, n); },
        [&](ImagePlane& p) { removeOffsetAuto(p, mask, w, h); },
    };
    const int threads = omp_get_max_threads();
    for (std::size_t i = 0; i < std::size(ops); ++i) {
        ImagePlane many = original.clone(), one = original.clone();
        omp_set_num_threads(std::max(4, threads));
        ops[i](many);
        omp_set_num_threads(1);
        ops[i](one);
        omp_set_num_threads(threads);
        EXPECT_TRUE(samePlane(many, one, w, h)) << i;
    }
}

// ---- Independent models ------------------------------------------------------------------------------------

void writeFits(const QString& path, const ImagePlane* const* planes, int count, int w, int h)
{
    NullProgress none;
    ASSERT_TRUE(fits::writeFile(path, planes, count, w, h, fits::SampleRange::Signed, none).ok) << path.toStdString();
}

void writeMaskFits(const QString& path, const MaskPlane& mask, int w, int h)
{
    const ImagePlane weights = makePlane(w, h, [&](int x, int y) { return std::uint16_t{mask[x][y]}; });
    const ImagePlane* planes[] = {&weights};
    writeFits(path, planes, 1, w, h);
}

TEST(CalibrationReference, AgreesWithNumpyModels)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("calibration"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);

    // A sky with a gradient and noise, stars, hot pixels (alone, in pairs and beside bright
    // neighbours, so that the in-place scan cascades), a blooming streak, and dust on a dark
    // copy. Odd sizes leave partial tiles; 24 tile rows of 2 fill one block of 16 and one of 8.
    const int w = 61, h = 49;
    std::mt19937 rng(4107);
    ImagePlane sky = makePlane(w, h, [&](int x, int y) {
        return static_cast<std::uint16_t>(1500 + 40 * x + 25 * y + rng() % 200);
    });
    for (int i = 0; i < 60; ++i) {
        const int x = 2 + static_cast<int>(rng() % (w - 2)), y = 2 + static_cast<int>(rng() % (h - 2));
        sky[x][y] = static_cast<std::uint16_t>(40000 + rng() % 25536);
        if (i % 3 == 0 && x + 1 <= w) sky[x + 1][y] = static_cast<std::uint16_t>(20000 + rng() % 10000);
        if (i % 5 == 0 && y + 1 <= h) sky[x][y + 1] = static_cast<std::uint16_t>(23000 + rng() % 5000);
    }
    for (int y = 10; y <= 40; ++y) {
        sky[30][y] = 65535;
        sky[31][y] = static_cast<std::uint16_t>(60000 + y);
    }
    sky[33][20] = 65535;
    ImagePlane dark = makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(40 + rng() % 30); });
    for (int i = 0; i < 12; ++i) {
        const int x = 2 + static_cast<int>(rng() % (w - 2)), y = 2 + static_cast<int>(rng() % (h - 2));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) dark[x + dx][y + dy] = static_cast<std::uint16_t>(40 + rng() % 10);
        dark[x][y] = static_cast<std::uint16_t>(58 + rng() % 8);
    }

    // A plane whose mean is exactly 1000 (samples moved in pairs by opposite amounts), so that
    // many tiles' moves are exact halves.
    ImagePlane ties = makePlane(w, h, [](int, int) { return std::uint16_t{1000}; });
    for (int i = 0; i < 3000; ++i) {
        const int r = 1 + static_cast<int>(rng() % 300);
        const int x1 = 1 + static_cast<int>(rng() % w), y1 = 1 + static_cast<int>(rng() % h);
        const int x2 = 1 + static_cast<int>(rng() % w), y2 = 1 + static_cast<int>(rng() % h);
        if (ties[x2][y2] < r + 1 || ties[x1][y1] + r > 30000) continue;
        ties[x1][y1] = static_cast<std::uint16_t>(ties[x1][y1] + r);
        ties[x2][y2] = static_cast<std::uint16_t>(ties[x2][y2] - r);
    }

    MaskPlane full = makeMask(w, h);
    MaskPlane mixed = makeMask(w, h);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const std::uint32_t r = rng() % 10;
            mixed[x][y] = r < 2 ? 0 : (r < 4 ? static_cast<std::uint8_t>(rng() % 256) : 255);
        }

    struct Case {
        QString op, params;
        const ImagePlane* input;
        std::function<bool(ImagePlane&, const MaskPlane&)> run;
    };
    NullProgress none;
    const std::vector<Case> cases = {
        {"offset_auto", {}, &sky, [&](ImagePlane& p, const MaskPlane& m) { return removeOffsetAuto(p, m, w, h); }},
        {"offset_manual", "3000", &sky, [&](ImagePlane& p, const MaskPlane& m) { return zeroAtOrBelow(p, m, w, h, 3000); }},
        {"hot", "20000", &sky, [&](ImagePlane& p, const MaskPlane& m) { return removeHotPixels(p, m, w, h, 20000); }},
        {"hot", "5000", &sky, [&](ImagePlane& p, const MaskPlane& m) { return removeHotPixels(p, m, w, h, 5000); }},
        {"dust", {}, &dark, [&](ImagePlane& p, const MaskPlane& m) { return removeDust(p, m, w, h); }},
        {"background", "10 0 0", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeBackground(p, m, w, h, 10, 0, false, none); }},
        {"background", "2 0 0", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeBackground(p, m, w, h, 2, 0, false, none); }},
        {"background", "7 4000 1", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeBackground(p, m, w, h, 7, 4000, true, none); }},
        {"gradient", "2 32767", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeGradient(p, m, w, h, 2, 32767, none); }},
        {"gradient", "1 30000.5", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeGradient(p, m, w, h, 1, 30000.5, none); }},
        {"gradient", "3 4000", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeGradient(p, m, w, h, 3, 4000, none); }},
        {"gradient", "8 65535", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeGradient(p, m, w, h, 8, 65535, none); }},
        {"gradient", "2 32767", &ties,
         [&](ImagePlane& p, const MaskPlane& m) { return removeGradient(p, m, w, h, 2, 32767, none); }},
        {"gradient", "1 32767", &ties,
         [&](ImagePlane& p, const MaskPlane& m) { return removeGradient(p, m, w, h, 1, 32767, none); }},
        {"gradient", "4 32767", &ties,
         [&](ImagePlane& p, const MaskPlane& m) { return removeGradient(p, m, w, h, 4, 32767, none); }},
        {"blooming", "2 32767", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeBlooming(p, m, w, h, 2, 32767, none); }},
        {"blooming", "60 50000", &sky,
         [&](ImagePlane& p, const MaskPlane& m) { return removeBlooming(p, m, w, h, 60, 50000, none); }},
    };
    int n = 0;
    for (const Case& c : cases)
        for (const MaskPlane* mask : {&full, &mixed}) {
            const QString stem = folder + QStringLiteral("/case%1").arg(n);
            ImagePlane out = c.input->clone();
            ASSERT_TRUE(c.run(out, *mask)) << c.op.toStdString();
            const ImagePlane* before[] = {c.input};
            const ImagePlane* after[] = {&out};
            writeFits(stem + QStringLiteral("_in.fits"), before, 1, w, h);
            writeFits(stem + QStringLiteral("_out.fits"), after, 1, w, h);
            writeMaskFits(stem + QStringLiteral("_mask.fits"), *mask, w, h);
            index << c.op << QStringLiteral(" case%1_in.fits case%1_out.fits case%1_mask.fits ").arg(n) << c.params << '\n';
            ++n;
        }
    indexFile.close();
    const auto r = test::runReferenceCheck(QStringLiteral("calibration_check.py"), {QStringLiteral("verify"), folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
