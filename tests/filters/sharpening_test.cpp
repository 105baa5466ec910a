// The sharpening filter, the unsharp mask and the glow: scipy and numpy references
// (tests/reference/sharpening_check.py), the fast paths against the serial loops, the behaviours
// worth naming, progress and argument checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/progress.h"
#include "filters/convolution.h"
#include "filters/filter_fixtures.h"
#include "filters/glow.h"
#include "filters/unsharp.h"

using namespace orv;
using orv::test::makeMask;
using orv::test::makePlane;
using orv::test::partialSelection;
using orv::test::randomPlane;
using orv::test::samePlanes;
using orv::test::scene;

namespace {

const char* const kUnsharpKinds[] = {"gaussian", "airy"};

UnsharpKernel unsharpKind(int k) { return k == 0 ? UnsharpKernel::Gaussian : UnsharpKernel::AiryDisk; }

bool unsharpOne(ImagePlane& plane, int w, int h, UnsharpKernel kind, int radius, int weight)
{
    ImagePlane* planes[] = {&plane};
    NullProgress progress;
    return unsharpMask(planes, w, h, unsharpKernel(kind, radius), weight, progress);
}

bool glowOne(ImagePlane& plane, const MaskPlane& sel, int w, int h, int half, GlowFade fade)
{
    const GlowPlane planes[] = {{&plane, w, h}};
    NullProgress progress;
    return glow(planes, sel, glowKernel(half, fade), progress);
}

} // namespace

// The three operations against scipy.ndimage and numpy models, on a scene with extremes, flat
// areas and noise: the Sharpening masks at both ends of the strength slider and next to them
// (LoG 10.0 sums to 0, "Bartlette" 100 to −0.0053), fully and partly selected; the unsharp mask for
// both kernels, three radii and weights on both sides of 50 % (25 % rounds halves, 100 % is the
// blur itself); the glow for both fade-outs and three sizes under weights 0, 128 and 255.
TEST(Sharpening, AgreesWithScipyAndNumpyModels)
{
    test::ReferenceCases cases(QStringLiteral("sharpening"), QStringLiteral("sharpening_check.py"));
    NullProgress progress;
    const int W = 53, H = 41;
    const ImagePlane image = scene(W, H, 3);
    const QString input = cases.write(image, W, H);
    const MaskPlane full = makeMask(W, H), partial = partialSelection(W, H);
    const QString selections[] = {cases.write(full, W, H), cases.write(partial, W, H)};

    const struct {
        const char* name;
        SharpeningMethod method;
    } methods[] = {{"log", SharpeningMethod::Laplacian}, {"bartlett", SharpeningMethod::Bartlett}};
    for (const auto& m : methods)
        for (int position : {1, 99, 100})
            for (int s = 0; s < 2; ++s) {
                ImagePlane plane = image.clone();
                ASSERT_TRUE(convolveInterior(plane, s == 0 ? full : partial, W, H, sharpeningMask(m.method, position), 0,
                                             1, progress));
                cases.add("interior", W, H, {input}, selections[s], {&plane}, QStringLiteral("%1 %2").arg(m.name).arg(position));
            }

    for (int k = 0; k < 2; ++k)
        for (int radius : {1, 5, 20})
            for (int weight : {1, 20, 25, 49, 51, 100}) {
                ImagePlane plane = image.clone();
                ASSERT_TRUE(unsharpOne(plane, W, H, unsharpKind(k), radius, weight));
                cases.add("unsharp", W, H, {input}, selections[0], {&plane},
                          QStringLiteral("%1 %2 %3").arg(kUnsharpKinds[k]).arg(radius).arg(weight));
            }

    MaskPlane thirds = makeMask(W, H);
    for (int x = 1; x <= W; ++x)
        for (int y = 1; y <= H; ++y) thirds[x][y] = static_cast<std::uint8_t>((x + 2 * y) % 3 == 0 ? 0 : (x + 2 * y) % 3 == 1 ? 128 : 255);
    const QString thirdsName = cases.write(thirds, W, H);
    for (GlowFade fade : {GlowFade::Hyperbolic, GlowFade::Logarithmic})
        for (int option = 0; option < 3; ++option) {
            ImagePlane plane = image.clone();
            ASSERT_TRUE(glowOne(plane, thirds, W, H, glowHalfSize(option), fade));
            cases.add("glow", W, H, {input}, thirdsName, {&plane},
                      QStringLiteral("%1 %2").arg(fade == GlowFade::Hyperbolic ? "hyperbolic" : "logarithmic").arg(glowHalfSize(option)));
        }

    const auto r = cases.check();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// The unsharp mask and the glow through the engine's bands and lanes give the serial loops'
// samples, on planes from one pixel to narrower than the kernel, in several planes at once.
TEST(Sharpening, FastPathsMatchTheSerialLoops)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {3, 17}, {19, 1}, {37, 29}, {130, 70}};
    for (const auto& [w, h] : sizes) {
        for (int k = 0; k < 2; ++k)
            for (int radius : {1, 4, 20})
                for (int weight : {20, 51}) {
                    ImagePlane fast[2] = {scene(w, h, 1), randomPlane(w, h, 2)}, slow[2] = {fast[0].clone(), fast[1].clone()};
                    ImagePlane* fp[] = {&fast[0], &fast[1]};
                    ImagePlane* sp[] = {&slow[0], &slow[1]};
                    const std::vector<double> kernel = unsharpKernel(unsharpKind(k), radius);
                    RecordingProgress fastProgress, slowProgress;
                    ASSERT_TRUE(unsharpMask(fp, w, h, kernel, weight, fastProgress));
                    ASSERT_TRUE(unsharpMaskReference(sp, w, h, kernel, weight, slowProgress));
                    for (int p = 0; p < 2; ++p) {
                        std::string where;
                        EXPECT_TRUE(samePlanes(fast[p], slow[p], w, h, where))
                            << kUnsharpKinds[k] << " r=" << radius << " " << weight << " % " << w << "x" << h << " at " << where;
                    }
                    EXPECT_EQ(fastProgress.values, slowProgress.values);
                }
        for (int half : {3, 10})
            for (GlowFade fade : {GlowFade::Hyperbolic, GlowFade::Logarithmic}) {
                ImagePlane fast[3] = {scene(w, h, 4), randomPlane(w, h, 5), scene(w, h, 6)};
                ImagePlane slow[3] = {fast[0].clone(), fast[1].clone(), fast[2].clone()};
                const MaskPlane sel = partialSelection(w, h);
                const GlowPlane fp[] = {{&fast[0], w, h}, {&fast[1], w, h}, {&fast[2], w, h}};
                const GlowPlane sp[] = {{&slow[0], w, h}, {&slow[1], w, h}, {&slow[2], w, h}};
                RecordingProgress fastProgress, slowProgress;
                ASSERT_TRUE(glow(fp, sel, glowKernel(half, fade), fastProgress));
                ASSERT_TRUE(glowReference(sp, sel, glowKernel(half, fade), slowProgress));
                for (int p = 0; p < 3; ++p) {
                    std::string where;
                    EXPECT_TRUE(samePlanes(fast[p], slow[p], w, h, where)) << "glow B=" << half << " " << w << "x" << h << " at " << where;
                }
                EXPECT_EQ(fastProgress.values, slowProgress.values);
            }
    }
}

// ---- Sharpening filter --------------------------------------------------------------------------

// A constant image stays constant at strength 0.1 and under "Bartlette" 100 (the mask's response to
// a constant is the constant), and turns black under LoG 10.0 (the plain Laplacian); the outermost
// rows and columns never change. Strength 0.1 gives (13.9 c − N4) / 9.9.
TEST(Sharpening, InteriorFilterBehaviours)
{
    const struct {
        const char* name;
        SharpeningMethod method;
        int position;
        std::uint16_t interior;
    } constants[] = {
        {"LoG 0.1", SharpeningMethod::Laplacian, 1, 30000},
        {"LoG 10.0", SharpeningMethod::Laplacian, 100, 0},
        {"Bartlette 1", SharpeningMethod::Bartlett, 1, 30000},
        {"Bartlette 100", SharpeningMethod::Bartlett, 100, 30000},
    };
    for (const auto& c : constants) {
        ImagePlane plane = makePlane(6, 5, [](int, int) { return std::uint16_t{30000}; });
        NullProgress progress;
        ASSERT_TRUE(convolveInterior(plane, makeMask(6, 5), 6, 5, sharpeningMask(c.method, c.position), 0, 1, progress));
        for (int x = 1; x <= 6; ++x)
            for (int y = 1; y <= 5; ++y) {
                const bool frame = x == 1 || y == 1 || x == 6 || y == 5;
                EXPECT_EQ(plane[x][y], frame ? 30000 : c.interior) << c.name << " at " << x << ", " << y;
            }
    }

    // A bright pixel of 1000 on 100: at 0.1 the pixel becomes (13.9 × 1000 − 400) / 9.9 and its
    // side neighbours (13.9 × 100 − 3 × 100 − 1000) / 9.9 = 9.09 → 9.
    ImagePlane spike = makePlane(5, 5, [](int x, int y) { return static_cast<std::uint16_t>(x == 3 && y == 3 ? 1000 : 100); });
    NullProgress progress;
    ASSERT_TRUE(convolveInterior(spike, makeMask(5, 5), 5, 5, sharpeningMask(SharpeningMethod::Laplacian, 1), 0, 1, progress));
    EXPECT_EQ(spike[3][3], 1364);  // 13500 / 9.9 = 1363.6
    EXPECT_EQ(spike[2][3], 9);
    EXPECT_EQ(spike[3][2], 9);
    EXPECT_EQ(spike[2][2], 100);  // (13.9 × 100 − 400) / 9.9 = 100
    EXPECT_EQ(spike[1][3], 100);  // the frame

    // The scripts' "soften_mean" (nine ones) divides by 9; offset and gain follow the division.
    ImagePlane ramp = makePlane(4, 4, [](int x, int y) { return static_cast<std::uint16_t>(9 * x + 90 * y); });
    ASSERT_TRUE(convolveInterior(ramp, makeMask(4, 4), 4, 4, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 5, 2, progress));
    EXPECT_EQ(ramp[2][2], 2 * (9 * 2 + 90 * 2) + 5);
}

TEST(Sharpening, InteriorFilterProgressAndRefusals)
{
    ImagePlane plane = randomPlane(4, 5, 1);
    RecordingProgress progress;
    ASSERT_TRUE(convolveInterior(plane, makeMask(4, 5), 4, 5, sharpeningMask(SharpeningMethod::Laplacian, 30), 0, 1, progress));
    EXPECT_EQ(progress.values, (std::vector<int>{50, 75, 100, 0}));  // rows 2..4 of H − 1 = 4

    const ImagePlane original = randomPlane(6, 6, 2);
    const MaskPlane sel = makeMask(6, 6);
    const struct {
        const char* name;
        int w, h;
    } refusals[] = {{"two columns", 2, 6}, {"two rows", 6, 2}, {"wider than the plane", 7, 6}, {"higher than the plane", 6, 7}};
    for (const auto& r : refusals) {
        ImagePlane copy = original.clone();
        RecordingProgress none;
        EXPECT_FALSE(convolveInterior(copy, sel, r.w, r.h, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 1, none)) << r.name;
        EXPECT_TRUE(none.values.empty());
        EXPECT_TRUE(test::samePixels(copy, original, 6, 6)) << r.name;
    }
}

// ---- Unsharp mask --------------------------------------------------------------------------------

TEST(Sharpening, UnsharpKernels)
{
    for (int k = 0; k < 2; ++k)
        for (int radius : {1, 5, 20}) {
            const std::vector<double> kernel = unsharpKernel(unsharpKind(k), radius);
            ASSERT_EQ(kernel.size(), static_cast<std::size_t>((2 * radius + 1) * (2 * radius + 1)));
            long double sum = 0.0L;
            for (double c : kernel) sum += c;
            EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-12) << kUnsharpKinds[k] << " " << radius;
        }
    // "Airy disk" at radius 1: u = 0.1 for the side neighbours (q = 1), which the centre shares,
    // u = 0.2 for the diagonal ones: each side about 19 %, each diagonal about 1.8 %.
    const std::vector<double> airy = unsharpKernel(UnsharpKernel::AiryDisk, 1);
    EXPECT_EQ(airy[4], airy[1]);
    EXPECT_EQ(airy[1], airy[3]);
    EXPECT_NEAR(airy[1], 0.19, 0.01);
    EXPECT_NEAR(airy[0], 0.018, 0.002);
    EXPECT_TRUE(unsharpKernel(UnsharpKernel::Gaussian, 0).empty());
    EXPECT_TRUE(unsharpKernel(UnsharpKernel::AiryDisk, 21).empty());

    // The default 20 %: (4p − B) / 3; 100 % is the blur; 50 % has no factors.
    EXPECT_NEAR(static_cast<double>(unsharpFactors(20)->a), 4.0 / 3.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(unsharpFactors(20)->b), 1.0 / 3.0, 1e-15);
    EXPECT_EQ(unsharpFactors(100)->b, -1.0L);
    for (int weight : {0, 50, 101}) EXPECT_FALSE(unsharpFactors(weight)) << weight;
}

// A constant image stays unchanged at every weight but 50 %, edge pixels included; 50 % changes
// nothing and reports no progress.
TEST(Sharpening, UnsharpConstantImage)
{
    for (int k = 0; k < 2; ++k)
        for (int radius : {1, 20})
            for (std::uint16_t value : {0, 1, 40000, 65535})
                for (int weight = 1; weight <= 100; ++weight) {
                    ImagePlane plane = makePlane(23, 9, [&](int, int) { return value; });
                    ImagePlane* planes[] = {&plane};
                    RecordingProgress progress;
                    const bool ran = unsharpMask(planes, 23, 9, unsharpKernel(unsharpKind(k), radius), weight, progress);
                    EXPECT_EQ(ran, weight != 50);
                    if (!ran) EXPECT_TRUE(progress.values.empty());
                    for (int x = 1; x <= 23; ++x)
                        for (int y = 1; y <= 9; ++y)
                            ASSERT_EQ(plane[x][y], value) << kUnsharpKinds[k] << " r=" << radius << " " << weight << " %";
                }
}

TEST(Sharpening, UnsharpProgressAndRefusals)
{
    ImagePlane planes[3] = {randomPlane(5, 4, 1), randomPlane(5, 4, 2), randomPlane(5, 4, 3)};
    ImagePlane* ptrs[] = {&planes[0], &planes[1], &planes[2]};
    RecordingProgress progress;
    ASSERT_TRUE(unsharpMask(ptrs, 5, 4, unsharpKernel(UnsharpKernel::Gaussian, 2), 20, progress));
    EXPECT_EQ(progress.values, (std::vector<int>{25, 50, 75, 100, 0, 25, 50, 75, 100, 0, 25, 50, 75, 100, 0}));

    const ImagePlane original = randomPlane(5, 4, 4);
    ImagePlane small = randomPlane(5, 3, 5);
    const struct {
        const char* name;
        bool smallSecond;
        std::vector<double> kernel;
        int weight;
    } refusals[] = {
        {"50 %", false, unsharpKernel(UnsharpKernel::Gaussian, 1), 50},
        {"no kernel", false, {}, 20},
        {"second plane lower", true, unsharpKernel(UnsharpKernel::Gaussian, 1), 20},
    };
    for (const auto& r : refusals) {
        ImagePlane first = original.clone();
        ImagePlane* both[] = {&first, r.smallSecond ? &small : &planes[0]};
        RecordingProgress none;
        EXPECT_FALSE(unsharpMask(both, 5, 4, r.kernel, r.weight, none)) << r.name;
        EXPECT_TRUE(none.values.empty());
        EXPECT_TRUE(test::samePixels(first, original, 5, 4)) << r.name;
    }
}

// ---- Glow ----------------------------------------------------------------------------------------

TEST(Sharpening, GlowKernels)
{
    // B = 3: "Logarithmic" 3.5 − ln 2 at d = 1, 3.5 − ln 3 at d = 2, 3.5 − ln 4 at d = 3, nearly a
    // box; "Hyperbolic" 1, 0.5, 1/3; 2.0 at the centre and in the corners beyond d = 3.
    const std::vector<double> log3 = glowKernel(3, GlowFade::Logarithmic), hyp3 = glowKernel(3, GlowFade::Hyperbolic);
    auto at = [](const std::vector<double>& k, int dx, int dy) { return k[static_cast<std::size_t>((dy + 3) * 7 + dx + 3)]; };
    EXPECT_NEAR(at(log3, 1, 0), 3.5 - std::log(2.0), 1e-15);
    EXPECT_NEAR(at(log3, 0, -2), 3.5 - std::log(3.0), 1e-15);
    EXPECT_NEAR(at(log3, 3, 0), 3.5 - std::log(4.0), 1e-15);
    EXPECT_EQ(at(hyp3, 0, 1), 1.0);
    EXPECT_EQ(at(hyp3, -2, 0), 0.5);
    for (const auto* k : {&log3, &hyp3}) {
        EXPECT_EQ(at(*k, 0, 0), 2.0);
        EXPECT_EQ(at(*k, 3, 3), 2.0);   // d = 4.24
        EXPECT_EQ(at(*k, -2, 3), 2.0);  // d = 3.61
        EXPECT_NE(at(*k, 0, 3), 2.0);   // d = 3
    }
    EXPECT_EQ(glowKernel(10, GlowFade::Hyperbolic).size(), 21u * 21u);
    EXPECT_EQ(glowHalfSize(0), 3);
    EXPECT_EQ(glowHalfSize(2), 10);
    EXPECT_TRUE(glowKernel(0, GlowFade::Hyperbolic).empty());
}

// A uniform image stays unchanged, border pixels included; a fully selected pixel ends halfway
// between its value and its blur, weight 0 keeps it; "5 x 5" reaches three pixels, not four; one
// bright pixel under "Hyperbolic" "21 x 21" spreads into a faint disc of radius 10 and four
// brighter corner patches; planes of 2 × 2 (far below B) and one row high run without fault.
TEST(Sharpening, GlowBehaviours)
{
    for (int half : {3, 5, 10})
        for (GlowFade fade : {GlowFade::Hyperbolic, GlowFade::Logarithmic}) {
            ImagePlane plane = makePlane(25, 14, [](int, int) { return std::uint16_t{54321}; });
            ASSERT_TRUE(glowOne(plane, partialSelection(25, 14), 25, 14, half, fade));
            for (int x = 1; x <= 25; ++x)
                for (int y = 1; y <= 14; ++y) ASSERT_EQ(plane[x][y], 54321) << half << " at " << x << ", " << y;
        }

    // Reach: a bright pixel at the centre of 31 × 31 moves pixels up to 3 away, not 4.
    auto bright = [](int w) {
        return makePlane(w, w, [w](int x, int y) { return static_cast<std::uint16_t>(x == (w + 1) / 2 && y == (w + 1) / 2 ? 60000 : 0); });
    };
    ImagePlane reach = bright(31);
    ASSERT_TRUE(glowOne(reach, makeMask(31, 31), 31, 31, glowHalfSize(0), GlowFade::Logarithmic));
    EXPECT_GT(reach[16 + 3][16], 0);
    EXPECT_GT(reach[16 + 3][16 + 3], 0);
    EXPECT_EQ(reach[16 + 4][16], 0);
    EXPECT_EQ(reach[16][16 - 4], 0);
    EXPECT_GT(reach[16][16], 30000);  // halfway between 60000 and its blur

    // Weight 0 keeps the pixel; weight 255 ends halfway.
    ImagePlane kept = bright(31);
    MaskPlane sel = makeMask(31, 31);
    sel[16][16] = 0;
    ASSERT_TRUE(glowOne(kept, sel, 31, 31, 3, GlowFade::Logarithmic));
    EXPECT_EQ(kept[16][16], 60000);
    EXPECT_EQ(kept[17][16], reach[17][16]);

    // One bright pixel, "Hyperbolic", B = 10: the disc (d ≤ 10) weighs 1/d, the corners 2.0.
    ImagePlane disc = bright(41);
    ASSERT_TRUE(glowOne(disc, makeMask(41, 41), 41, 41, 10, GlowFade::Hyperbolic));
    const int c = 21;
    EXPECT_GT(disc[c + 10][c], 0);             // on the disc's rim, 1/10
    EXPECT_GT(disc[c + 9][c + 9], disc[c + 7][c + 7]);  // a corner patch (d = 12.7) outshines the disc (d = 9.9)
    EXPECT_EQ(disc[c + 8][c + 8], disc[c + 9][c + 9]);  // both in the corner (d = 11.3 and 12.7): 2.0 each
    EXPECT_LT(disc[c + 10][c], disc[c + 8][c + 8]);
    EXPECT_EQ(disc[c + 11][c], 0);
    EXPECT_EQ(disc[c + 10][c + 11], 0);

    for (const auto& [w, h] : {std::pair{2, 2}, std::pair{9, 1}, std::pair{1, 1}}) {
        ImagePlane tiny = randomPlane(w, h, 7);
        RecordingProgress progress;
        const GlowPlane planes[] = {{&tiny, w, h}, {&tiny, w, h}, {&tiny, w, h}};
        EXPECT_TRUE(glow(planes, makeMask(w, h), glowKernel(10, GlowFade::Hyperbolic), progress)) << w << "x" << h;
        if (h == 1) EXPECT_EQ(progress.values, (std::vector<int>{0, 33, 0, 66, 0, 99, 0}));
    }
}

// Planes of different sizes each work at their own size; pixels beyond the selection's extent
// keep their samples; the gauge fills thirds and returns to 0 before each plane and at the end.
TEST(Sharpening, GlowPlanesOfTheirOwnSizes)
{
    ImagePlane red = randomPlane(12, 9, 1), green = randomPlane(16, 9, 2), blue = randomPlane(12, 6, 3);
    const ImagePlane redBefore = red.clone(), greenBefore = green.clone(), blueBefore = blue.clone();
    const MaskPlane sel = makeMask(12, 9);
    const std::vector<double> kernel = glowKernel(3, GlowFade::Logarithmic);
    const GlowPlane planes[] = {{&red, 12, 9}, {&green, 16, 9}, {&blue, 12, 6}};
    RecordingProgress progress;
    ASSERT_TRUE(glow(planes, sel, kernel, progress));
    EXPECT_EQ(progress.values.front(), 0);
    EXPECT_EQ(progress.values.back(), 0);
    EXPECT_EQ(std::count(progress.values.begin(), progress.values.end(), 0), 4);

    // Each plane as glowed alone at its size, under a selection covering it.
    auto alone = [&](const ImagePlane& before, int w, int h) {
        ImagePlane p = before.clone();
        EXPECT_TRUE(glowOne(p, makeMask(w, h), w, h, 3, GlowFade::Logarithmic));
        return p;
    };
    EXPECT_TRUE(test::samePixels(red, alone(redBefore, 12, 9), 12, 9));
    EXPECT_TRUE(test::samePixels(blue, alone(blueBefore, 12, 6), 12, 6));
    const ImagePlane greenAlone = alone(greenBefore, 16, 9);
    for (int x = 1; x <= 16; ++x)
        for (int y = 1; y <= 9; ++y)
            EXPECT_EQ(green[x][y], x <= 12 ? greenAlone[x][y] : greenBefore[x][y]) << x << ", " << y;

    // Refusals change nothing: a plane that does not hold its size, a kernel that is not square.
    ImagePlane first = redBefore.clone();
    const GlowPlane tooLarge[] = {{&first, 12, 9}, {&blue, 12, 7}};
    RecordingProgress none;
    EXPECT_FALSE(glow(tooLarge, sel, kernel, none));
    const GlowPlane fine[] = {{&first, 12, 9}};
    EXPECT_FALSE(glow(fine, sel, std::vector<double>(10, 1.0), none));
    EXPECT_TRUE(none.values.empty());
    EXPECT_TRUE(test::samePixels(first, redBefore, 12, 9));
}
