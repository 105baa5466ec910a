// The neighbourhood filters: scipy and numpy references (tests/reference/neighbourhood_check.py),
// the behaviours worth naming, the fast paths against each other, progress and argument checks.

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress.h"
#include "filters/convolution_kernel.h"
#include "filters/filter_fixtures.h"
#include "filters/neighbourhood_filters.h"
#include "filters/neighbourhood_kernel.h"
#include "support/editor_test.h"
#include "support/reference.h"

using namespace orv;
using orv::test::makeMask;
using orv::test::makePlane;
using orv::test::mixedSelection;
using orv::test::randomPlane;
using orv::test::partialSelection;
using orv::test::samePlanes;
using orv::test::scene;

// Every filter on fixtures with extremes, fully and partly selected, and on planes one pixel wide
// or high, against scipy.ndimage (rank filters, the box mean) and numpy models (the rest).
TEST(NeighbourhoodFilters, AgreeWithScipyAndNumpyModels)
{
    // Cases are only collected here; the reference script runs once, in `check` at the end, so
    // every filter's output is gathered before any comparison.
    test::ReferenceCases cases(QStringLiteral("neighbourhood"), QStringLiteral("neighbourhood_check.py"));
    NullProgress progress;
    // ASSERT_TRUE inside this lambda returns from the lambda only, so one refused filter skips its
    // own case and the rest still run.
    auto oneRun = [&](const char* kind, const ImagePlane& input, int w, int h, const MaskPlane& sel, const QString& params,
                      const std::function<bool(ImagePlane&)>& filter) {
        // The filter works in place on the clone, so the `input` written into the case below is
        // still the unfiltered plane.
        ImagePlane plane = input.clone();
        ASSERT_TRUE(filter(plane)) << kind << " " << params.toStdString();
        // One input plane and one output plane per case; `params` is empty for the filters that
        // take no arguments.
        cases.add(kind, w, h, {cases.write(input, w, h)}, cases.write(sel, w, h), {&plane}, params);
    };

    // Odd and unequal width and height; every filter below runs on this one scene, which `oneRun`
    // clones each time so it is never changed.
    const int W = 37, H = 29;
    const ImagePlane image = scene(W, H, 5);
    const MaskPlane full = makeMask(W, H), partial = partialSelection(W, H);
    // Each filter runs twice, once with every pixel selected and once with `partialSelection`, so
    // the reference also checks how the mask is applied.
    for (const MaskPlane* sel : {&full, &partial}) {
        const struct {
            const char* kind;
            RankFilter filter;
        } ranks[] = {{"median", RankFilter::Median}, {"dilation", RankFilter::Dilation}, {"erosion", RankFilter::Erosion}};
        for (const auto& rk : ranks)
            oneRun(rk.kind, image, W, H, *sel, {}, [&](ImagePlane& p) { return rankFilter(p, *sel, W, H, rk.filter, progress); });
        oneRun("artistic", image, W, H, *sel, {}, [&](ImagePlane& p) { return artisticBlur(p, *sel, W, H, progress); });
        oneRun("vertical", image, W, H, *sel, {}, [&](ImagePlane& p) { return verticalBlur(p, *sel, W, H, progress); });
        oneRun("radial", image, W, H, *sel, {}, [&](ImagePlane& p) { return radialBlur(p, *sel, W, H, progress); });
        // Decay 0 with one iteration is the box mean (see BilateralRangeWeights), so these cases
        // go to the reference as "uniform" with only the radius.
        for (int r : {1, 2})
            oneRun("uniform", image, W, H, *sel, QString::number(r), [&](ImagePlane& p) {
                ImagePlane* planes[] = {&p};
                return bilateralSmooth(planes, *sel, W, H, r, 1, 0, progress);
            });
        const struct {
            int r, iterations, decay;
        } bilaterals[] = {{1, 1, 0}, {2, 3, 1800}, {3, 2, 600}, {5, 1, 1800}};
        for (const auto& b : bilaterals)
            oneRun("bilateral", image, W, H, *sel, QStringLiteral("%1 %2 %3").arg(b.r).arg(b.iterations).arg(b.decay),
                   [&](ImagePlane& p) {
                       ImagePlane* planes[] = {&p};
                       return bilateralSmooth(planes, *sel, W, H, b.r, b.iterations, b.decay, progress);
                   });
    }
    // Radii 1, 4 and 10 in each of the four directions, all with the full mask; the argument after
    // the two written as "0 1" is not in the parameter string.
    for (int r : {1, 4, 10})
        for (int direction = 0; direction < 4; ++direction)
            oneRun("motion", image, W, H, full, QStringLiteral("%1 %2 0 1").arg(r).arg(direction),
                   [&](ImagePlane& p) { return motionBlur(p, full, W, H, r, direction, 0, 1, 1, progress); });
    // The one motion case with a partial mask and values other than 0 and 1 in the third and
    // fourth parameters.
    oneRun("motion", image, W, H, partial, QStringLiteral("3 2 100.5 0.8"),
           [&](ImagePlane& p) { return motionBlur(p, partial, W, H, 3, 2, 100.5, 0.8, 2, progress); });

    // The colour bilateral filter weighs the three planes by their luminance.
    const ImagePlane red = scene(W, H, 6), green = scene(W, H, 7), blue = randomPlane(W, H, 8);
    const struct {
        int r, iterations, decay;
    } colours[] = {{1, 1, 0}, {2, 2, 1800}, {4, 3, 200}};
    // Each row filters the three colour planes together in one call and adds a single case with
    // three inputs and three outputs.
    for (const auto& c : colours) {
        // Clones keep `red`, `green` and `blue` unfiltered for the `cases.write` calls below.
        ImagePlane out[3] = {red.clone(), green.clone(), blue.clone()};
        ImagePlane* planes[] = {&out[0], &out[1], &out[2]};
        ASSERT_TRUE(bilateralSmooth(planes, partial, W, H, c.r, c.iterations, c.decay, progress));
        cases.add("bilateral", W, H, {cases.write(red, W, H), cases.write(green, W, H), cases.write(blue, W, H)},
                  cases.write(partial, W, H), {&out[0], &out[1], &out[2]},
                  QStringLiteral("%1 %2 %3").arg(c.r).arg(c.iterations).arg(c.decay));
    }

    // Planes one pixel wide or high, even-sized planes (the radial centre), and planes narrower or
    // lower than the motion radius (the translated border clamped into the plane).
    const struct {
        int w, h;
    } shapes[] = {{1, 9}, {9, 1}, {12, 8}, {3, 17}, {17, 3}, {1, 1}};
    // Each shape has one side below the motion radius of 10 used at the end of the loop, and 1 × 1
    // has no neighbours at all.
    for (const auto& s : shapes) {
        const ImagePlane small = scene(s.w, s.h, 9);
        const MaskPlane sel = partialSelection(s.w, s.h);
        oneRun("median", small, s.w, s.h, sel, {}, [&](ImagePlane& p) { return rankFilter(p, sel, s.w, s.h, RankFilter::Median, progress); });
        oneRun("dilation", small, s.w, s.h, sel, {}, [&](ImagePlane& p) { return rankFilter(p, sel, s.w, s.h, RankFilter::Dilation, progress); });
        oneRun("vertical", small, s.w, s.h, sel, {}, [&](ImagePlane& p) { return verticalBlur(p, sel, s.w, s.h, progress); });
        oneRun("radial", small, s.w, s.h, sel, {}, [&](ImagePlane& p) { return radialBlur(p, sel, s.w, s.h, progress); });
        oneRun("artistic", small, s.w, s.h, sel, {}, [&](ImagePlane& p) { return artisticBlur(p, sel, s.w, s.h, progress); });
        oneRun("bilateral", small, s.w, s.h, sel, QStringLiteral("2 2 1800"), [&](ImagePlane& p) {
            ImagePlane* planes[] = {&p};
            return bilateralSmooth(planes, sel, s.w, s.h, 2, 2, 1800, progress);
        });
        for (int direction = 0; direction < 4; ++direction)
            oneRun("motion", small, s.w, s.h, sel, QStringLiteral("10 %1 0 1").arg(direction),
                   [&](ImagePlane& p) { return motionBlur(p, sel, s.w, s.h, 10, direction, 0, 1, 3, progress); });
    }

    // The exit code is 0 only when the script agreed with every case added above; its output is
    // printed when it did not.
    const auto r = cases.check();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// ---- Behaviours ----------------------------------------------------------------------------------

// One bright pixel on a flat background: the median and erosion remove it, dilation makes it a
// 3 × 3 square.
TEST(NeighbourhoodFilters, OneBrightPixel)
{
    const struct {
        RankFilter kind;
        // Only used as true or false: nonzero means the 3 × 3 square around the bright pixel is
        // expected to hold 60000.
        int squareSize;  // 0: removed
    } cases[] = {{RankFilter::Median, 0}, {RankFilter::Erosion, 0}, {RankFilter::Dilation, 3}};
    for (const auto& c : cases) {
        // Coordinates run from 1, so (4, 4) is the centre of the 7 × 7 plane and every 3 × 3
        // window holds at most one 60000 among 100s.
        ImagePlane plane = makePlane(7, 7, [](int x, int y) { return static_cast<std::uint16_t>(x == 4 && y == 4 ? 60000 : 100); });
        NullProgress progress;
        ASSERT_TRUE(rankFilter(plane, makeMask(7, 7), 7, 7, c.kind, progress));
        for (int x = 1; x <= 7; ++x)
            for (int y = 1; y <= 7; ++y) {
                const bool inSquare = c.squareSize && std::abs(x - 4) <= 1 && std::abs(y - 4) <= 1;
                // A window holding the bright pixel has one 60000 and eight 100s: its median and
                // minimum are 100, its maximum 60000.
                EXPECT_EQ(plane[x][y], inSquare ? 60000 : 100) << static_cast<int>(c.kind) << " at " << x << ", " << y;
            }
    }
}

// Vertical motion blur turns a line one pixel high into 2r + 1 rows holding 1/(2r + 1) of it;
// near the left edge a horizontal blur averages the first columns with themselves shifted by r.
TEST(NeighbourhoodFilters, MotionBlurSpreadsALineAndTranslatesTheBorder)
{
    ImagePlane plane = makePlane(15, 21, [](int, int y) { return static_cast<std::uint16_t>(y == 11 ? 7000 : 0); });
    NullProgress progress;
    // Radius 3 in direction 0: 7000 spread over 2·3 + 1 = 7 rows gives 1000 on rows 8 to 14.
    ASSERT_TRUE(motionBlur(plane, makeMask(15, 21), 15, 21, 3, 0, 0, 1, 1, progress));
    // Only the middle column is checked; every column holds the same line, so column 8 stands for
    // all.
    for (int y = 1; y <= 21; ++y) EXPECT_EQ(plane[8][y], std::abs(y - 11) <= 3 ? 1000 : 0) << y;

    // Columns 1..6 hold 10, 20, ..., 60; with r = 2 column 1 reads 10 20 | 10 20 40.
    ImagePlane row = makePlane(6, 1, [](int x, int) { return static_cast<std::uint16_t>(10 * x); });
    ASSERT_TRUE(motionBlur(row, makeMask(6, 1), 6, 1, 2, 1, 0, 1, 1, progress));
    EXPECT_EQ(row[1][1], 18);  // (10 + 20 + 10 + 20 + 30) / 5
    EXPECT_EQ(row[6][1], 52);  // (40 + 50 + 60 + 50 + 60) / 5
}

// The range weights: two zeros weigh 1 against each other, a 0 among brighter pixels stays 0 at
// decay 1800 (its relative difference 1 weighs exp(−1800) = 0) and its neighbours ignore it; at
// decay 0 everything is the box mean.
TEST(NeighbourhoodFilters, BilateralRangeWeights)
{
    // The table has kRangeTableSize entries and index i stands for a relative difference of i /
    // 100000.
    const std::vector<double> table = bilateralRangeTable(1800);
    ASSERT_EQ(table.size(), std::size_t{kRangeTableSize});
    EXPECT_EQ(table[0], 1.0);
    EXPECT_EQ(table[100000], 0.0);
    // 0.011109 matches exp(−1800 × 0.05²) = exp(−4.5); at index 100000, exp(−1800) is below the
    // smallest double and becomes exactly 0.
    EXPECT_NEAR(table[5000], 0.011109, 1e-6);  // a relative difference of 0.05

    // A 5 × 5 plane of 9000 with a single 0 at the centre, filtered with radius 1 for two
    // iterations at both decays.
    auto hole = [](int x, int y) { return static_cast<std::uint16_t>(x == 3 && y == 3 ? 0 : 9000); };
    for (std::int32_t decay : {1800, 0}) {
        ImagePlane plane = makePlane(5, 5, hole);
        ImagePlane* planes[] = {&plane};
        NullProgress progress;
        ASSERT_TRUE(bilateralSmooth(planes, makeMask(5, 5), 5, 5, 1, 2, decay, progress));
        if (decay == 1800) {
            EXPECT_EQ(plane[3][3], 0);
            // At 1800 the 0 weighs nothing for its neighbours, so a corner of the centre's window
            // stays at 9000.
            EXPECT_EQ(plane[2][2], 9000);
        } else {
            EXPECT_EQ(plane[3][3], 8000);  // 8 × 9000 / 9; its eight neighbours also become 8000
        }
    }

    // A 3 among zeros differs from them by a relative 1, which weighs 0 at decay 1800, in both
    // directions.
    ImagePlane zeros = makePlane(4, 4, [](int, int) { return std::uint16_t{0}; });
    zeros[2][2] = 3;
    ImagePlane* planes[] = {&zeros};
    NullProgress progress;
    ASSERT_TRUE(bilateralSmooth(planes, makeMask(4, 4), 4, 4, 1, 1, 1800, progress));
    EXPECT_EQ(zeros[1][1], 0);  // the zeros around it weigh 1, the 3 weighs 0
    EXPECT_EQ(zeros[2][2], 3);
}

// A pixel whose weights sum to 0 keeps its value (every instruction set, every lane position).
TEST(NeighbourhoodFilters, WeightSumZeroKeepsTheSample)
{
    // Every table entry is 0, even the one for no difference; the 5000 expected at index 5 shows
    // equal values still weigh 1 there.
    const std::vector<double> zeroTable(kRangeTableSize, 0.0);
    // 37 is not a multiple of any vector width, so remainder lanes are checked as well as full
    // blocks.
    const int n = 37;
    // `values` has a sample before and after the n pixels so that radius 1 can read one step
    // either side; `out` starts at 1234, and 1234 after the run shows the output was not written.
    std::vector<std::uint16_t> reference(n, 1000), values(n + 2, 5000), out(n, 1234);
    std::vector<std::uint8_t> sel(n, 255);
    reference[5] = 5000;  // this one meets equal values: weight 1, mean 5000
    // A partly selected pixel must also be left unwritten when its weights sum to 0.
    sel[7] = 128;
    // `out` is refilled before each instruction set so a result left by the previous run cannot
    // make this one pass.
    for (auto isa : test::instructionSets()) {
        std::fill(out.begin(), out.end(), 1234);
        // All three columns of the radius-1 window are the same row, and each pixel's value
        // differs from its reference except at index 5.
        const std::uint16_t* columns[3] = {values.data() + 1, values.data() + 1, values.data() + 1};
        neighbourhood_detail::BilateralColumn c;
        c.radius = 1;
        c.reference = reference.data();
        c.value = columns;
        c.samples[0] = columns;
        c.table = zeroTable.data();
        c.selection = sel.data();
        c.out[0] = out.data();
        neighbourhood_detail::bilateralRun(isa, c, n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], i == 5 ? 5000 : 1234) << i;
    }
}

// ---- Fast paths, progress, arguments --------------------------------------------------------------

// Every instruction set and work division gives the samples of the scalar loops: block
// remainders, selection shortcuts, phases and bands.
TEST(NeighbourhoodFilters, FastPathsAgree)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 40}, {40, 1}, {37, 29}, {131, 70}};
    // Threads with tiny phases only on the largest plane: many short parallel regions are slow
    // on a busy machine.
    const convolution_detail::Tuning serialPhases{3000, 3, 1, false, 0}, threadedPhases{200000, 3, 1, true, 0};
    for (const auto& sz : sizes) {
        std::vector<convolution_detail::Tuning> tunings = {{}, serialPhases};
        // Only 131 × 70 = 9170 passes this, so the threaded tuning runs on the largest plane
        // alone.
        if (sz.w * sz.h > 5000) tunings.push_back(threadedPhases);
        const MaskPlane sel = mixedSelection(sz.w, sz.h, 3);
        for (RankFilter kind : {RankFilter::Median, RankFilter::Dilation, RankFilter::Erosion}) {
            ImagePlane slow = randomPlane(sz.w, sz.h, 4);
            const ImagePlane original = slow.clone();
            NullProgress progress;
            // The generic instruction set with the default tuning is the baseline that every other
            // combination must match sample for sample.
            convolution_detail::Tuning scalar;
            scalar.maxIsa = convolution_detail::Isa::Generic;
            ASSERT_TRUE(neighbourhood_detail::rankFilterTuned(slow, sel, sz.w, sz.h, kind, progress, scalar));
            for (auto isa : test::instructionSets())
                for (auto tuning : tunings) {
                    tuning.maxIsa = isa;
                    // The filter works in place, so each combination starts again from an
                    // unfiltered clone of `original`.
                    ImagePlane fast = original.clone();
                    ASSERT_TRUE(neighbourhood_detail::rankFilterTuned(fast, sel, sz.w, sz.h, kind, progress, tuning));
                    std::string where;
                    EXPECT_TRUE(samePlanes(fast, slow, sz.w, sz.h, where)) << "rank " << static_cast<int>(kind) << " isa "
                                                                           << static_cast<int>(isa) << " at " << where;
                }
        }
        // One plane for the grey path and three for the colour path, whose weights come from all
        // three planes together.
        for (int count : {1, 3})
            for (const auto& [r, decay] : {std::pair{1, 1800}, std::pair{3, 300}, std::pair{2, 0}, std::pair{20, 1800}}) {
                // Radius 20 is skipped on the 131 × 70 plane and runs on all the smaller ones.
                if (r == 20 && sz.w * sz.h > 3000) continue;
                ImagePlane slow[3], original[3];
                std::vector<ImagePlane*> sp;
                for (int p = 0; p < count; ++p) {
                    original[p] = scene(sz.w, sz.h, 10 + p);
                    slow[p] = original[p].clone();
                    sp.push_back(&slow[p]);
                }
                NullProgress progress;
                convolution_detail::Tuning scalar;
                scalar.maxIsa = convolution_detail::Isa::Generic;
                ASSERT_TRUE(neighbourhood_detail::bilateralSmoothTuned(sp, sel, sz.w, sz.h, r, 2, decay, progress, scalar));
                for (auto isa : test::instructionSets()) {
                    // The bilateral filter is tried only with the last tuning: the threaded one on
                    // the largest plane, `serialPhases` elsewhere.
                    convolution_detail::Tuning tuning = tunings.back();
                    tuning.maxIsa = isa;
                    ImagePlane fast[3];
                    std::vector<ImagePlane*> fp;
                    for (int p = 0; p < count; ++p) {
                        fast[p] = original[p].clone();
                        fp.push_back(&fast[p]);
                    }
                    ASSERT_TRUE(neighbourhood_detail::bilateralSmoothTuned(fp, sel, sz.w, sz.h, r, 2, decay, progress, tuning));
                    for (int p = 0; p < count; ++p) {
                        std::string where;
                        EXPECT_TRUE(samePlanes(fast[p], slow[p], sz.w, sz.h, where))
                            << "bilateral " << sz.w << "x" << sz.h << " r " << r << " planes " << count << " isa "
                            << static_cast<int>(isa) << " at " << where;
                    }
                }
            }
    }
}

TEST(NeighbourhoodFilters, Progress)
{
    const int w = 5, h = 3;
    // Returns the gauge values the filter reported, in order, for a fresh 5 × 3 plane.
    auto run = [&](const std::function<bool(ImagePlane&, Progress&)>& filter) {
        ImagePlane plane = makePlane(w, h, [](int x, int y) { return static_cast<std::uint16_t>(x * y); });
        RecordingProgress progress;
        EXPECT_TRUE(filter(plane, progress));
        return progress.values;
    };
    const MaskPlane sel = makeMask(w, h);
    // Bilateral: after column x round(100 × (x + r) / (W − 1)), 0 around each iteration.
    EXPECT_EQ(run([&](ImagePlane& p, Progress& g) {
                  ImagePlane* planes[] = {&p};
                  return bilateralSmooth(planes, sel, w, h, 1, 2, 1800, g);
              }),
              (std::vector<int>{0, 50, 75, 100, 0, 50, 75, 100, 0}));
    // Rank filters and the 3 × 3 blurs: after row y round(100 × (y + 1) / (H − 1)).
    EXPECT_EQ(run([&](ImagePlane& p, Progress& g) { return rankFilter(p, sel, w, h, RankFilter::Median, g); }),
              (std::vector<int>{0, 100, 0}));
    EXPECT_EQ(run([&](ImagePlane& p, Progress& g) { return radialBlur(p, sel, w, h, g); }), (std::vector<int>{0, 100, 0}));
    // Motion blur fills its third and leaves the gauge there.
    EXPECT_EQ(run([&](ImagePlane& p, Progress& g) { return motionBlur(p, sel, w, h, 1, 1, 0, 1, 3, g); }),
              (std::vector<int>{99, 100}));
}

// Arguments out of range or planes that do not fit change nothing and report nothing.
TEST(NeighbourhoodFilters, ArgumentsThatDoNotFitChangeNothing)
{
    const ImagePlane original = randomPlane(6, 5, 1);
    ImagePlane a = original.clone(), b = original.clone(), c = original.clone();
    ImagePlane small = randomPlane(6, 4, 2);
    const MaskPlane sel = makeMask(6, 5);
    const MaskPlane smallSel = makeMask(5, 5);
    RecordingProgress progress;
    ImagePlane* one[] = {&a};
    ImagePlane* two[] = {&a, &b};
    ImagePlane* mixed[] = {&a, &b, &small};
    ImagePlane* three[] = {&a, &b, &c};
    // Radius 0 is refused, and so is 21; the cases above use radii up to 20.
    EXPECT_FALSE(bilateralSmooth(one, sel, 6, 5, 0, 1, 0, progress));
    EXPECT_FALSE(bilateralSmooth(one, sel, 6, 5, 21, 1, 0, progress));
    // Zero iterations is refused, as are two planes; the cases above pass only one or three.
    EXPECT_FALSE(bilateralSmooth(one, sel, 6, 5, 1, 0, 0, progress));
    EXPECT_FALSE(bilateralSmooth(two, sel, 6, 5, 1, 1, 0, progress));
    // The third plane is 6 × 4 while the size given is 6 × 5, so the call is refused even though
    // the first two fit.
    EXPECT_FALSE(bilateralSmooth(mixed, sel, 6, 5, 1, 1, 0, progress));
    EXPECT_FALSE(bilateralSmooth(three, smallSel, 6, 5, 1, 1, 0, progress));
    // Motion radius 0 and 11 are refused, up to 10 runs above, and direction 4 is refused, only 0
    // to 3 run above.
    EXPECT_FALSE(motionBlur(a, sel, 6, 5, 0, 1, 0, 1, 1, progress));
    EXPECT_FALSE(motionBlur(a, sel, 6, 5, 11, 1, 0, 1, 1, progress));
    EXPECT_FALSE(motionBlur(a, sel, 6, 5, 2, 4, 0, 1, 1, progress));
    // A 0 in the last argument before the progress is refused; the other cases here pass 1.
    EXPECT_FALSE(motionBlur(a, sel, 6, 5, 2, 1, 0, 1, 0, progress));
    EXPECT_FALSE(motionBlur(small, sel, 6, 5, 2, 1, 0, 1, 1, progress));
    EXPECT_FALSE(rankFilter(a, smallSel, 6, 5, RankFilter::Median, progress));
    // A width or height of 0 is refused just as a plane or mask smaller than the size given.
    EXPECT_FALSE(rankFilter(a, sel, 0, 5, RankFilter::Median, progress));
    EXPECT_FALSE(artisticBlur(small, sel, 6, 5, progress));
    EXPECT_FALSE(verticalBlur(a, sel, 6, 0, progress));
    EXPECT_FALSE(radialBlur(a, smallSel, 6, 5, progress));
    // No refused call moved the gauge, not even to 0.
    EXPECT_TRUE(progress.values.empty());
    std::string where;
    // `a`, `b` and `c` are all checked, so the planes that only reached a refused call inside a
    // plane list are unchanged too.
    for (const ImagePlane* p : {&a, &b, &c}) EXPECT_TRUE(samePlanes(*p, original, 6, 5, where)) << where;
}
