// The colour-space transforms: the whole-plane path against the per-pixel definition, the known
// values, the document methods of the "Color transformation" window, and the numpy model.

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <random>

#include "document/windows/editor_window.h"
#include "pixelops/colour_document.h"
#include "pixelops/colour_space.h"
#include "pixelops/windows/color_transformation_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makePlane;

constexpr ColourSpaceTransform kMatrixTransforms[] = {ColourSpaceTransform::RGBtoXYZ, ColourSpaceTransform::XYZtoRGB,
                                                      ColourSpaceTransform::RGBtoYIQ, ColourSpaceTransform::YIQtoRGB};

using Pixel = std::array<std::uint16_t, 3>;

Pixel convert(ColourSpaceTransform t, Pixel v)
{
    ImagePlane p1(2, 2), p2(2, 2), p3(2, 2);
    p1[1][1] = v[0];
    p2[1][1] = v[1];
    p3[1][1] = v[2];
    EXPECT_TRUE(transformColourSpace(p1, p2, p3, 1, 1, t));
    return {p1[1][1], p2[1][1], p3[1][1]};
}

// The whole-plane path rounds in double and falls back to the definition near halves; over
// random pixels, every grey, the pure and the extreme colours it must agree with the definition.
TEST(ColourSpace, PlanesAgreeWithThePerPixelDefinition)
{
    const int w = 300, h = 700;
    std::mt19937 rng(37);
    std::vector<Pixel> pixels;
    for (int v = 0; v < 65536; ++v) pixels.push_back({std::uint16_t(v), std::uint16_t(v), std::uint16_t(v)});
    for (std::uint16_t a : {0, 1, 32767, 32768, 65534, 65535})
        for (std::uint16_t b : {0, 1, 32767, 32768, 65534, 65535})
            for (std::uint16_t c : {0, 1, 32767, 32768, 65534, 65535}) pixels.push_back({a, b, c});
    while (pixels.size() < std::size_t(w) * h)
        pixels.push_back({std::uint16_t(rng()), std::uint16_t(rng()), std::uint16_t(rng())});
    auto at = [&](int x, int y, int k) { return pixels[std::size_t(x - 1) * h + std::size_t(y - 1)][std::size_t(k)]; };
    for (ColourSpaceTransform t : kMatrixTransforms) {
        ImagePlane p1 = makePlane(w, h, [&](int x, int y) { return at(x, y, 0); });
        ImagePlane p2 = makePlane(w, h, [&](int x, int y) { return at(x, y, 1); });
        ImagePlane p3 = makePlane(w, h, [&](int x, int y) { return at(x, y, 2); });
        ASSERT_TRUE(transformColourSpace(p1, p2, p3, w, h, t));
        int bad = 0;
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                const Pixel want = transformPixel(t, at(x, y, 0), at(x, y, 1), at(x, y, 2));
                bad += Pixel{p1[x][y], p2[x][y], p3[x][y]} != want;
            }
        EXPECT_EQ(bad, 0) << "transform " << static_cast<int>(t);
    }
}

TEST(ColourSpace, KnownValues)
{
    using T = ColourSpaceTransform;
    // White keeps its value through XYZ (each row sums to 1); the inverse written to five digits
    // brings blue back one count short.
    EXPECT_EQ(convert(T::RGBtoXYZ, {65535, 65535, 65535}), (Pixel{65535, 65535, 65535}));
    EXPECT_EQ(convert(T::XYZtoRGB, {65535, 65535, 65535}), (Pixel{65535, 65535, 65534}));
    // 0.49 × 65535 = 32112.15, 0.17697 × 65535 = 11597.73.
    EXPECT_EQ(convert(T::RGBtoXYZ, {65535, 0, 0}), (Pixel{32112, 11598, 0}));
    // A grey keeps its value as Y; I and Q land on the middle, 32767.5 in real arithmetic.
    for (std::uint16_t v : {0, 1, 1000, 32768, 54321, 65535}) {
        const Pixel yiq = convert(T::RGBtoYIQ, {v, v, v});
        EXPECT_NEAR(yiq[0], v, 1) << v;
        EXPECT_NEAR(yiq[1], 32767.5, 1) << v;
        EXPECT_NEAR(yiq[2], 32767.5, 1) << v;
    }
    // Colours outside what the inverse can reach are clamped, not wrapped.
    EXPECT_EQ(convert(T::XYZtoRGB, {65535, 0, 0}), (Pixel{65535, 0, 341}));
    EXPECT_EQ(convert(T::YIQtoRGB, {0, 65535, 0}), (Pixel{16064, 11548, 0}));
    EXPECT_EQ(convert(T::YIQtoRGB, {65535, 0, 65535}), (Pixel{49471, 53987, 65535}));
    // CMY is its own inverse.
    EXPECT_EQ(convert(T::Complement, {0, 1234, 65535}), (Pixel{65535, 64301, 0}));
}

TEST(ColourSpace, RefusesPlanesSmallerThanTheSize)
{
    ImagePlane p1 = makePlane(4, 3, [](int x, int) { return std::uint16_t(x); });
    ImagePlane p2 = makePlane(4, 3, [](int x, int) { return std::uint16_t(x); });
    ImagePlane p3 = makePlane(4, 2, [](int x, int) { return std::uint16_t(x); });
    EXPECT_FALSE(transformColourSpace(p1, p2, p3, 4, 3, ColourSpaceTransform::Complement));
    EXPECT_FALSE(transformColourSpace(p1, p2, p2, 0, 3, ColourSpaceTransform::RGBtoXYZ));
    EXPECT_EQ(p1[2][2], 2);
}

class ColourTransformation : public test::EditorTest {};

TEST_F(ColourTransformation, CmyTwiceRestoresTheImageAndEndsInRgb)
{
    test::loadColourImage(
        6, 4, [](int x, int y) { return std::uint16_t(x * 9000 + y); }, [](int x, int) { return std::uint16_t(x); },
        [](int, int y) { return std::uint16_t(65535 - y); });
    const auto before = test::colourPlanesNow();
    ASSERT_TRUE(Form60->TransformRGBtoCMY());
    EXPECT_EQ(Form11->ColorSpace, "CMY");
    EXPECT_EQ(Form11->RedPlane[2][3], 65535 - 18003);
    ASSERT_TRUE(Form60->TransformCMYtoRGB());
    EXPECT_EQ(Form11->ColorSpace, "RGB");
    const auto after = test::colourPlanesNow();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(test::samePlane(before[i], after[i])) << i;
}

// The planes are converted in place: an edited plane that shares its storage with a colour plane
// shows the converted samples.
TEST_F(ColourTransformation, ConvertsInPlaceAndNamesTheSpace)
{
    test::loadColourImage(
        3, 2, [](int, int) { return std::uint16_t(65535); }, [](int, int) { return std::uint16_t(0); },
        [](int, int) { return std::uint16_t(0); });
    Form11->LayerPlane.shareFrom(Form11->GreenPlane);
    ASSERT_TRUE(Form60->TransformRGBtoXYZ());
    EXPECT_EQ(Form11->ColorSpace, "XYZ");
    EXPECT_EQ(Form11->RedPlane[3][2], 32112);
    EXPECT_EQ(Form11->LayerPlane[3][2], 11598);
    ASSERT_TRUE(Form60->TransformXYZtoRGB());
    ASSERT_TRUE(Form60->TransformRGBtoYIQ());
    EXPECT_EQ(Form11->ColorSpace, "YIQ");
    ASSERT_TRUE(Form60->TransformYIQtoRGB());
    EXPECT_EQ(Form11->ColorSpace, "RGB");
    EXPECT_NEAR(Form11->RedPlane[1][1], 65535, 40);
}

// Unloaded or unequal planes convert nothing and leave ColorSpace naming the space the samples
// are really in.
TEST_F(ColourTransformation, IncompletePlanesAreLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(TForm11&)> spoil;
    };
    const Case cases[] = {
        {"blue not loaded", [](TForm11& e) { e.BlueLoaded = false; }},
        {"green smaller", [](TForm11& e) { e.ChannelSize[2] = TPlaneSize{5, 3}; }},
        {"red storage short", [](TForm11& e) { e.RedPlane.allocate(4, 5); }},
    };
    bool (TForm60::*transforms[])() = {&TForm60::TransformRGBtoXYZ, &TForm60::TransformXYZtoRGB,
                                       &TForm60::TransformRGBtoYIQ, &TForm60::TransformYIQtoRGB,
                                       &TForm60::TransformRGBtoCMY, &TForm60::TransformCMYtoRGB};
    for (const Case& c : cases)
        for (auto t : transforms) {
            test::loadColourImage(
                6, 4, [](int x, int) { return std::uint16_t(x * 100); }, [](int, int y) { return std::uint16_t(y); },
                [](int, int) { return std::uint16_t(7); });
            c.spoil(*Form11);
            const auto before = test::colourPlanesNow();
            EXPECT_FALSE((Form60->*t)()) << c.name;
            EXPECT_EQ(Form11->ColorSpace, "RGB") << c.name;
            const auto after = test::colourPlanesNow();
            for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(test::samePlane(before[i], after[i])) << c.name;
        }
}

// The four matrix transforms on a random 37 × 23 image, checked by a numpy extended-precision
// model and, for RGB to YIQ, by scikit-image's conversion within 40 counts.
TEST(ColourSpaceReference, AgreesWithNumpyAndScikitImage)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("colour_space"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    const int w = 37, h = 23;
    std::mt19937 rng(2024);
    const std::array<ImagePlane, 3> before = {
        makePlane(w, h, [&](int, int) { return std::uint16_t(rng()); }),
        makePlane(w, h, [&](int, int) { return std::uint16_t(rng()); }),
        makePlane(w, h, [&](int, int) { return std::uint16_t(rng()); })};
    const MaskPlane mask = test::makeMask(w, h);
    const char* names[] = {"rgb2xyz", "xyz2rgb", "rgb2yiq", "yiq2rgb"};
    for (std::size_t i = 0; i < 4; ++i) {
        std::array<ImagePlane, 3> after = {before[0].clone(), before[1].clone(), before[2].clone()};
        ASSERT_TRUE(transformColourSpace(after[0], after[1], after[2], w, h, kMatrixTransforms[i]));
        test::writeColourCase(folder, QString::fromLatin1(names[i]), QString::fromLatin1(names[i]), w, h, mask,
                              before, after, index);
    }
    indexFile.close();
    const auto r = test::runReferenceCheck(QStringLiteral("colour_space_check.py"), {folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
