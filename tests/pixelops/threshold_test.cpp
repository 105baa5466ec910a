// The black-and-white thresholds: the estimates, the fixed and the local threshold against the
// numpy model of tests/reference/threshold_check.py, and the cases that need no model.

#include <gtest/gtest.h>

#include <omp.h>

#include <QFile>
#include <QTextStream>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "core/rounding.h"
#include "pixelops/threshold.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;

struct Rgb {
    std::uint16_t r, g, b;
};

struct ColourImage {
    int w = 0, h = 0;
    ImagePlane red, green, blue;
    ColourImage(int width, int height, const std::function<Rgb(int, int)>& f) : w(width), h(height)
    {
        red = makePlane(w, h, [&](int x, int y) { return f(x, y).r; });
        green = makePlane(w, h, [&](int x, int y) { return f(x, y).g; });
        blue = makePlane(w, h, [&](int x, int y) { return f(x, y).b; });
    }
    ColourImage copy() const
    {
        ColourImage c(0, 0, [](int, int) { return Rgb{}; });
        c.w = w;
        c.h = h;
        c.red = red.clone();
        c.green = green.clone();
        c.blue = blue.clone();
        return c;
    }
};

Rgb grey(int v) { return {static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v)}; }

// A pixel near grey whose weighted sum wr·R + wg·G + wb·B is exactly n.
Rgb withWeightedSum(std::int64_t n, std::int64_t wr, std::int64_t wg, std::int64_t wb)
{
    const std::int64_t v = n / (wr + wg + wb);
    for (std::int64_t r = std::max<std::int64_t>(0, v - 300); r <= std::min<std::int64_t>(65535, v + 300); ++r)
        for (std::int64_t g = std::max<std::int64_t>(0, v - 300); g <= std::min<std::int64_t>(65535, v + 300); ++g) {
            const std::int64_t rest = n - wr * r - wg * g;
            if (rest >= 0 && rest % wb == 0 && rest / wb <= 65535)
                return {static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g), static_cast<std::uint16_t>(rest / wb)};
        }
    ADD_FAILURE() << "no pixel with weighted sum " << n;
    return {};
}

// 299R + 587G + 114B = n (the estimate's and the local threshold's luminance × 1000).
Rgb withSum1000(std::int64_t n) { return withWeightedSum(n, 299, 587, 114); }
// 30R + 59G + 11B = n (the fixed threshold's luminance × 100).
Rgb withSum100(std::int64_t n) { return withWeightedSum(n, 30, 59, 11); }

// Writes the cases of one run of threshold_check.py and runs it.
class ReferenceCases {
public:
    explicit ReferenceCases(const char* name) : folder_(test::referenceWorkFolder(QString::fromLatin1(name))) {}

    QString planes(const ColourImage& image, const char* stem)
    {
        QString names;
        const char* suffix[] = {"_r", "_g", "_b"};
        const ImagePlane* p[] = {&image.red, &image.green, &image.blue};
        for (int c = 0; c < 3; ++c) {
            const QString name = QStringLiteral("%1%2%3").arg(QLatin1String(stem)).arg(n_).arg(QLatin1String(suffix[c]));
            EXPECT_TRUE(test::writePlaneRows(folder_ + "/" + name, *p[c], image.w, image.h));
            names += name + (c < 2 ? " " : "");
        }
        return names;
    }
    QString mask(const MaskPlane& m, int w, int h)
    {
        const QString name = QStringLiteral("mask%1").arg(n_);
        EXPECT_TRUE(test::writePlaneRows(folder_ + "/" + name, m, w, h));
        return name;
    }
    QString file(const QString& name) const { return folder_ + "/" + name; }
    void line(const QString& text)
    {
        lines_ << text;
        ++n_;
    }
    void check()
    {
        QFile index(folder_ + QStringLiteral("/cases.txt"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Text));
        index.write(lines_.join('\n').toUtf8() + "\n");
        index.close();
        const auto r = test::runReferenceCheck(QStringLiteral("threshold_check.py"), {folder_});
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    }

private:
    QString folder_;
    QStringList lines_;
    int n_ = 0;
};

// Images for the estimates: grey and colour, with samples whose weighted sums lie exactly half-way
// between two bins.
std::vector<ColourImage> estimateImages()
{
    constexpr int w = 32, h = 24;
    std::vector<ColourImage> images;
    std::mt19937 gen(62);
    auto jitter = [&](int v, int d) { return std::clamp(v + static_cast<int>(gen() % (2 * d + 1)) - d, 0, 65535); };
    // Bimodal colour.
    images.emplace_back(w, h, [&](int x, int y) {
        const int base = (x * y) % 3 ? 9000 : 47000;
        return Rgb{static_cast<std::uint16_t>(jitter(base, 3000)), static_cast<std::uint16_t>(jitter(base + 2000, 3000)),
                   static_cast<std::uint16_t>(jitter(base - 1500, 3000))};
    });
    // Uniform: every bin three times.
    images.emplace_back(w, h, [&](int x, int y) { return grey(257 * (((y - 1) * w + x - 1) % 256)); });
    // Sparse: four bins.
    images.emplace_back(w, h, [&](int x, int y) { return grey(257 * std::array{3, 40, 41, 200}[(x + 3 * y) % 4]); });
    // Two levels, and one level (T = 0 by both methods).
    images.emplace_back(w, h, [&](int x, int) { return grey(x % 5 ? 20000 : 51400); });
    images.emplace_back(w, h, [&](int, int) { return grey(30000); });
    // Random colour with samples half-way between two bins.
    images.emplace_back(w, h, [&](int x, int y) {
        if ((x + y) % 7 == 0) return withSum1000(257000LL * (1 + (x * 13 + y) % 250) + 128500);
        return Rgb{static_cast<std::uint16_t>(gen()), static_cast<std::uint16_t>(gen()), static_cast<std::uint16_t>(gen())};
    });
    return images;
}

TEST(Threshold, MatchesTheNumpyModel)
{
    ReferenceCases cases("threshold");
    NullProgress none;

    // Whole-image estimates.
    for (const ColourImage& image : estimateImages()) {
        const QString names = cases.planes(image, "estimate");
        const auto ksw = estimateThreshold(image.red, image.green, image.blue, image.w, image.h, ThresholdMethod::KSW, none);
        const auto wsh = estimateThreshold(image.red, image.green, image.blue, image.w, image.h, ThresholdMethod::WSH, none);
        ASSERT_TRUE(ksw && wsh);
        cases.line(QStringLiteral("estimate %1 %2 %3 %4 %5").arg(image.w).arg(image.h).arg(names).arg(*ksw).arg(*wsh));
    }

    // The fixed threshold with weights 0, 128 and 255, on samples half-way between two luminances.
    {
        constexpr int w = 19, h = 13;
        std::mt19937 gen(3);
        const ColourImage image(w, h, [&](int x, int y) {
            if ((x + y) % 3 == 0) return withSum100(100LL * (30000 + (x * 7 + y) % 5) + 50);
            return Rgb{static_cast<std::uint16_t>(gen()), static_cast<std::uint16_t>(gen()), static_cast<std::uint16_t>(gen())};
        });
        MaskPlane mask = makeMask(w, h);
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) mask[x][y] = static_cast<std::uint8_t>(std::array{0, 128, 255}[(x + 2 * y) % 3]);
        for (const std::int32_t c : {1, 30001, 30003, 30005, 65535, 0, 70000, 30002}) {
            ColourImage out = image.copy();
            ASSERT_TRUE(applyThreshold(out.red, out.green, out.blue, mask, w, h, c));
            const QString in = cases.planes(image, "fixed_in");
            const QString m = cases.mask(mask, w, h);
            cases.line(QStringLiteral("fixed %1 %2 %3 %4 %5 %6").arg(w).arg(h).arg(in, m).arg(c).arg(cases.planes(out, "fixed_out")));
        }
    }

    // The local threshold on 23 × 17: tiles of 1, 5 (partial), 10 (partial and empty columns of
    // tiles: 23 = 2·10 + 3, 17 = 10 + 7) and 40 (one tile), both methods. Tiles of two grey levels
    // with samples whose local luminance lies half-way below the lower level's limit.
    {
        constexpr int w = 23, h = 17;
        std::mt19937 gen(17);
        const ColourImage image(w, h, [&](int x, int y) {
            const int level = 40 + ((x - 1) / 5 + (y - 1) / 5) % 4 * 30;  // a bin per 5 × 5 patch
            switch ((x * 3 + y * 5) % 6) {
            case 0: return withSum1000(1000LL * 257 * level - 500);  // luminance 257·level − 0.5
            case 1: return grey(257 * (level + 60));
            case 2: return Rgb{static_cast<std::uint16_t>(gen()), static_cast<std::uint16_t>(gen()),
                               static_cast<std::uint16_t>(gen())};
            default: return grey(257 * level + static_cast<int>(gen() % 5));
            }
        });
        for (const int size : {1, 5, 10, 40})
            for (const int method : {0, 1}) {
                ColourImage out = image.copy();
                ASSERT_TRUE(applyLocalThreshold(out.red, out.green, out.blue, w, h,
                                                method ? ThresholdMethod::WSH : ThresholdMethod::KSW, size, none));
                const QString in = cases.planes(image, "local_in");
                cases.line(QStringLiteral("local %1 %2 %3 %4 %5 %6").arg(w).arg(h).arg(in).arg(size).arg(method).arg(cases.planes(out, "local_out")));
            }
    }

    // A tall image: tiles are handled in chunks of about a thousand rows.
    {
        constexpr int w = 7, h = 1100;
        std::mt19937 gen(1100);
        const ColourImage image(w, h, [&](int x, int y) {
            return grey(std::clamp(20 * y + 3000 * (x % 3) + static_cast<int>(gen() % 6001) - 3000, 0, 65535));
        });
        for (const int size : {3, 40}) {
            ColourImage out = image.copy();
            ASSERT_TRUE(applyLocalThreshold(out.red, out.green, out.blue, w, h, ThresholdMethod::KSW, size, none));
            const QString in = cases.planes(image, "local_in");
            cases.line(QStringLiteral("local %1 %2 %3 %4 0 %5").arg(w).arg(h).arg(in).arg(size).arg(cases.planes(out, "local_out")));
        }
    }

    // The search on 10,000 tile histograms: tiles of random images, equal counts (exact ties),
    // mirrored counts, one and two levels, and large counts (no tables).
    {
        const ThresholdSearch search(65536);
        std::mt19937 gen(10000);
        constexpr int count = 10000;
        std::vector<std::uint64_t> rows;
        rows.reserve(static_cast<std::size_t>(count) * 258);
        for (int i = 0; i < count; ++i) {
            ThresholdHistogram hist{};
            const int kind = i % 6;
            if (kind == 0 || kind == 1) {  // a tile of B × B samples around one or two levels
                const int b = 2 + static_cast<int>(gen() % 30);
                const int centre = static_cast<int>(gen() % 256), spread = 1 + static_cast<int>(gen() % 12);
                const int second = static_cast<int>(gen() % 256);
                for (int s = 0; s < b * b; ++s) {
                    const int c = kind == 1 && gen() % 3 == 0 ? second : centre;
                    ++hist[static_cast<std::size_t>(std::clamp(c + static_cast<int>(gen() % (2 * spread + 1)) - spread, 0, 255))];
                }
            } else if (kind == 2) {  // equal counts on a few bins
                const int bins = 1 + static_cast<int>(gen() % 8), each = 1 + static_cast<int>(gen() % 50);
                for (int j = 0; j < bins; ++j) hist[gen() % 256] += static_cast<std::uint64_t>(each);
            } else if (kind == 3) {  // mirrored about the middle of a range
                const int lo = static_cast<int>(gen() % 128), span = 1 + static_cast<int>(gen() % 127);
                for (int j = 0; j <= span / 2; ++j) {
                    const std::uint64_t c = gen() % 3 ? gen() % 20 : 0;
                    hist[static_cast<std::size_t>(lo + j)] += c;
                    hist[static_cast<std::size_t>(lo + span - j)] += c;
                }
                if (std::all_of(hist.begin(), hist.end(), [](std::uint64_t c) { return c == 0; })) hist[lo] = 1;
            } else if (kind == 4) {  // one or two levels
                hist[gen() % 256] += 1 + gen() % 1000;
                if (gen() % 2) hist[gen() % 256] += 1 + gen() % 1000;
            } else {  // large counts
                const int bins = 1 + static_cast<int>(gen() % 60);
                for (int j = 0; j < bins; ++j) hist[gen() % 256] += gen() % 5'000'000;
                if (std::all_of(hist.begin(), hist.end(), [](std::uint64_t c) { return c == 0; })) hist[0] = 7;
            }
            rows.push_back(static_cast<std::uint64_t>(search.bin(hist, ThresholdMethod::KSW)));
            rows.push_back(static_cast<std::uint64_t>(search.bin(hist, ThresholdMethod::WSH)));
            rows.insert(rows.end(), hist.begin(), hist.end());
        }
        QFile file(cases.file(QStringLiteral("histograms")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const auto bytes = static_cast<qint64>(rows.size() * sizeof(std::uint64_t));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(rows.data()), bytes), bytes);
        file.close();
        cases.line(QStringLiteral("histograms histograms %1").arg(count));
    }
    cases.check();
}

TEST(Threshold, CasesWithoutAModel)
{
    NullProgress none;
    // One grey level: every estimate is 0.
    const ColourImage flat(6, 4, [](int, int) { return grey(40000); });
    for (const auto method : {ThresholdMethod::KSW, ThresholdMethod::WSH}) {
        EXPECT_EQ(estimateThreshold(flat.red, flat.green, flat.blue, 6, 4, method, none), 0);
        // ... and the local threshold makes every tile white.
        ColourImage out = flat.copy();
        ASSERT_TRUE(applyLocalThreshold(out.red, out.green, out.blue, 6, 4, method, 3, none));
        for (int x = 1; x <= 6; ++x)
            for (int y = 1; y <= 4; ++y) EXPECT_EQ(out.blue[x][y], 65535);
    }

    // The estimate's progress: 0, the running sums and the search each from 0 to 100, then 0.
    {
        const ColourImage image(5, 5, [](int x, int y) { return grey(1000 * x * y); });
        RecordingProgress progress;
        ASSERT_TRUE(estimateThreshold(image.red, image.green, image.blue, 5, 5, ThresholdMethod::KSW, progress));
        std::vector<int> want{0};
        for (int pass = 0; pass < 2; ++pass) {
            for (int t = pass ? 0 : 1; t <= 255; ++t) {
                const int p = static_cast<int>(roundHalfEven(100.0L * t / 255));
                if (want.back() != p) want.push_back(p);
            }
        }
        want.push_back(0);
        EXPECT_EQ(progress.values, want);
    }

    // A tile of the bins 0 and 100 has T = 100; a pixel whose luminance is exactly 100 × 257 − ½
    // rounds (halves to even) to 25700 and is white, as is 25700 itself.
    {
        const Rgb tie{25399, 25439, 27829};  // 0.299 R + 0.587 G + 0.114 B = 25699.5
        ColourImage out(4, 1, [&](int x, int) { return x <= 2 ? grey(0) : x == 3 ? grey(25700) : tie; });
        EXPECT_EQ(estimateThreshold(out.red, out.green, out.blue, 4, 1, ThresholdMethod::KSW, none), 25700);
        ASSERT_TRUE(applyLocalThreshold(out.red, out.green, out.blue, 4, 1, ThresholdMethod::KSW, 4, none));
        EXPECT_EQ(out.green[1][1], 0);
        EXPECT_EQ(out.green[3][1], 65535);
        EXPECT_EQ(out.green[4][1], 65535);
    }

    // A bin size above the width: one partial column of tiles, progress 0 then 100.
    {
        ColourImage out(7, 9, [](int x, int y) { return grey(x * 8000 + y); });
        RecordingProgress progress;
        ASSERT_TRUE(applyLocalThreshold(out.red, out.green, out.blue, 7, 9, ThresholdMethod::KSW, 8, progress));
        EXPECT_EQ(progress.values, (std::vector<int>{0, 100}));
    }

    // The largest bin size gives the one tile a size just above the image gives.
    {
        ColourImage huge(9, 6, [](int x, int y) { return grey(x * 7000 + y * 300); });
        ColourImage whole = huge.copy();
        RecordingProgress hugeProgress, wholeProgress;
        ASSERT_TRUE(applyLocalThreshold(huge.red, huge.green, huge.blue, 9, 6, ThresholdMethod::WSH, INT32_MAX, hugeProgress));
        ASSERT_TRUE(applyLocalThreshold(whole.red, whole.green, whole.blue, 9, 6, ThresholdMethod::WSH, 10, wholeProgress));
        EXPECT_EQ(hugeProgress.values, wholeProgress.values);
        for (int x = 1; x <= 9; ++x)
            for (int y = 1; y <= 6; ++y) EXPECT_EQ(huge.red[x][y], whole.red[x][y]);
    }

    // Refusals leave everything as it was.
    {
        ColourImage out(4, 4, [](int x, int y) { return grey(x * 9000 + y); });
        const ColourImage before = out.copy();
        RecordingProgress progress;
        EXPECT_FALSE(applyLocalThreshold(out.red, out.green, out.blue, 4, 4, ThresholdMethod::KSW, 0, progress));
        EXPECT_FALSE(applyLocalThreshold(out.red, out.green, out.blue, 5, 4, ThresholdMethod::KSW, 2, progress));
        EXPECT_FALSE(applyThreshold(out.red, out.green, out.blue, makeMask(3, 4), 4, 4, 100));
        EXPECT_FALSE(estimateThreshold(out.red, out.green, out.blue, 4, 5, ThresholdMethod::WSH, progress));
        EXPECT_TRUE(progress.values.empty());
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y) EXPECT_EQ(out.red[x][y], before.red[x][y]);
    }
}

TEST(Threshold, LocalThresholdDoesNotDependOnTheThreadCount)
{
    constexpr int w = 613, h = 409;  // tile columns of 10 in parallel, the last partial
    std::mt19937 gen(9);
    const ColourImage image(w, h, [&](int x, int y) {
        const int v = std::clamp(20000 + 30 * x - 20 * y + static_cast<int>(gen() % 4001) - 2000, 0, 65535);
        return grey(v);
    });
    NullProgress none;
    ColourImage one = image.copy(), all = image.copy();
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    ASSERT_TRUE(applyLocalThreshold(one.red, one.green, one.blue, w, h, ThresholdMethod::WSH, 10, none));
    omp_set_num_threads(std::max(threads, 4));
    ASSERT_TRUE(applyLocalThreshold(all.red, all.green, all.blue, w, h, ThresholdMethod::WSH, 10, none));
    omp_set_num_threads(threads);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) ASSERT_EQ(one.green[x][y], all.green[x][y]) << x << ", " << y;
}

} // namespace
} // namespace orv
