// The logo blend of "Add Logo" and the bitmap mixer of "Mix with image...".

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/file_io.h"
#include "core/progress.h"
#include "formats/bmp_blend.h"
#include "formats/bmp_codec.h"
#include "bitmap_fixture.h"
#include "support/reference.h"

using namespace orv;
using namespace orv::test;

namespace {


// An image plane as the editor allocates it, (w + 10) × (h + 10), with samples from `f`.
TImagePlane makeLayer(int w, int h, const std::function<std::uint16_t(int, int)>& f)
{
    // The plane is 10 columns and 10 rows larger than the image, and only cells 1..w × 1..h are
    // filled from `f`. Column 0, row 0 and the cells past w or h stay untouched, and
    // WritesOnlyTargetsInsideTheImage expects them to read 0.
    TImagePlane plane(w + 10, h + 10);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) plane[x][y] = f(x, y);
    return plane;
}

// Compares the two planes' sizes, then their samples as one flat run from data(). The refusal
// tests use it to show that a failed call left every cell, padding included, as it was.
bool samePlane(const TImagePlane& a, const TImagePlane& b)
{
    return a.size() == b.size() && std::equal(a.data(), a.data() + a.size(), b.data());
}

} // namespace

// The logo's column c lands at x = shiftX + c. With shift 15, columns 1..10 map to x 16..25, and
// the image clips them to 16..20. A first target above the last, as in the shift-20 case (1..0),
// means no cell may change.
TEST(LogoBlend, WritesOnlyTargetsInsideTheImage)
{
    // A white 10 × 10 logo at opacity 100 replaces each target by 65535.
    const QByteArray logo = makeBitmap(10, 10, [](int, int) { return Rgb{255, 255, 255}; });
    const struct {
        int shiftX, shiftY;
        int firstX, lastX, firstY, lastY;  // targets written
    } cases[] = {
        {15, 15, 16, 20, 16, 20},  // only the logo's 5 × 5 lower-left part lies inside
        {0, 0, 1, 10, 1, 10},
        {10, 3, 11, 20, 4, 13},
        {-3, -8, 1, 7, 1, 2},  // shifts below 0 are clipped too
        {20, 0, 1, 0, 1, 0},   // nothing inside
    };
    // Every case starts from a fresh 20 × 20 plane of 1000, so targets written by one case cannot
    // leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shiftX << ", " << c.shiftY);
        TImagePlane layer = makeLayer(20, 20, [](int, int) { return 1000; });
        LogoOptions options;
        options.shiftX = c.shiftX;
        options.shiftY = c.shiftY;
        options.opacity = 100;
        NullProgress progress;
        ASSERT_EQ(addLogoFromBitmap(logo, layer, 20, 20, options, progress), QString());
        // Checks the whole allocated plane, not just the image: 65535 inside the target box, 1000
        // elsewhere in the image, and 0 in the padding around it.
        for (int x = 0; x < layer.columns(); ++x)
            for (int y = 0; y < layer.rows(); ++y) {
                const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                const bool image = x >= 1 && x <= 20 && y >= 1 && y <= 20;
                ASSERT_EQ(layer[x][y], inside ? 65535 : (image ? 1000 : 0)) << x << ", " << y;
            }
    }
}

// The transparent colour must match all three components exactly. (10, 20, 31) differs from (10,
// 20, 30) only in blue and is still blended, and with transparency disabled even a matching pixel
// is blended.
TEST(LogoBlend, LeavesOutOnlyPixelsOfTheTransparentColour)
{
    // Logo row 1: black, pure red, the transparent colour (10, 20, 30), (10, 20, 31).
    const Rgb pixels[4] = {{0, 0, 0}, {255, 0, 0}, {10, 20, 30}, {10, 20, 31}};
    const QByteArray logo = makeBitmap(4, 1, [&](int c, int) { return pixels[c - 1]; });
    const struct {
        bool enabled;
        Rgb transparent;
        bool blended[4];
    } cases[] = {
        {true, {0, 0, 0}, {false, true, true, true}},
        {true, {10, 20, 30}, {true, true, false, true}},
        {false, {0, 0, 0}, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        TImagePlane layer = makeLayer(4, 1, [](int, int) { return 40000; });
        LogoOptions options;
        options.opacity = 50;
        options.transparentEnabled = c.enabled;
        options.transparentRed = c.transparent.r;
        options.transparentGreen = c.transparent.g;
        options.transparentBlue = c.transparent.b;
        NullProgress progress;
        ASSERT_EQ(addLogoFromBitmap(logo, layer, 4, 1, options, progress), QString());
        // A pixel counts as blended when its sample moved away from 40000. At opacity 50, every
        // logo pixel in this row moves it, including black, which halves it.
        for (int x = 1; x <= 4; ++x)
            EXPECT_EQ(layer[x][1] != 40000, c.blended[x - 1]) << "pixel " << x << ", transparency " << c.enabled;
    }
    // Black blended at 50 per cent halves the sample; pure red adds 0.3 × 255 × 0.5 × 257.
    TImagePlane layer = makeLayer(4, 1, [](int, int) { return 40000; });
    LogoOptions options;
    options.opacity = 50;
    options.transparentEnabled = false;
    NullProgress progress;
    ASSERT_EQ(addLogoFromBitmap(logo, layer, 4, 1, options, progress), QString());
    EXPECT_EQ(layer[1][1], 20000);
    EXPECT_EQ(layer[2][1], 29830);  // 20000 + 0.3 × 255 × 0.5 × 257 = 29830.25
}

// At opacity 100 the old sample must vanish entirely. At opacity 1 the result may move at most 1
// per cent of 65535 (655.35, so 656) from the old value.
TEST(LogoBlend, OpacityEnds)
{
    std::mt19937 random(7);
    const QByteArray logo = makeBitmap(6, 5, [&](int, int) {
        return Rgb{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
    }, 32);
    // Decoding the same bytes gives the logo's channels at the coordinates the blend uses. This
    // avoids replaying the random generator that makeBitmap consumed.
    const DecodeResult bytes = decodeBitmapBytes(logo);
    ASSERT_TRUE(bytes.ok);
    const auto old = [](int x, int y) { return std::uint16_t(x * 5000 + y * 700); };
    for (int opacity : {1, 100}) {
        TImagePlane layer = makeLayer(6, 5, old);
        LogoOptions options;
        options.opacity = opacity;
        options.transparentEnabled = false;
        NullProgress progress;
        ASSERT_EQ(addLogoFromBitmap(logo, layer, 6, 5, options, progress), QString());
        for (int x = 1; x <= 6; ++x)
            for (int y = 1; y <= 5; ++y) {
                const long double lum = 0.3L * bytes.image.planes[0][x][y] + 0.59L * bytes.image.planes[1][x][y] +
                                        0.11L * bytes.image.planes[2][x][y];
                if (opacity == 100) {
                    // The logo's luminance × 257, whatever was there.
                    EXPECT_NEAR(layer[x][y], lum * 257, 0.5L) << x << ", " << y;
                } else {
                    // At most one per cent of the full range away from the old sample.
                    EXPECT_LE(std::abs(layer[x][y] - old(x, y)), 656) << x << ", " << y;
                    // At opacity 1, the expected value is 0.99 × old + 0.01 × luminance × 257,
                    // within half a step.
                    EXPECT_NEAR(layer[x][y], 0.99L * old(x, y) + lum * 0.01L * 257, 0.5L);
                }
            }
    }
}

// Each bad logo must return a non-empty message, leave the plane identical to its clone and report
// no progress at all. This means the refusal comes before any row is touched.
TEST(LogoBlend, RefusalsChangeNothing)
{
    const QByteArray fits = makeBitmap(3, 2, [](int, int) { return Rgb{9, 9, 9}; });
    QByteArray eightBit = fits;
    // Byte 28 is the bits-per-pixel field that makeBitmap writes after the 14-byte file header and
    // the width, height and planes fields. Setting it to 8 changes only the declared depth, not
    // the data.
    eightBit[28] = 8;
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"wider than the image", makeBitmap(6, 2, [](int, int) { return Rgb{1, 2, 3}; }), logoTooLargeText()},
        {"taller than the image", makeBitmap(2, 5, [](int, int) { return Rgb{1, 2, 3}; }), logoTooLargeText()},
        {"too large comes before the depth", [] {
             // A 9-pixel-wide logo on a 5-wide image, also marked 8-bit. The expected text shows
             // the size check runs before the depth check.
             QByteArray b = makeBitmap(9, 2, [](int, int) { return Rgb{1, 2, 3}; });
             b[28] = 8;
             return b;
         }(), logoTooLargeText()},
        {"8 bits per pixel", eightBit, wrongColorDepthText()},
        {"cut short", fits.left(fits.size() - 4), QString()},
        {"not a bitmap", QByteArray("GIF89a0123456789012345678901234567890123456789012345678901"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TImagePlane layer = makeLayer(5, 4, [](int x, int y) { return std::uint16_t(x * 100 + y); });
        const TImagePlane before = layer.clone();
        RecordingProgress progress;
        const QString message = addLogoFromBitmap(c.bytes, layer, 5, 4, LogoOptions{}, progress);
        EXPECT_FALSE(message.isEmpty());
        // An empty expected message (the cut and the non-bitmap cases) accepts any non-empty text.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message);
        }
        EXPECT_TRUE(samePlane(layer, before));
        EXPECT_TRUE(progress.values.empty());
    }
}

// A 4-row logo reports after each row, 0, 25, 50, 75, 100, then goes back to 0 at the end.
TEST(LogoBlend, ProgressAfterEachLogoRow)
{
    const QByteArray logo = makeBitmap(2, 4, [](int, int) { return Rgb{5, 6, 7}; });
    TImagePlane layer = makeLayer(8, 8, [](int, int) { return 0; });
    RecordingProgress progress;
    ASSERT_EQ(addLogoFromBitmap(logo, layer, 8, 8, LogoOptions{}, progress), QString());
    EXPECT_EQ(progress.values, (std::vector<int>{0, 25, 50, 75, 100, 0}));
}

// Only cells whose x + y is even take the picture's luminance. At (1, 1), x + y = 2 is even, so it
// is replaced. At (1, 2), the sum is 3, so it keeps 12345.
TEST(BitmapMix, CheckerboardOfTheLuminance)
{
    // Picture pixel (x, y) has red x·40, green y·30, blue 200 (x, y from 1, y = 1 the bottom row).
    const QByteArray bytes = makeBitmap(4, 3, [](int c, int r) { return Rgb{std::uint8_t(c * 40), std::uint8_t(r * 30), 200}; });
    TImagePlane layer = makeLayer(4, 3, [](int, int) { return 12345; });
    RecordingProgress progress;
    const MixResult r = mixBitmapFile(bytes, layer, 4, 3, progress);
    ASSERT_TRUE(r.mixed) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    // These info rows have six spaces after WIDTH and five after HEIGHT. The progress list below
    // has no 100 before the closing 0, unlike the logo blend.
    EXPECT_EQ(r.infoRows, QStringList({"WIDTH      4 pix.", "HEIGHT     3 pix."}));
    // (1, 1) takes round(0.3·40 + 0.59·30 + 0.11·200) = round(51.7) = 52, × 257; (1, 2) keeps its value.
    EXPECT_EQ(layer[1][1], 52 * 257);
    EXPECT_EQ(layer[1][2], 12345);
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(layer[x][y] == 12345, (x + y) % 2 == 1) << x << ", " << y;
    // Rows counted from 0: round(0 × 100 / 3), round(1 × 100 / 3), round(2 × 100 / 3), then 0.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 33, 67, 0}));
}

// A 4 × 2 picture against a 4 × 3 plane is refused by size. The same picture cut to 60 bytes (54
// header bytes plus 6 of its 24 data bytes) is refused as damaged, with no info rows.
TEST(BitmapMix, RefusalsChangeNoSample)
{
    const QByteArray other = makeBitmap(4, 2, [](int, int) { return Rgb{1, 2, 3}; });
    TImagePlane layer = makeLayer(4, 3, [](int x, int y) { return std::uint16_t(x + 10 * y); });
    const TImagePlane before = layer.clone();
    NullProgress progress;
    const MixResult wrongSize = mixBitmapFile(other, layer, 4, 3, progress);
    EXPECT_FALSE(wrongSize.mixed);
    EXPECT_EQ(wrongSize.error, QStringLiteral("Images have different size!"));
    // The rows show the editor image's size, also when the sizes differ.
    EXPECT_EQ(wrongSize.infoRows, QStringList({"WIDTH      4 pix.", "HEIGHT     3 pix."}));
    EXPECT_TRUE(samePlane(layer, before));

    const MixResult damaged = mixBitmapFile(other.left(60), layer, 4, 3, progress);
    EXPECT_FALSE(damaged.mixed);
    EXPECT_FALSE(damaged.error.isEmpty());
    EXPECT_TRUE(damaged.infoRows.isEmpty());
    EXPECT_TRUE(samePlane(layer, before));
}

// Writes every blended and mixed sample with its inputs to cases.txt. An external script then
// recomputes them at higher precision, and its exit code decides the test.
TEST(LogoAndMix, MatchExtendedPrecisionReference)
{
    std::mt19937 random(2024);
    const auto byte = [&] { return std::uint8_t(random()); };
    const QString folder = referenceWorkFolder(QStringLiteral("logo-mix"));
    QFile file(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    const int opacity = 37;
    out << "opacity " << opacity << "\n";

    // A 9 × 7 logo (some pixels the transparent colour) at (4, 3) on a 12 × 9 image.
    std::vector<Rgb> logoPixels;
    // Every seventh logo pixel is the transparent colour (3, 4, 5). The rest are random, so both
    // paths of the blend appear in one logo.
    for (int i = 0; i < 63; ++i) logoPixels.push_back(i % 7 == 0 ? Rgb{3, 4, 5} : Rgb{byte(), byte(), byte()});
    const QByteArray logo = makeBitmap(9, 7, [&](int c, int r) { return logoPixels[(r - 1) * 9 + c - 1]; });
    TImagePlane layer = makeLayer(12, 9, [&](int, int) { return std::uint16_t(random()); });
    const TImagePlane old = layer.clone();
    LogoOptions options;
    options.shiftX = 4;
    options.shiftY = 3;
    options.opacity = opacity;
    options.transparentRed = 3;
    options.transparentGreen = 4;
    options.transparentBlue = 5;
    NullProgress progress;
    // transparentEnabled keeps its LogoOptions default here, and the loop below expects pixels of
    // the transparent colour to be skipped.
    ASSERT_EQ(addLogoFromBitmap(logo, layer, 12, 9, options, progress), QString());
    int blended = 0;
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 9; ++c) {
            // With shift (4, 3), logo column c lands at x = 4 + c and row r at y = 3 + r. On a 12
            // × 9 image, only x 5..12 and y 4..9 are visible, and the rest is skipped.
            const int x = 4 + c, y = 3 + r;
            if (x > 12 || y > 9) continue;
            const Rgb p = logoPixels[(r - 1) * 9 + c - 1];
            // Skipped pixels must keep their old sample exactly, and they are left out of the
            // reference file.
            if (p.r == 3 && p.g == 4 && p.b == 5) {
                EXPECT_EQ(layer[x][y], old[x][y]);
                continue;
            }
            // Each line records L x y old red green blue new, which is all the reference needs to
            // redo one blend.
            out << "L " << x << ' ' << y << ' ' << old[x][y] << ' ' << p.r << ' ' << p.g << ' ' << p.b << ' '
                << layer[x][y] << "\n";
            ++blended;
        }
    // The 8 × 6 visible window minus the transparent pixels leaves well over 20 lines. This guards
    // against a reference run with almost nothing to check.
    EXPECT_GT(blended, 20);

    // A 16 × 11 picture mixed into a plane of the same size.
    std::vector<Rgb> picture;
    for (int i = 0; i < 16 * 11; ++i) picture.push_back(Rgb{byte(), byte(), byte()});
    const QByteArray bitmap = makeBitmap(16, 11, [&](int c, int r) { return picture[(r - 1) * 16 + c - 1]; });
    TImagePlane mixed = makeLayer(16, 11, [&](int, int) { return std::uint16_t(random()); });
    const TImagePlane before = mixed.clone();
    // Every cell is written out, including the checkerboard cells the mix leaves unchanged. The
    // reference therefore checks both halves.
    ASSERT_TRUE(mixBitmapFile(bitmap, mixed, 16, 11, progress).mixed);
    for (int x = 1; x <= 16; ++x)
        for (int y = 1; y <= 11; ++y) {
            const Rgb p = picture[(y - 1) * 16 + x - 1];
            out << "M " << x << ' ' << y << ' ' << before[x][y] << ' ' << p.r << ' ' << p.g << ' ' << p.b << ' '
                << mixed[x][y] << "\n";
        }
    // The file is flushed and closed before the script runs, so the script reads every line.
    out.flush();
    file.close();
    const ReferenceResult check = runReferenceCheck(QStringLiteral("logo_mix_check.py"), {file.fileName()});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
}
