// The convolution engine: the fast paths against the plain serial loops, the behaviours of the
// masks, the border band, progress and argument checks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/blend.h"
#include "core/progress.h"
#include "filters/convolution.h"
#include "filters/convolution_kernel.h"
#include "support/editor_test.h"

using namespace orv;
using orv::test::makeMask;
using orv::test::makePlane;

namespace {

ImagePlane randomPlane(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> sample(0, 65535);
    return makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(sample(gen)); });
}

// Weights with whole runs of 0 and 255 (the block shortcuts) and scattered partial weights.
MaskPlane mixedSelection(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    MaskPlane m = makeMask(w, h, 255);
    const std::uint8_t partial[] = {0, 1, 127, 128, 254, 255};
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int kind = (x / 3 + y / 40) % 4;
            if (kind == 1) m[x][y] = 0;
            if (kind == 2) m[x][y] = partial[gen() % 6];
        }
    return m;
}

bool samePlanes(const ImagePlane& a, const ImagePlane& b, int w, int h, std::string& where)
{
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y)
            if (a[x][y] != b[x][y]) {
                std::ostringstream text;
                text << "(" << x << ", " << y << "): " << a[x][y] << " vs " << b[x][y];
                where = text.str();
                return false;
            }
    return true;
}

std::vector<double> ones(int r) { return std::vector<double>(static_cast<std::size_t>((2 * r + 1) * (2 * r + 1)), 1.0); }

struct MaskCase {
    const char* name;
    std::vector<double> mask;
    double offset;
    double gain;
};

std::vector<MaskCase> maskTable()
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> real(-2.0, 3.0);
    std::vector<double> random7(49);
    for (double& c : random7) c = real(gen);
    std::vector<double> random41(41 * 41);
    for (double& c : random41) c = real(gen);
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

// The instruction sets this CPU can run; every one must give the serial loop's samples.
std::vector<convolution_detail::Isa> isas()
{
    using convolution_detail::Isa;
    std::vector<Isa> out = {Isa::Generic};
    if (convolution_detail::bestIsa() >= Isa::Avx2) out.push_back(Isa::Avx2);
    if (convolution_detail::bestIsa() >= Isa::Avx512) out.push_back(Isa::Avx512);
    return out;
}

// Every fast path gives exactly the samples of the serial loop: integer and double sums, edge
// rows and columns, block remainders, the selection shortcuts, one or three planes, both orders,
// every instruction set.
TEST(Convolution, FastPathsMatchTheSerialLoop)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {37, 5}, {5, 70}, {131, 97}, {300, 211}};
    for (const MaskCase& mc : maskTable()) {
        for (const auto& sz : sizes) {
            if (mc.mask.size() > 49 && sz.w * sz.h > 20000) continue;  // keep the 41 × 41 reference quick
            for (ConvolutionProgress order : {ConvolutionProgress::Columns, ConvolutionProgress::Rows}) {
                for (int planeCount : {1, 3}) {
                    ImagePlane original[3];
                    for (int p = 0; p < planeCount; ++p) original[p] = randomPlane(sz.w, sz.h, 11 + p);
                    const MaskPlane sel = mixedSelection(sz.w, sz.h, 3);
                    ImagePlane slow[3];
                    std::vector<ImagePlane*> sp;
                    for (int p = 0; p < planeCount; ++p) {
                        slow[p] = original[p].clone();
                        sp.push_back(&slow[p]);
                    }
                    RecordingProgress slowProgress;
                    ASSERT_TRUE(convolveImageReference(sp, sel, sz.w, sz.h, mc.mask, mc.offset, mc.gain, order,
                                                       slowProgress));
                    for (auto isa : isas()) {
                        ImagePlane fast[3];
                        std::vector<ImagePlane*> fp;
                        for (int p = 0; p < planeCount; ++p) {
                            fast[p] = original[p].clone();
                            fp.push_back(&fast[p]);
                        }
                        RecordingProgress fastProgress;
                        convolution_detail::Tuning tuning;
                        tuning.maxIsa = isa;
                        ASSERT_TRUE(convolution_detail::convolveImageTuned(fp, sel, sz.w, sz.h, mc.mask, mc.offset,
                                                                           mc.gain, order, fastProgress, tuning));
                        for (int p = 0; p < planeCount; ++p) {
                            std::string where;
                            EXPECT_TRUE(samePlanes(fast[p], slow[p], sz.w, sz.h, where))
                                << mc.name << " " << sz.w << "x" << sz.h << " plane " << p << " isa "
                                << static_cast<int>(isa) << " at " << where;
                        }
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
    const std::vector<std::vector<double>> masks = {
        {5}, {1, 2, 1, 2, 4, 2, 1, 2, 1}, {-1, 0, 1, -std::sqrt(2.0), 0, std::sqrt(2.0), -1, 0, 1}, ones(2), ones(3),
        starMask(std::vector<double>{-21, -6, 7, 18, 27, 34, 39, 42, 43, 42, 39, 34, 27, 18, 7, -6, -21})};
    const convolution_detail::Tuning tunings[] = {
        {1, 3, 1, false, 0}, {2000, 2, 1, false, 0}, {50000, 5, 2, false, 0}, {20000, 3, 1, true, 0}};
    for (const auto& mask : masks)
        for (const auto& tuning : tunings)
            for (ConvolutionProgress order : {ConvolutionProgress::Columns, ConvolutionProgress::Rows})
                for (const auto& sz : {std::pair{71, 45}, std::pair{8, 70}, std::pair{33, 3}}) {
                    const auto [w, h] = sz;
                    ImagePlane fast = randomPlane(w, h, 21), slow = fast.clone();
                    ImagePlane* fp[] = {&fast};
                    ImagePlane* sp[] = {&slow};
                    const MaskPlane sel = mixedSelection(w, h, 4);
                    RecordingProgress fastProgress, slowProgress;
                    ASSERT_TRUE(convolution_detail::convolveImageTuned(fp, sel, w, h, mask, 7, 1.5, order,
                                                                       fastProgress, tuning));
                    ASSERT_TRUE(convolveImageReference(sp, sel, w, h, mask, 7, 1.5, order, slowProgress));
                    std::string where;
                    EXPECT_TRUE(samePlanes(fast, slow, w, h, where))
                        << mask.size() << " taps, phase work " << tuning.phaseWork << ", " << w << "x" << h
                        << (order == ConvolutionProgress::Rows ? " by rows" : " by columns") << " at " << where;
                    EXPECT_EQ(fastProgress.values, slowProgress.values);
                }
}

TEST(Convolution, BorderBandMatchesTheSerialLoop)
{
    const std::vector<double> box3(9, 1.0), box5(25, 1.0);
    const std::vector<double> sobel = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
    for (const auto* mask : {&box3, &box5, &sobel})
        for (int w : {1, 3, 6, 64, 150})
            for (int h : {1, 4, 7, 90})
                for (int band : {-3, 0, 1, 2, 3, 5, 40, 1000}) {
                    ImagePlane fast = randomPlane(w, h, 5);
                    ImagePlane slow = fast.clone();
                    const MaskPlane sel = mixedSelection(w, h, 9);
                    RecordingProgress fp, sp;
                    ASSERT_TRUE(convolveBorderBand(fast, sel, w, h, band, *mask, 0, 1, fp));
                    ASSERT_TRUE(convolveBorderBandReference(slow, sel, w, h, band, *mask, 0, 1, sp));
                    std::string where;
                    EXPECT_TRUE(samePlanes(fast, slow, w, h, where))
                        << mask->size() << " " << w << "x" << h << " band " << band << " at " << where;
                    EXPECT_EQ(fp.values, sp.values);
                }
}
