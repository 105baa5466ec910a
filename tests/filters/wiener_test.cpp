// The Wiener deconvolution and the PSF generator: the operations on spectra and planes, the "Wiener
// filter" and "Generate PSF" windows through their handlers, menus and files, and numpy and
// skimage as the independent references.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <random>

#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filters/fft.h"
#include "filters/frequency_domain.h"
#include "filters/frequency_file.h"
#include "filters/psf.h"
#include "filters/wiener.h"
#include "filters/filter_fixtures.h"
#include "filters/windows/fft_window.h"
#include "filters/windows/generate_psf_window.h"
#include "filters/windows/wiener_filter_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::loadLayer;
using test::makeMask;
using test::scriptedUi;
using Complex = std::complex<long double>;

// Side of every spectrum plane built here; the loops over u and v and the phase in the centring
// test rely on it.
constexpr int kSide = 512;
// Marks "not known yet": as an expected value it means "compute it with scannedLargestPower", and
// as the maximum passed to normalisePsf it means "measure it".
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Real and imaginary planes of one 512 × 512 spectrum; clone copies each plane with
// SpectrumPlane::clone so a test can keep a before-state beside the one it changes.
struct Spectrum {
    SpectrumPlane re, im;
    Spectrum() : re(kSide, kSide), im(kSide, kSide) {}
    Spectrum clone() const
    {
        Spectrum c;
        c.re = re.clone();
        c.im = im.clone();
        return c;
    }
    // Returns the coefficient in long double so the reference formulas below are evaluated in that
    // precision.
    Complex at(int u, int v) const { return {re[u][v], im[u][v]}; }
    // memcmp compares bytes, so two NaNs with the same bits are equal while +0.0 and −0.0 differ,
    // which is stricter than comparing values.
    bool operator==(const Spectrum& o) const
    {
        // Bit for bit, NaNs included.
        return re.size() == o.re.size() && std::memcmp(re.data(), o.re.data(), re.size() * sizeof(double)) == 0 &&
               std::memcmp(im.data(), o.im.data(), im.size() * sizeof(double)) == 0;
    }
};

// A fixed seed makes each spectrum reproducible; one generator fills re and im alternately, so the
// seed fixes both planes.
Spectrum randomSpectrum(unsigned seed, double scale = 1.0)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0.0, scale);
    Spectrum s;
    for (std::size_t i = 0; i < s.re.size(); ++i) {
        s.re.data()[i] = d(gen);
        s.im.data()[i] = d(gen);
    }
    return s;
}

// The largest re² + im² evaluated coefficient by coefficient in extended precision.
long double scannedLargestPower(const Spectrum& s)
{
    // Starting at 0 makes an all-zero spectrum give 0; std::max(m, NaN) returns m, so the scan
    // skips NaN coefficients instead of returning them.
    long double m = 0.0L;
    for (std::size_t i = 0; i < s.re.size(); ++i) {
        // Squares are taken in long double, so powers that would round, fall into the subnormal
        // range or overflow in double are kept.
        const long double r = s.re.data()[i], q = s.im.data()[i];
        m = std::max(m, r * r + q * q);
    }
    return m;
}

// ---- Operations --------------------------------------------------------------------------------------

TEST(WienerOperations, LargestPowerIsTheExtendedMaximum)
{
    // Each case builds a spectrum in place and names the power largestPsfPower must return
    // exactly.
    struct Case {
        const char* name;
        std::function<void(Spectrum&)> make;
        long double expected;  // NaN: scannedLargestPower
    };
    const Case cases[] = {
        {"random", [](Spectrum& s) { s = randomSpectrum(1); }, kNaN},
        // Two coefficients of one column whose powers are equal in double precision but not in
        // extended precision: the second is the larger.
        {"tie in double precision",
         [](Spectrum& s) {
             // A standard deviation of 0.1 keeps the random coefficients small next to the two
             // planted ones near 1.
             s = randomSpectrum(2, 0.1);
             // (1 + 2⁻⁵²)² = 1 + 2⁻⁵¹ + 2⁻¹⁰⁴; adding (2⁻²⁸)² = 2⁻⁵⁶ at [3][9] is under half an
             // ulp of double near 1, so both powers round to 1 + 2⁻⁵¹ in double, while long double
             // keeps the 2⁻⁵⁶.
             s.re[3][7] = 1.0 + 0x1p-52;
             s.re[3][9] = 1.0 + 0x1p-52;
             s.im[3][9] = 0x1p-28;
         },
         kNaN},
        {"powers in the subnormal range of double",
         [](Spectrum& s) {
             // With coefficients near 1e-162 their squares lie around 1e-324, at or below the
             // smallest subnormal double.
             s = randomSpectrum(3, 1e-162);
             // 3e-160 squared is 9e-320, subnormal in double, and it must still be found as the
             // maximum.
             s.re[5][5] = 3e-160;
         },
         kNaN},
        {"powers beyond double", [](Spectrum& s) {
             // 1e200 squared is 1e400, beyond double's largest value of about 1.8e308, so the
             // expected power is formed as a long double product.
             s = randomSpectrum(4, 1e150);
             s.im[511][0] = 1e200;
         },
         static_cast<long double>(1e200) * 1e200},
        {"all zero", [](Spectrum&) {}, 0.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum s;
        c.make(s);
        // Cases with a NaN expectation take the extended-precision scan as the reference.
        const long double expected = std::isnan(c.expected) ? scannedLargestPower(s) : c.expected;
        // Exact equality: the function must match the scan bit for bit, not merely within a
        // tolerance.
        EXPECT_EQ(largestPsfPower(s.re, s.im), expected);
    }
    Spectrum s = randomSpectrum(5);
    // Unlike the scan, which skips NaNs, largestPsfPower must let a single NaN coefficient turn
    // the result into NaN.
    s.im[100][200] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(largestPsfPower(s.re, s.im)));
    // Planes of different sizes (1 × 1 against 512 × 512) also give NaN.
    EXPECT_TRUE(std::isnan(largestPsfPower(SpectrumPlane(1, 1), s.im)));
}

TEST(WienerOperations, NormalisingMakesTheLargestModulusOneAndCarriesTheMaximum)
{
    // A spread of 40 puts the largest modulus well above 1, so normalising must scale the parts
    // down.
    Spectrum h = randomSpectrum(6, 40.0);
    const Spectrum before = h.clone();
    // Unknown before the call; normalisePsf stores the maximum it finds or produces there.
    long double largest = kNaN;
    ASSERT_TRUE(normalisePsf(h.re, h.im, largest));
    // After the call the carried value equals the power of the normalised spectrum, not that of
    // the input.
    EXPECT_EQ(largest, scannedLargestPower(h));
    EXPECT_NEAR(static_cast<double>(largest), 1.0, 1e-15);
    // The expected scale factor 1 / √max|H|² is formed in long double, and each coefficient is
    // multiplied by it before rounding to double.
    const long double f = 1.0L / std::sqrt(scannedLargestPower(before));
    EXPECT_EQ(h.re[17][400], static_cast<double>(before.re[17][400] * f));
    EXPECT_EQ(h.im[511][511], static_cast<double>(before.im[511][511] * f));

    // Passes after the first normalise again: with the maximum carried or measured anew, the
    // parts come out the same.
    Spectrum measured = h.clone();
    // Each pass renormalises h with the carried maximum and `measured` with a fresh NaN, so both
    // paths are exercised on the same data.
    for (int pass = 0; pass < 3; ++pass) {
        long double unknown = kNaN;
        ASSERT_TRUE(normalisePsf(h.re, h.im, largest));
        ASSERT_TRUE(normalisePsf(measured.re, measured.im, unknown));
        // The maximum carried from the last pass must equal the one measured anew.
        EXPECT_EQ(largest, unknown);
    }
    EXPECT_TRUE(h == measured);

    // A PSF spectrum that is zero everywhere, or holds a NaN, is refused as it is.
    struct Refused {
        const char* name;
        std::function<void(Spectrum&)> make;
    };
    // An all-zero spectrum, and one with a single NaN real part at [9][9].
    const Refused refused[] = {
        {"zero", [](Spectrum&) {}},
        {"NaN", [](Spectrum& s) { s.re[9][9] = std::numeric_limits<double>::quiet_NaN(); }},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        Spectrum z;
        r.make(z);
        // Kept copy for the bitwise check; memcmp lets the NaN case compare equal to itself.
        const Spectrum kept = z.clone();
        long double m = kNaN;
        // Refusal is reported by a false return and the planes must come back untouched.
        EXPECT_FALSE(normalisePsf(z.re, z.im, m));
        EXPECT_TRUE(z == kept);
    }
}

TEST(WienerOperations, PassChangesTheCoefficientsInsideTheWindowOnly)
{
    // A spread of 100 for the image spectrum, so filtered values clearly differ from the
    // originals.
    const Spectrum g = randomSpectrum(7, 100.0);
    Spectrum h = randomSpectrum(8);
    long double largest = kNaN;
    ASSERT_TRUE(normalisePsf(h.re, h.im, largest));
    // Slider position 5 gives K = 5 × 0.001.
    const long double k = wienerConstant(5);
    EXPECT_EQ(k, 0.005L);
    struct Case {
        const char* name;
        // Fields are {disabled, low, high}, as the inside test below reads them.
        FrequencyWindow window;
    };
    const Case cases[] = {
        {"disabled", {true, 40, 30}},
        {"0..255 leaves d > 255", {false, 0, 255}},
        {"1..200", {false, 1, 200}},
        {"the ring d = 10", {false, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum out = g.clone();
        wienerPass(out.re, out.im, h.re, h.im, k, c.window);
        int changed = 0;
        for (int u = 0; u < kSide; ++u)
            for (int v = 0; v < kSide; ++v) {
                // The inside test is recomputed from filterDistance with inclusive bounds, so the
                // ring d = 10 selects only coefficients at exactly that distance.
                const long double d = filterDistance(u, v);
                const bool inside = c.window.disabled || (c.window.low <= d && d <= c.window.high);
                if (!inside) {
                    // Coefficients outside the window must keep their exact values.
                    ASSERT_EQ(out.at(u, v), g.at(u, v)) << u << ", " << v;
                    continue;
                }
                ++changed;
                const Complex hv = h.at(u, v);
                // Reference Wiener step G·conj(H) / (|H|² + K), evaluated in long double.
                const Complex want = g.at(u, v) * std::conj(hv) / (std::norm(hv) + k);
                // The tolerance is relative to |want|, so small and large coefficients are held to
                // the same number of digits.
                ASSERT_NEAR(static_cast<double>(out.re[u][v]), static_cast<double>(want.real()), 1e-12 * std::abs(want))
                    << u << ", " << v;
                ASSERT_NEAR(static_cast<double>(out.im[u][v]), static_cast<double>(want.imag()), 1e-12 * std::abs(want))
                    << u << ", " << v;
            }
        // Every window must select at least one coefficient, so no case passes vacuously.
        EXPECT_GT(changed, 0);
    }
}

TEST(WienerOperations, PsfEqualToTheImageSpectrumAndTwoPasses)
{
    const Spectrum g = randomSpectrum(9, 30.0);
    // Slider position 250 gives K = 0.25.
    const long double k = wienerConstant(250);
    // Disabled, so every coefficient is filtered.
    const FrequencyWindow everywhere{true, 0, 255};
    // H = G: every coefficient becomes the real n·|G|² / (n²·|G|² + K), n = 1 / max|G|.
    {
        Spectrum h = g.clone();
        long double largest = kNaN;
        ASSERT_TRUE(normalisePsf(h.re, h.im, largest));
        Spectrum out = g.clone();
        wienerPass(out.re, out.im, h.re, h.im, k, everywhere);
        // With H = n·G, G·conj(nG) / (n²|G|² + K) reduces to the real n|G|² / (n²|G|² + K).
        const long double n = 1.0L / std::sqrt(scannedLargestPower(g));
        for (auto [u, v] : {std::pair{0, 0}, {3, 500}, {256, 256}, {511, 1}}) {
            const long double g2 = std::norm(g.at(u, v));
            const long double want = n * g2 / (n * n * g2 + k);
            // The "+ 1" keeps the tolerance meaningful where want is near 0.
            EXPECT_NEAR(out.re[u][v], static_cast<double>(want), 1e-13 * static_cast<double>(want + 1)) << u << ", " << v;
            EXPECT_NEAR(out.im[u][v], 0.0, 1e-13 * static_cast<double>(want + 1)) << u << ", " << v;
        }
    }
    // Two passes with the same PSF: G·conj(H)² / (|H|² + K)².
    Spectrum h = randomSpectrum(10);
    long double largest = kNaN;
    Spectrum out = g.clone();
    // The PSF is renormalised before each pass with the maximum carried, so the second pass sees
    // the same H and the result is the first-pass factor applied twice.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(normalisePsf(h.re, h.im, largest));
        wienerPass(out.re, out.im, h.re, h.im, k, everywhere);
    }
    for (auto [u, v] : {std::pair{0, 0}, {100, 7}, {511, 511}}) {
        const Complex hv = h.at(u, v);
        // Two applications of conj(H) / (|H|² + K).
        const Complex want = g.at(u, v) * std::conj(hv) * std::conj(hv) / ((std::norm(hv) + k) * (std::norm(hv) + k));
        EXPECT_NEAR(out.re[u][v], static_cast<double>(want.real()), 1e-12 * static_cast<double>(std::abs(want) + 1));
        EXPECT_NEAR(out.im[u][v], static_cast<double>(want.imag()), 1e-12 * static_cast<double>(std::abs(want) + 1));
    }
}

TEST(WienerOperations, CentringPutsTheGeneratorsCentreAtTheOrigin)
{
    // A single bright pixel at the generator's centre has, once centred, the spectrum √65535
    // everywhere: real and flat.
    struct Case {
        // (cx, cy) is the generator's centre for a w × h image: rint(w/2), rint(h/2) with halves
        // to even, e.g. 5 → 2, 31 → 16, 3 → 2.
        int w, h, cx, cy;
    };
    // Odd, even and mixed sizes, and the full 512 × 512 plane.
    const Case cases[] = {{5, 5, 2, 2}, {31, 31, 16, 16}, {8, 3, 4, 2}, {512, 512, 256, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // Pixels occupy indices 1..w and 1..h, so the plane is one larger in each direction.
        ImagePlane delta(c.w + 1, c.h + 1);
        delta[c.cx][c.cy] = 65535;
        Spectrum s;
        NullProgress progress;
        // The transform takes the image size, so only the w × h pixels are transformed.
        ASSERT_TRUE(forwardTransform512(delta, c.w, c.h, s.re, s.im, progress));
        centrePsf(s.re, s.im, c.w, c.h);
        // Once the delta is moved to the origin, every coefficient is expected to be √65535 with
        // no imaginary part.
        const double level = std::sqrt(65535.0);
        double worst = 0;
        for (std::size_t i = 0; i < s.re.size(); ++i)
            worst = std::max({worst, std::abs(s.re.data()[i] - level), std::abs(s.im.data()[i])});
        EXPECT_LT(worst, 1e-12);
    }
    // Row 1 lies one below the centre row 0 of a plane one row high: its phase is that shift.
    ImagePlane row(8, 2);
    row[4][1] = 65535;
    Spectrum s;
    NullProgress progress;
    ASSERT_TRUE(forwardTransform512(row, 7, 1, s.re, s.im, progress));
    centrePsf(s.re, s.im, 7, 1);
    // A shift of one row gives the phase e^(−2πi·1·v/512) at v = 3.
    const Complex want = std::sqrt(65535.0L) * std::polar(1.0L, -2.0L * std::numbers::pi_v<long double> * 3 / kSide);
    EXPECT_NEAR(s.re[0][3], static_cast<double>(want.real()), 1e-12);
    EXPECT_NEAR(s.im[0][3], static_cast<double>(want.imag()), 1e-12);
}

TEST(PsfGenerator, Table)
{
    // airy chooses AiryPsf over GaussianPsf; s is the width passed to the generator.
    struct Case {
        const char* name;
        bool airy;
        int w, h;
        double s;
        std::function<void(const ImagePlane&)> check;
    };
    const Case cases[] = {
        {"Gaussian 5 x 5, s = 0.1: 65535 at the centre (2, 2), 0 elsewhere", false, 5, 5, 0.1,
         [](const ImagePlane& p) {
             for (int x = 1; x <= 5; ++x)
                 for (int y = 1; y <= 5; ++y) EXPECT_EQ(p[x][y], x == 2 && y == 2 ? 65535 : 0) << x << ", " << y;
         }},
        {"Gaussian 1 x 1: centre (0, 0), r = √2", false, 1, 1, 1.0,
         [](const ImagePlane& p) { EXPECT_EQ(p[1][1], 24109); }},  // 65535 / e
        {"Airy 1 x 1, s = 10: t = √2", true, 1, 1, 10.0, [](const ImagePlane& p) { EXPECT_EQ(p[1][1], 5103); }},
        {"Airy 11 x 11, s = 1: 65535 at the centre, clamped out to r = 4", true, 11, 11, 1.0,
         [](const ImagePlane& p) {
             for (int x = 1; x <= 11; ++x)
                 for (int y = 1; y <= 11; ++y)
                     if ((x - 6) * (x - 6) + (y - 6) * (y - 6) <= 16) {
                         EXPECT_EQ(p[x][y], 65535) << x << ", " << y;
                     }
             EXPECT_EQ(p[11][6], 26456);  // r = 5
             EXPECT_EQ(p[6][1], 26456);
         }},
        {"Gaussian 6 x 3, s = 100: wide", false, 6, 3, 100.0,
         [](const ImagePlane& p) {
             EXPECT_EQ(p[3][2], 65535);
             EXPECT_EQ(p[6][1], 65502);  // the centre (3, 2); r² = 10: 65535 · e^(−0.0005)
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plane is ten pixels larger than the image and filled with 7, so any write outside
        // 1..w, 1..h would show.
        ImagePlane p(c.w + 10, c.h + 10);
        p.fill(7);
        // Generators report success by returning true.
        ASSERT_TRUE(c.airy ? AiryPsf(p, c.w, c.h, c.s) : GaussianPsf(p, c.w, c.h, c.s));
        c.check(p);
        EXPECT_EQ(p[c.w + 1][1], 7);  // nothing beyond the image
    }
    // A 4 × 4 plane holds pixels 1..3 only, so a 4-wide image does not fit; a 0 × 0 size is
    // refused as well.
    ImagePlane small(4, 4);
    small.fill(3);
    EXPECT_FALSE(GaussianPsf(small, 4, 3, 1.0));
    EXPECT_FALSE(AiryPsf(small, 0, 0, 1.0));
    // Both refusals leave the plane unchanged.
    EXPECT_EQ(small[2][2], 3);
}

// ---- Windows -----------------------------------------------------------------------------------------

class WienerWindows : public test::EditorTest {
protected:
    // Counts undo snapshots taken through Form11's undoSnapshot hook.
    int snapshots = 0;
    // Every value the deconvolution window's progress bar takes, in order.
    std::vector<int> gauge;
    // Kept so TearDown can disconnect the lambda, which captures this fixture.
    QMetaObject::Connection gaugeWatch;

    void SetUp() override
    {
        EditorTest::SetUp();
        // Snapshots are counted instead of being written to the history; TearDown puts the
        // SaveHistory2 hook back.
        Form11->undoSnapshot = [this] { ++snapshots; };
        // All three windows start hidden, so visibility checks see only what the handlers do.
        for (Form* f : std::initializer_list<Form*>{Form37, Form39, Form47}) f->Hide();
        // The layout's values; no spectrum exists, so none of these redraws.
        Form37->TrackBar1->setValue(1);
        Form37->TrackBar4->setValue(20);
        Form37->RadioButton1->setChecked(true);
        Form37->RadioButton4->setChecked(true);
        Form37->CheckBox1->setChecked(false);
        Form37->TrackBar2->setValue(0);
        Form37->TrackBar3->setValue(255);
        // K at position 1 (0.001) and one pass.
        Form47->TrackBar1->setValue(1);
        Form47->SpinEdit1->setValue(1);
        Form47->Gauge1->setValue(0);
        // s at position 1 (0.10) with the first radio button.
        Form39->TrackBar1->setValue(1);
        Form39->RadioButton1->setChecked(true);
        gaugeWatch = QObject::connect(Form47->Gauge1, &QProgressBar::valueChanged, [this](int v) { gauge.push_back(v); });
    }

    void TearDown() override
    {
        // Disconnect before the fixture dies, because the lambda would otherwise push into a
        // destroyed vector.
        QObject::disconnect(gaugeWatch);
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        for (Form* f : std::initializer_list<Form*>{Form37, Form39, Form47}) f->Hide();
        EditorTest::TearDown();
    }

    // Bright 60000 "stars" where x % 17 == 5 and y % 13 == 4, elsewhere 800..3799; pattern(5, 4)
    // is a star and pattern(1, 1) = 800 + 128 = 928.
    static std::uint16_t pattern(int x, int y)
    {
        const bool star = (x % 17 == 5 && y % 13 == 4);
        return static_cast<std::uint16_t>(star ? 60000 : 800 + (x * 37 + y * 91) % 3000);
    }

    // The generator window's PSF in a w × h plane (position of "s =", Gaussian or Airy disk).
    static void generate(int w, int h, int position, bool airy)
    {
        // A blank layer of the PSF's size; the generator overwrites the whole plane.
        loadLayer(w, h, [](int, int) { return std::uint16_t(0); });
        // The slider sets s = position × 0.1, so position 20 gives s = 2.
        Form39->TrackBar1->setValue(position);
        (airy ? Form39->RadioButton2 : Form39->RadioButton1)->setChecked(true);
        Form39->Button1->click();
    }

    // Saves the spectrum window's spectrum as `path`.
    static void saveSpectrum(const QString& path)
    {
        // The save dialog's answer has to be queued before the handler opens it.
        scriptedUi().saveAnswers.push_back(path);
        Form37->SaveFFT1Click();
    }

    // A Gaussian PSF of s = 2 made by the generator on a w × h plane, transformed and saved.
    static QString psfFile(int w = 31, int h = 31)
    {
        const QString path = test::referenceWorkFolder(QStringLiteral("wiener-psf")) + QStringLiteral("/psf.fft");
        // s = 2, Gaussian.
        generate(w, h, 20, false);
        // Forward transform of the generated PSF into the editor spectrum.
        Form11->FFT1Click();
        saveSpectrum(path);
        return path;
    }

    static Spectrum editorSpectrum()
    {
        Spectrum s;
        // Copies, so later passes on the editor's planes cannot alter the snapshot.
        s.re = Form11->SpectrumRe.clone();
        s.im = Form11->SpectrumIm.clone();
        return s;
    }

    static void setEditorSpectrum(const Spectrum& s)
    {
        Form11->SpectrumRe = s.re.clone();
        Form11->SpectrumIm = s.im.clone();
    }

    // Presses "Deconvolve" with `file` as the dialog's answer (none: cancelled).
    static void deconvolve(int passes, const std::optional<QString>& file)
    {
        // Nothing is queued when no file is given, so the open dialog comes back cancelled.
        Form47->SpinEdit1->setValue(passes);
        if (file) scriptedUi().openAnswers.push_back(QStringList{*file});
        // Shown first, so the tests can see whether the handler hides it.
        Form47->Show();
        Form47->Button1->click();
    }
};

TEST_F(WienerWindows, LabelsShowKAndS)
{
    // K is shown with three decimals: position × 0.001.
    const std::pair<int, const char*> k[] = {{1, "0.001"}, {15, "0.015"}, {123, "0.123"}, {1000, "1.000"}};
    for (auto [position, text] : k) {
        Form47->TrackBar1->setValue(position);
        EXPECT_EQ(Form47->Label1->text(), QLatin1String(text)) << position;
    }
    // s is shown with two decimals: position × 0.1.
    const std::pair<int, const char*> s[] = {{2, "0.20"}, {15, "1.50"}, {1000, "100.00"}, {1, "0.10"}};
    for (auto [position, text] : s) {
        Form39->TrackBar1->setValue(position);
        EXPECT_EQ(Form39->Label1->text(), QLatin1String(text)) << position;
    }
}

TEST_F(WienerWindows, MenuItemsOpenBothWindows)
{
    // Looked up by object name in the editor's menus.
    QAction* generate = Form11->menuItem("GeneratePSF1");
    ASSERT_NE(generate, nullptr);
    EXPECT_TRUE(generate->isVisible());
    generate->trigger();
    EXPECT_TRUE(Form39->Visible());
    // The deconvolve action sits in the spectrum window's menu.
    EXPECT_TRUE(Form37->Deconvolve1->isVisible());
    // A stale gauge value must be reset to 0 when the window opens.
    Form47->Gauge1->setValue(55);
    Form37->Deconvolve1->trigger();
    EXPECT_TRUE(Form47->Visible());
    EXPECT_EQ(Form47->Gauge1->value(), 0);
}

TEST_F(WienerWindows, GenerateFillsTheWholePlaneAndCommits)
{
    for (const bool airy : {false, true}) {
        SCOPED_TRACE(airy ? "Airy disk" : "Gaussian");
        loadLayer(9, 7, pattern);
        // A pixel removed from the selection; the generator still overwrites it.
        Form11->SelectionMask[1][1] = 0;  // the generator ignores the selection
        Form11->drawimage();
        // Counts only the generator's snapshot, not those taken while loading.
        snapshots = 0;
        // s = 1.5.
        Form39->TrackBar1->setValue(15);
        (airy ? Form39->RadioButton2 : Form39->RadioButton1)->setChecked(true);
        Form39->Button1Click();
        // Reference plane of (w + 1) × (h + 1), because pixels start at index 1.
        ImagePlane want(10, 8);
        ASSERT_TRUE(airy ? AiryPsf(want, 9, 7, 1.5) : GaussianPsf(want, 9, 7, 1.5));
        EXPECT_TRUE(test::samePixels(Form11->LayerPlane, want, 9, 7));
        EXPECT_EQ(Form11->LayerPlane[4][4], 65535);  // the centre (rint(4.5), rint(3.5))
        EXPECT_NE(Form11->LayerPlane[1][1], pattern(1, 1));
        // Exactly one undo snapshot per generation.
        EXPECT_EQ(snapshots, 1);
        // The result also reaches the red plane.
        EXPECT_TRUE(test::samePixels(Form11->RedPlane, want, 9, 7));
    }
    // A plane that does not hold the image's size is left alone.
    loadLayer(4, 4, pattern);
    // The image size no longer fits the 4 × 4 plane, so the generator is refused.
    Form11->ImageWidth = 40;
    snapshots = 0;
    Form39->Button1Click();
    EXPECT_EQ(Form11->LayerPlane[2][2], pattern(2, 2));
    EXPECT_EQ(snapshots, 0);
}

TEST_F(WienerWindows, DeconvolveLoadsTheCentredPsfAndRunsEveryPass)
{
    // A 31 × 31 Gaussian PSF with s = 2.
    const QString psf = psfFile();
    loadLayer(40, 30, pattern);
    Form11->FFT1Click();
    // Starting spectrum for the hand-run reference passes.
    Spectrum want = editorSpectrum();
    // K = 0.05.
    Form47->TrackBar1->setValue(50);
    // Window 1..200; CheckBox1 unchecked in SetUp means the window is applied.
    Form37->TrackBar2->setValue(1);
    Form37->TrackBar3->setValue(200);
    // Discards the dialogs recorded while the PSF file was saved.
    scriptedUi().clear();
    // Hidden, so the check below shows the handler redraws it.
    Form37->Hide();
    gauge.clear();
    deconvolve(3, psf);

    // One dialog for three passes: the PSF is read once and reused.
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    const FileDialogRequest& dialog = scriptedUi().fileDialogs[0];
    EXPECT_EQ(dialog.title, QStringLiteral("Deconvolve with PSF"));
    EXPECT_TRUE(dialog.directory.endsWith(QStringLiteral("output/")));
    EXPECT_EQ(dialog.defaultSuffix, QStringLiteral("fft"));
    ASSERT_EQ(dialog.filters.size(), 1);
    EXPECT_TRUE(dialog.filters[0].startsWith(QStringLiteral("Frequency domain files (*.fft)")));
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();

    SpectrumFileContents file = readSpectrumFile(psf, SpectrumFileSize::Checked);
    ASSERT_TRUE(file.error.isEmpty());
    // The reference centres the file's spectrum with the PSF's own 31 × 31 size, not the image's
    // 40 × 30.
    centrePsf(file.re, file.im, 31, 31);
    // Carried across the three passes, as the handler carries it.
    long double largest = kNaN;
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(normalisePsf(file.re, file.im, largest));
        wienerPass(want.re, want.im, file.re, file.im, wienerConstant(50), {false, 1, 200});
    }
    // Handler and reference must agree bit for bit.
    EXPECT_TRUE(editorSpectrum() == want);
    // The gauge shows round(100·pass/3) after each pass: 33.3 → 33, 66.7 → 67, 100.
    EXPECT_EQ(gauge, (std::vector<int>{33, 67, 100}));
    EXPECT_FALSE(Form47->Visible());
    EXPECT_TRUE(Form37->Visible());  // redrawn after the passes
    EXPECT_TRUE(Form47->PsfLoaded);
    EXPECT_EQ(Form11->LayerPlane[5][4], pattern(5, 4));  // the image changes with "Inverse FFT" only
}

TEST_F(WienerWindows, CancellingChangesNothingButTheGaugeAdvancesAndTheWindowHides)
{
    loadLayer(8, 6, pattern);
    Form11->FFT1Click();
    const Spectrum before = editorSpectrum();
    scriptedUi().clear();
    gauge.clear();
    deconvolve(8, std::nullopt);
    EXPECT_EQ(scriptedUi().fileDialogs.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_TRUE(editorSpectrum() == before);
    // A cancelled dialog loads no PSF.
    EXPECT_FALSE(Form47->PsfLoaded);
    EXPECT_EQ(gauge, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));  // halves to even
    EXPECT_FALSE(Form47->Visible());
}

TEST_F(WienerWindows, RefusedPsfFilesAndAZeroPsfChangeNothing)
{
    const QString good = psfFile();
    const QByteArray goodBytes = test::fileBytes(good);
    // Copies the good file and overwrites eight bytes at `at` with a double.
    auto withDouble = [&](qint64 at, double value) {
        QByteArray b = goodBytes;
        std::memcpy(b.data() + at, &value, 8);
        return b;
    };
    const Spectrum zero;
    struct Case {
        const char* name;
        QByteArray bytes;
        // The message must contain this text.
        const char* text;  // contained in the one message
        bool psfKept;      // PsfRe and PsfIm as the good file left them
    };
    const Case cases[] = {
        {"short", goodBytes.left(goodBytes.size() - 1), "holds 4194319 bytes", true},
        {"a NaN coefficient", withDouble(16 + 8 * 777, std::numeric_limits<double>::quiet_NaN()), "not a finite number",
         true},
        {"no width", withDouble(0, 0.0), "width", true},
        {"zero everywhere", encodeSpectrumFile(31, 31, zero.re, zero.im),
         "The PSF spectrum is zero everywhere and cannot be used.", false},
    };
    loadLayer(8, 6, pattern);
    Form11->FFT1Click();
    const Spectrum spectrum = editorSpectrum();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the starting spectrum before each case.
        setEditorSpectrum(spectrum);
        // One good pass first, so PsfRe holds a known PSF to compare against.
        deconvolve(1, good);
        // Undoes that pass's change to the spectrum.
        setEditorSpectrum(spectrum);
        const SpectrumPlane psfRe = Form47->PsfRe.clone();
        const QString bad = test::referenceWorkFolder(QStringLiteral("wiener-bad")) + QStringLiteral("/bad.fft");
        test::writeBytes(bad, c.bytes);
        scriptedUi().clear();
        Form47->Gauge1->setValue(0);
        deconvolve(3, bad);
        // Exactly one message: the first failure ends the run instead of repeating once per pass.
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        const QString text = scriptedUi().texts()[0];
        EXPECT_TRUE(text.contains(QLatin1String(c.text))) << text.toStdString();
        if (c.psfKept) {
            // File errors name the file; the zero-PSF message is a fixed sentence.
            EXPECT_TRUE(text.contains(QStringLiteral("bad.fft"))) << text.toStdString();
        }
        EXPECT_EQ(scriptedUi().fileDialogs.size(), 1u);  // the passes stopped
        EXPECT_TRUE(editorSpectrum() == spectrum);
        EXPECT_EQ(std::equal(psfRe.data(), psfRe.data() + psfRe.size(), Form47->PsfRe.data()), c.psfKept);
        // After a refusal the window stays open, unlike after success or cancel.
        EXPECT_TRUE(Form47->Visible());
        // No pass ran, so the gauge does not advance.
        EXPECT_EQ(Form47->Gauge1->value(), 0);
    }
}

TEST_F(WienerWindows, WithoutASpectrumDeconvolveDoesNothing)
{
    loadLayer(8, 6, pattern);
    Form11->FFT1Click();
    Form37->close();  // the spectrum shrinks to 1 × 1
    scriptedUi().clear();
    // A nonzero gauge shows the handler leaves it untouched.
    Form47->Gauge1->setValue(40);
    deconvolve(2, std::nullopt);
    // With no spectrum the handler returns before asking for a file.
    EXPECT_TRUE(scriptedUi().fileDialogs.empty());
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(Form47->Gauge1->value(), 40);
    EXPECT_TRUE(Form47->Visible());
    EXPECT_FALSE(Form37->Visible());
    EXPECT_EQ(Form11->SpectrumRe.columns(), 1);
}

// numpy and skimage as the independent references (tests/reference/wiener_check.py): the image after
// Deconvolve and "Inverse FFT" for K = 0.001 and 0.5, the frequency window on (1..200) and off, one
// and two passes, against a numpy model of the pipeline and against skimage.restoration.wiener; the
// spectra after the passes; and the generator's planes against a numpy longdouble evaluation.
TEST_F(WienerWindows, MatchesNumpyAndSkimage)
{
    const QString dir = test::referenceWorkFolder(QStringLiteral("wiener"));
    QStringList cases;
    const int pw = 31, ph = 31, w = 60, h = 45;
    // s = 2.5, Gaussian.
    generate(pw, ph, 25, false);
    // Rows of the PSF image for the numpy model.
    ASSERT_TRUE(test::writePlaneRows(dir + "/psf.u16", Form11->LayerPlane, pw, ph));
    Form11->FFT1Click();
    const QString psf = dir + "/psf.fft";
    saveSpectrum(psf);

    loadLayer(w, h, pattern);
    ASSERT_TRUE(test::writePlaneRows(dir + "/image.u16", Form11->LayerPlane, w, h));
    Form11->FFT1Click();
    saveSpectrum(dir + "/forward.fft");
    const Spectrum forward = editorSpectrum();

    // Each run starts from the same forward spectrum with its own K, window and pass count.
    struct Run {
        int position;  // K = position × 0.001
        bool windowOn;
        int passes;
        bool saveSpectrum;
    };
    // Nine runs: both K values with the window on and off, one and two passes, and a last run at K
    // = 0.01 checked against skimage.
    const Run runs[] = {{1, false, 1, false}, {1, false, 2, false},   {1, true, 1, true},    {1, true, 2, false},
                        {500, false, 1, false}, {500, false, 2, true}, {500, true, 1, false}, {500, true, 2, false},
                        {10, false, 1, false}};
    // Shared by runs and generator cases, so every output file gets its own number: out1..out9,
    // then psf10 onward.
    int index = 0;
    for (const Run& r : runs) {
        // Resets the spectrum so runs do not build on each other.
        setEditorSpectrum(forward);
        Form47->TrackBar1->setValue(r.position);
        // A checked CheckBox1 disables the window.
        Form37->CheckBox1->setChecked(!r.windowOn);
        Form37->TrackBar2->setValue(1);
        Form37->TrackBar3->setValue(200);
        deconvolve(r.passes, psf);
        const QString out = QStringLiteral("out%1.u16").arg(++index);
        QString spectrum;
        // Two runs also save the filtered spectrum for the script to compare.
        if (r.saveSpectrum) {
            spectrum = QStringLiteral("out%1.fft").arg(index);
            saveSpectrum(dir + "/" + spectrum);
        }
        // Inverse FFT, which writes the filtered image to the layer.
        Form37->Button2Click();
        ASSERT_TRUE(test::writePlaneRows(dir + "/" + out, Form11->LayerPlane, w, h));
        // Seventeen significant digits, so the script reads K as the same double.
        const QString k = QString::number(r.position * 0.001, 'g', 17);
        if (r.position == 10)
            cases << QStringLiteral("skimage %1 %2").arg(k, out);
        else
            cases << QStringLiteral("pipeline %1 %2 %3 %4 %5 %6")
                         .arg(k)
                         .arg(r.windowOn ? 1 : -1)
                         .arg(200)
                         .arg(r.passes)
                         .arg(out, spectrum);
    }
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();

    struct Generated {
        bool airy;
        int w, h, position;
    };
    // Eight planes: both kinds, sizes from 1 × 1 to 200 × 150, and widths from position 1 to 1000.
    const Generated generated[] = {{false, 5, 5, 1},      {false, 1, 1, 10},  {false, 40, 33, 37}, {false, 64, 64, 1000},
                                   {true, 40, 33, 100},   {true, 24, 17, 7},  {true, 1, 1, 100},   {true, 200, 150, 333}};
    for (const Generated& g : generated) {
        generate(g.w, g.h, g.position, g.airy);
        const QString out = QStringLiteral("psf%1.u16").arg(++index);
        ASSERT_TRUE(test::writePlaneRows(dir + "/" + out, Form11->LayerPlane, g.w, g.h));
        cases << QStringLiteral("psf %1 %2 %3 %4 %5")
                     .arg(g.airy ? QStringLiteral("airy") : QStringLiteral("gauss"))
                     .arg(g.w)
                     .arg(g.h)
                     .arg(QString::number(psfWidth(g.position), 'g', 17), out);
    }
    // One case per line, ending with a newline.
    test::writeBytes(dir + "/cases.txt", cases.join('\n').toUtf8() + '\n');
    // The script gets the folder plus image and PSF sizes, and reads everything else from
    // cases.txt.
    const auto r = test::runReferenceCheck(
        QStringLiteral("wiener_check.py"),
        {dir, QString::number(w), QString::number(h), QString::number(pw), QString::number(ph)});
    // A zero exit code means every case agreed; the script's output is shown on failure.
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
