// Rounding, the selection blend, fixed-point texts and progress.

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include "core/blend.h"
#include "core/progress.h"
#include "core/rounding.h"
#include "core/text_format.h"
#include "support/reference.h"

using namespace orv;

// Exact halves go to the nearest even integer in both signs, so 2.5 gives 2 and -1.5 gives -2,
// while 0.49 and 0.51 show that values off the half round normally; 65535.5 and 127.5 check the
// same rule just past the sample and byte ranges, with no clamping.
TEST(Rounding, HalvesGoToEven)
{
    const struct {
        long double x;
        std::int64_t expected;
    } cases[] = {
        {0.5L, 0},   {1.5L, 2},   {2.5L, 2},   {3.5L, 4},     {-0.5L, 0},  {-1.5L, -2},
        {-2.5L, -2}, {0.49L, 0},  {0.51L, 1},  {65534.5L, 65534}, {65535.5L, 65536},
        {127.5L, 128}, {126.5L, 126},
    };
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.x), c.expected) << static_cast<double>(c.x);
}

// Out-of-range inputs are clamped and NaN gives 0, yet ties inside the range still go to even, as
// 100.5 giving 100 and 254.5 giving 254 show.
TEST(Rounding, SampleAndByteClamps)
{
    EXPECT_EQ(roundToSample(-3.0L), 0);
    EXPECT_EQ(roundToSample(70000.0L), 65535);
    EXPECT_EQ(roundToSample(NAN), 0);
    EXPECT_EQ(roundToSample(100.5L), 100);
    EXPECT_EQ(roundToByte(254.5L), 254);
    EXPECT_EQ(roundToByte(300.0L), 255);
    EXPECT_EQ(clampSample(-1), 0);
    EXPECT_EQ(clampSample(65536), 65535);
    // Worked cases: 128 / 257 ≈ 0.498 gives 0, 129 / 257 ≈ 0.502 gives 1, 385 / 257 ≈ 1.498 gives
    // 1, and 32896 is exactly 128 × 257.
    for (int v : {0, 128, 129, 385, 65535, 32896})
        EXPECT_EQ(sampleToByte257(static_cast<std::uint16_t>(v)), roundHalfEven(v / 257.0L)) << v;
}

TEST(Blend, FullAndZeroWeightsAreExact)
{
    // Results outside 0..65535, such as 70000 and -4, come back unchanged at weight 255, so
    // neither blend clamps its result.
    for (long double f : {0.0L, 1.5L, 2.5L, 1234.49L, 65535.0L, 70000.0L, -4.0L}) {
        for (long double old : {0.0L, 7.0L, 65535.0L}) {
            EXPECT_EQ(blendK(255, f, old), roundHalfEven(f));
            EXPECT_EQ(blendK(0, f, old), roundHalfEven(old));
            EXPECT_EQ(blendFrac(255, f, old), roundHalfEven(f));
            EXPECT_EQ(blendFrac(0, f, old), roundHalfEven(old));
            // The general formula agrees with the fast paths at the ends.
            EXPECT_EQ(roundHalfEven(255 * kBlend * f + 0 * kBlend * old), roundHalfEven(f));
        }
    }
}

TEST(Blend, MatchesTheWrittenFormulaAtEveryWeight)
{
    // Weights 1 to 254 hold both blends to their formulas rounded by llrintl; for m = 1 blendFrac
    // gives 40000.25 / 255 + 254000 / 255 ≈ 156.86 + 996.08 = 1152.94, so 1153.
    for (int m = 1; m < 255; ++m) {
        const long double f = 40000.25L, old = 1000.0L;
        EXPECT_EQ(blendK(static_cast<std::uint8_t>(m), f, old),
                  std::llrintl(m * kBlend * f + (255 - m) * kBlend * old));
        EXPECT_EQ(blendFrac(static_cast<std::uint8_t>(m), f, old),
                  std::llrintl(m / 255.0L * f + (255 - m) / 255.0L * old));
    }
}

// Our blend against an independent numpy longdouble evaluation over all weights.
TEST(Blend, AgreesWithNumpyLongDouble)
{
    const QString dir = test::referenceWorkFolder(QStringLiteral("blend"));
    const QString table = dir + QStringLiteral("/blend.txt");
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    const long double results[] = {0.0L, 1.0L, 127.5L, 255.0L, 1000.0L, 32767.5L, 65535.0L, 70000.0L};
    const long double olds[] = {0.0L, 3.0L, 255.0L, 40000.0L, 65535.0L};
    // 256 weights × 8 results × 5 old values give 10240 lines of weight, result, old value, blendK
    // and blendFrac.
    for (int m = 0; m < 256; ++m)
        for (long double f : results)
            for (long double v : olds)
                out << m << ' ' << static_cast<double>(f) << ' ' << static_cast<double>(v) << ' '
                    << blendK(static_cast<std::uint8_t>(m), f, v) << ' '
                    << blendFrac(static_cast<std::uint8_t>(m), f, v) << '\n';
    file.close();
    const auto r = test::runReferenceCheck(QStringLiteral("blend_check.py"), {table});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

TEST(FormatFixed, TwoDecimalsTiesToEven)
{
    // 0.125 and -0.125 are exact in binary, so their ties go to the even digit 2 while 0.375 goes
    // up to 8; the third argument pads on the left, so 1.5 with width 6 becomes "   1.5".
    EXPECT_EQ(formatFixed(0.125L, 2, 2), QStringLiteral("0.12"));
    EXPECT_EQ(formatFixed(0.375L, 2, 2), QStringLiteral("0.38"));
    EXPECT_EQ(formatFixed(3.0L, 2, 2), QStringLiteral("3.00"));
    EXPECT_EQ(formatFixed(9.0L, 2, 2), QStringLiteral("9.00"));
    EXPECT_EQ(formatFixed(2.5L, 0, 0), QStringLiteral("2"));
    EXPECT_EQ(formatFixed(1.5L, 1, 6), QStringLiteral("   1.5"));
    EXPECT_EQ(formatFixed(-0.125L, 2, 0), QStringLiteral("-0.12"));
}

// Only a clamped value that differs from the last one published is recorded: -5 and 0 give a
// single 0, the second 40 adds nothing, and setFraction(1, 0), which is 100 like the clamped 250
// before it, adds nothing either.
TEST(Progress, ClampsAndPublishesChangesOnly)
{
    RecordingProgress p;
    p.setPercent(-5);
    p.setPercent(0);
    p.setPercent(40);
    p.setPercent(40);
    p.setPercent(250);
    p.setFraction(1, 0);  // no work counts as done
    p.setFraction(1, 3);
    p.setFraction(1, 8);  // 12.5 → 12
    p.reset();
    EXPECT_EQ(p.values, (std::vector<int>{0, 40, 100, 33, 12, 0}));
}
