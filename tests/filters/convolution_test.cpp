// The convolution engine: the fast paths against the plain serial loops, the behaviours of the
// masks, the border band, progress and argument checks.

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/blend.h"
#include "core/progress.h"
#include "filters/convolution.h"
#include "filters/convolution_kernel.h"
#include "filters/filter_fixtures.h"
#include "support/editor_test.h"
#include "support/reference.h"

using namespace orv;
using orv::test::makeMask;
using orv::test::makePlane;
using orv::test::mixedSelection;
using orv::test::randomPlane;
using orv::test::samePlanes;

namespace {

// Builds a square box mask of (2r + 1)² coefficients, all 1. For example, r = 1 gives nine ones
// and r = 2 gives 25.
std::vector<double> ones(int r) { return std::vector<double>(static_cast<std::size_t>((2 * r + 1) * (2 * r + 1)), 1.0); }

// Pairs a mask with the offset and gain that both the reference and the tuned convolution receive,
// so one entry drives a full comparison.
struct MaskCase {
    const char* name;
    std::vector<double> mask;
    double offset;
    double gain;
};

// The masks cover every size the engine takes: 1, 9, 25 and 49 coefficients, the 41 × 41 random
// one and a star built from 17 coefficients. They mix zero-sum, negative-sum, fractional and very
// large coefficients with non-trivial offsets and gains.
std::vector<MaskCase> maskTable()
{
    // The fixed seed makes the random masks the same on every run, so a failure can be reproduced.
    // The range −2 to 3 yields negative coefficients as well as positive ones.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> real(-2.0, 3.0);
    // 49 entries form a 7 × 7 mask; the 41 × 41 mask below is the largest size accepted, since a
    // 43 × 43 mask is rejected further down.
    std::vector<double> random7(49);
    for (double& c : random7) c = real(gen);
    std::vector<double> random41(41 * 41);
    for (double& c : random41) c = real(gen);
    // The zero mask comes with offset 17, and "single" is a one-tap mask that only scales each
    // sample.
    return {
        {"laplace", {0, 1, 0, 1, -5, 1, 0, 1, 0}, 0, 1},
        {"bartlett", {-0.0625, -0.125, -0.0625, -0.125, 0.8125, -0.125, -0.0625, -0.125, -0.0625}, 0, 1},
        {"emboss", {1, 1, 1, 1, -8, 1, 1, 1, 1}, 32768, 1},
        {"laplaceNegative", {1, 1, 1, 1, -8, 1, 1, 1, 1}, 65535, -1},
        {"isotropic", {-1, 0, 1, -std::sqrt(2.0), 0, std::sqrt(2.0), -1, 0, 1}, 0, 1},
        {"sobelHorizontal", {-1, -2, -1, 0, 0, 0, 1, 2, 1}, 0, 1},
        {"gaussian", {1, 2, 1, 2, 4, 2, 1, 2, 1}, 0, 1},
        {"lightBlur", {0.5, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 0.5}, 0, 1},
        {"gainOffset", {1, 2, 1, 2, 4, 2, 1, 2, 1}, 1000.5, 1.75},
        {"smartSharpening", {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1}, 0, 1},
        {"mean5", ones(2), 0, 1},
        {"star8", starMask(std::vector<double>{-21, -6, 7, 18, 27, 34, 39, 42, 43, 42, 39, 34, 27, 18, 7, -6, -21}), 0, 1},
        // Sums of tenths land next to half-way points, where the summation order shows.
        {"tenths", {0.1, 0.1, 0.1, 0.1, 0, -0.1, -0.1, -0.1, -0.1}, 0, 1},
        {"tenthsNegated", {0.1, 0.1, 0.1, 0.1, 0, -0.1, -0.1, -0.1, -0.1}, 0, -1},
        {"bigIntegers", {3000, -7000, 3000, 9000, 1, 9000, 3000, -7000, 3000}, 0, 1},
        {"random7x7", random7, 123.25, 0.5},
        {"random41x41", random41, 0, 1},
        {"zeroMask", std::vector<double>(9, 0.0), 17, 1},
        {"single", {3}, 0, 1},
    };
}

} // namespace

// Every fast path gives exactly the samples of the serial loop: integer and double sums, edge
// rows and columns, block remainders, the selection shortcuts, one or three planes, both orders,
// every instruction set.
TEST(Convolution, FastPathsMatchTheSerialLoop)
{
    // The sizes cover a single pixel, a single row and a single column, and widths and heights
    // such as 37, 131 and 97 that leave block remainders.
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {37, 5}, {5, 70}, {131, 97}, {300, 211}};
    for (const MaskCase& mc : maskTable()) {
        for (const auto& sz : sizes) {
            // Masks larger than 7 × 7 skip the 300 × 211 plane, whose 63 300 pixels are above the
            // bound, but still run on 131 × 97 (12 707 pixels).
            if (mc.mask.size() > 49 && sz.w * sz.h > 20000) continue;  // keep the 41 × 41 reference quick
            // Both progress orders are compared, because the order changes the reported progress
            // values and possibly the traversal of the fast path.
            for (ConvolutionProgress order : {ConvolutionProgress::Columns, ConvolutionProgress::Rows}) {
                for (int planeCount : {1, 3}) {
                    // Arrays of three are always declared; only the first planeCount entries are
                    // filled and passed on.
                    ImagePlane original[3];
                    // Seeds 11, 12 and 13 give each plane different samples, so a path that mixes
                    // up planes would show.
                    for (int p = 0; p < planeCount; ++p) original[p] = randomPlane(sz.w, sz.h, 11 + p);
                    // One partial selection serves both paths, so the selection shortcuts are
                    // compared on the same weights.
                    const MaskPlane sel = mixedSelection(sz.w, sz.h, 3);
                    ImagePlane slow[3];
                    std::vector<ImagePlane*> sp;
                    for (int p = 0; p < planeCount; ++p) {
                        // Each path works on its own clone, so both start from identical samples
                        // and the original stays untouched for the next instruction set.
                        slow[p] = original[p].clone();
                        sp.push_back(&slow[p]);
                    }
                    RecordingProgress slowProgress;
                    // The reference runs once per case, outside the instruction-set loop, and
                    // every fast run is compared against this single result.
                    ASSERT_TRUE(convolveImageReference(sp, sel, sz.w, sz.h, mc.mask, mc.offset, mc.gain, order,
                                                       slowProgress));
                    // Each instruction set the machine offers is tried in turn, so every vector
                    // width is compared against the same serial output.
                    for (auto isa : test::instructionSets()) {
                        ImagePlane fast[3];
                        std::vector<ImagePlane*> fp;
                        for (int p = 0; p < planeCount; ++p) {
                            fast[p] = original[p].clone();
                            fp.push_back(&fast[p]);
                        }
                        RecordingProgress fastProgress;
                        // A default Tuning with only maxIsa changed caps the instruction set the
                        // tuned path may use and leaves its other settings as they are.
                        convolution_detail::Tuning tuning;
                        tuning.maxIsa = isa;
                        ASSERT_TRUE(convolution_detail::convolveImageTuned(fp, sel, sz.w, sz.h, mc.mask, mc.offset,
                                                                           mc.gain, order, fastProgress, tuning));
                        for (int p = 0; p < planeCount; ++p) {
                            std::string where;
                            // where receives the position reported by samePlanes, and the message
                            // adds mask, size, plane and instruction set to it.
                            EXPECT_TRUE(samePlanes(fast[p], slow[p], sz.w, sz.h, where))
                                << mc.name << " " << sz.w << "x" << sz.h << " plane " << p << " isa "
                                << static_cast<int>(isa) << " at " << where;
                        }
                        // The progress sequence must also be identical value for value, not merely
                        // end at the same point.
                        EXPECT_EQ(fastProgress.values, slowProgress.values) << mc.name << " " << sz.w << "x" << sz.h;
                    }
                }
            }
        }
    }
}

// Large images are cut into phases (progress between them) and bands (threads within them); the
// samples overwritten by one phase or band reach its neighbours through carries and halos. Small
// phases and narrow bands on small planes exercise every seam.
TEST(Convolution, PhasesAndBandsReadOnlyOriginalSamples)
{
    // The single tap has radius 0; the 7 × 7 box and the star reach farther than the 33 × 3 plane
    // is high, which drives the clamped border indices.
    const std::vector<std::vector<double>> masks = {
        {5}, {1, 2, 1, 2, 4, 2, 1, 2, 1}, {-1, 0, 1, -std::sqrt(2.0), 0, std::sqrt(2.0), -1, 0, 1}, ones(2), ones(3),
        starMask(std::vector<double>{-21, -6, 7, 18, 27, 34, 39, 42, 43, 42, 39, 34, 27, 18, 7, -6, -21})};
    // The first field is phaseWork, which is printed on failure. Values from 1 up to 50 000 make
    // the phases range from a few samples to the whole plane, so phase and band seams fall at many
    // different rows.
    const convolution_detail::Tuning tunings[] = {
        {1, 3, 1, false, 0}, {2000, 2, 1, false, 0}, {50000, 5, 2, false, 0}, {20000, 3, 1, true, 0}};
    // The translated border reads samples up to r inside the plane, also across phase and band
    // seams; on planes narrower or lower than r its indices are clamped into the plane.
    const ConvolutionStyle styles[] = {
        {ConvolutionProgress::Columns},
        {ConvolutionProgress::Rows},
        {ConvolutionProgress::Columns, ConvolutionBorder::Translate, true},
        {ConvolutionProgress::Thirds, ConvolutionBorder::Translate, false, 2},
    };
    // Every mask meets every tuning, style and size: 71 × 45, a narrow 8 × 70 plane and a 33 × 3
    // plane lower than the larger radii.
    for (const auto& mask : masks)
        for (const auto& tuning : tunings)
            for (const ConvolutionStyle& style : styles)
                for (const auto& sz : {std::pair{71, 45}, std::pair{8, 70}, std::pair{33, 3}}) {
                    const auto [w, h] = sz;
                    // slow is cloned before either run, so both start from the same random
                    // samples.
                    ImagePlane fast = randomPlane(w, h, 21), slow = fast.clone();
                    ImagePlane* fp[] = {&fast};
                    ImagePlane* sp[] = {&slow};
                    // Seed 4 gives a different partial selection from the first test.
                    const MaskPlane sel = mixedSelection(w, h, 4);
                    RecordingProgress fastProgress, slowProgress;
                    // Offset 7 and gain 1.5 make the final scaling and rounding take part in the
                    // comparison.
                    ASSERT_TRUE(convolution_detail::convolveImageTuned(fp, sel, w, h, mask, 7, 1.5, style,
                                                                       fastProgress, tuning));
                    // The reference takes the same style but no tuning, so any difference comes
                    // from phases, bands or the instruction set.
                    ASSERT_TRUE(convolveImageReference(sp, sel, w, h, mask, 7, 1.5, style, slowProgress));
                    std::string where;
                    EXPECT_TRUE(samePlanes(fast, slow, w, h, where))
                        << mask.size() << " taps, phase work " << tuning.phaseWork << ", " << w << "x" << h
                        << " style " << static_cast<int>(style.progress) << static_cast<int>(style.border)
                        << style.halfway << " at " << where;
                    // Progress is reported between phases, and it must still equal the serial
                    // sequence.
                    EXPECT_EQ(fastProgress.values, slowProgress.values);
                }
}

// The sums handed to the caller are the serial loop's, bit for bit, for every instruction set,
// division into phases and bands, and border rule, with integer and double masks; runs longer than
// the entry's chunk of sums included. The writer overwrites its rows in place (as the unsharp mask
// does), which no later sum may see; rows are reported in order, plane by plane.
TEST(Convolution, SumsReachTheCallerAsTheSerialLoopSumsThem)
{
    // Seed 5 with values in 0 to 1 fills a 9 × 9 mask of 81 non-integer coefficients, which forces
    // the double sums.
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> real(0.0, 1.0);
    std::vector<double> random9(81);
    for (double& c : random9) c = real(gen);
    const std::vector<std::vector<double>> masks = {
        {5}, {1, 2, 1, 2, 4, 2, 1, 2, 1}, {-1, 0, 1, -std::sqrt(2.0), 0, std::sqrt(2.0), -1, 0, 1}, random9};
    // The empty braces give the default tuning; the others cut the work into very small or
    // mid-sized phases, and one of them sets the flag that is tested as tuning.threads.
    const convolution_detail::Tuning tunings[] = {{}, {1, 3, 1, false, 0}, {3000, 2, 1, false, 0}, {20000, 3, 1, true, 0}};
    // The 3 × 1100 plane gives long columns, so runs are longer than one chunk of sums.
    const std::pair<int, int> sizes[] = {{1, 1}, {9, 1}, {71, 45}, {8, 70}, {3, 1100}};
    for (const auto& mask : masks)
        for (ConvolutionBorder border : {ConvolutionBorder::Replicate, ConvolutionBorder::Translate})
            for (const auto& size : sizes) {
                const int w = size.first, h = size.second;
                // Sums and rows as the serial loop hands them over; each writer stores the sum's
                // rounding in place.
                auto run = [&](auto&& entry) {
                    // Fresh planes from seeds 31 and 32 are built in every run, so the in-place
                    // writes of one run never reach another.
                    ImagePlane planes[2] = {randomPlane(w, h, 31), randomPlane(w, h, 32)};
                    ImagePlane* ptrs[] = {&planes[0], &planes[1]};
                    // Sums are stored with 1-based x and y in a (w + 1) × (h + 1) grid per plane.
                    // For example, w = 9, h = 1, p = 1, x = 9, y = 1 lands at (1 × 10 + 9) × 2 + 1
                    // = 39, the last of 40 slots. The −1 fill makes a sum written by only one path
                    // show as a mismatch.
                    std::vector<double> sums(2 * static_cast<std::size_t>(w + 1) * (h + 1), -1.0);
                    std::vector<std::pair<int, int>> rows;
                    // The writer receives count consecutive sums down column x from row y. It
                    // records them and overwrites the same samples with a value folded into 0 to
                    // 65535, so a later sum that read an overwritten sample would differ.
                    EXPECT_TRUE(entry(ptrs, [&](int p, int x, int y, int count, const double* s) {
                        for (int i = 0; i < count; ++i) {
                            sums[(static_cast<std::size_t>(p) * (w + 1) + x) * (h + 1) + y + i] = s[i];
                            planes[p][x][y + i] = static_cast<std::uint16_t>(std::fmod(std::fabs(s[i]), 65536.0));
                        }
                    }, [&](int p, int y) { rows.emplace_back(p, y); }));
                    return std::pair{sums, rows};
                };
                // The reference runs once per mask, border and size, and every tuning and
                // instruction set is compared against it.
                const auto slow = run([&](std::span<ImagePlane* const> ptrs, const auto& write, const auto& rowDone) {
                    return convolveSumsReference(ptrs, w, h, mask, border, write, rowDone);
                });
                for (auto isa : test::instructionSets())
                    for (convolution_detail::Tuning tuning : tunings) {
                        // On the 1100-row plane, tunings whose phaseWork is 1, 3000 or 20 000 are
                        // skipped, so only a tuning reaching 1e6 runs there.
                        if (h > 512 && tuning.phaseWork < 1e6) continue;  // the chunks need no more than one division
                        // Tunings with the flag tested as tuning.threads run only at the best
                        // instruction set, which keeps the test time down.
                        if (tuning.threads && isa != convolution_detail::bestIsa()) continue;  // threads: one set will do
                        // The loop takes each tuning by value, so setting maxIsa here leaves the
                        // array unchanged for the next instruction set.
                        tuning.maxIsa = isa;
                        const auto fast = run([&](std::span<ImagePlane* const> ptrs, const auto& write, const auto& rowDone) {
                            return convolution_detail::convolveSumsTuned(ptrs, w, h, mask, border, write, rowDone, tuning);
                        });
                        // The sums are compared as doubles with exact equality. ASSERT stops at
                        // the first differing case instead of flooding the log.
                        ASSERT_EQ(fast.first, slow.first) << mask.size() << " taps, " << w << "x" << h << " border "
                                                          << static_cast<int>(border) << " isa " << static_cast<int>(isa)
                                                          << " phase work " << tuning.phaseWork;
                        ASSERT_EQ(fast.second, slow.second);
                    }
            }
    // No sums for planes that do not hold the size or masks that are not square.
    ImagePlane small = randomPlane(4, 4, 1);
    ImagePlane* ptrs[] = {&small};
    // This writer fails the test if it is ever called, so a rejected call must also write nothing.
    const ConvolutionSumWriter never = [](int, int, int, int, const double*) { ADD_FAILURE() << "a sum was written"; };
    // Width 5 is wider than the 4 × 4 plane.
    EXPECT_FALSE(convolveSums(ptrs, 5, 4, ones(1), ConvolutionBorder::Replicate, never, {}));
    // Eight coefficients do not form a square mask.
    EXPECT_FALSE(convolveSums(ptrs, 4, 4, std::vector<double>(8, 1.0), ConvolutionBorder::Replicate, never, {}));
    // Height 0 must also be refused by the reference path.
    EXPECT_FALSE(convolveSumsReference(ptrs, 4, 0, ones(1), ConvolutionBorder::Replicate, never, {}));
}

// The translated border and the halfway blend on a row: beyond the left edge the plane repeats
// its first r columns, beyond the right edge its last r; the halfway blend stores the point
// between the filtered and the old value.
TEST(Convolution, TranslatedBorderAndHalfwayBlend)
{
    const std::uint16_t row[] = {10, 20, 40, 80, 160, 320};
    // makePlane passes 1-based coordinates, which is why the row is read at x − 1.
    ImagePlane plane = makePlane(6, 1, [&](int x, int) { return row[x - 1]; });
    ImagePlane* planes[] = {&plane};
    NullProgress progress;
    // Horizontal mean of 5 (r = 2) with the translated border: the copy reads
    // 10 20 | 10 20 40 80 160 320 | 160 320.
    std::vector<double> mask(25, 0.0);
    // Only the middle row of the 5 × 5 mask is set, so the mask is a horizontal 5-tap sum; its
    // coefficients sum to 5, which gives the division by 5.
    for (int dx = 0; dx < 5; ++dx) mask[static_cast<std::size_t>(2 * 5 + dx)] = 1;
    ASSERT_TRUE(convolveImage(planes, makeMask(6, 1), 6, 1, mask, 0, 1,
                              ConvolutionStyle{ConvolutionProgress::Rows, ConvolutionBorder::Translate}, progress));
    const std::uint16_t translated[] = {20, 34, 62, 124, 152, 208};  // 100, 170, 310, 620, 760, 1040 over 5
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(plane[x][1], translated[x - 1]) << x;

    // A 3 × 3 plane of ones with 9001 in the middle, run through a 3 × 3 box with the replicated
    // border and the halfway blend.
    ImagePlane flat = makePlane(3, 3, [](int x, int y) { return static_cast<std::uint16_t>(x == 2 && y == 2 ? 9001 : 1); });
    ImagePlane* flats[] = {&flat};
    ASSERT_TRUE(convolveImage(flats, makeMask(3, 3), 3, 3, std::vector<double>(9, 1.0), 0, 1,
                              ConvolutionStyle{ConvolutionProgress::Rows, ConvolutionBorder::Replicate, true}, progress));
    // Eight ones plus 9001 make 9009, and 9009 / 9 = 1001; (1001 + 9001) / 2 = 5001.
    EXPECT_EQ(flat[2][2], 5001);  // mean 1001, halfway to 9001
    EXPECT_EQ(flat[1][1], 501);   // the corner's replicated neighbourhood also holds 9001 once: 1001, halfway to 1
}

// The fast border band must produce the reference's samples and progress for band widths that are
// negative, zero, small, or far beyond the plane (1000). Planes range from 1 × 1 to 150 × 90, with
// box masks and a zero-sum Sobel mask.
TEST(Convolution, BorderBandMatchesTheSerialLoop)
{
    // box3 and box5 have radius 1 and 2; sobel sums to zero and so stays unnormalised.
    const std::vector<double> box3(9, 1.0), box5(25, 1.0);
    const std::vector<double> sobel = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
    for (const auto* mask : {&box3, &box5, &sobel})
        for (int w : {1, 3, 6, 64, 150})
            for (int h : {1, 4, 7, 90})
                for (int band : {-3, 0, 1, 2, 3, 5, 40, 1000}) {
                    // Seed 5 for the samples and seed 9 for the selection give both paths the same
                    // input.
                    ImagePlane fast = randomPlane(w, h, 5);
                    ImagePlane slow = fast.clone();
                    const MaskPlane sel = mixedSelection(w, h, 9);
                    RecordingProgress fp, sp;
                    // The fast and reference band filters each return true here, and then their
                    // results are compared.
                    ASSERT_TRUE(convolveBorderBand(fast, sel, w, h, band, *mask, 0, 1, fp));
                    ASSERT_TRUE(convolveBorderBandReference(slow, sel, w, h, band, *mask, 0, 1, sp));
                    std::string where;
                    EXPECT_TRUE(samePlanes(fast, slow, w, h, where))
                        << mask->size() << " " << w << "x" << h << " band " << band << " at " << where;
                    EXPECT_EQ(fp.values, sp.values);
                }
}

// ---- Behaviours of the masks -------------------------------------------------------------------

namespace {

using Picture = std::vector<std::string>;  // rows from the top as displayed, one char per pixel

// Runs one mask over a 5 × 5 plane built from f, with every selection weight set to weight, in
// column order. It returns the centre (3, 3), where a 3 × 3 mask reads only interior samples, so
// the border rule plays no part. A failed call is recorded by EXPECT_TRUE, but the centre value is
// still returned.
std::uint16_t filteredCentre(const std::vector<double>& mask, double offset, double gain,
                             const std::function<std::uint16_t(int, int)>& f, std::uint8_t weight = 255)
{
    ImagePlane plane = makePlane(5, 5, f);
    MaskPlane sel = makeMask(5, 5, weight);
    ImagePlane* planes[] = {&plane};
    NullProgress progress;
    EXPECT_TRUE(convolveImage(planes, sel, 5, 5, mask, offset, gain, ConvolutionProgress::Columns, progress));
    return plane[3][3];
}

} // namespace

// The mask convention seen through small fixtures: the first coefficient row weighs the
// row below the pixel, the normalisation, and clamping before the blend.
TEST(Convolution, MaskBehaviours)
{
    // y grows upward here, so row y + 1 lies above row y.
    const auto rampUp = [](int, int y) { return static_cast<std::uint16_t>(1000 + 100 * y); };    // brighter at the top
    const auto rampRight = [](int x, int) { return static_cast<std::uint16_t>(1000 + 100 * x); };  // brighter to the right
    // A spike of 1000 on a floor of 100 shows how the centre and neighbour weights combine.
    const auto spike = [](int x, int y) { return static_cast<std::uint16_t>(x == 3 && y == 3 ? 1000 : 100); };
    const auto bigSpike = [](int x, int y) { return static_cast<std::uint16_t>(x == 3 && y == 3 ? 20000 : 0); };
    const std::vector<double> sobelHorizontal = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
    const std::vector<double> sobelFlipped = {1, 2, 1, 0, 0, 0, -1, -2, -1};
    const std::vector<double> sobelVertical = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
    const std::vector<double> laplace = {0, 1, 0, 1, -5, 1, 0, 1, 0};
    // Coefficients summing to −1, so n = −1 and a spike of 20000 gives 180 000 before clamping.
    const std::vector<double> strong = {1, 1, 1, 1, -9, 1, 1, 1, 1};
    // Each case names a mask, offset, gain, image and selection weight with the expected centre.
    // For the Bartlett case, the coefficients sum to 0.0625, so n = 16; 0.8125 × 1000 − 0.75 × 100
    // = 737.5, and 737.5 × 16 = 11 800 = 13 × 1000 − 1200.
    const struct {
        const char* name;
        std::vector<double> mask;
        double offset, gain;
        std::function<std::uint16_t(int, int)> image;
        std::uint8_t weight;
        std::uint16_t expected;
    } cases[] = {
        // Zero sum: n = 1, unnormalised; the response to a rise of 200 over three rows is 800.
        {"sobel, brighter at the top", sobelHorizontal, 0, 1, rampUp, 255, 800},
        {"sobel rows exchanged", sobelFlipped, 0, 1, rampUp, 255, 0},
        {"sobel vertical, brighter to the right", sobelVertical, 0, 1, rampRight, 255, 800},
        {"sobel vertical on the same image seen upwards", sobelVertical, 0, 1, rampUp, 255, 0},
        {"emboss offset", {1, 1, 1, 1, -8, 1, 1, 1, 1}, 32768, 1, rampUp, 255, 32768},
        // Sum −1: n = −1 gives 5c − N4.
        {"laplace sharpening", laplace, 0, 1, spike, 255, 5 * 1000 - 4 * 100},
        {"bartlett on a spike", {-0.0625, -0.125, -0.0625, -0.125, 0.8125, -0.125, -0.0625, -0.125, -0.0625}, 0, 1,
         spike, 255, 13 * 1000 - 2 * 400 - 400},
        // Selection weights: 0 keeps, 255 takes the value, 128 blends.
        {"weight 0", laplace, 0, 1, spike, 0, 1000},
        {"weight 128", laplace, 0, 1, spike, 128,
         static_cast<std::uint16_t>(blendFrac(128, 4600.0L, 1000.0L))},
        // 9 × 20000 is beyond 65535: clamped, then blended (blending 180000 would give 65535).
        {"clamp above before the blend", strong, 0, 1, bigSpike, 128,
         static_cast<std::uint16_t>(blendFrac(128, 65535.0L, 20000.0L))},
        // A negative response is clamped to 0 first (blending −327675 would give 0).
        {"clamp below before the blend", laplace, 0, -1, [](int x, int y) {
             // Full white at the centre and 0 around it: laplace gives −5 × 65535, and gain −1
             // turns that negative.
             return static_cast<std::uint16_t>(x == 3 && y == 3 ? 65535 : 0); }, 128,
         static_cast<std::uint16_t>(blendFrac(128, 0.0L, 65535.0L))},
    };
    // For the first Sobel case the centre row is 1300; the first coefficient row meets row 2
    // (1200) and the third meets row 4 (1400), giving 4 × 1400 − 4 × 1200 = 800. Exchanging the
    // rows gives −800, clamped to 0.
    for (const auto& c : cases)
        EXPECT_EQ(filteredCentre(c.mask, c.offset, c.gain, c.image, c.weight), c.expected) << c.name;
}

// A constant image stays as it is, edge pixels included, under every mask whose coefficients do
// not sum to 0 (gain 1, offset 0): the border repeats the edge samples.
TEST(Convolution, ConstantImageUnchangedUnderNormalisedMasks)
{
    // The mask holding √2 at the corners sums to 4√2 + 7, so it is normalised by an irrational
    // factor.
    const double r2 = std::sqrt(2.0);
    // Each of these masks has a coefficient sum other than 0, so normalisation maps a constant
    // neighbourhood back to that constant.
    const std::vector<std::vector<double>> masks = {
        {0, 1, 0, 1, -5, 1, 0, 1, 0},  {1, 1, 1, 1, -9, 1, 1, 1, 1},
        {-0.0625, -0.125, -0.0625, -0.125, 0.8125, -0.125, -0.0625, -0.125, -0.0625},
        {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1},
        ones(1), ones(2),
        {1, 2, 1, 2, 4, 2, 1, 2, 1}, {0.5, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 0.5}, {r2, 1, r2, 1, 3, 1, r2, 1, r2},
        starMask(std::vector<double>{-3, 12, 17, 12, -3}), starMask(std::vector<double>{2.5})};
    for (const auto& mask : masks)
        for (std::uint16_t value : {0, 1, 12345, 65535}) {
            // With only four rows, every row lies within two of an edge, so the 5 × 5 masks always
            // read replicated samples.
            ImagePlane plane = makePlane(7, 4, [&](int, int) { return value; });
            ImagePlane* planes[] = {&plane};
            NullProgress progress;
            ASSERT_TRUE(convolveImage(planes, makeMask(7, 4), 7, 4, mask, 0, 1, ConvolutionProgress::Columns, progress));
            // Every pixel is checked, corners included, because the border repeats edge samples
            // and so must not change a constant plane.
            for (int x = 1; x <= 7; ++x)
                for (int y = 1; y <= 4; ++y)
                    ASSERT_EQ(plane[x][y], value) << mask.size() << " taps, first " << mask[0] << " at " << x << "," << y;
        }
}

TEST(Convolution, StarMaskOfTheCoefficientList)
{
    // −3 12 17 12 −3 on four lines through the centre: 4 × 35 − 3 × 17 = 89.
    EXPECT_EQ(normalisationFactor(starMask(std::vector<double>{-3, 12, 17, 12, -3})), static_cast<double>(1.0L / 89));
    // The centre holds the middle coefficient once; h = 0 is that coefficient alone.
    EXPECT_EQ(starMask(std::vector<double>{4}), std::vector<double>{4});
    // An all-zero sum is not inverted; the factor is 1, which leaves the mask unnormalised.
    EXPECT_EQ(normalisationFactor(std::vector<double>{0, 0, 0}), 1.0);
    // The Laplace coefficients sum to −1, so the factor is −1, which is the n = −1 used in the
    // mask behaviours above.
    EXPECT_EQ(normalisationFactor(std::vector<double>{0, 1, 0, 1, -5, 1, 0, 1, 0}), -1.0);
    // An even-length list has no middle coefficient, so no star mask is built.
    EXPECT_TRUE(starMask(std::vector<double>{1, 2}).empty());
    // 43 coefficients would give a 43 × 43 mask, beyond the 41 × 41 limit, so the result is empty.
    EXPECT_TRUE(starMask(std::vector<double>(43, 1.0)).empty());
}

TEST(Convolution, ProgressFollowsColumnsRowsAndPlanes)
{
    // Each case lists the exact progress values reported, including the 0 entries, for a given
    // size, plane count and order.
    const struct {
        const char* name;
        int w, h, planes;
        std::vector<double> mask;
        ConvolutionProgress order;
        std::vector<int> expected;
    } cases[] = {
        {"columns", 5, 3, 1, ones(1), ConvolutionProgress::Columns, {0, 50, 75, 100, 0}},
        {"columns over three planes", 5, 3, 3, ones(1), ConvolutionProgress::Columns,
         {0, 17, 25, 33, 42, 50, 0, 50, 58, 66, 75, 83, 0, 83, 91, 99, 100, 0}},
        {"rows", 3, 5, 1, ones(1), ConvolutionProgress::Rows, {0, 50, 75, 100, 0}},
        {"one column", 1, 4, 1, ones(1), ConvolutionProgress::Columns, {0, 100, 0}},
        {"one column, three planes", 1, 4, 3, ones(1), ConvolutionProgress::Columns, {0, 33, 0, 66, 0, 99, 0}},
        {"one row", 4, 1, 1, ones(2), ConvolutionProgress::Rows, {0, 100, 0}},
        // Thirds: 100 × (y + r) / (3 × (H − 1)) + 33 × (third − 1), no 0 before or after.
        {"second third", 3, 4, 1, ones(1), ConvolutionProgress::Thirds, {55, 66, 77, 89}},
        {"one row, second third", 3, 1, 1, ones(1), ConvolutionProgress::Thirds, {66}},
    };
    for (const auto& c : cases) {
        ImagePlane planes[3];
        std::vector<ImagePlane*> ptrs;
        for (int p = 0; p < c.planes; ++p) {
            // The x × y samples are not constant, but progress should not depend on sample values.
            planes[p] = makePlane(c.w, c.h, [](int x, int y) { return static_cast<std::uint16_t>(x * y); });
            ptrs.push_back(&planes[p]);
        }
        RecordingProgress progress;
        // The 2 at the end of the style selects the second third for the Thirds cases, and the
        // empty braces keep the default border. For "second third" at y = 4: 100 × 5 / 9 ≈ 55.6
        // rounds to 56, and 56 + 33 = 89.
        ASSERT_TRUE(convolveImage(ptrs, makeMask(c.w, c.h), c.w, c.h, c.mask, 0, 1, ConvolutionStyle{c.order, {}, false, 2},
                                  progress));
        EXPECT_EQ(progress.values, c.expected) << c.name;
    }
    // A 4 × 6 plane with band width 1, filtered by the border-band routine, must report exactly
    // 40, 60, 80, 100 and then 0.
    ImagePlane plane = makePlane(4, 6, [](int, int) { return std::uint16_t{9}; });
    RecordingProgress band;
    ASSERT_TRUE(convolveBorderBand(plane, makeMask(4, 6), 4, 6, 1, ones(1), 0, 1, band));
    EXPECT_EQ(band.values, (std::vector<int>{40, 60, 80, 100, 0}));
}

// Calls that do not fit the image change nothing.
TEST(Convolution, ArgumentsThatDoNotFitChangeNothing)
{
    // The plane is 6 × 5; smallSel is one column too narrow, and smallPlane one row too low, for
    // the cases that test those.
    const ImagePlane original = randomPlane(6, 5, 1);
    const MaskPlane sel = makeMask(6, 5);
    const MaskPlane smallSel = makeMask(5, 5);
    const ImagePlane smallPlane = randomPlane(6, 4, 1);
    const struct {
        const char* name;
        std::size_t maskLength;
        int w, h;
        const MaskPlane* selection;
        bool smallSecondPlane;
    } cases[] = {
        {"empty mask", 0, 6, 5, &sel, false},       {"eight coefficients", 8, 6, 5, &sel, false},
        {"ten coefficients", 10, 6, 5, &sel, false}, {"43 × 43 mask", 43 * 43, 6, 5, &sel, false},
        {"zero width", 9, 0, 5, &sel, false},        {"negative height", 9, 6, -1, &sel, false},
        {"wider than the plane", 9, 7, 5, &sel, false}, {"selection too small", 9, 6, 5, &smallSel, false},
        {"second plane too small", 9, 6, 5, &sel, true},
    };
    for (const auto& c : cases) {
        const std::vector<double> mask(c.maskLength, 1.0);
        // Plane b is the undersized plane only in the "second plane too small" case; otherwise it
        // is a full clone of the original.
        ImagePlane a = original.clone(), b = c.smallSecondPlane ? smallPlane.clone() : original.clone();
        ImagePlane* planes[] = {&a, &b};
        NullProgress progress;
        EXPECT_FALSE(convolveImage(planes, *c.selection, c.w, c.h, mask, 0, 1, ConvolutionProgress::Columns, progress))
            << c.name;
        // The reference must refuse the same arguments, so both paths agree on which calls are
        // valid.
        EXPECT_FALSE(convolveImageReference(planes, *c.selection, c.w, c.h, mask, 0, 1, ConvolutionProgress::Columns,
                                            progress))
            << c.name;
        // The border-band routine takes a single plane, so the undersized-second-plane case does
        // not apply to it.
        if (!c.smallSecondPlane) {
            EXPECT_FALSE(convolveBorderBand(a, *c.selection, c.w, c.h, 2, mask, 0, 1, progress)) << c.name;
        }
        std::string where;
        // Only plane a is compared, over the full 6 × 5, to confirm that a refused call wrote
        // nothing.
        EXPECT_TRUE(samePlanes(a, original, 6, 5, where)) << c.name << " at " << where;
    }
}

// Only candidates in the band change: y < width, y > H − 1 − width, x < width, x > W − width;
// the outermost rows and columns (two of each for the 5 × 5 mask) never do.
TEST(Convolution, BorderBandChangesExactlyTheBand)
{
    // A checkerboard of 0 and 65535 makes every box mean differ from the centre (for example 4/9
    // or 5/9 of white under 3 × 3), so each filtered pixel shows as changed.
    const auto checker = [](int x, int y) { return static_cast<std::uint16_t>((x + y) % 2 ? 65535 : 0); };
    // For "width 2" on 8 × 7: y > 7 − 1 − 2 selects rows 5 and 6, and x > 8 − 2 selects column 7.
    // y < 2 and x < 2 reach only the outermost row and column, which never change, so the bottom
    // and left bands are empty.
    const struct {
        const char* name;
        int w, h, band, radius;
        Picture changed;
    } cases[] = {
        {"width 0", 8, 7, 0, 1, {"........", "........", "........", "........", "........", "........", "........"}},
        {"width 2: top two rows, right column", 8, 7, 2, 1,
         {"........", ".######.", ".######.", "......#.", "......#.", "......#.", "........"}},
        {"width 3", 8, 7, 3, 1,
         {"........", ".######.", ".######.", ".######.", ".#...##.", ".######.", "........"}},
        {"width beyond half the height: every candidate", 8, 7, 4, 1,
         {"........", ".######.", ".######.", ".######.", ".######.", ".######.", "........"}},
        {"5 × 5, width 100", 8, 7, 100, 2,
         {"........", "........", "..####..", "..####..", "..####..", "........", "........"}},
        {"5 × 5, width 3", 9, 9, 3, 2,
         {".........", ".........", "..#####..", "..#####..", "......#..", "......#..", "......#..", ".........",
          "........."}},
    };
    for (const auto& c : cases) {
        const ImagePlane original = makePlane(c.w, c.h, checker);
        ImagePlane plane = original.clone();
        NullProgress progress;
        // Every selection weight is full, so any pixel the band routine filters must show a
        // change.
        ASSERT_TRUE(convolveBorderBand(plane, makeMask(c.w, c.h), c.w, c.h, c.band, ones(c.radius), 0, 1, progress));
        Picture changed;
        // Rows are collected from y = h down to 1, so the first string is the top row, as the
        // Picture convention expects.
        for (int y = c.h; y >= 1; --y) {
            std::string row;
            for (int x = 1; x <= c.w; ++x) row += plane[x][y] != original[x][y] ? '#' : '.';
            changed.push_back(row);
        }
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

// ---- Independent reference -------------------------------------------------------------------

// A random 16-bit plane through a table of masks, gains and offsets, fully and partly selected,
// against scipy.ndimage.correlate with edge replication and a numpy extended-precision blend.
TEST(Convolution, AgreesWithScipyCorrelate)
{
    // An odd 83 × 61 size keeps block remainders in play for the external comparison.
    constexpr int w = 83, h = 61;
    const ImagePlane input = randomPlane(w, h, 2024);
    const MaskPlane full = makeMask(w, h);
    const MaskPlane partial = mixedSelection(w, h, 8);
    std::mt19937 gen(99);
    std::uniform_real_distribution<double> real(-1.0, 2.0);
    std::vector<double> random5(25);
    for (double& c : random5) c = real(gen);
    std::vector<double> integers41(41 * 41);
    // Integer coefficients from −3 to 3 make a 41 × 41 mask; gain 0.01 and offset 30000 keep its
    // results inside the 16-bit range.
    for (double& c : integers41) c = static_cast<double>(static_cast<int>(gen() % 7) - 3);
    const double r2 = std::sqrt(2.0);
    const struct {
        const char* name;
        bool star;
        std::vector<double> coefficients;
        double offset, gain;
    } cases[] = {
        {"gaussian", false, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 0, 1},
        {"sobelHorizontal", false, {-1, -2, -1, 0, 0, 0, 1, 2, 1}, 0, 1},
        {"sobelNegative", false, {-1, 0, 1, -2, 0, 2, -1, 0, 1}, 65535, -1},
        {"laplace", false, {0, 1, 0, 1, -5, 1, 0, 1, 0}, 0, 1},
        {"emboss", false, {1, 1, 1, 1, -8, 1, 1, 1, 1}, 32768, 1},
        {"isotropic", false, {-1, 0, 1, -r2, 0, r2, -1, 0, 1}, 0, 1},
        {"bartlett", false, {-0.0625, -0.125, -0.0625, -0.125, 0.8125, -0.125, -0.0625, -0.125, -0.0625}, 0, 1},
        {"lightBlur", false, {0.5, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 0.5}, 0, 1},
        {"kirsch", false, {5, 5, 5, -3, 0, -3, -3, -3, -3}, 0, 1},
        {"smartSharpening", false, {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1}, 0, 1},
        {"mean5GainOffset", false, ones(2), -200.25, 1.3},
        {"random5", false, random5, 1000, 0.8},
        {"integers41", false, integers41, 30000, 0.01},
        {"star5", true, {-3, 12, 17, 12, -3}, 0, 1},
        {"star11", true, {-36, 9, 44, 69, 84, 89, 84, 69, 44, 9, -36}, 0, 1},
        {"star17", true, {-21, -6, 7, 18, 27, 34, 39, 42, 43, 42, 39, 34, 27, 18, 7, -6, -21}, 0, 1},
    };
    // The work folder holds the input plane, both selections, a size file with "w h", a case list
    // and one output per case, which the script reads.
    const QString dir = test::referenceWorkFolder(QStringLiteral("convolution"));
    ASSERT_TRUE(test::writePlaneRows(dir + "/input.u16", input, w, h));
    ASSERT_TRUE(test::writePlaneRows(dir + "/full.u8", full, w, h));
    ASSERT_TRUE(test::writePlaneRows(dir + "/partial.u8", partial, w, h));
    QFile size(dir + "/size.txt");
    ASSERT_TRUE(size.open(QIODevice::WriteOnly));
    size.write(QByteArray::number(w) + " " + QByteArray::number(h));
    size.close();

    QFile list(dir + "/cases.txt");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&list);
    // Seventeen significant digits let each double in the list be read back exactly by the
    // checking script.
    out.setRealNumberPrecision(17);
    for (const auto& c : cases)
        for (const char* selection : {"full", "partial"}) {
            ImagePlane plane = input.clone();
            ImagePlane* planes[] = {&plane};
            NullProgress progress;
            // Star cases are expanded to a full mask here, but the list records the raw
            // coefficients.
            const std::vector<double> mask = c.star ? starMask(c.coefficients) : c.coefficients;
            // Star masks run in row order and the others in column order, so both orders reach the
            // external check.
            ASSERT_TRUE(convolveImage(planes, std::string(selection) == "full" ? full : partial, w, h, mask, c.offset,
                                      c.gain, c.star ? ConvolutionProgress::Rows : ConvolutionProgress::Columns, progress));
            const QString output = QStringLiteral("%1_%2.u16").arg(c.name, selection);
            ASSERT_TRUE(test::writePlaneRows(dir + "/" + output, plane, w, h));
            // Each line of the list gives the name, the kind (star or mask), the selection, the
            // offset, the gain, the coefficient count, the coefficients and the output file.
            out << c.name << '_' << selection << ' ' << (c.star ? "star" : "mask") << ' ' << selection << ' '
                << c.offset << ' ' << c.gain << ' ' << c.coefficients.size();
            for (double k : c.coefficients) out << ' ' << k;
            out << ' ' << output << '\n';
        }
    out.flush();
    list.close();
    // The script gets the folder and signals agreement with exit code 0; its output is printed
    // when it fails.
    const auto r = test::runReferenceCheck(QStringLiteral("convolution_check.py"), {dir});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}
