// The GIF colour reduction: exact palettes up to 256 colours, median cut with error diffusion
// beyond, and the colour kept exact.

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "formats/gif_quantiser.h"

namespace orv::test {
namespace {

// A picture of w × h with colour f(x, y) → 0xRRGGBB.
QImage picture(int w, int h, const std::function<std::uint32_t(int, int)>& f, QImage::Format format = QImage::Format_RGB888)
{
    QImage p(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = f(x, y);
            uchar* o = p.scanLine(y) + 3 * x;
            o[0] = uchar(c >> 16);
            o[1] = uchar(c >> 8);
            o[2] = uchar(c);
        }
    return format == QImage::Format_RGB888 ? p : p.convertToFormat(format);
}

std::uint32_t colourAt(const QImage& p, int x, int y)
{
    const QRgb c = p.pixel(x, y);
    return (std::uint32_t(qRed(c)) << 16) | (std::uint32_t(qGreen(c)) << 8) | std::uint32_t(qBlue(c));
}

std::uint32_t paletteKey(const PaletteColour& c) { return (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue; }

// A smooth colour gradient with thousands of colours.
std::uint32_t gradient(int x, int y)
{
    return (std::uint32_t(x * 255 / 99) << 16) | (std::uint32_t(y * 255 / 59) << 8) | std::uint32_t((x + y) * 255 / 158);
}

TEST(GifQuantiser, AtMost256ColoursStayExact)
{
    struct Row {
        const char* what;
        int w, h;
        std::function<std::uint32_t(int, int)> f;
        int colours;
    } rows[] = {
        {"one pixel", 1, 1, [](int, int) { return 0x123456u; }, 1},
        {"grey ramp of 256 values", 64, 8, [](int x, int y) { return std::uint32_t((x + 64 * (y % 4)) % 256) * 0x010101u; }, 256},
        {"a few colours", 9, 5, [](int x, int y) { return std::uint32_t((x * y) % 7) * 0x203040u; }, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_RGB16}) {
            const QImage p = picture(r.w, r.h, r.f, format);
            const IndexedPicture q = quantisePicture(p);
            ASSERT_EQ(q.width, r.w);
            ASSERT_EQ(q.height, r.h);
            if (format != QImage::Format_RGB16) {
                EXPECT_EQ(int(q.palette.size()), r.colours);
            }
            // Every pixel keeps its colour; the palette lists colours in the order they first occur.
            std::vector<std::uint32_t> seen;
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) {
                    const std::uint32_t c = colourAt(p, x, y);
                    ASSERT_EQ(paletteKey(q.palette[q.indices[y * r.w + x]]), c);
                    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
                }
            ASSERT_EQ(seen.size(), q.palette.size());
            for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(paletteKey(q.palette[i]), seen[i]);
            EXPECT_EQ(q.exactIndex, -1);
        }
    }
}

TEST(GifQuantiser, ManyColoursGetAMedianCutPaletteAndDiffusion)
{
    // 65536 colours spread over the whole colour cube.
    const QImage p = picture(256, 256, [](int x, int y) { return (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8) | std::uint32_t(x * y / 255); });
    const IndexedPicture q = quantisePicture(p);
    EXPECT_EQ(q.palette.size(), 256u);
    std::set<std::uint32_t> distinct;
    for (const PaletteColour& c : q.palette) distinct.insert(paletteKey(c));
    EXPECT_GT(distinct.size(), 200u);
    // Error diffusion keeps local means: over 10 × 10 blocks the mapped picture's means are
    // closer to the original's than those of a plain nearest-colour mapping onto the same palette,
    // and over the whole picture they stay within half a level.
    auto nearest = [&](std::uint32_t c) {
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < int(q.palette.size()); ++i) {
            const int dr = int(c >> 16) - q.palette[i].red, dg = int((c >> 8) & 0xFF) - q.palette[i].green,
                      db = int(c & 0xFF) - q.palette[i].blue;
            if (dr * dr + dg * dg + db * db < bestDistance) {
                bestDistance = dr * dr + dg * dg + db * db;
                best = i;
            }
        }
        return paletteKey(q.palette[best]);
    };
    double diffusedBlocks = 0, nearestBlocks = 0;
    double total[3] = {0, 0, 0};
    for (int by = 0; by < 250; by += 10)
        for (int bx = 0; bx < 250; bx += 10)
            for (int ch = 0; ch < 3; ++ch) {
                const int shift = 16 - 8 * ch;
                double diffused = 0, plain = 0;
                for (int y = by; y < by + 10; ++y)
                    for (int x = bx; x < bx + 10; ++x) {
                        const std::uint32_t c = colourAt(p, x, y);
                        const int o = int(c >> shift) & 0xFF;
                        diffused += (int(paletteKey(q.palette[q.indices[y * 256 + x]]) >> shift) & 0xFF) - o;
                        plain += (int(nearest(c) >> shift) & 0xFF) - o;
                    }
                diffusedBlocks += std::abs(diffused) / 100;
                nearestBlocks += std::abs(plain) / 100;
                total[ch] += diffused;
            }
    EXPECT_LT(diffusedBlocks, 0.5 * nearestBlocks);
    for (const double t : total) EXPECT_LT(std::abs(t) / (250.0 * 250.0), 0.5);
}

TEST(GifQuantiser, TheKeptColourIsExactAndNoOtherPixelTakesIt)
{
    const std::uint32_t magenta = 0xFF00FF;
    // The gradient with a magenta frame and a magenta block; (40, 30) is a colour next to magenta,
    // which would take the magenta entry if any pixel but magenta ones could.
    auto f = [&](int x, int y) -> std::uint32_t {
        if (x == 0 || y == 0 || x == 99 || y == 59 || (x >= 20 && x < 30 && y >= 20 && y < 30)) return magenta;
        if (x == 40 && y == 30) return 0xFE01FE;
        return gradient(x, y);
    };
    const QImage p = picture(100, 60, f);
    const IndexedPicture q = quantisePicture(p, QuantiseOptions{PaletteColour{0xFF, 0x00, 0xFF}});
    ASSERT_EQ(q.palette.size(), 256u);
    ASSERT_GE(q.exactIndex, 0);
    EXPECT_EQ(paletteKey(q.palette[q.exactIndex]), magenta);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            EXPECT_EQ(q.indices[y * 100 + x] == q.exactIndex, colourAt(p, x, y) == magenta) << x << "," << y;

    // A picture without the colour: nothing is reserved.
    const IndexedPicture absent = quantisePicture(picture(100, 60, gradient), QuantiseOptions{PaletteColour{0xFF, 0x00, 0xFF}});
    EXPECT_EQ(absent.exactIndex, -1);
    EXPECT_EQ(absent.indices, quantisePicture(picture(100, 60, gradient)).indices);

    // Within 256 colours the kept colour is simply its palette entry.
    const IndexedPicture few = quantisePicture(picture(4, 4, [](int x, int) { return x == 2 ? 0xFF00FFu : 0x000000u; }),
                                               QuantiseOptions{PaletteColour{0xFF, 0x00, 0xFF}});
    EXPECT_EQ(few.exactIndex, 1);
}

TEST(GifQuantiser, ResultDoesNotDependOnThreads)
{
    const QImage p = picture(640, 480, [](int x, int y) { return std::uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFF; });
    const int threads = omp_get_max_threads();
    const IndexedPicture many = quantisePicture(p);
    omp_set_num_threads(1);
    const IndexedPicture one = quantisePicture(p);
    omp_set_num_threads(threads);
    EXPECT_EQ(many.indices, one.indices);
    ASSERT_EQ(many.palette.size(), one.palette.size());
    for (std::size_t i = 0; i < many.palette.size(); ++i) EXPECT_EQ(many.palette[i], one.palette[i]);
}

} // namespace
} // namespace orv::test
