// Binning, crops, resampling and expansion of planes: the block rules on small blocks, in-place
// order and thread independence, edges of crops, source positions of the resampling, the sizes
// and the print calculator. The values over whole pictures are checked against skimage and numpy
// in resampling_windows_test.cpp.

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "core/progress.h"
#include "pixelops/resampling.h"
#include "support/editor_test.h"

namespace orv {
namespace {

using test::makePlane;
using test::samePixels;

// A plane holding `values` column by column from the bottom row: values[(x − 1)·h + (y − 1)].
ImagePlane planeOf(int w, int h, const std::vector<std::uint16_t>& values)
{
    return makePlane(w, h, [&](int x, int y) { return values[static_cast<std::size_t>((x - 1) * h + (y - 1))]; });
}

ImagePlane randomPlane(int w, int h, unsigned seed, int spare = 0)
{
    std::mt19937 rng(seed);
    ImagePlane p(w + 1 + spare, h + 1 + spare);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) p[x][y] = static_cast<std::uint16_t>(rng());
    return p;
}

// Bins one plane and returns it.
ImagePlane binned(ImagePlane p, int w, int h, int n, BinMethod method, std::uint64_t rmsStart = 0)
{
    NullProgress none;
    ImagePlane* list[] = {&p};
    EXPECT_TRUE(binPlanes(list, w, h, n, method, rmsStart, none));
    return p;
}

// ---- Binning ------------------------------------------------------------------------------------

TEST(Binning, EachRuleOnOneBlock)
{
    struct Case {
        const char* name;
        int n;
        BinMethod method;
        std::uint64_t rmsStart;
        std::vector<std::uint16_t> block;  // column by column from the bottom
        std::uint16_t expected;
    };
    std::vector<std::uint16_t> zeros9(9, 0), ramp16(16), ramp36(36), full4(4, 65535);
    for (int i = 0; i < 16; ++i) ramp16[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(100 * (16 - i));
    for (int i = 0; i < 36; ++i) ramp36[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(7 * ((i * 11) % 36));
    const Case cases[] = {
        {"mean tie rounds to even", 2, BinMethod::Mean, 0, {1, 2, 2, 1}, 2},      // 6 / 4 = 1.5
        {"mean tie rounds to even (down)", 2, BinMethod::Mean, 0, {2, 2, 2, 4}, 2},  // 10 / 4 = 2.5
        {"mean of nine", 3, BinMethod::Mean, 0, {1, 1, 1, 1, 1, 1, 1, 1, 2}, 1},
        {"zeros by RMS", 3, BinMethod::Rms, 0, zeros9, 0},
        {"zeros by RMS in colour mode", 2, BinMethod::Rms, 1, {0, 0, 0, 0}, 0},  // √(1/4) = 0.5 → 0
        {"RMS with its start", 2, BinMethod::Rms, 1, {3, 3, 3, 3}, 3},
        {"RMS with its start on a non-zero block", 2, BinMethod::Rms, 1, {4, 4, 4, 0}, 4},  // √(49 / 4) = 3.5 → 4; √12 → 3
        {"RMS", 2, BinMethod::Rms, 0, {1, 1, 1, 5}, 3},  // √7 = 2.65
        {"zeros by RM10", 3, BinMethod::Rm10, 0, zeros9, 1},
        {"saturated RM10", 2, BinMethod::Rm10, 0, full4, 65535},
        {"RM10 leans to the largest", 2, BinMethod::Rm10, 0, {0, 0, 0, 1000}, 871},  // (1e30 / 4)^0.1 = 870.55
        {"min", 2, BinMethod::Min, 0, {7, 3, 9, 4}, 3},
        {"max", 2, BinMethod::Max, 0, {7, 3, 9, 4}, 9},
        {"median of four is the second", 2, BinMethod::Median, 0, {40, 10, 30, 20}, 20},
        {"median of nine", 3, BinMethod::Median, 0, {9, 1, 8, 2, 7, 3, 6, 4, 5}, 5},
        {"median of sixteen is the eighth", 4, BinMethod::Median, 0, ramp16, 800},
        {"median of thirty-six is the eighteenth", 6, BinMethod::Median, 0, ramp36, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePlane p = binned(planeOf(c.n, c.n, c.block), c.n, c.n, c.n, c.method, c.rmsStart);
        EXPECT_EQ(p[1][1], c.expected);
    }
}

TEST(Binning, DropsTheRightColumnsAndTopRowsAndKeepsTheStorage)
{
    // 7 × 5 by 2 gives 3 × 2 from columns 1..6 and rows 1..4.
    const ImagePlane source = makePlane(7, 5, [](int x, int y) { return static_cast<std::uint16_t>(100 * x + 4 * y); });
    const ImagePlane p = binned(source.clone(), 7, 5, 2, BinMethod::Max);
    EXPECT_EQ(p.columns(), 8);
    EXPECT_EQ(p.rows(), 6);
    for (int X = 1; X <= 3; ++X)
        for (int Y = 1; Y <= 2; ++Y) EXPECT_EQ(p[X][Y], source[2 * X][2 * Y]) << X << ", " << Y;
    // Outside the result the samples stay as they were.
    EXPECT_EQ(p[7][5], source[7][5]);
    EXPECT_EQ(p[4][1], source[4][1]);
}

TEST(Binning, ReportsRowsAndReturnsToZero)
{
    ImagePlane p = makePlane(7, 5, [](int, int) { return std::uint16_t(1); });
    ImagePlane* list[] = {&p};
    RecordingProgress progress;
    ASSERT_TRUE(binPlanes(list, 7, 5, 2, BinMethod::Mean, 0, progress));
    EXPECT_EQ(progress.values, (std::vector<int>{0, 50, 0}));
}

TEST(Binning, RefusesWhatCannotBeBinnedAndBinsSharedStorageOnce)
{
    NullProgress none;
    ImagePlane p = makePlane(4, 4, [](int x, int y) { return static_cast<std::uint16_t>(x * 10 + y); });
    const ImagePlane before = p.clone();
    ImagePlane* list[] = {&p};
    EXPECT_FALSE(binPlanes(list, 4, 4, 1, BinMethod::Mean, 0, none));
    EXPECT_FALSE(binPlanes(list, 4, 4, 0, BinMethod::Mean, 0, none));
    EXPECT_FALSE(binPlanes(list, 4, 3, 4, BinMethod::Mean, 0, none));  // 0 rows
    EXPECT_FALSE(binPlanes(list, 5, 4, 2, BinMethod::Mean, 0, none));  // the plane is not 5 wide
    EXPECT_TRUE(samePixels(p, before, 4, 4));

    // A colour plane that shares the edited plane's storage is listed twice, binned once.
    ImagePlane shared;
    shared.shareFrom(p);
    ImagePlane* twice[] = {&p, &shared};
    ASSERT_TRUE(binPlanes(twice, 4, 4, 2, BinMethod::Max, 0, none));
    EXPECT_EQ(p[1][1], before[2][2]);
    EXPECT_EQ(p[2][2], before[4][4]);
}

TEST(Binning, InPlaceResultsDoNotDependOnTheNumberOfThreads)
{
    // Large enough for the last blocks of columns to run in parallel: every block must be finished
    // before the next writes over its sources. One rule of each kind: combined across columns first
    // (the mean of 2 × 2 has a kernel of its own), per block (RM10), per block with working space
    // (median).
    const int w = 600, h = 400;
    const ImagePlane source = randomPlane(w, h, 5, 10);
    const int threads = std::max(2, omp_get_max_threads());
    for (const int n : {2, 3})
        for (const BinMethod method : {BinMethod::Mean, BinMethod::Max, BinMethod::Rm10, BinMethod::Median}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " method " << static_cast<int>(method));
            omp_set_num_threads(1);
            const ImagePlane serial = binned(source.clone(), w, h, n, method, 1);
            omp_set_num_threads(threads);
            const ImagePlane parallel = binned(source.clone(), w, h, n, method, 1);
            ASSERT_TRUE(samePixels(serial, parallel, w / n, h / n));
            // Every block is read before anything overwrites it: against blocks read from an
            // untouched copy (the mean rounded halves to even).
            if (method == BinMethod::Max || method == BinMethod::Mean)
                for (int X = 1; X <= w / n; ++X)
                    for (int Y = 1; Y <= h / n; ++Y) {
                        std::uint32_t largest = 0, sum = 0;
                        for (int i = 1; i <= n; ++i)
                            for (int j = 1; j <= n; ++j) {
                                const std::uint16_t v = source[n * (X - 1) + i][n * (Y - 1) + j];
                                largest = std::max<std::uint32_t>(largest, v);
                                sum += v;
                            }
                        const std::uint32_t d = n * n, q = sum / d, r = sum % d;
                        const std::uint32_t mean = q + (2 * r > d || (2 * r == d && q % 2 == 1) ? 1 : 0);
                        ASSERT_EQ(serial[X][Y], method == BinMethod::Max ? largest : mean) << X << ", " << Y;
                    }
        }
    omp_set_num_threads(omp_get_num_procs());
}

// ---- Crops --------------------------------------------------------------------------------------

TEST(Crop, CornersAreEdgesClampedAndPutInOrder)
{
    struct Case {
        const char* name;
        std::int64_t x1, y1, x2, y2;
        CropBox expected;
    };
    const Case cases[] = {
        {"whole image", 0, 0, 6, 4, {0, 0, 6, 4}},
        {"swapped", 5, 3, 1, 0, {1, 0, 5, 3}},
        {"outside", -7, 9, 20, -2, {0, 0, 6, 4}},
        {"beyond 32 bits", -(std::int64_t(1) << 40), 2, std::int64_t(1) << 40, 2, {0, 2, 6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clampCropBox(c.x1, c.y1, c.x2, c.y2, 6, 4), c.expected);
    }
}

TEST(Crop, KeepsTheBlockBetweenTheEdgesInPlace)
{
    // Edges count from the left and the top: rows y1 + 1..y2 from the top are plane rows
    // h − y2 + 1..h − y1.
    const int w = 6, h = 4;
    for (const CropBox box : {CropBox{1, 0, 6, 4}, CropBox{0, 1, 6, 4}, CropBox{2, 1, 5, 3}, CropBox{0, 0, 1, 1},
                              CropBox{5, 3, 6, 4}}) {
        SCOPED_TRACE(testing::Message() << box.x1 << " " << box.y1 << " " << box.x2 << " " << box.y2);
        ImagePlane p = makePlane(w, h, [](int x, int y) { return static_cast<std::uint16_t>(10 * x + y); });
        ImagePlane* list[] = {&p};
        ASSERT_TRUE(cropPlanes(list, w, h, box));
        EXPECT_EQ(p.columns(), w + 1);
        for (int j = 1; j <= box.width(); ++j)
            for (int i = 1; i <= box.height(); ++i)
                EXPECT_EQ(p[j][i], 10 * (box.x1 + j) + (h - box.y2 + i)) << j << ", " << i;
    }
    ImagePlane p = makePlane(w, h, [](int, int) { return std::uint16_t(3); });
    ImagePlane* list[] = {&p};
    EXPECT_FALSE(cropPlanes(list, w, h, {2, 2, 2, 4}));  // empty
    EXPECT_FALSE(cropPlanes(list, w, h, {2, 1, 4, 0}));  // not in order
    EXPECT_FALSE(cropPlanes(list, w, h, {0, 0, 7, 4}));  // outside
}

TEST(Crop, BoundingBoxOfTheSelectionAsEdges)
{
    const int w = 8, h = 6;
    MaskPlane mask = test::makeMask(w, h, 0);
    EXPECT_FALSE(selectionBoundingBox(mask, w, h).has_value());
    mask[3][2] = 1;
    mask[6][5] = 200;
    mask[4][3] = 255;
    // Columns 3..6, plane rows 2..5: rows 2..5 from the top.
    EXPECT_EQ(selectionBoundingBox(mask, w, h), (CropBox{2, 1, 6, 5}));
    mask.fill(255);
    EXPECT_EQ(selectionBoundingBox(mask, w, h), (CropBox{0, 0, w, h}));
    // A mask smaller than the image is read only where it exists.
    EXPECT_EQ(selectionBoundingBox(mask, w + 3, h), (CropBox{0, 0, w, h}));
}

// ---- Resampling and expansion ------------------------------------------------------------------

TEST(ResizeMean, SharpnessTenSamplesAndZeroAveragesTheFourNeighbours)
{
    const ImagePlane source = randomPlane(9, 7, 11);
    const ImagePlane* list[] = {&source};
    NullProgress none;
    // Same size: the sample positions are the pixels themselves.
    const std::vector<ImagePlane> nearest = resizeMean(list, 9, 7, 9, 7, 10, none);
    const std::vector<ImagePlane> soft = resizeMean(list, 9, 7, 9, 7, 0, none);
    ASSERT_EQ(nearest.size(), 1u);
    EXPECT_TRUE(samePixels(nearest[0], source, 9, 7));
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 7; ++y) {
            const bool inner = x >= 2 && x <= 8 && y >= 2 && y <= 6;
            const std::uint32_t s =
                inner ? source[x - 1][y] + source[x + 1][y] + source[x][y - 1] + source[x][y + 1] : 0;
            const std::uint16_t expected =
                inner ? static_cast<std::uint16_t>((s + 1 + ((s >> 2) & 1)) >> 2) : source[x][y];
            ASSERT_EQ(soft[0][x][y], expected) << x << ", " << y;
        }
}

TEST(ResizeMean, EnlargingReadsNoEmptyIndexAndTheResultHasItsOwnStorage)
{
    // 3× larger: the first positions round(i / 3) are 0 and are clamped to the first pixel.
    const ImagePlane source =
        makePlane(4, 3, [](int x, int y) { return static_cast<std::uint16_t>(1000 + 10 * x + y); });
    const ImagePlane* list[] = {&source};
    RecordingProgress progress;
    const std::vector<ImagePlane> big = resizeMean(list, 4, 3, 12, 9, 10, progress);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].columns(), 13);
    EXPECT_EQ(big[0].rows(), 10);
    EXPECT_EQ(big[0][1][1], 1011);
    EXPECT_EQ(big[0][12][9], 1043);
    EXPECT_EQ(big[0][0][0], 0);
    EXPECT_EQ(progress.values.back(), 0);
    EXPECT_EQ(progress.values[progress.values.size() - 2], 100);
    EXPECT_TRUE(resizeMean(list, 4, 3, 0, 9, 5, progress).empty());
    EXPECT_TRUE(resizeMean(list, 5, 3, 2, 2, 5, progress).empty());
}

TEST(Expand, TwoByTwoGivesThreeByThreeWithTheRoundedMeanInTheMiddle)
{
    const ImagePlane source = planeOf(2, 2, {10, 13, 20, 24});  // [1][1]=10 [1][2]=13 [2][1]=20 [2][2]=24
    const ImagePlane* list[] = {&source};
    NullProgress none;
    const std::vector<ImagePlane> out = expandLinear(list, 2, 2, none);
    ASSERT_EQ(out.size(), 1u);
    const ImagePlane& e = out[0];
    EXPECT_EQ(e.columns(), 4);
    EXPECT_EQ(e.rows(), 4);
    const std::uint16_t expected[3][3] = {{10, 12, 13}, {15, 17, 18}, {20, 22, 24}};  // [x][y]
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(e[x][y], expected[x - 1][y - 1]) << x << ", " << y;
    // 11.5 → 12, 15 → 15, 16.75 → 17, 18.5 → 18, 22 → 22.

    const std::vector<ImagePlane> dup = expandDuplicate(list, 2, 2, 3, none);
    ASSERT_EQ(dup.size(), 1u);
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 6; ++y) EXPECT_EQ(dup[0][x][y], source[(x + 2) / 3][(y + 2) / 3]);
    EXPECT_EQ(dup[0][0][3], 0);
}

TEST(Expand, ResultsDoNotDependOnTheNumberOfThreads)
{
    const ImagePlane a = randomPlane(300, 250, 8), b = randomPlane(300, 250, 9);
    const ImagePlane* list[] = {&a, &b};
    NullProgress none;
    const int threads = std::max(2, omp_get_max_threads());
    omp_set_num_threads(1);
    const auto linear1 = expandLinear(list, 300, 250, none);
    const auto dup1 = expandDuplicate(list, 300, 250, 3, none);
    const auto resized1 = resizeMean(list, 300, 250, 457, 170, 3, none);
    omp_set_num_threads(threads);
    const auto linearN = expandLinear(list, 300, 250, none);
    const auto dupN = expandDuplicate(list, 300, 250, 3, none);
    const auto resizedN = resizeMean(list, 300, 250, 457, 170, 3, none);
    omp_set_num_threads(omp_get_num_procs());
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_TRUE(samePixels(linear1[p], linearN[p], 599, 499));
        EXPECT_TRUE(samePixels(dup1[p], dupN[p], 900, 750));
        EXPECT_TRUE(samePixels(resized1[p], resizedN[p], 457, 170));
    }
}

// ---- Sizes and the print calculator ---------------------------------------------------------

TEST(ResamplingSizes, ShrinkFactorsCentredCropsAndAspect)
{
    EXPECT_EQ(shrinkFactor(200, 100, 100, 50), 2);
    EXPECT_EQ(shrinkFactor(101, 50, 100, 50), 1);
    EXPECT_EQ(shrinkFactor(6000, 4000, 10, 10), 400);  // above 255: not cut to a byte
    EXPECT_EQ(shrinkFactor(10, 10, 0, 5), 0);
    // The spare column comes off the left, the spare row off the top.
    EXPECT_EQ(centredCrop(101, 50, 100, 50), (CropBox{1, 0, 101, 50}));
    EXPECT_EQ(centredCrop(100, 53, 100, 50), (CropBox{0, 2, 100, 52}));
    EXPECT_EQ(centredCrop(100, 50, 100, 50), (CropBox{0, 0, 100, 50}));
    EXPECT_EQ(linearExpansionSize(6000, 4000), (WideSize{11999, 7999}));
    EXPECT_EQ(duplicateExpansionSize(6000, 4000, 1024), (WideSize{6144000, 4096000}));
    EXPECT_EQ(heightForWidth(1000, 4.0 / 3.0), 750);
    EXPECT_EQ(widthForHeight(750, 4.0 / 3.0), 1000);
    EXPECT_EQ(heightForWidth(5, 2.0), 2);  // 2.5 rounds to even
    EXPECT_EQ(heightForWidth(5, 0.0), 0);
}

TEST(ResamplingSizes, PrintPixels)
{
    EXPECT_EQ(printFormats()[0].text, std::string("9 x 13 cm"));
    EXPECT_EQ(printPixels(printFormats()[0].secondSide, 200), 1024);
    EXPECT_EQ(printPixels(printFormats()[0].firstSide, 200), 709);
    EXPECT_EQ(printPixels(printFormats()[1].secondSide, 300), 1606);  // 13.6 cm
    EXPECT_EQ(printPixels(printFormats()[9].secondSide, 150), 2244);  // 38 cm
}

} // namespace
} // namespace orv
