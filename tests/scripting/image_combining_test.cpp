// Combining pictures into three planes: layout, ties, the width of the sums, degenerate sizes and
// the row progress. Exactness against numpy over files is in batch_reference_test.cpp.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "scripting/image_combining.h"

namespace {

using orv::CombineMethod;
using orv::ImageCombiner;

using Rgb = std::array<int, 3>;

// A picture whose pixel at column x, scan line i (0 = top) is f(x, i).
template <class F>
QImage picture(int w, int h, F f)
{
    QImage p(w, h, QImage::Format_RGB888);
    for (int i = 0; i < h; ++i)
        for (int x = 0; x < w; ++x) {
            const Rgb c = f(x, i);
            uchar* q = p.scanLine(i) + 3 * x;
            q[0] = uchar(c[0]);
            q[1] = uchar(c[1]);
            q[2] = uchar(c[2]);
        }
    return p;
}

Rgb sampleAt(const orv::CombinedPlanes& planes, int x, int y)
{
    return {planes.red[x][y], planes.green[x][y], planes.blue[x][y]};
}

orv::CombinedPlanes combine(CombineMethod method, const std::vector<QImage>& pictures, std::int64_t maxPictures)
{
    ImageCombiner c(method, pictures.front().width(), pictures.front().height(), maxPictures);
    orv::NullProgress none;
    for (const QImage& p : pictures) c.add(p, none);
    return c.result();
}

TEST(ImageCombining, ScanLinesBecomeRowsFromTheTopAndEveryMethodMapsAsDefined)
{
    // Two pictures of 3 × 2 whose every sample differs.
    const QImage a = picture(3, 2, [](int x, int i) { return Rgb{10 * x + i, 100 + x, 200 + i * 5}; });
    const QImage b = picture(3, 2, [](int x, int i) { return Rgb{30 + x, 7 * i, 250 - x}; });
    const struct {
        CombineMethod method;
        // Expected sample of channel c at column x, scan line i, from the two pictures' values.
        std::uint16_t (*expected)(int va, int vb, int largest);
        int largest;  // M of the stretch over these two pictures
    } rows[] = {
        {CombineMethod::Mean, [](int va, int vb, int) { return std::uint16_t((va + vb) / 2); }, 0},
        {CombineMethod::MeanStretched,
         [](int va, int vb, int m) { return std::uint16_t(std::int64_t(va + vb) * 65535 / m); }, 455},
        {CombineMethod::NoiseLevel,
         [](int va, int vb, int m) { return std::uint16_t(std::int64_t(std::abs(va - vb)) * 65535 / m); }, 102},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.method));
        const auto planes = combine(row.method, {a, b}, 2);
        for (int i = 0; i < 2; ++i)
            for (int x = 0; x < 3; ++x) {
                const Rgb va{10 * x + i, 100 + x, 200 + i * 5};
                const Rgb vb{30 + x, 7 * i, 250 - x};
                const Rgb got = sampleAt(planes, x + 1, 2 - i);
                for (int c = 0; c < 3; ++c) ASSERT_EQ(got[c], row.expected(va[c], vb[c], row.largest)) << x << "," << i;
            }
        // Column 0 and row 0 hold no sample.
        for (int y = 0; y <= 2; ++y) EXPECT_EQ(planes.red[0][y], 0);
        for (int x = 0; x <= 3; ++x) EXPECT_EQ(planes.blue[x][0], 0);
    }
}

TEST(ImageCombining, MaximumBrightnessComparesExactlyAndKeepsTheFirstOnATie)
{
    // (0, 7, 189) and (0, 18, 130) are equally bright (30 R + 59 G + 11 B = 2492), though
    // 0.3 R + 0.59 G + 0.11 B in double makes the second one brighter: the first one stays, in
    // either order. (1, 0, 200) is brighter than (0, 0, 200) and replaces it.
    const QImage first = picture(3, 1, [](int x, int) {
        return x == 0 ? Rgb{0, 7, 189} : x == 1 ? Rgb{0, 18, 130} : Rgb{0, 0, 200};
    });
    const QImage second = picture(3, 1, [](int x, int) {
        return x == 0 ? Rgb{0, 18, 130} : x == 1 ? Rgb{0, 7, 189} : Rgb{1, 0, 200};
    });
    const auto planes = combine(CombineMethod::MaximumBrightness, {first, second}, 2);
    // M = 200: values × 65535 / 200, truncated.
    auto s = [](int v) { return int(std::int64_t(v) * 65535 / 200); };
    EXPECT_EQ(sampleAt(planes, 1, 1), (Rgb{0, s(7), s(189)}));
    EXPECT_EQ(sampleAt(planes, 2, 1), (Rgb{0, s(18), s(130)}));
    EXPECT_EQ(sampleAt(planes, 3, 1), (Rgb{s(1), 0, s(200)}));
}

TEST(ImageCombining, RmsTakesTheRootOfTheSumOfSquaresOverN)
{
    const QImage a = picture(2, 1, [](int x, int) { return Rgb{3 + x, 0, 255}; });
    const QImage b = picture(2, 1, [](int x, int) { return Rgb{4 + x, 0, 255}; });
    const auto planes = combine(CombineMethod::Rms, {a, b}, 2);
    const double largest = std::sqrt(2.0 * 255 * 255) / 2;
    auto v = [&](int p, int q) { return int(std::sqrt(double(p * p + q * q)) / 2 * 65535 / largest); };
    EXPECT_EQ(sampleAt(planes, 1, 1), (Rgb{v(3, 4), 0, 65535}));
    EXPECT_EQ(sampleAt(planes, 2, 1), (Rgb{v(4, 5), 0, 65535}));
}

TEST(ImageCombining, SixtyFourBitSumsGiveTheSameResults)
{
    // A list long enough that 32-bit sums could overflow (65025 × 66052 > 2³²) switches to 64
    // bits; the planes must not change.
    std::vector<QImage> pictures;
    for (int k = 0; k < 4; ++k)
        pictures.push_back(picture(5, 3, [k](int x, int i) { return Rgb{(x * 53 + i * 17 + k * 91) % 256, 255 - k * 60, (x + k) * 40}; }));
    for (CombineMethod method : {CombineMethod::Mean, CombineMethod::MeanStretched, CombineMethod::MaximumBrightness,
                                 CombineMethod::Rms, CombineMethod::NoiseLevel}) {
        SCOPED_TRACE(int(method));
        ImageCombiner wide(method, 5, 3, 100000000);
        EXPECT_TRUE(wide.wideSums());
        EXPECT_FALSE(ImageCombiner(method, 5, 3, 4).wideSums());
        const auto narrowPlanes = combine(method, pictures, 4);
        const auto widePlanes = combine(method, pictures, 100000000);
        for (int x = 0; x <= 5; ++x)
            for (int y = 0; y <= 3; ++y) ASSERT_EQ(sampleAt(narrowPlanes, x, y), sampleAt(widePlanes, x, y));
    }
    // Where the 32-bit sums switch over for RMS: 65025 × 66051 still fits.
    EXPECT_FALSE(ImageCombiner(CombineMethod::Rms, 1, 1, 66051).wideSums());
    EXPECT_TRUE(ImageCombiner(CombineMethod::Rms, 1, 1, 66052).wideSums());
}

// The planes the rules give for every method but RMS, from 64-bit sums over the pictures.
orv::CombinedPlanes modelPlanes(CombineMethod method, const std::vector<QImage>& pictures)
{
    const int w = pictures.front().width(), h = pictures.front().height();
    const auto n = std::int64_t(pictures.size());
    std::vector<std::int64_t> a(std::size_t(w) * h * 3, 0);
    for (std::size_t k = 0; k < pictures.size(); ++k)
        for (int i = 0; i < h; ++i)
            for (int x = 0; x < w; ++x) {
                const uchar* s = pictures[k].constScanLine(i) + 3 * x;
                const uchar* f = pictures.front().constScanLine(i) + 3 * x;
                std::int64_t* sum = &a[(std::size_t(i) * w + x) * 3];
                if (method == CombineMethod::MaximumBrightness) {
                    if (k == 0 || 30 * sum[0] + 59 * sum[1] + 11 * sum[2] < 30 * s[0] + 59 * s[1] + 11 * s[2])
                        for (int c = 0; c < 3; ++c) sum[c] = s[c];
                } else {
                    for (int c = 0; c < 3; ++c) sum[c] += method == CombineMethod::NoiseLevel ? std::abs(f[c] - s[c]) : s[c];
                }
            }
    const std::int64_t m = *std::max_element(a.begin(), a.end());
    orv::CombinedPlanes out;
    orv::ImagePlane* planes[] = {&out.red, &out.green, &out.blue};
    for (int c = 0; c < 3; ++c) {
        planes[c]->allocate(w + 1, h + 1);
        for (int i = 0; i < h; ++i)
            for (int x = 0; x < w; ++x) {
                const std::int64_t v = a[(std::size_t(i) * w + x) * 3 + c];
                (*planes[c])[x + 1][h - i] =
                    std::uint16_t(method == CombineMethod::Mean ? v / n : m == 0 ? 0 : v * 65535 / m);
            }
    }
    return out;
}

void expectSamePlanes(const orv::CombinedPlanes& got, const orv::CombinedPlanes& expected)
{
    ASSERT_EQ(got.red.columns(), expected.red.columns());
    ASSERT_EQ(got.red.rows(), expected.red.rows());
    for (int x = 0; x < expected.red.columns(); ++x)
        for (int y = 0; y < expected.red.rows(); ++y)
            ASSERT_EQ(sampleAt(got, x, y), sampleAt(expected, x, y)) << "at " << x << "," << y;
}

TEST(ImageCombining, PicturesOfManyBandsAndTilesAndOddSizes)
{
    // Larger than one block of the plane writer in both directions, with a part-filled block at
    // the right and at the bottom; row 0 and column 0 must come out cleared.
    std::vector<QImage> pictures;
    for (int k = 0; k < 3; ++k)
        pictures.push_back(picture(37, 150, [k](int x, int i) {
            return Rgb{(x * 31 + i * 7 + k * 101) % 256, (x * x + i * 13 + k * 57) % 256, (i * i + x * 3 + k * 199) % 256};
        }));
    for (CombineMethod method :
         {CombineMethod::Mean, CombineMethod::MeanStretched, CombineMethod::MaximumBrightness, CombineMethod::NoiseLevel}) {
        SCOPED_TRACE(int(method));
        expectSamePlanes(combine(method, pictures, 3), modelPlanes(method, pictures));
    }
}

TEST(ImageCombining, SumsHoldTheLargestTotalOfTheAnnouncedCount)
{
    // n pictures of a white pixel and a pixel of 1 (a black first picture for "Noise level"): the
    // sums reach 255 × n (255 × (n − 1)), on either side of what 16-bit sums can hold.
    for (CombineMethod method : {CombineMethod::Mean, CombineMethod::MeanStretched, CombineMethod::NoiseLevel,
                                 CombineMethod::MaximumBrightness})
        for (int n : {257, 258, 259}) {
            SCOPED_TRACE(testing::Message() << int(method) << " n = " << n);
            std::vector<QImage> pictures;
            for (int k = 0; k < n; ++k) {
                const bool black = method == CombineMethod::NoiseLevel && k == 0;
                pictures.push_back(picture(2, 1, [black](int x, int) {
                    const int v = black ? 0 : x == 0 ? 255 : 1;
                    return Rgb{v, v, v};
                }));
            }
            expectSamePlanes(combine(method, pictures, n), modelPlanes(method, pictures));
        }
}

TEST(ImageCombining, OnePictureAlone)
{
    const QImage one = picture(3, 2, [](int x, int i) { return Rgb{x * 50, 100 + i, 200}; });
    const auto mean = combine(CombineMethod::Mean, {one}, 1);
    const auto stretched = combine(CombineMethod::MeanStretched, {one}, 1);
    const auto noise = combine(CombineMethod::NoiseLevel, {one}, 1);
    for (int i = 0; i < 2; ++i)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(sampleAt(mean, x + 1, 2 - i), (Rgb{x * 50, 100 + i, 200}));
            const auto s = [](int v) { return int(std::int64_t(v) * 65535 / 200); };
            EXPECT_EQ(sampleAt(stretched, x + 1, 2 - i), (Rgb{s(x * 50), s(100 + i), 65535}));
            EXPECT_EQ(sampleAt(noise, x + 1, 2 - i), (Rgb{0, 0, 0}));
        }
}

TEST(ImageCombining, BlackPicturesGiveZeroAndOneRowShowsAHundred)
{
    const QImage black = picture(4, 1, [](int, int) { return Rgb{0, 0, 0}; });
    for (CombineMethod method : {CombineMethod::MeanStretched, CombineMethod::Rms, CombineMethod::NoiseLevel,
                                 CombineMethod::MaximumBrightness}) {
        ImageCombiner c(method, 4, 1, 2);
        orv::RecordingProgress rows;
        c.add(black, rows);
        // One row: the gauge shows 100 (there is no H − 1 to divide by).
        EXPECT_EQ(rows.values, std::vector<int>{100});
        c.add(black, rows);
        const auto planes = c.result();
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(sampleAt(planes, x, 1), (Rgb{0, 0, 0})) << int(method);
    }
}

TEST(ImageCombining, RowProgressEndsAtAHundredAndRefusals)
{
    ImageCombiner c(CombineMethod::Mean, 2, 201, 1);
    orv::RecordingProgress rows;
    c.add(picture(2, 201, [](int, int) { return Rgb{1, 2, 3}; }), rows);
    ASSERT_FALSE(rows.values.empty());
    EXPECT_EQ(rows.values.front(), 0);
    EXPECT_EQ(rows.values.back(), 100);
    EXPECT_TRUE(std::is_sorted(rows.values.begin(), rows.values.end()));
    // Beyond the announced count, another size.
    EXPECT_THROW(c.add(picture(2, 201, [](int, int) { return Rgb{1, 2, 3}; }), rows), std::invalid_argument);
    ImageCombiner d(CombineMethod::Mean, 2, 2, 3);
    EXPECT_THROW(d.add(picture(2, 3, [](int, int) { return Rgb{1, 2, 3}; }), rows), std::invalid_argument);
    EXPECT_THROW(ImageCombiner(CombineMethod::Mean, 0, 2, 1), std::invalid_argument);
}

} // namespace
