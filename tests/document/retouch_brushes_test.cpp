// The retouch brushes without the window: the line of a stroke, single dabs of every tool against
// numpy and scipy (tests/reference/retouch_check.py), and strokes driven tick by tick.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "document/editor_document.h"
#include "document/retouch_brushes.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace {

using namespace orv;
using orv::test::makePlane;

std::vector<QPoint> line(QPoint from, QPoint to)
{
    std::vector<QPoint> points{QPoint(-99, -99)};  // the function empties what it is given
    strokeLinePoints(from, to, points);
    return points;
}

TEST(StrokeLine, PointsOfTheLineTable)
{
    struct Case {
        const char* name;
        QPoint from;
        QPoint to;
        std::vector<QPoint> points;
    };
    const Case cases[] = {
        // k = 0.3: (h, round(0.3h + 1)); at h = 5 the value 2.5 rounds to even.
        {"shallow", {0, 1}, {10, 4},
         {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}},
        // One point per row, the column unchanged.
        {"vertical", {0, 0}, {0, 5}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
        // k = 10/3 > 1, j = 1/k: (round(j·h), h); 1.5 at h = 5 rounds to 2.
        {"steep", {0, 0}, {3, 10},
         {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 9}, {3, 10}}},
        // k = 0.5: 9.5 and 8.5 round to even.
        {"left and up", {10, 10}, {6, 8}, {{9, 10}, {8, 9}, {7, 8}, {6, 8}}},
        {"horizontal", {5, 7}, {2, 7}, {{4, 7}, {3, 7}, {2, 7}}},
        {"diagonal", {0, 0}, {-3, 3}, {{-1, 1}, {-2, 2}, {-3, 3}}},
        {"no move", {4, 4}, {4, 4}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.from, c.to), c.points) << c.name;
}

// ---- Single dabs -----------------------------------------------------------------------------

constexpr int kSize = 8;

// The 8 × 8 colour fixture: random samples with black, white, 0 and values near 65535 mixed in.
struct Fixture {
    ImagePlane red, green, blue;
    std::array<std::uint8_t, 256> pseudoRed{}, pseudoGreen{}, pseudoBlue{};

    Fixture()
    {
        std::mt19937 gen(121);
        std::uniform_int_distribution<int> any(0, 65535);
        const std::uint16_t specials[] = {0, 65535, 65534, 65280, 65000, 1, 257};
        auto sample = [&](int x, int y) -> std::uint16_t {
            const int pick = any(gen);
            if (pick % 5 == 0) return specials[(x * 3 + y) % std::size(specials)];
            return static_cast<std::uint16_t>(any(gen));
        };
        red = makePlane(kSize, kSize, sample);
        green = makePlane(kSize, kSize, sample);
        blue = makePlane(kSize, kSize, sample);
        // A white pixel, a black one and one near white in all three planes.
        for (ImagePlane* p : {&red, &green, &blue}) {
            (*p)[4][4] = 65535;
            (*p)[5][2] = 0;
            (*p)[3][6] = 65534;
        }
        for (int k = 0; k < 256; ++k) {
            pseudoRed[k] = static_cast<std::uint8_t>(k);
            pseudoGreen[k] = static_cast<std::uint8_t>(255 - k);
            pseudoBlue[k] = static_cast<std::uint8_t>(37 * k);
        }
    }
};

// One tool with its parameters, as the reference check reads it.
struct DabCase {
    QString line;  // "<name> <kind> <parameters>"
    std::function<bool(const RetouchTarget&, int x, int y)> dab;
    int reach;
};

std::vector<DabCase> dabCases()
{
    std::vector<DabCase> cases;
    for (const std::array<int, 3>& colour : {std::array<int, 3>{0, 0, 0}, {255, 128, 7}}) {
        const int r = colour[0], g = colour[1], b = colour[2];
        cases.push_back({QStringLiteral("paint_%1_%2_%3 paint %1 %2 %3").arg(r).arg(g).arg(b),
                         [r, g, b](const RetouchTarget& t, int x, int y) {
                             return PaintBrushDab(t, x, y, std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
                         },
                         0});
    }
    for (int method = 0; method < kRetouchMethodCount; ++method)
        for (int p : {1, 4, 20})
            cases.push_back({QStringLiteral("retouch_%1_%2 retouch %1 %2").arg(method).arg(p),
                             [method, p](const RetouchTarget& t, int x, int y) {
                                 return RetouchBrushDab(t, x, y, RetouchMethod(method), p);
                             },
                             0});
    for (int p : {1, 10, 20})  // w = 0.05, 0.5, 1
        cases.push_back({QStringLiteral("smooth_%1 smooth %1").arg(p),
                         [p](const RetouchTarget& t, int x, int y) { return SmoothBrushDab(t, x, y, p); }, 1});
    for (int kernel = 0; kernel < 4; ++kernel)
        cases.push_back({QStringLiteral("sharpen_%1 sharpen %1").arg(kernel),
                         [kernel](const RetouchTarget& t, int x, int y) {
                             return SharpenBrushDab(t, x, y, SharpenKernel(kernel));
                         },
                         2});
    return cases;
}

// Each case runs one dab at every pixel of a fresh copy of the fixture. Here: the dab treats
// exactly the pixels of its range, marks only that pixel and changes no other; the value it gives
// the pixel goes to <name>.raw for the reference check, which recomputes it with numpy's extended
// precision (and scipy's correlate for the kernels).
TEST(RetouchDabs, SingleDabsMatchTheReference)
{
    const Fixture f;
    const QString folder = test::referenceWorkFolder(QStringLiteral("retouch_dabs"));
    ASSERT_TRUE(test::writePlaneRows(folder + "/red.raw", f.red, kSize, kSize));
    ASSERT_TRUE(test::writePlaneRows(folder + "/green.raw", f.green, kSize, kSize));
    ASSERT_TRUE(test::writePlaneRows(folder + "/blue.raw", f.blue, kSize, kSize));
    {
        QFile pseudo(folder + "/pseudo.raw");
        ASSERT_TRUE(pseudo.open(QIODevice::WriteOnly));
        for (const auto* table : {&f.pseudoRed, &f.pseudoGreen, &f.pseudoBlue})
            pseudo.write(reinterpret_cast<const char*>(table->data()), 256);
    }
    QStringList lines;
    for (const DabCase& c : dabCases()) {
        const QString name = c.line.section(' ', 0, 0);
        ImagePlane result[3] = {ImagePlane(kSize + 1, kSize + 1), ImagePlane(kSize + 1, kSize + 1),
                                ImagePlane(kSize + 1, kSize + 1)};
        for (int x = 1; x <= kSize; ++x)
            for (int y = 1; y <= kSize; ++y) {
                ImagePlane planes[3] = {f.red.clone(), f.green.clone(), f.blue.clone()};
                MaskPlane mask(kSize + 1, kSize + 1);
                RetouchTarget t{&planes[0], &planes[1], &planes[2], &mask, kSize, kSize,
                                f.pseudoRed.data(), f.pseudoGreen.data(), f.pseudoBlue.data()};
                const bool inRange = x > c.reach && x <= kSize - c.reach && y > c.reach && y <= kSize - c.reach;
                ASSERT_EQ(c.dab(t, x, y), inRange) << name.toStdString() << " at " << x << "," << y;
                const ImagePlane* before[3] = {&f.red, &f.green, &f.blue};
                for (int i = 0; i < 3; ++i) {
                    result[i][x][y] = planes[i][x][y];
                    for (int u = 0; u <= kSize; ++u)
                        for (int v = 0; v <= kSize; ++v) {
                            if (u == x && v == y) continue;
                            ASSERT_EQ(planes[i][u][v], (*before[i])[u][v]) << name.toStdString();
                            ASSERT_EQ(mask[u][v], 0) << name.toStdString();
                        }
                }
                ASSERT_EQ(mask[x][y], inRange ? 1 : 0);
                // A marked pixel is not treated a second time.
                const std::uint16_t kept = planes[0][x][y];
                EXPECT_FALSE(c.dab(t, x, y));
                EXPECT_EQ(planes[0][x][y], kept);
            }
        const char* channel[3] = {"red", "green", "blue"};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(test::writePlaneRows(folder + "/" + name + "." + channel[i] + ".raw", result[i], kSize, kSize));
        lines << c.line;
    }
    QFile list(folder + "/cases.txt");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write((lines.join('\n') + '\n').toLatin1());
    list.close();

    const auto result = test::runReferenceCheck(QStringLiteral("retouch_check.py"), {QStringLiteral("dabs"), folder});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

// Flat areas stay flat under every kernel (the kernel's sum divides out); white stays white
// under "Gamma (+)" and "Sepia".
TEST(RetouchDabs, FlatAreasAndWhiteStay)
{
    for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{1234}, std::uint16_t{65535}}) {
        ImagePlane planes[3] = {makePlane(kSize, kSize, [v](int, int) { return v; }),
                                makePlane(kSize, kSize, [v](int, int) { return v; }),
                                makePlane(kSize, kSize, [v](int, int) { return v; })};
        MaskPlane mask(kSize + 1, kSize + 1);
        std::array<std::uint8_t, 256> pseudo{};
        RetouchTarget t{&planes[0], &planes[1], &planes[2], &mask, kSize, kSize, pseudo.data(), pseudo.data(), pseudo.data()};
        for (int kernel = 0; kernel < 4; ++kernel) {
            mask.fill(0);
            ASSERT_TRUE(SharpenBrushDab(t, 4, 5, SharpenKernel(kernel)));
            EXPECT_EQ(planes[1][4][5], v) << kernel;
        }
    }
    ImagePlane white[3] = {makePlane(2, 2, [](int, int) { return std::uint16_t{65535}; }),
                           makePlane(2, 2, [](int, int) { return std::uint16_t{65535}; }),
                           makePlane(2, 2, [](int, int) { return std::uint16_t{65535}; })};
    MaskPlane mask(3, 3);
    std::array<std::uint8_t, 256> pseudo{};
    RetouchTarget t{&white[0], &white[1], &white[2], &mask, 2, 2, pseudo.data(), pseudo.data(), pseudo.data()};
    ASSERT_TRUE(RetouchBrushDab(t, 1, 1, RetouchMethod::GammaPlus, 20));
    ASSERT_TRUE(RetouchBrushDab(t, 2, 2, RetouchMethod::Sepia, 4));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(white[i][1][1], 65535);
        EXPECT_EQ(white[i][2][2], 65535);
    }
}

// A quotient half-way between two integers rounds to the even one: "LoG" (S = 26) and
// "Smart II" (S = −10) with one inner neighbour n beside the centre v, everything else 0.
TEST(RetouchDabs, SharpeningRoundsHalvesToEven)
{
    struct Case {
        SharpenKernel kernel;
        std::uint16_t centre, neighbour, expected;
    } cases[] = {
        {SharpenKernel::LoG, 1, 37, 0},      // 13 / 26 = 0.5
        {SharpenKernel::LoG, 1, 11, 2},      // 39 / 26 = 1.5
        {SharpenKernel::LoG, 2, 35, 2},      // 65 / 26 = 2.5
        {SharpenKernel::SmartII, 5, 5, 2},   // −25 / −10 = 2.5
        {SharpenKernel::SmartII, 7, 7, 4},   // −35 / −10 = 3.5
        {SharpenKernel::Smart, 0, 1, 0},     // −3 / −13, a value above 0 rounded down
        {SharpenKernel::LoG, 0, 1000, 0},    // −1000 / 26 clamped to 0
    };
    for (const Case& c : cases) {
        ImagePlane planes[3] = {ImagePlane(kSize + 1, kSize + 1), ImagePlane(kSize + 1, kSize + 1),
                                ImagePlane(kSize + 1, kSize + 1)};
        for (ImagePlane& p : planes) {
            p[4][4] = c.centre;
            p[5][4] = c.neighbour;
        }
        MaskPlane mask(kSize + 1, kSize + 1);
        std::array<std::uint8_t, 256> pseudo{};
        RetouchTarget t{&planes[0], &planes[1], &planes[2], &mask, kSize, kSize, pseudo.data(), pseudo.data(), pseudo.data()};
        ASSERT_TRUE(SharpenBrushDab(t, 4, 4, c.kernel));
        for (const ImagePlane& p : planes) EXPECT_EQ(p[4][4], c.expected) << int(c.kernel) << " " << c.centre;
    }
}

// The kernels' weights and sums.
TEST(RetouchDabs, SharpeningKernels)
{
    struct Row {
        SharpenKernel kernel;
        long double outer, inner, centre, sum;
    } rows[] = {{SharpenKernel::LoG, -1, -1, 50, 26},
                {SharpenKernel::Smart, 1, -3, -5, -13},
                {SharpenKernel::SmartII, 1, -3, -2, -10},
                {SharpenKernel::SmartIII, -1, 3, 0.5L, 8.5L}};
    for (const Row& r : rows) {
        const SharpenWeights w = sharpenWeights(r.kernel);
        EXPECT_EQ(w.outer, r.outer);
        EXPECT_EQ(w.inner, r.inner);
        EXPECT_EQ(w.centre, r.centre);
        EXPECT_EQ(w.sum(), r.sum);
    }
}

// ---- Strokes by ticks ------------------------------------------------------------------------

// A document with a w × h colour image (sample 1000 + x + 40·y in every plane) and an empty
// RetouchMask, tool `page`, shown at zoom 1 without shift.
struct StrokeDocument {
    EditorDocument doc;
    RetouchStroke stroke{doc};

    StrokeDocument(int w, int h, int page)
    {
        for (ImagePlane* p : {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane})
            *p = makePlane(w, h, [](int x, int y) { return static_cast<std::uint16_t>(1000 + x + 40 * y); });
        for (int c = 1; c <= 3; ++c) doc.ChannelSize[c] = {w, h};
        doc.RedLoaded = doc.GreenLoaded = doc.BlueLoaded = true;
        doc.ImageWidth = w;
        doc.ImageHeight = h;
        doc.ActiveChannel = "rgb";
        doc.CompositeView = true;
        doc.RetouchMask = MaskPlane(w + 1, h + 1);
        doc.ToolPage = static_cast<std::uint8_t>(page);
    }
    // Press at `start`, then one tick per point of `path`.
    TreatedArea run(QPoint start, std::initializer_list<QPoint> path)
    {
        doc.StrokeActive = true;
        doc.StrokeX = start.x();
        doc.StrokeY = start.y();
        TreatedArea all;
        for (const QPoint& p : path) {
            const TreatedArea a = stroke.tick(p, true);
            all.add(a.x0, a.x1, a.y0, a.y1);
        }
        return all;
    }
};

// A stroke that crosses itself treats every pixel once: with "Brightness (+)" at strength 1 each
// sample rose by 257 exactly where the mask marks it, and nowhere else.
TEST(RetouchStroke, CrossingTreatsEachPixelOnce)
{
    StrokeDocument s(40, 30, 2);
    s.stroke.settings.method = RetouchMethod::BrightnessPlus;
    s.stroke.settings.retouchStrength = 1;
    s.stroke.settings.retouchRadius = 2;
    const TreatedArea area = s.run({5, 15}, {{20, 15}, {35, 15}, {20, 2}, {20, 28}, {5, 15}});
    int treated = 0;
    for (int x = 1; x <= 40; ++x)
        for (int y = 1; y <= 30; ++y) {
            const int before = 1000 + x + 40 * y;
            const int marked = s.doc.RetouchMask[x][y];
            ASSERT_LE(marked, 1);
            EXPECT_EQ(s.doc.GreenPlane[x][y], before + 257 * marked) << x << "," << y;
            if (marked) {
                ++treated;
                EXPECT_TRUE(x >= area.x0 && x <= area.x1 && y >= area.y0 && y <= area.y1);
            }
        }
    EXPECT_GT(treated, 5 * 31);
    // The horizontal pass and its neighbours: view row 15 is image row 30 − 15 = 15.
    EXPECT_EQ(s.doc.RetouchMask[10][15 + 2], 1);
    EXPECT_EQ(s.doc.RetouchMask[10][15 + 3], 0);
}

// The press paints nothing; a tick where the cursor stayed treats nothing; a cursor outside the
// view treats nothing but moves the stroke on, so the stroke goes on from there.
TEST(RetouchStroke, PressStillCursorAndLeavingTheView)
{
    StrokeDocument s(20, 10, 1);
    s.stroke.settings.red = 255;
    EXPECT_TRUE(s.run({3, 3}, {{3, 3}}).empty());
    EXPECT_EQ(s.doc.RedPlane[3][7], 1000 + 3 + 40 * 7);
    EXPECT_TRUE(s.stroke.tick({50, 3}, false).empty());
    EXPECT_EQ(s.doc.StrokeX, 50);
    const TreatedArea a = s.stroke.tick({12, 3}, true);  // from (50, 3): columns 12..20 lie in the image
    EXPECT_EQ(a.x0, 12);
    EXPECT_EQ(a.x1, 20);
    EXPECT_EQ(s.doc.RedPlane[12][7], 65535);
    EXPECT_EQ(s.doc.RetouchMask[4][7], 0);
    // Without StrokeActive nothing moves.
    s.doc.StrokeActive = false;
    EXPECT_TRUE(s.stroke.tick({1, 1}, true).empty());
    EXPECT_EQ(s.doc.StrokeX, 12);
}

// The dab's image pixel truncates: at position 21 (z = 2.1L) view column 30 is image column
// trunc(30 × 2.1L) = 62 (30 × 2.1 would be 63), plus the shift.
TEST(RetouchStroke, DabPositionTruncates)
{
    StrokeDocument s(200, 100, 1);
    s.stroke.settings.zoom = 21 / 10.0L;
    s.doc.ViewShiftX = 5;
    s.doc.ViewShiftY = 10;
    const TreatedArea a = s.run({29, 4}, {{30, 4}});
    // Row: H − ViewShiftY − trunc(4 × 2.1L) = 100 − 10 − 8.
    EXPECT_EQ(a.x0, 62 + 5);
    EXPECT_EQ(a.x1, 62 + 5);
    EXPECT_EQ(a.y0, 82);
    EXPECT_EQ(s.doc.RetouchMask[67][82], 1);
}

// Shapes of the paint brush and radii of the other tools.
TEST(RetouchStroke, BrushShapesAndRadii)
{
    struct Case {
        int page;
        BrushShape shape;
        int radius;
        int treated;  // marks after one point in the middle of a large image
    } cases[] = {
        {1, BrushShape::Point, 9, 1},
        {1, BrushShape::SmallBrush, 9, 5},
        {1, BrushShape::CustomBrush, 3, 49},
        {2, BrushShape::Point, 2, 25},
        {3, BrushShape::Point, 1, 9},
        {4, BrushShape::Point, 8, 289},
    };
    for (const Case& c : cases) {
        StrokeDocument s(60, 60, c.page);
        s.stroke.settings.shape = c.shape;
        s.stroke.settings.brushRadius = c.radius;
        s.stroke.settings.retouchRadius = c.radius;
        s.stroke.settings.smoothRadius = c.radius;
        s.stroke.settings.sharpenRadius = c.radius;
        s.run({29, 30}, {{30, 30}});
        int marks = 0;
        for (int x = 0; x <= 60; ++x)
            for (int y = 0; y <= 60; ++y) marks += s.doc.RetouchMask[x][y];
        EXPECT_EQ(marks, c.treated) << c.page << " " << c.radius;
    }
}

// The brushes work in colour mode with three complete planes only, and never past the mask:
// an image that grew while the mask kept its old size is treated only where the mask reaches.
TEST(RetouchStroke, ColourModeAndTheMaskBound)
{
    StrokeDocument single(20, 10, 2);
    single.doc.ActiveChannel = "red";
    EXPECT_TRUE(single.run({1, 1}, {{10, 5}}).empty());
    StrokeDocument missing(20, 10, 2);
    missing.doc.BlueLoaded = false;
    EXPECT_TRUE(missing.run({1, 1}, {{10, 5}}).empty());

    StrokeDocument grown(20, 10, 1);
    grown.stroke.settings.shape = BrushShape::CustomBrush;
    grown.stroke.settings.brushRadius = 10;
    grown.stroke.settings.red = 255;
    for (ImagePlane* p : {&grown.doc.RedPlane, &grown.doc.GreenPlane, &grown.doc.BluePlane}) p->allocate(41, 21);
    for (int c = 1; c <= 3; ++c) grown.doc.ChannelSize[c] = {40, 20};
    grown.doc.ImageWidth = 40;
    grown.doc.ImageHeight = 20;
    // View (39, 19) is the far corner (40, 1) of the grown image: beyond the mask, nothing.
    EXPECT_TRUE(grown.run({38, 19}, {{39, 19}}).empty());
    // Around view (19, 9), image (19, 11), the square reaches past the mask: cut at its edge.
    const TreatedArea a = grown.run({18, 9}, {{19, 9}});
    EXPECT_EQ(a.x1, 20);
    EXPECT_EQ(a.y1, 10);
    EXPECT_EQ(grown.doc.RetouchMask.columns(), 21);
    EXPECT_EQ(grown.doc.RedPlane[20][10], 65535);
    EXPECT_EQ(grown.doc.RedPlane[21][10], 0);
    EXPECT_EQ(grown.doc.RedPlane[20][11], 0);
}

// ---- Thumbnail and colour strip --------------------------------------------------------------

TEST(RetouchThumbnail, MarkedPixelsInThePseudoColourOf255)
{
    std::array<std::uint8_t, 256> r{}, g{}, b{};
    r[0] = 10, g[0] = 20, b[0] = 30;
    r[255] = 200, g[255] = 210, b[255] = 220;
    MaskPlane mask(239 + 1, 179 + 1);
    mask[238][176] = 1;  // column 119 · 238/119 = 238, row 88 · 178/89 = 176
    mask[2][0] = 1;      // row 0 is read, column 2 is thumbnail column 1
    QImage thumb(120, 90, QImage::Format_RGB32);
    thumb.fill(0xFF123456u);
    drawRetouchThumbnail(thumb, mask, 238, 178, r.data(), g.data(), b.data());
    EXPECT_EQ(thumb.pixel(119, 89 - 88), qRgb(200, 210, 220));
    EXPECT_EQ(thumb.pixel(1, 89), qRgb(200, 210, 220));
    EXPECT_EQ(thumb.pixel(0, 89), qRgb(10, 20, 30));
    EXPECT_EQ(thumb.pixel(118, 1), qRgb(10, 20, 30));
    // Entries the mask does not hold keep their colour; no mask, no drawing.
    MaskPlane small(3, 3);
    thumb.fill(0xFF123456u);
    drawRetouchThumbnail(thumb, small, 100, 100, r.data(), g.data(), b.data());
    EXPECT_EQ(thumb.pixel(0, 89), qRgb(10, 20, 30));
    EXPECT_EQ(thumb.pixel(119, 0), 0xFF123456u);
    thumb.fill(0xFF123456u);
    drawRetouchThumbnail(thumb, MaskPlane(), 10, 10, r.data(), g.data(), b.data());
    EXPECT_EQ(thumb.pixel(0, 89), 0xFF123456u);
}

TEST(BrushStrip, AnchorColours)
{
    EXPECT_EQ(brushStripColour(9, 0), (BrushRgb{255, 255, 0}));
    EXPECT_EQ(brushStripColour(9, 94), (BrushRgb{255, 0, 63}));
    EXPECT_EQ(brushStripColour(0, 47), (BrushRgb{128, 128, 128}));  // 127.5 rounds to even
    EXPECT_EQ(brushStripColour(10, 94), (BrushRgb{63, 0, 255}));
    EXPECT_EQ(packBgr({1, 2, 3}), 0x030201);
    EXPECT_EQ(unpackBgr(0x030201), (BrushRgb{1, 2, 3}));
}

} // namespace
