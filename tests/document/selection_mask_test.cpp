// The selection mask's arithmetic: shapes and their edge profiles, the spot, whole-mask
// operations, colour ranges, patterns and the thumbnail; the whole matrix of shapes, profiles
// and modes against numpy (tests/reference/selection_check.py).

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "document/selection_mask.h"
#include "support/editor_test.h"
#include "support/reference.h"

using namespace orv;
using orv::test::makeMask;
using orv::test::makePlane;

namespace {

// The weights of mask row `row` (counted from the top of an image h rows high), columns 1..w.
std::vector<int> maskRow(const MaskPlane& mask, int w, int h, int row)
{
    std::vector<int> v;
    for (int x = 1; x <= w; ++x) v.push_back(mask[x][h - row]);
    return v;
}

int countWeight(const MaskPlane& mask, int w, int h, int m)
{
    int n = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) n += mask[x][y] == m;
    return n;
}

bool sameMask(const MaskPlane& a, const MaskPlane& b)
{
    return a.size() == b.size() && std::equal(a.data(), a.data() + a.size(), b.data());
}

TEST(SelectionMask, RectangleProfiles)
{
    // 9 × 9, the whole image: hx = hy = 4, centre (5, 4).
    MaskPlane mask = makeMask(9, 9, 0);
    combineRectangle(mask, 9, 9, {1, 0, 9, 8}, EdgeProfile::Linear, +1);
    // A cone of radius 4: d = 0..4 gives 255, 191, 128 (127.5 to even), 64, 0.
    EXPECT_EQ(maskRow(mask, 9, 9, 4), (std::vector<int>{0, 64, 128, 191, 255, 191, 128, 64, 0}));
    EXPECT_EQ(mask[1][9], 0) << "corners lie outside the inscribed circle";
    EXPECT_EQ(mask[3][7], 64) << "d = round(√8) = 3";

    mask = makeMask(9, 9, 0);
    combineRectangle(mask, 9, 9, {1, 0, 9, 8}, EdgeProfile::SmoothEdge, +1);
    EXPECT_EQ(mask[5][5], 255);
    EXPECT_EQ(mask[4][5], 255) << "a flat top";
    EXPECT_LT(mask[1][5], 255) << "a soft border";
    EXPECT_LT(mask[1][9], mask[1][5]);

    mask = makeMask(9, 9, 0);
    combineRectangle(mask, 9, 9, {1, 0, 9, 8}, EdgeProfile::Gaussian, +1);
    EXPECT_EQ(mask[5][5], 255);
    EXPECT_EQ(mask[1][5], 1) << "255 · 2.71^(−ln 255) at the edge";

    // "None" on a strip: hx = 0 and hy = 0 are fine for every profile.
    for (EdgeProfile p : {EdgeProfile::None, EdgeProfile::Linear, EdgeProfile::Gaussian, EdgeProfile::SmoothEdge}) {
        mask = makeMask(5, 4, 0);
        combineRectangle(mask, 5, 4, {2, 1, 2, 1}, p, +1);
        EXPECT_EQ(countWeight(mask, 5, 4, 0), 19) << int(p);
        EXPECT_EQ(mask[2][3], 255) << int(p);
    }
}

TEST(SelectionMask, RectangleCornersAreClampedAndOrdered)
{
    EXPECT_EQ(clampSelectionRect({-3, -1, 50, 40}, 10, 8), (SelectionRect{1, 0, 10, 7}));
    EXPECT_EQ(clampSelectionRect({0, 8, 10, 7}, 10, 8), (SelectionRect{1, 7, 10, 7}));

    // Dragged up and left, the rectangle covers what the down-right drag covers.
    for (EdgeProfile p : {EdgeProfile::None, EdgeProfile::Linear, EdgeProfile::Gaussian, EdgeProfile::SmoothEdge}) {
        MaskPlane forward = makeMask(12, 10, 0), backward = makeMask(12, 10, 0);
        combineRectangle(forward, 12, 10, {2, 1, 9, 7}, p, +1);
        combineRectangle(backward, 12, 10, {9, 7, 2, 1}, p, +1);
        EXPECT_TRUE(sameMask(forward, backward)) << int(p);
        EXPECT_GT(countWeight(backward, 12, 10, 0), 0);
        EXPECT_LT(countWeight(backward, 12, 10, 0), 120);
    }
    // Partly outside the image: the part inside.
    MaskPlane mask = makeMask(6, 5, 0);
    combineRectangle(mask, 6, 5, {-4, -4, 2, 1}, EdgeProfile::None, +1);
    EXPECT_EQ(countWeight(mask, 6, 5, 255), 4);  // columns 1..2, rows 0..1
    EXPECT_EQ(mask[2][4], 255);
    EXPECT_EQ(mask[3][5], 0);
}

TEST(SelectionMask, CombiningModesClampTheWeights)
{
    // "Additive" over a fully selected area stays 255; "Subtractive" over nothing stays 0.
    MaskPlane full = makeMask(8, 8, 255);
    combineRectangle(full, 8, 8, {2, 2, 6, 6}, EdgeProfile::Linear, +1);
    EXPECT_EQ(countWeight(full, 8, 8, 255), 64);
    MaskPlane empty = makeMask(8, 8, 0);
    combineCircle(empty, 8, 8, 4, 4, 3, EdgeProfile::Gaussian, -1);
    EXPECT_EQ(countWeight(empty, 8, 8, 0), 64);
    // Subtracting from a full mask cuts a hole; adding to a half-weight mask saturates.
    combineCircle(full, 8, 8, 4, 4, 1, EdgeProfile::None, -1);
    EXPECT_EQ(countWeight(full, 8, 8, 0), 5);
    MaskPlane half = makeMask(8, 8, 200);
    combineCircle(half, 8, 8, 4, 4, 0, EdgeProfile::None, +1);
    EXPECT_EQ(half[4][4], 255);
    EXPECT_EQ(half[4][5], 200);
}

TEST(SelectionMask, CircleWithoutMovement)
{
    // A click without movement at (5, 4) in 9 × 9: radius 0 (mask row 9 − 4 = 5).
    const struct {
        EdgeProfile profile;
        int centre, neighbour;
    } rows[] = {
        {EdgeProfile::None, 255, 0},          // the single pressed pixel
        {EdgeProfile::Linear, 255, 0},        // radius 1: the cone ends at the neighbours
        {EdgeProfile::Gaussian, 255, 94},     // radius 1, s = 1: 255 / 2.71
        {EdgeProfile::SmoothEdge, 255, 255},  // 2000 / 2.71 clamps
    };
    for (const auto& r : rows) {
        MaskPlane mask = makeMask(9, 9, 0);
        EXPECT_EQ(circleRadius(5, 4, 5, 4), 0);
        combineCircle(mask, 9, 9, 5, 4, 0, r.profile, +1);
        EXPECT_EQ(mask[5][5], r.centre) << int(r.profile);
        for (auto [x, y] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}})
            EXPECT_EQ(mask[x][y], r.neighbour) << int(r.profile);
        EXPECT_EQ(mask[4][4], 0) << int(r.profile);
        EXPECT_EQ(countWeight(mask, 9, 9, 0), r.neighbour ? 76 : 80) << int(r.profile);
    }
    EXPECT_EQ(circleRadius(0, 0, 3, 4), 5);
    EXPECT_EQ(circleRadius(0, 0, 1, 1), 1);  // √2

    // A circle reaching over the corner keeps the pixels inside the image.
    MaskPlane mask = makeMask(6, 6, 0);
    combineCircle(mask, 6, 6, 1, 0, 2, EdgeProfile::None, +1);
    EXPECT_EQ(countWeight(mask, 6, 6, 255), 6);  // (1..3, 0), (1..2, 1), (1, 2)
}

TEST(SelectionMask, SpotSquares)
{
    const struct {
        int box, ix, iy;
        int selected;
    } rows[] = {
        {100, 100, 100, 101 * 101},  // h = 50: a square of 101
        {1, 10, 10, 1},              // h = round(0.5) = 0
        {3, 10, 10, 25},             // h = round(1.5) = 2
        {5, 10, 10, 25},             // h = round(2.5) = 2
        {10, 3, 2, 8 * 8},           // cut at the corner: columns 1..8, rows 0..7
        {10, 198, 199, 7 * 6},       // cut at the opposite corner: columns 193..199, rows 194..199
        {10, -20, 5, 0},             // entirely outside
    };
    for (const auto& r : rows) {
        MaskPlane mask = makeMask(199, 200, 255);
        selectSpot(mask, 199, 200, r.ix, r.iy, r.box);
        EXPECT_EQ(countWeight(mask, 199, 200, 255), r.selected) << r.box << " at " << r.ix << "," << r.iy;
        EXPECT_EQ(countWeight(mask, 199, 200, 0), 199 * 200 - r.selected);
    }
    MaskPlane mask = makeMask(20, 20, 0);
    selectSpot(mask, 20, 20, 5, 3, 2);  // h = 1: columns 4..6, top rows 2..4 = mask rows 18..16
    EXPECT_EQ(mask[4][18], 255);
    EXPECT_EQ(mask[6][16], 255);
    EXPECT_EQ(mask[6][15], 0);
    EXPECT_EQ(mask[7][17], 0);
}

TEST(SelectionMask, NoImageAndShortStorageAreSafe)
{
    // No image: nothing changes, even on a 1 × 1 mask.
    MaskPlane tiny(1, 1);
    tiny[0][0] = 7;
    MaskPlane none;
    for (MaskPlane* m : {&tiny, &none}) {
        fillMask(*m, 0, 0, 255);
        invertMask(*m, 0, 5);
        combineRectangle(*m, 0, 0, {0, 0, 5, 5}, EdgeProfile::Linear, +1);
        combineCircle(*m, 0, 0, 0, 0, 3, EdgeProfile::Gaussian, +1);
        selectSpot(*m, 0, 0, 0, 0, 100);
        applyPattern(*m, 0, 0, MaskPattern::Center, {});
    }
    EXPECT_EQ(tiny[0][0], 7);

    // A working size beyond the storage writes only what the storage holds.
    MaskPlane small = makeMask(3, 3, 0);
    fillMask(small, 10, 10, 9);
    EXPECT_EQ(countWeight(small, 3, 3, 9), 9);
    combineRectangle(small, 10, 10, {1, 0, 10, 9}, EdgeProfile::None, +1);
    combineCircle(small, 10, 10, 2, 8, 5, EdgeProfile::Linear, +1);
    selectSpot(small, 10, 10, 2, 8, 9);
    ImagePlane layer = makePlane(2, 2, [](int, int) { return std::uint16_t{5}; });
    for (MaskPattern p : {MaskPattern::Center, MaskPattern::BrightElements, MaskPattern::DarkElements,
                          MaskPattern::VerticalGradient, MaskPattern::HorizontalGradient})
        applyPattern(small, 10, 10, p, {&layer});
    selectLuminanceRange(small, {&layer}, 10, 10, 0, 10);
    EXPECT_EQ(small[3][3], 76) << "beyond the 2 × 2 plane the range leaves the gradient's round(76.5)";
    EXPECT_EQ(small[2][2], 255);
}

TEST(SelectionMask, WholeMaskOperations)
{
    MaskPlane mask = makeMask(4, 3, 0);
    mask[2][2] = 100;
    invertMask(mask, 4, 3);
    EXPECT_EQ(mask[2][2], 155);
    EXPECT_EQ(mask[1][1], 255);
    EXPECT_EQ(mask[0][0], 0) << "index 0 holds nothing and stays";
    fillMask(mask, 4, 3, 0);
    EXPECT_EQ(countWeight(mask, 4, 3, 0), 12);
}

TEST(SelectionMask, PatternsOnTinyImages)
{
    // The centre pattern never divides by zero: σ = max(min(cx, cy), 1).
    MaskPlane one = makeMask(1, 1, 0);
    applyPattern(one, 1, 1, MaskPattern::Center, {});
    EXPECT_EQ(one[1][1], 94);  // cx = cy = 0: round(255 · e^−1)
    MaskPlane strip = makeMask(1, 5, 0);
    applyPattern(strip, 1, 5, MaskPattern::Center, {});
    EXPECT_EQ(maskRow(strip, 1, 5, 0)[0], 2);  // cx = 0, cy = 2, σ = 1; y = 5: round(255 · e^−5)
    EXPECT_EQ(strip[1][2], 155);                // the centre row, dx = 1: round(255 · e^−0.5)
    // The gradients: 255 at the top row and at the right edge.
    MaskPlane g = makeMask(4, 4, 0);
    applyPattern(g, 4, 4, MaskPattern::VerticalGradient, {});
    EXPECT_EQ(maskRow(g, 4, 4, 0), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(g[3][1], 64);  // round(63.75)
    EXPECT_EQ(g[3][2], 128);  // 127.5 to even
    applyPattern(g, 4, 4, MaskPattern::HorizontalGradient, {});
    EXPECT_EQ(maskRow(g, 4, 4, 2), (std::vector<int>{64, 128, 191, 255}));
    // Bright and dark elements of one plane.
    const std::uint16_t samples[] = {0, 0, 65535, 13107};
    ImagePlane layer = makePlane(3, 1, [&](int x, int) { return samples[x]; });
    MaskPlane m = makeMask(3, 1, 0);
    applyPattern(m, 3, 1, MaskPattern::BrightElements, {&layer});
    EXPECT_EQ(maskRow(m, 3, 1, 0), (std::vector<int>{0, 255, 0}));  // e^−12.5 and e^−8 round to 0
    applyPattern(m, 3, 1, MaskPattern::DarkElements, {&layer});
    EXPECT_EQ(maskRow(m, 3, 1, 0), (std::vector<int>{255, 0, 155}));  // 255·e^−0.5 = 154.7
}

TEST(SelectionMask, ColourRangeAtItsBounds)
{
    // Every (R, G, B) in 0..30: the luminances on a bound decide by their exact value.
    constexpr int n = 31;
    auto channel = [](int which) {
        return makePlane(n, n * n, [which](int x, int y) {
            const int i = (x - 1) * n * n + (y - 1);
            const int c[] = {i / (n * n), (i / n) % n, i % n};
            return static_cast<std::uint16_t>(c[which]);
        });
    };
    ImagePlane r = channel(0), g = channel(1), b = channel(2);
    for (auto [lo, hi] : {std::pair{3, 9}, {0, 0}, {17, 17}, {5, 30}, {12, 4}}) {
        MaskPlane mask = makeMask(n, n * n, 77);
        selectLuminanceRange(mask, {nullptr, &r, &g, &b}, n, n * n, lo, hi);
        int wrong = 0, inside = 0;
        for (int x = 1; x <= n; ++x)
            for (int y = 1; y <= n * n; ++y) {
                const long double l = 0.3L * r[x][y] + 0.59L * g[x][y] + 0.11L * b[x][y];
                const int expected = lo <= l && l <= hi ? 255 : 0;
                wrong += mask[x][y] != expected;
                inside += expected == 255;
            }
        EXPECT_EQ(wrong, 0) << lo << ".." << hi;
        if (lo <= hi) {
            EXPECT_GT(inside, 0) << lo << ".." << hi;
        }
    }
}

TEST(SelectionMask, Thumbnail)
{
    QImage thumb(thumbnailWidth, thumbnailHeight, QImage::Format_RGB32);
    thumb.fill(qRgb(1, 2, 3));
    drawMaskThumbnail(thumb, MaskPlane(), 5, 5);
    EXPECT_EQ(thumb.pixel(0, 0) & 0xFFFFFF, 0u) << "no mask: black";
    EXPECT_EQ(thumb.pixel(119, 89) & 0xFFFFFF, 0u);

    MaskPlane mask = makeMask(2, 2, 0);
    mask[1][1] = 10;
    mask[2][1] = 20;
    mask[1][2] = 30;
    mask[2][2] = 40;
    drawMaskThumbnail(thumb, mask, 2, 2);
    auto grey = [&](int j, int i) { return qRed(thumb.pixel(j, i)); };
    EXPECT_EQ(grey(0, 89), 10);    // bottom left
    EXPECT_EQ(grey(119, 0), 40);   // top right
    EXPECT_EQ(grey(59, 45), 10);   // j = 59: round(59 / 119) = 0; i = 44: row 1
    EXPECT_EQ(grey(60, 44), 40);   // j = 60: 0.504 → column 2; i = 45: row 2
    EXPECT_EQ(grey(60, 45), 20);
}

// ---- The matrix against numpy ------------------------------------------------------------------

bool writeRaw(const QString& name, const void* data, std::size_t bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) &&
           f.write(static_cast<const char*>(data), static_cast<qint64>(bytes)) == static_cast<qint64>(bytes);
}

TEST(SelectionMask, MatrixMatchesNumpy)
{
    constexpr int w = 40, h = 30;
    std::mt19937 random(88);
    auto noise = [&](int, int) { return static_cast<std::uint16_t>(random()); };
    ImagePlane layer = makePlane(w, h, noise), red = makePlane(w, h, noise), green = makePlane(w, h, noise),
               blue = makePlane(w, h, noise);
    const QString folder = test::referenceWorkFolder(QStringLiteral("selection"));
    ASSERT_TRUE(writeRaw(folder + "/layer.raw", layer.data(), layer.size() * 2));
    ASSERT_TRUE(writeRaw(folder + "/red.raw", red.data(), red.size() * 2));
    ASSERT_TRUE(writeRaw(folder + "/green.raw", green.data(), green.size() * 2));
    ASSERT_TRUE(writeRaw(folder + "/blue.raw", blue.data(), blue.size() * 2));

    const LuminanceSource rgb{nullptr, &red, &green, &blue};
    QString cases;
    int index = 0;
    // Runs `op` on a mask that starts as `start` (−1: random weights) and records the case.
    auto record = [&](const char* kind, const QString& arguments, int start,
                      const std::function<void(MaskPlane&)>& op) {
        const QString name = QStringLiteral("c%1").arg(index++);
        MaskPlane mask(w + 1, h + 1);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) mask[x][y] = static_cast<std::uint8_t>(start < 0 ? random() : start);
        ASSERT_TRUE(writeRaw(folder + "/" + name + ".before.raw", mask.data(), mask.size()));
        op(mask);
        ASSERT_TRUE(writeRaw(folder + "/" + name + ".after.raw", mask.data(), mask.size()));
        cases += QStringLiteral("%1 %2 %3 %4 %5\n").arg(QLatin1String(kind), name).arg(w).arg(h).arg(arguments);
    };

    const SelectionRect rects[] = {{3, 2, 30, 25}, {35, 28, 4, 3}, {-5, -3, 12, 40}, {10, 5, 10, 5}, {7, 7, 38, 11}};
    const struct {
        std::int64_t cx, cy, R;
    } circles[] = {{20, 15, 9}, {2, 1, 6}, {38, 28, 14}, {20, 15, 0}, {-3, 10, 5}, {20, 15, 34}};
    for (int profile = 0; profile < 4; ++profile)
        for (int sign : {+1, -1, 0}) {  // 0: "Single selection", +1 on a mask emptied at the press
            const int start = sign == 0 ? 0 : -1;
            const int s = sign == 0 ? +1 : sign;
            for (const SelectionRect& r : rects)
                record("rect",
                       QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(r.startX).arg(r.startY).arg(r.endX).arg(r.endY).arg(profile).arg(s),
                       start, [&](MaskPlane& m) { combineRectangle(m, w, h, r, EdgeProfile(profile), s); });
            for (const auto& c : circles)
                record("circle", QStringLiteral("%1 %2 %3 %4 %5").arg(c.cx).arg(c.cy).arg(c.R).arg(profile).arg(s),
                       start, [&](MaskPlane& m) { combineCircle(m, w, h, c.cx, c.cy, c.R, EdgeProfile(profile), s); });
        }
    for (int kind = 0; kind < 5; ++kind)
        for (bool colour : {false, true}) {
            const LuminanceSource source = colour ? rgb : LuminanceSource{&layer};
            record("pattern", QStringLiteral("%1 %2").arg(kind).arg(colour ? "rgb" : "layer"), -1,
                   [&](MaskPlane& m) { applyPattern(m, w, h, MaskPattern(kind), source); });
        }
    for (const std::pair<int, int>& range : {std::pair{10000, 40000}, {0, 65535}, {30000, 30000}, {50000, 20000}})
        for (bool colour : {false, true}) {
            const int lo = range.first;  // plain variables: lambdas capture no structured bindings
            const int hi = range.second;
            const LuminanceSource source = colour ? rgb : LuminanceSource{&layer};
            record("colour", QStringLiteral("%1 %2 %3").arg(lo).arg(hi).arg(colour ? "rgb" : "layer"), -1,
                   [&](MaskPlane& m) { selectLuminanceRange(m, source, w, h, lo, hi); });
        }
    QFile list(folder + "/cases.txt");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(cases.toLatin1());
    list.close();

    const auto result = test::runReferenceCheck(QStringLiteral("selection_check.py"), {folder});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

} // namespace
