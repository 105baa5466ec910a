// The FFT routines and the forward 2-D transforms, as operations: bit for bit against a plain
// serial rendering of the algorithm, their edge cases, and numpy as the independent reference.

#include <gtest/gtest.h>

#include <omp.h>

#include <QFile>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/rounding.h"
#include "filters/fft.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

using test::makePlane;

// The transform written the plain way: the bit-reversed copy, then for each stage the running
// factor multiplied by the step factor after every j, butterflies j-major as listed.
void plainFft(int n, const std::vector<double>& reIn, const std::vector<double>& imIn, std::vector<double>& re,
              std::vector<double>& im)
{
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    re.assign(static_cast<std::size_t>(n), 0.0);
    im.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b)) r |= 1 << (bits - 1 - b);
        re[i] = reIn[r];
        im[i] = imIn[r];
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int l = 1; l <= bits; ++l) {
        const int le = 1 << l, le2 = le / 2;
        long double ur = 1.0L, ui = 0.0L;
        const long double sr = std::cos(pi / le2), si = -std::sin(pi / le2);
        for (int j = 1; j <= le2; ++j) {
            for (int i = j - 1; i <= n - 1; i += le) {
                const int ip = i + le2;
                const long double tr = ur * re[ip] - ui * im[ip];
                const long double ti = ui * re[ip] + ur * im[ip];
                re[ip] = static_cast<double>(re[i] - tr);
                im[ip] = static_cast<double>(im[i] - ti);
                re[i] = static_cast<double>(re[i] + tr);
                im[i] = static_cast<double>(im[i] + ti);
            }
            const long double t = ur * sr - ui * si;
            ui = ur * si + ui * sr;
            ur = t;
        }
    }
}

std::vector<double> randomVector(int n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> d(-1000.0, 1000.0);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = d(gen);
    return v;
}

bool sameBits(const double* a, const double* b, std::size_t count)
{
    return std::memcmp(a, b, count * sizeof(double)) == 0;
}

TEST(Fft, EqualsThePlainAlgorithmBitForBitAndLeavesTheInput)
{
    for (int n : {512, 1024, 4096}) {
        const std::vector<double> re = randomVector(n, 1u + n), im = randomVector(n, 2u + n);
        std::vector<double> expectRe, expectIm;
        plainFft(n, re, im, expectRe, expectIm);
        std::vector<double> inRe = re, inIm = im, outRe(n), outIm(n);
        fftRoutine(n)(inRe.data(), inIm.data(), outRe.data(), outIm.data());
        EXPECT_TRUE(sameBits(outRe.data(), expectRe.data(), n)) << n;
        EXPECT_TRUE(sameBits(outIm.data(), expectIm.data(), n)) << n;
        EXPECT_EQ(inRe, re) << n;
        EXPECT_EQ(inIm, im) << n;
    }
    EXPECT_EQ(fftRoutine(2048), nullptr);
}

// Equal bits, any NaN matching any NaN (which NaN a sum of two NaNs keeps is not the point).
bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::isnan(a[i]) && std::isnan(b[i])) && std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return false;
    return true;
}

// One special value (a zero of either sign, an infinity, NaN, a subnormal, a huge value) in a line
// of ordinary ones, in either part and at places the first stages pair with others: the
// butterflies whose factor is (1, 0) are sums only for ordinary pairs and exactly the full
// butterfly for the others. Lines of zeros of both signs check the signs of zero results.
TEST(Fft, SpecialValuesGiveThePlainAlgorithmsResults)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double special[] = {0.0, -0.0, inf, -inf, std::nan(""), 4.9e-324, -2.2e-308, 1e300};
    for (int n : {512, 1024, 4096}) {
        auto check = [n](const std::vector<double>& re, const std::vector<double>& im, const char* what) {
            std::vector<double> expectRe, expectIm, outRe(n), outIm(n);
            plainFft(n, re, im, expectRe, expectIm);
            fftRoutine(n)(re.data(), im.data(), outRe.data(), outIm.data());
            EXPECT_TRUE(sameValues(outRe, expectRe) && sameValues(outIm, expectIm)) << n << " " << what;
        };
        for (double value : special)
            for (int at : {1, n / 2, n / 2 + 1, n - 1})
                for (bool inImaginary : {false, true}) {
                    std::vector<double> re = randomVector(n, 5u + at), im = randomVector(n, 6u + at);
                    (inImaginary ? im : re)[static_cast<std::size_t>(at)] = value;
                    check(re, im, std::to_string(value).c_str());
                }
        std::mt19937 gen(static_cast<unsigned>(n));
        std::vector<double> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            re[i] = (gen() & 1) ? 0.0 : -0.0;
            im[i] = (gen() & 1) ? 0.0 : -0.0;
        }
        check(re, im, "zeros of both signs");
    }
}

TEST(Fft, AmplitudeIsTheExtendedSquareRootHeldAsADouble)
{
    int differ = 0;
    for (int v = 0; v < 65536; ++v) {
        const double expected = static_cast<double>(std::sqrt(static_cast<long double>(v)));
        ASSERT_EQ(sampleAmplitude(static_cast<std::uint16_t>(v)), expected) << v;
        differ += expected != std::sqrt(static_cast<double>(v));
    }
    EXPECT_GT(differ, 0);  // the table matters
}

// The forward 512 transform written serially: rows y = 1..h, then every column.
void plainForward512(const ImagePlane& plane, int w, int h, SpectrumPlane& re, SpectrumPlane& im)
{
    const int n = 512;
    std::vector<std::vector<double>> rowRe(n, std::vector<double>(h)), rowIm(n, std::vector<double>(h));
    std::vector<double> inRe(n), inIm(n, 0.0), outRe, outIm;
    for (int y = 1; y <= h; ++y) {
        for (int x = 0; x < n; ++x)
            inRe[x] = x < w ? static_cast<double>(std::sqrt(static_cast<long double>(plane[x + 1][y]))) : 0.0;
        plainFft(n, inRe, inIm, outRe, outIm);
        for (int u = 0; u < n; ++u) {
            rowRe[u][y - 1] = outRe[u];
            rowIm[u][y - 1] = outIm[u];
        }
    }
    re = SpectrumPlane(n, n);
    im = SpectrumPlane(n, n);
    for (int u = 0; u < n; ++u) {
        for (int y = 0; y < n; ++y) {
            inRe[y] = y < h ? rowRe[u][y] : 0.0;
            inIm[y] = y < h ? rowIm[u][y] : 0.0;
        }
        plainFft(n, inRe, inIm, outRe, outIm);
        std::copy(outRe.begin(), outRe.end(), re[u]);
        std::copy(outIm.begin(), outIm.end(), im[u]);
    }
}

ImagePlane randomPlane(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(0, 65535);
    return makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(d(gen)); });
}

TEST(Fft, Forward512EqualsTheSerialTransformOnAnyNumberOfThreads)
{
    // Sizes with and without a partial block of rows, the full width and the full height.
    const int sizes[][2] = {{37, 23}, {512, 9}, {8, 512}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const ImagePlane plane = randomPlane(w, h, 7);
        SpectrumPlane expectRe, expectIm;
        plainForward512(plane, w, h, expectRe, expectIm);
        for (int threads : {1, 3, std::max(2, omp_get_num_procs())}) {
            omp_set_num_threads(threads);
            SpectrumPlane re, im;
            NullProgress progress;
            ASSERT_TRUE(forwardTransform512(plane, w, h, re, im, progress));
            ASSERT_EQ(re.columns(), 512);
            ASSERT_EQ(re.rows(), 512);
            EXPECT_TRUE(sameBits(re.data(), expectRe.data(), re.size())) << w << "x" << h << " " << threads;
            EXPECT_TRUE(sameBits(im.data(), expectIm.data(), im.size())) << w << "x" << h << " " << threads;
        }
    }
    omp_set_num_threads(omp_get_num_procs());
}

// The power image made serially: the 1-D routine (checked bit for bit above) over rows
// y = 1..h and then every column, P = (Re² + Im²)^g in extended precision, the levels by
// roundToSample, pixel (c, r) showing entry ((c − 1 + half) mod n, (r − 1 + half) mod n).
ImagePlane plainPowerImage(const ImagePlane& plane, int w, int h, int n, double g, bool relocate)
{
    const FftRoutine fft = fftRoutine(n);
    std::vector<std::vector<double>> rowRe(n, std::vector<double>(h)), rowIm(n, std::vector<double>(h));
    std::vector<double> inRe(n), inIm(n, 0.0), outRe(n), outIm(n);
    for (int y = 1; y <= h; ++y) {
        for (int x = 0; x < n; ++x)
            inRe[x] = x < w ? static_cast<double>(std::sqrt(static_cast<long double>(plane[x + 1][y]))) : 0.0;
        fft(inRe.data(), inIm.data(), outRe.data(), outIm.data());
        for (int u = 0; u < n; ++u) {
            rowRe[u][y - 1] = outRe[u];
            rowIm[u][y - 1] = outIm[u];
        }
    }
    std::vector<double> p(static_cast<std::size_t>(n) * n);
    double pmax = 0.0;
    for (int u = 0; u < n; ++u) {
        for (int y = 0; y < n; ++y) {
            inRe[y] = y < h ? rowRe[u][y] : 0.0;
            inIm[y] = y < h ? rowIm[u][y] : 0.0;
        }
        fft(inRe.data(), inIm.data(), outRe.data(), outIm.data());
        for (int v = 0; v < n; ++v) {
            const long double sum = static_cast<long double>(outRe[v]) * outRe[v] + static_cast<long double>(outIm[v]) * outIm[v];
            const double value = g == 1.0 ? static_cast<double>(sum) : std::pow(static_cast<double>(sum), g);
            p[static_cast<std::size_t>(u) * n + v] = value;
            pmax = std::max(pmax, value);
        }
    }
    const long double scale = pmax == 0.0 ? 1.0L : 65535.0L / pmax;
    const int half = relocate ? n / 2 : 0;
    ImagePlane image(n + 1, n + 1);
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            image[c][r] = roundToSample(p[static_cast<std::size_t>((c - 1 + half) % n) * n + (r - 1 + half) % n] * scale);
    return image;
}

TEST(Fft, PowerSpectrumImageEqualsTheSerialTransformOnAnyNumberOfThreads)
{
    struct Case {
        int w, h, n;
        double g;
        bool relocate;
    };
    // The last case is large enough for the row pass to write its results past the caches.
    const Case cases[] = {{37, 23, 1024, 0.5, true}, {1024, 9, 1024, 1.0, false}, {5, 1024, 4096, 1.0, true}};
    for (const Case& c : cases) {
        const ImagePlane plane = randomPlane(c.w, c.h, 17);
        const ImagePlane expected = plainPowerImage(plane, c.w, c.h, c.n, c.g, c.relocate);
        // One thread and all of them on the smaller transforms; the largest on all only.
        const std::vector<int> threadCounts = c.n == 4096 ? std::vector<int>{omp_get_num_procs()}
                                                          : std::vector<int>{1, std::max(2, omp_get_num_procs())};
        for (int threads : threadCounts) {
            omp_set_num_threads(threads);
            ImagePlane image;
            NullProgress progress;
            ASSERT_TRUE(powerSpectrumImage(plane, c.w, c.h, c.n, c.g, c.relocate, image, progress));
            ASSERT_EQ(image.columns(), c.n + 1);
            ASSERT_EQ(image.rows(), c.n + 1);
            EXPECT_EQ(std::memcmp(image.data(), expected.data(), image.size() * sizeof(std::uint16_t)), 0)
                << c.w << "x" << c.h << " at " << c.n << ", " << threads << " threads";
        }
    }
    omp_set_num_threads(omp_get_num_procs());
}

TEST(Fft, Forward512EdgeCases)
{
    struct Case {
        const char* name;
        int w, h;
        std::uint16_t value;
    };
    const Case cases[] = {{"all zero 512 x 512", 512, 512, 0},
                          {"constant 9", 13, 5, 9},
                          {"constant 65535", 512, 1, 65535},
                          {"one pixel", 1, 1, 4}};
    for (const Case& c : cases) {
        const ImagePlane plane = makePlane(c.w, c.h, [&](int, int) { return c.value; });
        SpectrumPlane re, im;
        NullProgress progress;
        ASSERT_TRUE(forwardTransform512(plane, c.w, c.h, re, im, progress)) << c.name;
        const long double dc = static_cast<long double>(c.w) * c.h * std::sqrt(static_cast<long double>(c.value));
        EXPECT_NEAR(re[0][0], static_cast<double>(dc), 1e-12 * static_cast<double>(dc)) << c.name;
        EXPECT_EQ(im[0][0], 0.0) << c.name;
        if (c.value == 0) {
            bool zero = true;
            for (std::size_t i = 0; i < re.size(); ++i) zero &= re.data()[i] == 0.0 && im.data()[i] == 0.0;
            EXPECT_TRUE(zero) << c.name;
        }
    }
}

TEST(Fft, TransformsRefuseWhatExceedsTheirSizeAndChangeNothing)
{
    const ImagePlane plane = randomPlane(513, 10, 3);
    SpectrumPlane re(1, 1), im(1, 1);
    re[0][0] = 5.0;
    RecordingProgress progress;
    EXPECT_FALSE(forwardTransform512(plane, 513, 10, re, im, progress));
    EXPECT_FALSE(forwardTransform512(plane, 10, 600, re, im, progress));  // the plane is too small too
    EXPECT_EQ(re.columns(), 1);
    EXPECT_EQ(re[0][0], 5.0);

    ImagePlane image(3, 3);
    image[1][1] = 9;
    EXPECT_FALSE(powerSpectrumImage(plane, 513, 10, 512, 1.0, true, image, progress));   // not a larger size
    EXPECT_FALSE(powerSpectrumImage(plane, 1025, 10, 1024, 1.0, true, image, progress));  // wider than n
    EXPECT_EQ(image.columns(), 3);
    EXPECT_EQ(image[1][1], 9);
    EXPECT_TRUE(progress.values.empty());
}

TEST(Fft, ProgressCountsRowsThenColumns)
{
    const ImagePlane plane = randomPlane(20, 10, 5);
    SpectrumPlane re, im;
    RecordingProgress progress;
    ASSERT_TRUE(forwardTransform512(plane, 20, 10, re, im, progress));
    ASSERT_FALSE(progress.values.empty());
    // After all 10 rows: round(1000 / 522) = 2; the last column: round(521·100 / 522) = 100.
    EXPECT_EQ(progress.values.front(), 2);
    EXPECT_EQ(progress.values.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
}

TEST(Fft, PowerSpectrumEdgeCases)
{
    NullProgress progress;
    // An empty plane: every P is 0, the scale is 1 and the image is black.
    ImagePlane image;
    ASSERT_TRUE(powerSpectrumImage(ImagePlane(), 0, 0, 1024, 0.5, true, image, progress));
    ASSERT_EQ(image.columns(), 1025);
    ASSERT_EQ(image.rows(), 1025);
    EXPECT_TRUE(std::all_of(image.data(), image.data() + image.size(), [](std::uint16_t v) { return v == 0; }));

    // A constant at g = 1: all power at zero frequency, relocated to the centre.
    const ImagePlane flat = makePlane(30, 20, [](int, int) { return std::uint16_t(400); });
    for (bool relocate : {true, false}) {
        ASSERT_TRUE(powerSpectrumImage(flat, 30, 20, 1024, 1.0, relocate, image, progress));
        const int at = relocate ? 513 : 1;
        EXPECT_EQ(image[at][at], 65535) << relocate;
        std::uint16_t brightest = 0;
        int bx = 0, by = 0;
        for (int x = 1; x <= 1024; ++x)
            for (int y = 1; y <= 1024; ++y)
                if (image[x][y] > brightest) {
                    brightest = image[x][y];
                    bx = x;
                    by = y;
                }
        EXPECT_EQ(bx, at);
        EXPECT_EQ(by, at);
    }

    // 4096 for a 2000 × 1000 image gives a 4096 × 4096 image.
    const ImagePlane wide = randomPlane(2000, 1000, 11);
    ASSERT_TRUE(powerSpectrumImage(wide, 2000, 1000, 4096, 1.0, true, image, progress));
    EXPECT_EQ(image.columns(), 4097);
    EXPECT_EQ(image.rows(), 4097);
    EXPECT_EQ(*std::max_element(image.data(), image.data() + image.size()), 65535);
}

void writeDoubles(const QString& path, const std::vector<const double*>& parts, std::size_t count)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const double* p : parts)
        f.write(reinterpret_cast<const char*>(p), static_cast<qint64>(count * sizeof(double)));
}

void writeSamples(const QString& path, const ImagePlane& plane, int w, int h)
{
    // Row by row from the bottom (y = 1), as numpy arrays [y − 1, x − 1].
    std::vector<std::uint16_t> rows;
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) rows.push_back(plane[x][y]);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(rows.data()), static_cast<qint64>(rows.size() * 2));
}

// numpy.fft as the independent reference: the 1-D routines, the 512 transform and the larger
// transform's image (see tests/reference/fft_check.py).
TEST(Fft, MatchesNumpy)
{
    const QString dir = test::referenceWorkFolder(QStringLiteral("fft"));
    for (int n : {512, 1024, 4096}) {
        const std::vector<double> re = randomVector(n, 100u + n), im = randomVector(n, 200u + n);
        std::vector<double> outRe(n), outIm(n);
        fftRoutine(n)(re.data(), im.data(), outRe.data(), outIm.data());
        writeDoubles(dir + QStringLiteral("/fft%1.f8").arg(n), {re.data(), im.data(), outRe.data(), outIm.data()},
                     static_cast<std::size_t>(n));
    }

    const int w = 37, h = 23;
    ImagePlane plane = randomPlane(w, h, 13);
    plane[5][7] = 0;
    plane[6][7] = 65535;
    writeSamples(dir + QStringLiteral("/plane.u16"), plane, w, h);
    SpectrumPlane re, im;
    NullProgress progress;
    ASSERT_TRUE(forwardTransform512(plane, w, h, re, im, progress));
    writeDoubles(dir + QStringLiteral("/spectrum512.f8"), {re.data(), im.data()}, re.size());

    for (double g : {0.5, 1.0})
        for (bool relocate : {false, true}) {
            ImagePlane image;
            ASSERT_TRUE(powerSpectrumImage(plane, w, h, 1024, g, relocate, image, progress));
            writeSamples(dir + QStringLiteral("/power_%1_%2.u16").arg(g).arg(int(relocate)), image, 1024, 1024);
        }
    const auto r =
        test::runReferenceCheck(QStringLiteral("fft_check.py"), {dir, QString::number(w), QString::number(h)});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
