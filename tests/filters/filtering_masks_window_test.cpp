// The convolution routines of the filtering-masks window on the editor's document.

#include <QProgressBar>

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "document/editor_window.h"
#include "filters/convolution.h"
#include "filters/filtering_masks_window.h"
#include "support/editor_test.h"

using orv::ImagePlane;
using orv::test::makeMask;
using orv::test::makePlane;

namespace {

constexpr int W = 9, H = 6;

std::uint16_t sample(int x, int y, int seed) { return static_cast<std::uint16_t>((x * 7919 + y * 104729 + seed * 31) % 65536); }

class FilteringMasks : public orv::test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        TForm11& doc = *Form11;
        doc.ImageWidth = W;
        doc.ImageHeight = H;
        doc.LayerPlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 0); });
        doc.RedPlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 1); });
        doc.GreenPlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 2); });
        doc.BluePlane = makePlane(W, H, [](int x, int y) { return sample(x, y, 3); });
        for (int c = 1; c <= 3; ++c) doc.ChannelSize[c] = {W, H};
        doc.RedLoaded = doc.GreenLoaded = doc.BlueLoaded = true;
        doc.SelectionMask = makeMask(W, H);
        doc.ActiveChannel = "red";
        Form11->Gauge1->setValue(37);
    }

    // The document's four planes before the call.
    std::array<ImagePlane, 4> snapshot() const
    {
        return {Form11->LayerPlane.clone(), Form11->RedPlane.clone(), Form11->GreenPlane.clone(),
                Form11->BluePlane.clone()};
    }

    static bool same(const ImagePlane& a, const ImagePlane& b)
    {
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y)
                if (a[x][y] != b[x][y]) return false;
        return true;
    }

    // Which of LayerPlane, RedPlane, GreenPlane, BluePlane changed.
    std::array<bool, 4> changed(const std::array<ImagePlane, 4>& before) const
    {
        const ImagePlane* now[] = {&Form11->LayerPlane, &Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
        return {!same(before[0], *now[0]), !same(before[1], *now[1]), !same(before[2], *now[2]), !same(before[3], *now[3])};
    }

    // The plane as the engine filters it on its own.
    static ImagePlane expected(const ImagePlane& plane, const std::vector<double>& mask, double offset, double gain,
                               orv::ConvolutionProgress order)
    {
        ImagePlane out = plane.clone();
        ImagePlane* planes[] = {&out};
        orv::NullProgress progress;
        EXPECT_TRUE(orv::convolveImageReference(planes, makeMask(W, H), W, H, mask, offset, gain, order, progress));
        return out;
    }
};

using Changed = std::array<bool, 4>;

} // namespace

TEST_F(FilteringMasks, SingleChannelModeFiltersOnlyTheLayer)
{
    const auto before = snapshot();
    Form42->Filter(1, 2, 1, 2, 4, 2, 1, 2, 1, 0, 1);
    EXPECT_EQ(changed(before), (Changed{true, false, false, false}));
    EXPECT_TRUE(same(Form11->LayerPlane, expected(before[0], {1, 2, 1, 2, 4, 2, 1, 2, 1}, 0, 1,
                                                  orv::ConvolutionProgress::Columns)));
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

TEST_F(FilteringMasks, ColourModeFiltersTheThreeColourPlanes)
{
    Form11->ActiveChannel = "rgb";
    const auto before = snapshot();
    std::array<double, 25> smart;
    smart.fill(1);
    for (int i : {6, 7, 8, 11, 13, 16, 17, 18}) smart[i] = -3;
    smart[12] = 0;
    Form42->Filter2(smart, 100, 0.5);
    EXPECT_EQ(changed(before), (Changed{false, true, true, true}));
    const std::vector<double> mask(smart.begin(), smart.end());
    EXPECT_TRUE(same(Form11->GreenPlane, expected(before[2], mask, 100, 0.5, orv::ConvolutionProgress::Columns)));
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

TEST_F(FilteringMasks, TheParameterFormsAgree)
{
    const auto before = snapshot();
    Form42->Filter2(1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1, 7, 2);
    const ImagePlane byParameters = Form11->LayerPlane.clone();
    Form11->LayerPlane = before[0].clone();
    Form42->Filter2(std::array<double, 25>{1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1},
                    7, 2);
    EXPECT_TRUE(same(byParameters, Form11->LayerPlane));
    EXPECT_FALSE(same(byParameters, before[0]));
}

TEST_F(FilteringMasks, CustomSizeFilterUsesTheStarMask)
{
    const auto before = snapshot();
    const std::vector<double> coefficients = {-3, 12, 17, 12, -3};
    Form42->CustomSizeFilter(coefficients, 2);
    EXPECT_TRUE(same(Form11->LayerPlane,
                     expected(before[0], orv::starMask(coefficients), 0, 1, orv::ConvolutionProgress::Rows)));
    // h = 0 divides by the one coefficient again: nothing changes.
    const ImagePlane filtered = Form11->LayerPlane.clone();
    Form42->CustomSizeFilter(std::vector<double>{3}, 0);
    EXPECT_TRUE(same(Form11->LayerPlane, filtered));
}

// Calls that do not fit the document leave every plane as it was.
TEST_F(FilteringMasks, CallsThatDoNotFitChangeNothing)
{
    const auto before = snapshot();
    const Changed none = {false, false, false, false};
    Form42->CustomSizeFilter(std::vector<double>{1, 2, 3, 4}, 2);  // 2h + 1 coefficients expected
    Form42->CustomSizeFilter(std::vector<double>(43, 1.0), 21);    // h beyond 20
    Form42->Filter3(3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    Form42->Filter3(3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    Form42->Smooth(3, 9, 0, 1);
    EXPECT_EQ(changed(before), none);

    // Colour mode with planes of different sizes.
    Form11->ActiveChannel = "rgb";
    Form11->ChannelSize[3] = {W - 1, H};
    Form42->Filter(1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    EXPECT_EQ(changed(before), none);

    // A selection that does not cover the image.
    Form11->ChannelSize[3] = {W, H};
    Form11->SelectionMask = makeMask(W - 2, H);
    Form42->Filter(1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    EXPECT_EQ(changed(before), none);
}

TEST_F(FilteringMasks, BorderBandRoutinesWorkOnOneColourPlane)
{
    Form11->ActiveChannel = "rgb";
    const auto before = snapshot();
    Form42->Filter3(2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    EXPECT_EQ(changed(before), (Changed{false, false, true, false}));
    const auto afterGreen = snapshot();
    Form42->Smooth(1000, 3, 0, 1);
    EXPECT_EQ(changed(afterGreen), (Changed{false, false, false, true}));
    // The two outermost rows and columns keep their samples.
    for (int x = 1; x <= W; ++x)
        for (int y = 1; y <= H; ++y)
            if (x <= 2 || y <= 2 || x >= W - 1 || y >= H - 1) {
                EXPECT_EQ(Form11->BluePlane[x][y], before[3][x][y]) << x << "," << y;
            }
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}
