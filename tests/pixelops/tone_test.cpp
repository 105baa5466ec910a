// Tone operations on small planes: the documented cases, the clamp order of each operation, the
// degenerate inputs, the progress of the defined loops, and the exactness of the fast paths.

#include <gtest/gtest.h>

#include <omp.h>

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "core/blend.h"
#include "core/rounding.h"
#include "pixelops/tone.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;

// A 1 × n plane holding the given samples, and a mask of the given weights (one per sample).
ImagePlane columnOf(const std::vector<std::uint16_t>& values)
{
    // The lambda gets 1-based row numbers, so row y reads values[y − 1] and the single column is
    // column 1.
    return makePlane(1, static_cast<int>(values.size()), [&](int, int y) { return values[static_cast<std::size_t>(y - 1)]; });
}

// Built one larger than the image in each direction because planes are indexed from 1. Only
// m[1][1..n] are written, so index 0 never carries a weight.
MaskPlane weightsOf(const std::vector<std::uint8_t>& weights)
{
    MaskPlane m(2, static_cast<int>(weights.size()) + 1);
    for (std::size_t i = 0; i < weights.size(); ++i) m[1][static_cast<int>(i) + 1] = weights[i];
    return m;
}

// Reads column by column, each from index 1 up to h. For the 1 × n planes built by columnOf, this
// gives the samples back in their original order.
std::vector<std::uint16_t> samplesOf(const ImagePlane& p, int w, int h)
{
    std::vector<std::uint16_t> s;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) s.push_back(p[x][y]);
    return s;
}

// ---- Per-sample operations ----------------------------------------------------------------------

struct PointCase {
    const char* name;
    std::uint16_t v;
    std::uint8_t m;
    // The sample after the operation, compared exactly; name labels a failing case in the message.
    std::uint16_t expected;
};

TEST(Brightness, ClampsTheResultBeforeTheBlend)
{
    // +650 on 65200 and −650 on 300 saturate; weight 0 keeps the sample. Clamping before the
    // blend shows at weight 128: (128·k·65535 + 127·k·65200) rounds to 65368, whereas the
    // unclamped 65850 would blend to 65526.
    const PointCase up[] = {{"top m255", 65200, 255, 65535}, {"top m0", 65200, 0, 65200}, {"top m128", 65200, 128, 65368}};
    // At the bottom, the clamped 0 blends with 300 at weight 128 to 127·300/255 = 149.4, which
    // rounds to 149. The unclamped −350 would blend below 0 instead.
    const PointCase down[] = {{"bottom m255", 300, 255, 0}, {"bottom m0", 300, 0, 300}, {"bottom m128", 300, 128, 149}};
    // Each pair binds a case array to its signed delta. The arrays decay to pointers, so the inner
    // loop relies on the fixed count of three cases.
    for (auto [cases, d] : {std::pair{up, 650}, std::pair{down, -650}}) {
        for (int i = 0; i < 3; ++i) {
            const PointCase& c = cases[i];
            ImagePlane p = columnOf({c.v});
            const MaskPlane m = weightsOf({c.m});
            NullProgress none;
            // Every case must report true, including weight 0, where the sample itself keeps its
            // value. Each case runs on a fresh 1 × 1 plane, so no case sees another's output.
            ASSERT_TRUE(applyBrightness(TonePlanes::layer(p), m, 1, 1, d, ToneProgress::Rows, none));
            EXPECT_EQ(p[1][1], c.expected) << c.name;
        }
    }
}

TEST(Brightness, ZeroDoesNothingAtAll)
{
    ImagePlane p = makePlane(3, 2, [](int x, int y) { return static_cast<std::uint16_t>(x * 10 + y); });
    const MaskPlane m = makeMask(3, 2);
    RecordingProgress progress;
    // A zero delta returns false before any work: nothing is reported to the progress object, and
    // the x·10 + y pattern survives, so (2, 1) still reads 21.
    EXPECT_FALSE(applyBrightness(TonePlanes::layer(p), m, 3, 2, 0, ToneProgress::Rows, progress));
    EXPECT_TRUE(progress.values.empty());
    EXPECT_EQ(p[2][1], 21);
}

TEST(Gamma, WindowExponentAndTheDocumentedSample)
{
    // The three positions fall on one line that drops 0.01 per position: 1 → 2.0, 100 → 1.01, 200
    // → 0.01. They are compared exactly as long double values.
    EXPECT_EQ(gammaExponentForPosition(200), 0.01L);
    EXPECT_EQ(gammaExponentForPosition(1), 2.0L);
    // Position 100 gives 1.01, so it darkens slightly.
    EXPECT_EQ(gammaExponentForPosition(100), 1.01L);

    ImagePlane p = columnOf({0, 1, 32768, 65535});
    const MaskPlane m = weightsOf({255, 255, 255, 255});
    NullProgress none;
    // With exponent 0.01, sample 1 becomes 65535·(1/65535)^0.01 ≈ 65535·0.895 = 58655, while 0 and
    // 65535 are fixed points of the power.
    ASSERT_TRUE(applyGamma(TonePlanes::layer(p), m, 1, 4, gammaExponentForPosition(200), ToneProgress::Rows, none));
    EXPECT_EQ(p[1][1], 0);
    EXPECT_EQ(p[1][2], 58655);
    EXPECT_EQ(p[1][4], 65535);

    ImagePlane q = columnOf({32768});
    ASSERT_TRUE(applyGamma(TonePlanes::layer(q), weightsOf({255}), 1, 1, gammaExponentForPosition(100),
                           ToneProgress::Rows, none));
    // 32768/65535 raised to 1.01 is about 0.49655; times 65535 that is ≈ 32541.6, which rounds to
    // 32542.
    EXPECT_EQ(q[1][1], 32542);
}

TEST(Contrast, ClampsTheBlendedValue)
{
    // 0 → −1638.35 and 65535 → 67173.4 before clamping; the middle stays.
    ImagePlane r = columnOf({0, 32767, 65535, 0});
    ImagePlane g = columnOf({0, 32767, 65535, 0});
    ImagePlane b = columnOf({0, 32767, 65535, 0});
    // The three planes hold the same samples, so the colour form can be checked plane by plane.
    // The fourth sample is only partly selected.
    const MaskPlane m = weightsOf({255, 255, 255, 100});
    NullProgress none;
    // Contrast takes no loop choice for its progress, unlike brightness and gamma.
    ASSERT_TRUE(applyContrast(TonePlanes::colour(r, g, b), m, 1, 4, 1.05, none));
    for (const ImagePlane* p : {&r, &g, &b}) {
        EXPECT_EQ((*p)[1][1], 0);
        EXPECT_EQ((*p)[1][2], 32767);
        EXPECT_EQ((*p)[1][3], 65535);
        EXPECT_EQ((*p)[1][4], 0);  // 100·k·(−1638.35) is still below 0
    }
}

TEST(ReduceColours, RoundsHalvesToEven)
{
    const struct {
        ColourReduction reduction;
        std::uint16_t v;
        std::uint16_t expected;
    } cases[] = {
        {kReduce2bpp, 8224, 0},      {kReduce2bpp, 8225, 16191}, {kReduce2bpp, 24672, 32382},
        {kReduce4bpp, 65535, 61680}, {kReduce3bpp, 65535, 63736}, {kReduce2bpp, 65535, 64764},
    };
    // Each expected value is a whole number of steps. For the 2bpp cases, 16191, 32382 and 64764
    // are 1, 2 and 4 times 16191. 8224 and 24672 are exactly 0.5 and 1.5 times 16448, so
    // half-to-even rounding gives 0 and 2 steps, while 8225 lies just past a half and gives 1. For
    // 4bpp, 65535 ≈ 15.94·4112 rounds to 16 steps: 16·3855 = 61680.
    for (const auto& c : cases) {
        ImagePlane r = columnOf({c.v}), g = columnOf({c.v}), b = columnOf({c.v});
        NullProgress none;
        ASSERT_TRUE(applyReduceColours(TonePlanes::colour(r, g, b), weightsOf({255}), 1, 1, c.reduction.divisor,
                                       c.reduction.step, none));
        EXPECT_EQ(r[1][1], c.expected) << c.v << " / " << c.reduction.divisor;
        EXPECT_EQ(b[1][1], c.expected);
    }
}

TEST(Negative, TwiceRestoresOnlyFullAndEmptyWeights)
{
    // Weight 0 leaves a sample alone and weight 255 replaces it by 65535 − v, so two passes bring
    // those back exactly. Weight 77 blends and rounds on each pass, so the sixth sample does not
    // come back.
    const std::vector<std::uint16_t> values{0, 1, 1000, 40000, 65535, 12345};
    const std::vector<std::uint8_t> weights{255, 255, 0, 255, 0, 77};
    ImagePlane p = columnOf(values);
    const MaskPlane m = weightsOf(weights);
    // After one pass, 0 at full weight reads 65535, and 1000 at weight 0 is untouched.
    ASSERT_TRUE(applyNegative(TonePlanes::layer(p), m, 1, 6));
    EXPECT_EQ(p[1][1], 65535);
    EXPECT_EQ(p[1][3], 1000);
    ASSERT_TRUE(applyNegative(TonePlanes::layer(p), m, 1, 6));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p[1][i + 1], values[static_cast<std::size_t>(i)]) << i;
    EXPECT_NE(p[1][6], values[5]);
}

TEST(DarknessCurves, SquareAndRoot)
{
    ImagePlane p = columnOf({0, 256, 65535, 30000});
    const MaskPlane m = weightsOf({255, 255, 255, 0});
    // The expectations fit v²/65535 for true and √(65535·v) for false, both of which fix 0 and
    // 65535. The weight-0 sample 30000 keeps its value.
    ASSERT_TRUE(applyDarknessCurve(p, m, 1, 4, true));
    EXPECT_EQ(p[1][2], 1);  // 65536 / 65535
    EXPECT_EQ(p[1][3], 65535);
    EXPECT_EQ(p[1][4], 30000);
    ImagePlane q = columnOf({0, 1, 65535});
    ASSERT_TRUE(applyDarknessCurve(q, weightsOf({255, 255, 255}), 1, 3, false));
    EXPECT_EQ(q[1][2], 256);  // √65535 = 255.998
    EXPECT_EQ(q[1][3], 65535);
}

// ---- Stretch ------------------------------------------------------------------------------------

TEST(Stretch, ExtendedPrecisionResultsOnThousandToTwoThousand)
{
    // s = 65535 / 1000 is held as a double (just below 65.535); the product stays extended, so
    // the halves at 1100, 1500 and 1900 round down.
    const std::vector<std::uint16_t> values{1000, 1100, 1300, 1500, 1700, 1900, 2000};
    // 1300 and 1700 also land on halves (19660.5 and 45874.5), but half-to-even would give the
    // same 19660 and 45874. Only 1100, 1500 and 1900 tell the extended product apart from exact
    // rounding.
    const std::vector<std::uint16_t> expected{0, 6553, 19660, 32767, 45874, 58981, 65535};
    ImagePlane p = columnOf(values);
    const MaskPlane m = weightsOf(std::vector<std::uint8_t>(values.size(), 255));
    // Only lo is checked here; with every weight full, it is the smallest sample.
    EXPECT_EQ(measureStretchRange(TonePlanes::layer(p), m, 1, 7).lo, 1000);
    RecordingProgress progress;
    ASSERT_TRUE(applyStretch(TonePlanes::layer(p), m, 1, 7, progress));
    EXPECT_EQ(samplesOf(p, 1, 7), expected);
    // A single column, so progress goes 0, then 100 once that column is done, then back to 0.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 100, 0}));
}

TEST(Stretch, UnselectedPixelCountsAsZero)
{
    ImagePlane p = columnOf({1000, 1500, 2000, 1200});
    const MaskPlane m = weightsOf({255, 255, 255, 0});
    // The weight-0 sample 1200 enters the range as 0, so lo drops to 0 even though no selected
    // sample lies below 1000.
    const StretchRange range = measureStretchRange(TonePlanes::layer(p), m, 1, 4);
    EXPECT_EQ(range.lo, 0);
    EXPECT_EQ(range.hi, 2000);
    NullProgress none;
    // With lo 0 and hi 2000, the sample 2000 maps to 65535. The unselected 1200 keeps its value,
    // because its weight is 0.
    ASSERT_TRUE(applyStretch(TonePlanes::layer(p), m, 1, 4, none));
    EXPECT_EQ(p[1][3], 65535);
    EXPECT_EQ(p[1][4], 1200);
}

TEST(Stretch, RangeSpansTheThreeColourPlanes)
{
    ImagePlane r = columnOf({100, 200}), g = columnOf({300, 300}), b = columnOf({150, 500});
    const MaskPlane m = weightsOf({255, 255});
    // lo and hi are taken over r, g and b together: 100 comes from red and 500 from blue.
    const StretchRange range = measureStretchRange(TonePlanes::colour(r, g, b), m, 1, 2);
    EXPECT_EQ(range.lo, 100);
    EXPECT_EQ(range.hi, 500);
    // A partly selected pixel enters with its weighted value: round(128·k·500) = 251.
    ImagePlane one = columnOf({400, 500});
    // At weights {255, 128}, 400 beats the weighted 251. At weights {10, 128}, 400 counts only as
    // 10·400/255 ≈ 15.7, so 251 becomes hi.
    EXPECT_EQ(measureStretchRange(TonePlanes::layer(one), weightsOf({255, 128}), 1, 2).hi, 400);
    EXPECT_EQ(measureStretchRange(TonePlanes::layer(one), weightsOf({10, 128}), 1, 2).hi, 251);
}

TEST(Stretch, FlatRangeOrEmptySelectionChangesNothing)
{
    NullProgress none;
    RecordingProgress progress;
    ImagePlane flat = columnOf({700, 700, 700});
    // Equal samples give hi = lo, so the stretch returns false. The recording object is shared by
    // both refusals and must still be empty after them.
    EXPECT_FALSE(applyStretch(TonePlanes::layer(flat), weightsOf({255, 255, 255}), 1, 3, progress));
    ImagePlane unselected = columnOf({1, 2, 3});
    EXPECT_FALSE(applyStretch(TonePlanes::layer(unselected), weightsOf({0, 0, 0}), 1, 3, progress));
    EXPECT_EQ(samplesOf(unselected, 1, 3), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_TRUE(progress.values.empty());
    // The narrowed range: d = 500 on 1000..2000 closes it exactly.
    ImagePlane r = columnOf({1000, 2000}), g = columnOf({1000, 2000}), b = columnOf({1000, 2000});
    EXPECT_FALSE(applyRangeCompression(TonePlanes::colour(r, g, b), weightsOf({255, 255}), 1, 2, 500));
    // The first call changes nothing, so this call starts again from 1000 and 2000. The sample
    // 1000 lies below the narrowed lo of 1100 and ends at 0.
    EXPECT_TRUE(applyRangeCompression(TonePlanes::colour(r, g, b), weightsOf({255, 255}), 1, 2, 100));
    // lo = 1100, hi = 1900, s = 800 / 65535: 2000 becomes round(900·s) = 11.
    EXPECT_EQ(r[1][1], 0);
    EXPECT_EQ(r[1][2], 11);
}

// ---- Histogram shaping --------------------------------------------------------------------------

TEST(HistogramShape, CdfOfAConstantPlaneIsWhite)
{
    ImagePlane p = makePlane(3, 4, [](int, int) { return std::uint16_t{1234}; });
    MaskPlane m = makeMask(3, 4);
    // The unselected pixel at (2, 2) is left out of the histogram and keeps 1234. Every selected
    // sample shares one value, so its cumulative share is 1 and it maps to 65535.
    m[2][2] = 0;
    NullProgress none;
    ASSERT_TRUE(applyHistogramShape(p, m, 3, 4, HistogramShape::CDF, none));
    EXPECT_EQ(p[1][1], 65535);
    EXPECT_EQ(p[3][4], 65535);
    EXPECT_EQ(p[2][2], 1234);
}

TEST(HistogramShape, TablesWeighPartlySelectedPixels)
{
    ImagePlane p = columnOf({10, 10, 20, 30});
    const MaskPlane m = weightsOf({255, 51, 255, 0});
    const HistogramTables t = buildHistogramTables(p, m, 1, 4);
    // Weights enter as fractions of 255, so 51 adds 0.2 and value 10 weighs 1.2. Value 20 weighs
    // 1, and the weight-0 sample at 30 adds nothing, which gives the total of 2.2.
    EXPECT_EQ(t.weight[10], 1.0L + 51 * kBlend);
    EXPECT_EQ(t.weight[30], 0.0L);
    EXPECT_DOUBLE_EQ(t.total, 2.2);
    // cumulative holds the running share up to and including each value: 1.2/2.2 at 10, and 1 at
    // the top within long double rounding.
    EXPECT_NEAR(static_cast<double>(t.cumulative[10]), 1.2 / 2.2, 1e-15);
    EXPECT_NEAR(static_cast<double>(t.cumulative[65535]), 1.0, 1e-15);
}

TEST(HistogramShape, ShareReachingOneGivesWhite)
{
    // Five equal samples: r = fl(1/5) lies above 1/5, so the share of the value is 5·r > 1 and
    // the Rayleigh and exponential formulas have no finite value there.
    for (HistogramShape shape : {HistogramShape::Rayleigh, HistogramShape::Exponential}) {
        ImagePlane p = columnOf({4000, 4000, 4000, 4000, 4000});
        const MaskPlane m = weightsOf({255, 255, 255, 255, 255});
        const HistogramTables t = buildHistogramTables(p, m, 1, 5);
        // This is the precondition of the case. The share must reach or pass 1, otherwise the
        // white result would not be forced by the formulas.
        ASSERT_GE(t.cumulative[4000], 1.0L);
        NullProgress none;
        // The operation still runs and writes full white, rather than leaving the samples or
        // producing a non-finite value.
        ASSERT_TRUE(applyHistogramShape(p, m, 1, 5, shape, none));
        EXPECT_EQ(samplesOf(p, 1, 5), std::vector<std::uint16_t>(5, 65535));
    }
}

TEST(HistogramShape, UndefinedTotalsChangeNothing)
{
    struct Case {
        const char* name;
        HistogramShape shape;
        std::vector<std::uint8_t> weights;
        // The value applyHistogramShape must return for the case. Weights {100, 100} give a total
        // of 200/255 ≈ 0.78, below 1.
        bool runs;
    } cases[] = {
        {"empty selection, CDF", HistogramShape::CDF, {0, 0}, false},
        {"empty selection, Rayleigh", HistogramShape::Rayleigh, {0, 0}, false},
        {"total 1, Rayleigh", HistogramShape::Rayleigh, {255, 0}, false},
        {"total 1, exponential", HistogramShape::Exponential, {255, 0}, false},
        {"total below 1, exponential", HistogramShape::Exponential, {100, 100}, false},
        {"total 1, CDF", HistogramShape::CDF, {255, 0}, true},
    };
    // Every case starts from the same two samples. Only the refusing cases are checked for
    // untouched samples and a silent progress object.
    for (const Case& c : cases) {
        ImagePlane p = columnOf({100, 200});
        RecordingProgress progress;
        EXPECT_EQ(applyHistogramShape(p, weightsOf(c.weights), 1, 2, c.shape, progress), c.runs) << c.name;
        if (!c.runs) {
            EXPECT_EQ(samplesOf(p, 1, 2), (std::vector<std::uint16_t>{100, 200})) << c.name;
            EXPECT_TRUE(progress.values.empty()) << c.name;
        }
    }
}

TEST(HistogramShape, ColourEqualisationUsesEachPlanesOwnHistogram)
{
    ImagePlane r = makePlane(4, 2, [](int x, int) { return static_cast<std::uint16_t>(x * 100); });
    ImagePlane g = makePlane(4, 2, [](int, int) { return std::uint16_t{5}; });
    // Red holds 100·x in both rows, so each value covers two of the eight pixels. Green is
    // constant, so every green sample reaches 65535. In blue, x + y puts the value 2 only at (1,
    // 1).
    ImagePlane b = makePlane(4, 2, [](int x, int y) { return static_cast<std::uint16_t>(x + y); });
    const MaskPlane m = makeMask(4, 2);
    RecordingProgress progress;
    ASSERT_TRUE(equaliseColourPlanes(r, g, b, m, 4, 2, progress));
    EXPECT_EQ(r[1][1], 16384);  // a quarter of the pixels lie at or below 100
    EXPECT_EQ(r[4][2], 65535);
    EXPECT_EQ(g[3][1], 65535);
    EXPECT_EQ(b[1][1], 8192);   // value 2: one pixel of eight
    // 0, then round(100·x / 12) + 0, 33, 66 per plane, each plane starting from 0; 0 at the end.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 8, 17, 25, 33, 0, 41, 50, 58, 66, 0, 74, 83, 91, 99, 0}));
}

// ---- Progress and refusals ----------------------------------------------------------------------

TEST(ToneProgress, FollowsTheDefinedOuterLoop)
{
    // The plane is 8 columns by 4 rows. Rows reports after each of the 4 rows, Columns after each
    // of the 8 columns.
    ImagePlane p = makePlane(8, 4, [](int x, int y) { return static_cast<std::uint16_t>(x * y); });
    const MaskPlane m = makeMask(8, 4);
    RecordingProgress rows, columns, none;
    ASSERT_TRUE(applyBrightness(TonePlanes::layer(p), m, 8, 4, 5, ToneProgress::Rows, rows));
    EXPECT_EQ(rows.values, (std::vector<int>{0, 25, 50, 75, 100, 0}));
    ASSERT_TRUE(applyBrightness(TonePlanes::layer(p), m, 8, 4, 5, ToneProgress::Columns, columns));
    // Columns advances by 12.5 per column, and halves round to even: 12.5 → 12, 37.5 → 38, 62.5 →
    // 62, 87.5 → 88.
    EXPECT_EQ(columns.values, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100, 0}));
    // Histogram shaping takes no loop choice; here it reports in four steps of 25, the same as by
    // rows.
    ASSERT_TRUE(applyHistogramShape(p, m, 8, 4, HistogramShape::Exponential, none));
    EXPECT_EQ(none.values, (std::vector<int>{0, 25, 50, 75, 100, 0}));
}

TEST(ToneInputs, UndersizedPlanesAreRefused)
{
    ImagePlane r = makePlane(4, 4, [](int, int) { return std::uint16_t{9}; });
    ImagePlane g = makePlane(4, 4, [](int, int) { return std::uint16_t{9}; });
    ImagePlane small = makePlane(3, 4, [](int, int) { return std::uint16_t{9}; });
    const MaskPlane m = makeMask(4, 4);
    const MaskPlane smallMask = makeMask(4, 3);
    NullProgress none;
    // Each call has exactly one undersized input: a blue plane only 3 columns wide, a mask only 3
    // rows high, or a width of 0. All three must return false.
    EXPECT_FALSE(applyGamma(TonePlanes::colour(r, g, small), m, 4, 4, 2.0L, ToneProgress::Columns, none));
    EXPECT_FALSE(applyNegative(TonePlanes::colour(r, g, g), smallMask, 4, 4));
    EXPECT_FALSE(applyNegative(TonePlanes::layer(r), m, 0, 4));
    // Corner (4, 4) still reads 9 in both planes, so the refused calls wrote nothing, not even in
    // part.
    EXPECT_EQ(r[4][4], 9);
    EXPECT_EQ(g[4][4], 9);
}

// ---- Darkness square ----------------------------------------------------------------------------

TEST(DarknessSquare, MapsThePickedPointAndClipsToTheImage)
{
    // Zoom 2:1 (position 20): z = 2, so view point (1, 1) with shift (3, 0) is column 5, row 2.
    const DarknessSquare s = darknessSquareAt(20, 1, 1, 3, 0, 3);
    EXPECT_EQ(s.centreX, 5);
    EXPECT_EQ(s.centreY, 2);
    EXPECT_EQ(s.half, 2);  // 1.5 rounds to 2
    EXPECT_EQ(darknessSquareAt(10, 0, 0, 0, 0, 5).half, 2);  // 2.5 rounds to 2

    // A 6 × 4 plane: the square spans columns 3..7 and rows 0..4 from the top; only columns
    // 3..6 and rows 0..3 (plane rows 4..1) exist.
    ImagePlane p = makePlane(6, 4, [](int, int) { return std::uint16_t{256}; });
    RecordingProgress progress;
    // true darkens: 256 squared over 65535 rounds to 1, the same value the squaring darkness curve
    // gives.
    ASSERT_TRUE(applyDarknessSquare(p, 6, 4, s, true, progress));
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 4; ++y) EXPECT_EQ(p[x][y], x >= 3 ? 1 : 256) << x << ", " << y;
    EXPECT_EQ(progress.values, (std::vector<int>{0, 20, 40, 60, 80, 0}));

    // Entirely outside: nothing happens.
    EXPECT_FALSE(applyDarknessSquare(p, 6, 4, DarknessSquare{100, 100, 3}, false, progress));
    // Row counting from the top: row 0 is the top plane row.
    ImagePlane q = makePlane(3, 3, [](int, int) { return std::uint16_t{1}; });
    // A half-size of 0 covers a single pixel. false lightens it from 1 to 256, the root curve's
    // value for 1.
    ASSERT_TRUE(applyDarknessSquare(q, 3, 3, DarknessSquare{2, 0, 0}, false, progress));
    EXPECT_EQ(q[2][3], 256);
    EXPECT_EQ(q[2][1], 1);
}

// ---- Exactness of the fast paths ----------------------------------------------------------------

// The plain definition, sample by sample: round(m·k·f + (255 − m)·k·v), clamped.
std::uint16_t definedBlend(std::uint8_t m, long double f, std::uint16_t v)
{
    // The blend is computed in long double. roundToSample rounds and clamps the sum as a whole, so
    // a target outside 0..65535 is clamped only after the blend.
    return roundToSample(m * kBlend * f + (255 - m) * kBlend * static_cast<long double>(v));
}

TEST(ToneEngine, WeightTablesAndThreadsMatchTheDefinition)
{
    // 256 × 1000: whole columns selected, unselected and mixed; weight 77 frequent enough for a
    // table of its own, the other partial weights blended per sample.
    const int w = 256, h = 1000;
    // A fixed seed keeps the plane and mask the same on every run.
    std::mt19937 rng(12345);
    ImagePlane original = makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(rng() & 0xFFFF); });
    MaskPlane mask = makeMask(w, h, 0);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const unsigned r = rng() % 10;
            // Columns with x % 8 == 0 are fully selected and x % 8 == 1 unselected. Elsewhere, 8
            // draws in 10 give weight 77 and the rest a random weight; only that last branch takes
            // an extra draw.
            mask[x][y] = x % 8 == 0 ? 255 : (x % 8 == 1 ? 0 : (r < 8 ? 77 : static_cast<std::uint8_t>(rng() % 256)));
        }
    const double c = 1.37;
    const long double g = 0.45L;
    // The OpenMP thread count is set for the whole process, so it is saved here and restored after
    // the loop.
    const int threadsBefore = omp_get_max_threads();
    // One thread and three threads must both match the definition exactly, so dividing the work
    // between threads must not change any sample.
    for (int threads : {1, 3}) {
        omp_set_num_threads(threads);
        ImagePlane contrast = original.clone(), gamma = original.clone(), bright = original.clone();
        NullProgress none;
        ASSERT_TRUE(applyContrast(TonePlanes::layer(contrast), mask, w, h, c, none));
        ASSERT_TRUE(applyGamma(TonePlanes::layer(gamma), mask, w, h, g, ToneProgress::Rows, none));
        ASSERT_TRUE(applyBrightness(TonePlanes::layer(bright), mask, w, h, -20000, ToneProgress::Rows, none));
        int bad = 0;
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                const std::uint16_t v = original[x][y];
                const std::uint8_t m = mask[x][y];
                // The contrast target stays unclamped here; only the blended sum is clamped.
                const long double fc = static_cast<long double>(c) * (v - 32767) + 32767.0L;
                // The gamma target is rounded and capped at 65535 before the blend.
                long double fg = std::nearbyint(65535.0L * std::pow(v / 65535.0L, g));
                if (fg > 65535.0L) fg = 65535.0L;
                // The brightness target is clamped to the sample range before the blend, so
                // samples below 20000 first become 0.
                const long double fb = clampSample(static_cast<std::int64_t>(v) - 20000);
                // Each comparison converts to 0 or 1, so bad counts every mismatching sample
                // across the three operations.
                bad += contrast[x][y] != definedBlend(m, fc, v);
                bad += gamma[x][y] != definedBlend(m, fg, v);
                bad += bright[x][y] != definedBlend(m, fb, v);
            }
        EXPECT_EQ(bad, 0) << threads << " threads";
    }
    omp_set_num_threads(threadsBefore);
}

TEST(ToneEngine, GammaTableMatchesTheExtendedPowerForEverySample)
{
    // Every sample value once; the table is built through the double-precision power with the
    // extended evaluation near halves, and must equal the extended evaluation everywhere.
    const ImagePlane all = makePlane(256, 256, [](int x, int y) { return static_cast<std::uint16_t>((x - 1) * 256 + y - 1); });
    const MaskPlane mask = makeMask(256, 256);
    // The exponents include values below and above 1, one taken from the position mapping, and a
    // negative one. With −0.5, sample 0 gives an infinite power, which the cap turns into 65535.
    for (long double g : {0.01L, 0.45L, 0.909L, 1.01L, 1.1L, 2.0L, gammaExponentForPosition(137), 7.5L, -0.5L}) {
        ImagePlane p = all.clone();
        NullProgress none;
        ASSERT_TRUE(applyGamma(TonePlanes::layer(p), mask, 256, 256, g, ToneProgress::Rows, none));
        int bad = 0;
        for (int x = 1; x <= 256; ++x)
            for (int y = 1; y <= 256; ++y) {
                long double f = std::nearbyint(65535.0L * std::pow(all[x][y] / 65535.0L, g));
                if (f > 65535.0L) f = 65535.0L;
                // The mask is fully selected, so each output must equal the capped, rounded power
                // itself, with no blend.
                bad += p[x][y] != static_cast<std::uint16_t>(f);
            }
        EXPECT_EQ(bad, 0) << "g = " << static_cast<double>(g);
    }
}

// ---- Independent model ----------------------------------------------------------------------------

// Writes one case for tone_check.py: w, h, then the weights, the samples before and after,
// column by column.
void writeCase(const QString& folder, const QString& name, const QString& op, int w, int h, const MaskPlane& mask,
               const ImagePlane& before, const ImagePlane& after, QTextStream& index, const QString& params = {})
{
    // Opening write-only replaces any earlier case of the same name. A failed ASSERT here returns
    // from this helper only; the calling test continues.
    QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Header: w and h as two 32-bit integers, in the host's byte order.
    const std::int32_t size[2] = {w, h};
    f.write(reinterpret_cast<const char*>(size), sizeof size);
    // Each column skips index 0 (the + 1). The mask writes h bytes per column, and each plane
    // writes 2·h bytes, because samples are 16-bit.
    for (int x = 1; x <= w; ++x) f.write(reinterpret_cast<const char*>(mask[x] + 1), h);
    for (int x = 1; x <= w; ++x) f.write(reinterpret_cast<const char*>(before[x] + 1), 2 * h);
    for (int x = 1; x <= w; ++x) f.write(reinterpret_cast<const char*>(after[x] + 1), 2 * h);
    // One index line per case: file stem, operation name and, if given, its parameters.
    index << name << ' ' << op << (params.isEmpty() ? QString() : QLatin1Char(' ') + params) << '\n';
}

TEST(ToneReference, AgreesWithNumpyLongDoubleModel)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("tone"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);

    // The (m, v) table: one weight per column, the sample values down each column, including
    // the extremes, the middle and values near the clamps.
    const std::vector<std::uint8_t> weights{0, 1, 2, 51, 100, 127, 128, 129, 200, 253, 254, 255};
    const std::vector<std::uint16_t> values{0,     1,     2,     3,     100,   255,   256,   300,   1000,  1100,
                                            1500,  1900,  2000,  4112,  8224,  8225,  12000, 16448, 24672, 30000,
                                            32766, 32767, 32768, 40000, 50000, 60000, 64764, 65000, 65200, 65534,
                                            65535, 777,   2222,  33333, 44444, 55555};
    const int w = static_cast<int>(weights.size()), h = static_cast<int>(values.size());
    // Column x gets weights[x − 1] in every row and row y gets values[y − 1] in every column, so
    // each (weight, value) pair occurs once in the 12 × 36 grid.
    const ImagePlane grid = makePlane(w, h, [&](int, int y) { return values[static_cast<std::size_t>(y - 1)]; });
    MaskPlane gridMask = makeMask(w, h, 0);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) gridMask[x][y] = weights[static_cast<std::size_t>(x - 1)];

    // A larger plane where one partial weight is frequent enough to get a table of its own.
    const int bw = 400, bh = 400;
    std::mt19937 rng(7);
    const ImagePlane big = makePlane(bw, bh, [&](int x, int y) {
        // The modulus keeps every sample within 2000..61999.
        return static_cast<std::uint16_t>((x * 97 + y * 31 + (rng() & 1023)) % 60000 + 2000);
    });
    // The mask is 77 everywhere except where about one draw in ten replaces a pixel's weight with
    // a random one.
    MaskPlane bigMask = makeMask(bw, bh, 77);
    for (int x = 1; x <= bw; ++x)
        for (int y = 1; y <= bh; ++y)
            if (rng() % 10 == 0) bigMask[x][y] = static_cast<std::uint8_t>(rng() % 256);

    struct Op {
        const char* name;
        QString params;
        std::function<bool(ImagePlane&, const MaskPlane&, int, int)> run;
    };
    NullProgress none;
    // Each entry carries its parameter twice: in the call, and as text for the index line that the
    // model reads.
    const std::vector<Op> ops{
        {"brightness", QStringLiteral("650"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyBrightness(TonePlanes::layer(p), m, w_, h_, 650, ToneProgress::Rows, none);
         }},
        {"brightness", QStringLiteral("-650"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyBrightness(TonePlanes::layer(p), m, w_, h_, -650, ToneProgress::Rows, none);
         }},
        {"gamma", QStringLiteral("200"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyGamma(TonePlanes::layer(p), m, w_, h_, gammaExponentForPosition(200), ToneProgress::Rows, none);
         }},
        {"gamma", QStringLiteral("37"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyGamma(TonePlanes::layer(p), m, w_, h_, gammaExponentForPosition(37), ToneProgress::Rows, none);
         }},
        {"contrast", QStringLiteral("1.05"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyContrast(TonePlanes::layer(p), m, w_, h_, 1.05, none);
         }},
        {"contrast", QStringLiteral("0.952"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyContrast(TonePlanes::layer(p), m, w_, h_, 0.952, none);
         }},
        {"negative", {},
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) { return applyNegative(TonePlanes::layer(p), m, w_, h_); }},
        {"more", {}, [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) { return applyDarknessCurve(p, m, w_, h_, true); }},
        {"less", {}, [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) { return applyDarknessCurve(p, m, w_, h_, false); }},
        {"reduce", QStringLiteral("16448 16191"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyReduceColours(TonePlanes::layer(p), m, w_, h_, 16448, 16191, none);
         }},
        {"reduce", QStringLiteral("4112 3855"),
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyReduceColours(TonePlanes::layer(p), m, w_, h_, 4112, 3855, none);
         }},
        {"stretch", {},
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) { return applyStretch(TonePlanes::layer(p), m, w_, h_, none); }},
        {"cdf", {},
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyHistogramShape(p, m, w_, h_, HistogramShape::CDF, none);
         }},
        {"rayleigh", {},
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyHistogramShape(p, m, w_, h_, HistogramShape::Rayleigh, none);
         }},
        {"exponential", {},
         [&](ImagePlane& p, const MaskPlane& m, int w_, int h_) {
             return applyHistogramShape(p, m, w_, h_, HistogramShape::Exponential, none);
         }},
    };
    // n numbers the grid and big cases of each operation. It then continues through the fully
    // selected cases, so no file name repeats.
    int n = 0;
    for (const Op& op : ops) {
        ImagePlane out = grid.clone();
        // ASSERT_TRUE requires every operation to report a change on both the grid and the big
        // plane.
        ASSERT_TRUE(op.run(out, gridMask, w, h)) << op.name;
        writeCase(folder, QStringLiteral("grid%1").arg(n), QLatin1String(op.name), w, h, gridMask, grid, out, index, op.params);
        ImagePlane bigOut = big.clone();
        ASSERT_TRUE(op.run(bigOut, bigMask, bw, bh)) << op.name;
        writeCase(folder, QStringLiteral("big%1").arg(n), QLatin1String(op.name), bw, bh, bigMask, big, bigOut, index,
                  op.params);
        ++n;
    }
    // The fully selected stretch and CDF use the exact integer paths.
    const MaskPlane fullMask = makeMask(w, h, 255);
    for (const char* op : {"stretch", "cdf", "rayleigh"}) {
        ImagePlane out = grid.clone();
        // The name picks the call: stretch through applyStretch, the others through
        // applyHistogramShape as CDF or Rayleigh.
        const bool ran = QLatin1String(op) == QLatin1String("stretch")
                             ? applyStretch(TonePlanes::layer(out), fullMask, w, h, none)
                             : applyHistogramShape(out, fullMask, w, h,
                                                   QLatin1String(op) == QLatin1String("cdf") ? HistogramShape::CDF
                                                                                              : HistogramShape::Rayleigh,
                                                   none);
        ASSERT_TRUE(ran);
        writeCase(folder, QStringLiteral("full%1").arg(n++), QLatin1String(op), w, h, fullMask, grid, out, index);
    }
    // Closing writes out the index before the Python check reads the folder.
    indexFile.close();
    const auto r = test::runReferenceCheck(QStringLiteral("tone_check.py"), {folder});
    // The check passes only on exit code 0; its output is printed on failure.
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
