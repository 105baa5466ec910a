// Mirrors, quarter turns and free rotation of planes: orientation, sizes, storage, progress, and
// free rotation against its defining extended-precision arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/progress.h"
#include "core/rounding.h"
#include "pixelops/geometry.h"
#include "support/editor_test.h"

namespace orv {
namespace {

using test::makePlane;
using test::samePixels;

// A distinct value for every pixel: 100·x + y.
std::uint16_t code(int x, int y) { return static_cast<std::uint16_t>(100 * x + y); }

// A w × h plane of code(x, y) with `spare` extra columns and rows of storage (LayerPlane has 10).
ImagePlane coded(int w, int h, int spare = 0)
{
    ImagePlane p(w + 1 + spare, h + 1 + spare);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) p[x][y] = code(x, y);
    return p;
}

// ---- Mirrors and quarter turns ----------------------------------------------------------------

TEST(Geometry, MirrorsAndTurnsMoveEachPixelWhereTheScreenShowsIt)
{
    struct Size {
        int w, h, spare;
    };
    for (const Size s : {Size{5, 3, 0}, Size{4, 4, 10}, Size{1, 6, 0}, Size{6, 1, 10}, Size{1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        const int w = s.w, h = s.h;
        NullProgress none;

        ImagePlane lr = coded(w, h, s.spare), tb = coded(w, h, s.spare);
        ASSERT_TRUE(flipPlane(lr, w, h, true, none));
        ASSERT_TRUE(flipPlane(tb, w, h, false, none));
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                EXPECT_EQ(lr[x][y], code(w + 1 - x, y));
                EXPECT_EQ(tb[x][y], code(x, h + 1 - y));
            }
        // The spare storage around the picture is left alone.
        if (s.spare) EXPECT_EQ(lr[w + 1][1], 0);

        const ImagePlane ccw = turnPlane(coded(w, h, s.spare), w, h, false, none);
        const ImagePlane cw = turnPlane(coded(w, h, s.spare), w, h, true, none);
        for (const ImagePlane* t : {&ccw, &cw}) {
            EXPECT_EQ(t->columns(), h + 1);
            EXPECT_EQ(t->rows(), w + 1);
            for (int x = 0; x <= h; ++x) EXPECT_EQ((*t)[x][0], 0);
            for (int y = 0; y <= w; ++y) EXPECT_EQ((*t)[0][y], 0);
        }
        // Counter-clockwise: the bottom-left pixel was the top-left one, the top-left the top-right.
        EXPECT_EQ(ccw[1][1], code(1, h));
        EXPECT_EQ(ccw[1][w], code(w, h));
        // Clockwise: the bottom-left pixel was the bottom-right one, the top-left the bottom-left.
        EXPECT_EQ(cw[1][1], code(w, 1));
        EXPECT_EQ(cw[1][w], code(1, 1));
        for (int x = 1; x <= h; ++x)
            for (int y = 1; y <= w; ++y) {
                EXPECT_EQ(ccw[x][y], code(y, h + 1 - x));
                EXPECT_EQ(cw[x][y], code(w + 1 - y, x));
            }
    }
}

TEST(Geometry, TwoMirrorsOrFourTurnsRestoreThePicture)
{
    // Larger than one tile of the turn in both directions, and not a multiple of it.
    const int w = 150, h = 71;
    std::mt19937 rng(5);
    const ImagePlane original = makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(rng()); });
    NullProgress none;
    for (const bool horizontal : {true, false}) {
        ImagePlane p = original.clone();
        flipPlane(p, w, h, horizontal, none);
        EXPECT_FALSE(samePixels(p, original, w, h));
        flipPlane(p, w, h, horizontal, none);
        EXPECT_TRUE(samePixels(p, original, w, h)) << horizontal;
    }
    for (const bool clockwise : {true, false}) {
        ImagePlane p = original.clone();
        int pw = w, ph = h;
        for (int turn = 0; turn < 4; ++turn) {
            p = turnPlane(p, pw, ph, clockwise, none);
            std::swap(pw, ph);
        }
        EXPECT_TRUE(samePixels(p, original, w, h)) << clockwise;
    }
    // A turn one way undoes a turn the other way.
    const ImagePlane back = turnPlane(turnPlane(original, w, h, true, none), h, w, false, none);
    EXPECT_TRUE(samePixels(back, original, w, h));
}

TEST(Geometry, ProgressGoesThroughTheValuesOfTheDefinedLoop)
{
    // Rows for mirrors, new columns (the old height) for turns: round(100·k / n), 0 around them.
    const std::vector<int> threeLines{0, 33, 67, 100, 0};
    for (const bool horizontal : {true, false}) {
        ImagePlane p = coded(5, 3);
        RecordingProgress rec;
        flipPlane(p, 5, 3, horizontal, rec);
        EXPECT_EQ(rec.values, threeLines) << horizontal;
    }
    // A single column has no pair to swap; the gauge still runs.
    ImagePlane thin = coded(1, 3);
    RecordingProgress thinRec;
    flipPlane(thin, 1, 3, true, thinRec);
    EXPECT_EQ(thinRec.values, threeLines);
    for (const bool clockwise : {true, false}) {
        RecordingProgress rec;
        turnPlane(coded(5, 3), 5, 3, clockwise, rec);
        EXPECT_EQ(rec.values, threeLines) << clockwise;
    }
    // More lines than gauge steps: every step once, in order, over several tiles of the turn.
    RecordingProgress many;
    turnPlane(coded(3, 250), 3, 250, true, many);
    std::vector<int> expected{0};
    for (int v = 1; v <= 100; ++v) expected.push_back(v);
    expected.push_back(0);
    EXPECT_EQ(many.values, expected);
}

TEST(Geometry, EmptyOrTooSmallPlanesAreRefusedUntouched)
{
    RecordingProgress rec;
    ImagePlane p = coded(5, 3);
    EXPECT_FALSE(flipPlane(p, 0, 3, true, rec));
    EXPECT_FALSE(flipPlane(p, 5, 0, false, rec));
    EXPECT_FALSE(flipPlane(p, 6, 3, true, rec));  // the storage holds 5 × 3
    EXPECT_TRUE(turnPlane(p, 5, 0, true, rec).empty());
    EXPECT_TRUE(turnPlane(p, 5, 4, false, rec).empty());
    ImagePlane q = p.clone();
    EXPECT_FALSE(rotateFree(p, p, q, 6, 3, 10.0, true));
    EXPECT_TRUE(rec.values.empty());
    EXPECT_TRUE(samePixels(p, coded(5, 3), 5, 3));
}

// ---- Free rotation --------------------------------------------------------------------------------

// The defining arithmetic of free rotation, pixel by pixel in extended precision.
ImagePlane rotatedByDefinition(const ImagePlane& in, int w, int h, double angle, bool interpolate)
{
    const long double theta = angle * 0.017453292519943295769L;
    const long double c = std::cos(theta), s = std::sin(theta);
    const int cx = w / 2, cy = h / 2;
    ImagePlane out(w + 1, h + 1);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            const long double X = cx + (i - cx) * c - (j - cy) * s;
            const long double Y = cy + (i - cx) * s + (j - cy) * c;
            if (!interpolate) {
                // X is rounded before its range test, Y is tested as it is.
                const long double nearX = roundHalfEven(X);
                if (nearX < 0 || nearX > w - 1 || Y < 0 || Y > h - 1) continue;
                out[i + 1][j + 1] = in[static_cast<int>(nearX) + 1][roundHalfEven(Y) + 1];
                continue;
            }
            if (X < 0 || X > w - 1 || Y < 0 || Y > h - 1) continue;
            const long double fx = std::floor(X), fy = std::floor(Y);
            const long double ax = X - fx, ay = Y - fy;
            const int x0 = static_cast<int>(fx) + 1, y0 = static_cast<int>(fy) + 1;
            const int x1 = std::min(x0 + 1, w), y1 = std::min(y0 + 1, h);
            const long double lower = (1 - ax) * in[x0][y0] + ax * in[x1][y0];
            const long double upper = (1 - ax) * in[x0][y1] + ax * in[x1][y1];
            out[i + 1][j + 1] = roundToSample((1 - ay) * lower + ay * upper);
        }
    return out;
}

TEST(FreeRotation, AgreesWithItsExtendedPrecisionDefinition)
{
    // Angles with exact half positions (30°: sin = 1/2) and ties, whole positions (0°, 90°, 180°),
    // tiny and large turns; sizes odd, even and below 3; values spanning the range so that the
    // bilinear mix meets halves.
    const double angles[] = {0.0, 30.0, -30.0, 45.0, 7.0, -53.3, 90.0, 180.0, 270.0, 1e-7, 123456.789, 359.5};
    struct Size {
        int w, h;
    };
    std::mt19937 rng(11);
    for (const Size size : {Size{61, 47}, Size{40, 40}, Size{9, 7}, Size{2, 5}, Size{1, 1}, Size{1, 9}}) {
        const int w = size.w, h = size.h;
        // Even samples mixed at a half give a whole number; odd neighbours give halves.
        const ImagePlane red = makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(rng()); });
        const ImagePlane green = makePlane(w, h, [&](int x, int y) { return static_cast<std::uint16_t>((x + y) % 2 ? 65535 : 0); });
        const ImagePlane blue = makePlane(w, h, [&](int x, int y) { return static_cast<std::uint16_t>(x * 3 + y * 7); });
        for (const double angle : angles)
            for (const bool interpolate : {false, true}) {
                SCOPED_TRACE(testing::Message() << w << " x " << h << ", " << angle << "°, " << interpolate);
                ImagePlane r = red.clone(), g = green.clone(), b = blue.clone();
                ASSERT_TRUE(rotateFree(r, g, b, w, h, angle, interpolate));
                EXPECT_TRUE(samePixels(r, rotatedByDefinition(red, w, h, angle, interpolate), w, h));
                EXPECT_TRUE(samePixels(g, rotatedByDefinition(green, w, h, angle, interpolate), w, h));
                EXPECT_TRUE(samePixels(b, rotatedByDefinition(blue, w, h, angle, interpolate), w, h));
            }
    }
}

TEST(FreeRotation, ZeroDegreesIsTheIdentityAndCornersComeFromOutside)
{
    const int w = 9, h = 7;
    for (const bool interpolate : {false, true}) {
        ImagePlane r = coded(w, h), g = coded(w, h), b = coded(w, h);
        rotateFree(r, g, b, w, h, 0.0, interpolate);
        EXPECT_TRUE(samePixels(r, coded(w, h), w, h)) << interpolate;
        rotateFree(r, g, b, w, h, 45.0, interpolate);
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{w, 1}, std::pair{1, h}, std::pair{w, h}})
            EXPECT_EQ(r[x][y], 0) << x << ", " << y;
        EXPECT_EQ(r[5][4], code(5, 4));  // the centre (w div 2 + 1, h div 2 + 1) stays
    }
}

TEST(FreeRotation, APositiveAngleTurnsClockwiseOnScreen)
{
    // A bright block right of the centre of an asymmetric 9 × 7 image, turned by +30°, comes to lie
    // below and to the right of the centre (y = 1 is the bottom row), 30° down from the horizontal.
    const int w = 9, h = 7, cx = 5, cy = 4;
    for (const bool interpolate : {false, true}) {
        ImagePlane r = makePlane(w, h, [&](int x, int y) { return static_cast<std::uint16_t>(x >= 7 && std::abs(y - cy) <= 1 ? 60000 : 0); });
        ImagePlane g = r.clone(), b = r.clone();
        rotateFree(r, g, b, w, h, 30.0, interpolate);
        double sum = 0, sx = 0, sy = 0;
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                sum += r[x][y];
                sx += (x - cx) * double(r[x][y]);
                sy += (y - cy) * double(r[x][y]);
            }
        ASSERT_GT(sum, 0);
        const double degrees = std::atan2(sy / sum, sx / sum) * 180.0 / M_PI;
        EXPECT_NEAR(degrees, -30.0, 8.0) << interpolate;
    }
}

TEST(FreeRotation, AQuarterTurnMatchesTheClockwiseTurnInside)
{
    // About the exact centre of an odd square image, +90° is the clockwise quarter turn; the edge
    // pixels are left out, as cos 90° is not exactly 0 in extended precision.
    const int n = 11;
    std::mt19937 rng(2);
    const ImagePlane original = makePlane(n, n, [&](int, int) { return static_cast<std::uint16_t>(rng()); });
    NullProgress none;
    const ImagePlane turned = turnPlane(original, n, n, true, none);
    for (const bool interpolate : {false, true}) {
        ImagePlane r = original.clone(), g = original.clone(), b = original.clone();
        rotateFree(r, g, b, n, n, 90.0, interpolate);
        for (int x = 2; x < n; ++x)
            for (int y = 2; y < n; ++y) EXPECT_EQ(r[x][y], turned[x][y]) << x << ", " << y << ", " << interpolate;
    }
}

TEST(FreeRotation, PlanesThatShareTheirSamplesAreTurnedOnce)
{
    const int w = 12, h = 8;
    ImagePlane red = coded(w, h), blue = coded(w, h);
    ImagePlane green;
    green.shareFrom(red);
    rotateFree(red, green, blue, w, h, 20.0, true);
    EXPECT_TRUE(samePixels(red, blue, w, h));
    EXPECT_TRUE(green.sharesWith(red));
}

} // namespace
} // namespace orv
