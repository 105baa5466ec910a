// The editor's transforms and the "FFT" windows, driven through their handlers, menu items and
// files: the spectrum window's picture, filters, edits, pencil, files and inverse transform.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filters/fft.h"
#include "filters/frequency_domain.h"
#include "filters/frequency_file.h"
#include "filters/windows/fft_options_window.h"
#include "filters/filter_fixtures.h"
#include "filters/windows/fft_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::loadLayer;
using test::makeMask;
using test::makePlane;
using test::scriptedUi;

// Side of every spectrum plane these tests build, the size of the 512 transform; picture
// coordinates run 0..511 on each axis.
constexpr int kSide = 512;

// Each test starts from the same window state: undo snapshots are counted rather than taken, both
// windows are hidden, and sliders and radio buttons hold fixed values that the expected numbers
// below rely on.
class SpectrumWindow : public test::EditorTest {
protected:
    // Times the editor's undo snapshot hook fired; tests set it to 0 just before the action whose
    // snapshots they count.
    int snapshots = 0;

    void SetUp() override
    {
        EditorTest::SetUp();
        // Replacing the hook lets tests count snapshots without touching the history.
        Form11->undoSnapshot = [this] { ++snapshots; };
        Form37->Hide();
        Form81->Hide();
        // The layout's values; no spectrum exists, so none of these redraws.
        Form37->TrackBar1->setValue(1);
        Form37->TrackBar4->setValue(20);
        Form37->RadioButton1->setChecked(true);
        Form37->RadioButton4->setChecked(true);
        Form37->TrackBar2->setValue(0);
        Form37->TrackBar3->setValue(255);
        Form37->ToolButton1->setChecked(false);
        // The options dialog starts at RadioButton1 and a slider of 1000; the size cases below
        // pick 1024 with RadioButton1 and 4096 with RadioButton2, and a slider of 1000 reads
        // "1.000".
        Form81->RadioButton1->setChecked(true);
        Form81->TrackBar1->setValue(1000);
        Form81->CheckBox1->setChecked(true);
    }

    void TearDown() override
    {
        // Puts back a hook that saves history through Form20, so tests run after this fixture get
        // a working undo again.
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        Form37->Hide();
        EditorTest::TearDown();
    }

    // Deterministic sample for each pixel, kept in range by the modulo; for example (3, 2) gives
    // 3·7919 + 2·104729 = 233215, and 233215 mod 65536 = 36607.
    static std::uint16_t pattern(int x, int y) { return static_cast<std::uint16_t>((x * 7919 + y * 104729) % 65536); }

    // A spectrum with every coefficient re + i·im, for an image of 8 × 6.
    static void setSpectrum(double re, double im)
    {
        // Both planes are replaced, not resized, so any earlier spectrum of another size is gone.
        Form11->SpectrumRe = SpectrumPlane(kSide, kSide);
        Form11->SpectrumIm = SpectrumPlane(kSide, kSide);
        Form11->SpectrumRe.fill(re);
        Form11->SpectrumIm.fill(im);
        // The image size the spectrum claims; the inverse and the files use it, not the planes'
        // size.
        Form11->SpectrumWidth = 8;
        Form11->SpectrumHeight = 6;
    }

    // Re then Im flattened into one vector of 2·512² values, so one comparison covers the whole
    // spectrum.
    static std::vector<double> spectrumValues()
    {
        const SpectrumPlane& re = Form11->SpectrumRe;
        const SpectrumPlane& im = Form11->SpectrumIm;
        std::vector<double> all(re.data(), re.data() + re.size());
        all.insert(all.end(), im.data(), im.data() + im.size());
        return all;
    }

    static QString workFile(const QString& name)
    {
        // A folder per file name, "spectrum-" plus the name, so tests writing different files do
        // not share a folder.
        return test::referenceWorkFolder(QStringLiteral("spectrum-") + name) + "/" + name;
    }
};

// ---- The forward transforms ------------------------------------------------------------------------

TEST_F(SpectrumWindow, Fft512FillsTheSpectrumShowsItAndTakesNoSnapshot)
{
    loadLayer(8, 6, pattern);
    // Drawing first and then zeroing the counter means only snapshots taken by the FFT menu item
    // are counted.
    Form11->drawimage();
    snapshots = 0;
    Form11->menuItem("FFT1")->trigger();
    EXPECT_TRUE(Form37->Visible());
    ASSERT_TRUE(hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm));
    EXPECT_EQ(Form11->SpectrumWidth, 8);
    EXPECT_EQ(Form11->SpectrumHeight, 6);
    EXPECT_GT(Form11->SpectrumScale, 0.0);
    EXPECT_EQ(snapshots, 0);
    // The progress gauge is expected back at 0 once the transform is done.
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    EXPECT_TRUE(Form37->Button2->isEnabled());
    EXPECT_TRUE(Form37->SaveFFT1->isEnabled());
    // The forward transform reads the layer and leaves it as it was.
    EXPECT_EQ(Form11->LayerPlane[3][2], pattern(3, 2));
}

TEST_F(SpectrumWindow, SizeLimitsAreCheckedBeforeAnythingChanges)
{
    // Each case loads an image one pixel past a limit (513 wide, 513 high, 1025, 4097), runs one
    // command and expects exactly its message with nothing else changed.
    struct Case {
        const char* name;
        int w, h;
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {"FFT (512x512)", 513, 10, [] { Form11->FFT1Click(); },
         "Image too large to make FFT! Image size should not exceed 512x512 pixels"},
        {"spectrum window FFT", 10, 513, [] { Form37->Button1Click(); },
         "Image too large to make FFT! Image size should not exceed 512x512 pixels"},
        {"FFT... 1024", 1025, 3, [] { Form81->RadioButton1->setChecked(true); Form81->Button1Click(); },
         "Image too large to make FFT! Image size should not exceed 1024x1024 pixels"},
        {"FFT... 4096", 2, 4097, [] { Form81->RadioButton2->setChecked(true); Form81->Button1Click(); },
         "Image too large to make FFT! Image size should not exceed 4096x4096 pixels"},
    };
    for (const Case& c : cases) {
        scriptedUi().clear();
        loadLayer(c.w, c.h, pattern);
        // A known spectrum of 3 + 4i for 8 × 6, so a refused run is seen to keep it and its width.
        setSpectrum(3.0, 4.0);
        const test::DocumentState document = test::DocumentState::take();
        // Only the cases named "FFT..." go through the options dialog, which must be open so that
        // its hiding can be checked.
        const bool dialog = QByteArray(c.name).startsWith("FFT...");
        if (dialog) Form81->Show();
        c.run();
        EXPECT_EQ(scriptedUi().texts(), QStringList{QString::fromLatin1(c.message)}) << c.name;
        // Compares the whole document with the state taken before the command.
        test::expectUnchanged(document);
        EXPECT_EQ(Form11->SpectrumRe[5][5], 3.0) << c.name;
        EXPECT_EQ(Form11->SpectrumWidth, 8) << c.name;
        if (dialog) {
            EXPECT_FALSE(Form81->Visible()) << c.name;  // "Apply" hides the dialog first
        }
    }
}

TEST_F(SpectrumWindow, LargerTransformReplacesThePlaneAndEmptiesTheSpectrum)
{
    loadLayer(30, 20, [](int, int) { return std::uint16_t(400); });
    setSpectrum(1.0, 1.0);
    // A deselected pixel, to show that resizing the document selects everything again.
    Form11->SelectionMask[3][3] = 0;
    Form11->menuItem("FFT3")->trigger();
    EXPECT_TRUE(Form81->Visible());
    // The slider's value over 1000, shown with three decimals: 500 reads "0.500".
    Form81->TrackBar1->setValue(500);
    EXPECT_EQ(Form81->Label1->text(), QStringLiteral("0.500"));
    Form81->TrackBar1->setValue(1000);
    EXPECT_EQ(Form81->Label1->text(), QStringLiteral("1.000"));
    snapshots = 0;
    Form81->Button1Click();
    EXPECT_FALSE(Form81->Visible());
    EXPECT_EQ(Form11->ImageWidth, 1024);
    EXPECT_EQ(Form11->ImageHeight, 1024);
    // A flat 30 × 20 image puts its power at zero frequency; with the options from SetUp that
    // lands on pixel 513 = 1 + 1024 / 2 and takes the full level 65535, while pixel (1, 1) stays
    // 0.
    EXPECT_EQ(Form11->LayerPlane[513][513], 65535);
    EXPECT_EQ(Form11->LayerPlane[1][1], 0);
    // The document resized: masks of the new size, everything selected; the red plane took the
    // new samples through the committing redraw.
    EXPECT_EQ(Form11->SelectionMask.columns(), 1025);
    EXPECT_EQ(Form11->SelectionMask[3][3], 255);
    EXPECT_EQ(Form11->RetouchMask.columns(), 1025);
    EXPECT_EQ(Form11->ChannelSize[1], (TPlaneSize{1024, 1024}));
    EXPECT_EQ(Form11->RedPlane[513][513], 65535);
    // The larger transform replaces the image, so one undo snapshot is taken, unlike the 512
    // transform.
    EXPECT_EQ(snapshots, 1);
    EXPECT_FALSE(hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm));
    EXPECT_EQ(Form11->Gauge1->value(), 0);
}

// ---- Menu rows, toggle and closing ------------------------------------------------------------------

TEST_F(SpectrumWindow, ToggleAndViewItemFollowTheWindowAndClosingDiscardsTheSpectrum)
{
    // The editor's tool button that shows and hides the spectrum window, found by its object name.
    QToolButton* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton8"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    EXPECT_TRUE(Form37->Visible());
    toggle->click();
    EXPECT_FALSE(Form37->Visible());

    loadLayer(8, 6, pattern);
    // Opening the window through "FFT2" also checks the toggle, so the button follows the window
    // whichever way it is shown.
    Form11->menuItem("FFT2")->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(Form37->Visible());
    Form11->FFT1Click();
    ASSERT_TRUE(hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm));
    // Closing the window unchecks the toggle and shrinks both planes to 1 × 1, which is what "no
    // spectrum" means in the tests below.
    Form37->close();
    EXPECT_FALSE(Form37->Visible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(Form11->SpectrumRe.columns(), 1);
    EXPECT_EQ(Form11->SpectrumIm.rows(), 1);
}

// ---- Picture, filters and edits ---------------------------------------------------------------------

TEST_F(SpectrumWindow, EdgeCases)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
    };
    // An entry counts as kept while either part is non-zero.
    auto nonZero = [](int u, int v) { return Form11->SpectrumRe[u][v] != 0.0 || Form11->SpectrumIm[u][v] != 0.0; };
    const Case cases[] = {
        {"low pass at 0 keeps the four corners",
         [] {
             setSpectrum(1.0, -1.0);
             Form37->TrackBar2->setValue(0);
             // At radius 0 only the four corner entries survive, one for each quadrant around zero
             // frequency.
             Form37->Lowbypass1Click();
         },
         [&] {
             int kept = 0;
             for (int u = 0; u < kSide; ++u)
                 for (int v = 0; v < kSide; ++v) kept += nonZero(u, v);
             EXPECT_EQ(kept, 4);
             for (auto [u, v] : {std::pair{0, 0}, {0, 511}, {511, 0}, {511, 511}})
                 EXPECT_TRUE(nonZero(u, v)) << u << ", " << v;
             EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("Low pass filter applied")});
         }},
        {"high pass at 0 changes nothing",
         [] {
             setSpectrum(1.0, -1.0);
             Form37->TrackBar3->setValue(0);
             Form37->ToolButton4->click();
         },
         [] {
             // 512² ones followed by 512² minus ones, the Re-then-Im layout of spectrumValues; the
             // resize fills the added half with −1.
             std::vector<double> expected(kSide * kSide, 1.0);
             expected.resize(2 * kSide * kSide, -1.0);
             EXPECT_EQ(spectrumValues(), expected);
             EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("High pass filter applied")});
         }},
        {"high pass at 255 keeps d >= 255",
         [] {
             setSpectrum(2.0, 2.0);
             Form37->TrackBar3->setValue(255);
             Form37->Highbypass1Click();
         },
         [&] {
             // The kept set must be exactly the entries whose filterDistance is at least 255,
             // compared in long double as the check computes it.
             for (int u = 0; u < kSide; ++u)
                 for (int v = 0; v < kSide; ++v)
                     ASSERT_EQ(nonZero(u, v), filterDistance(u, v) >= 255.0L) << u << ", " << v;
         }},
        {"blue noise zeroes zero frequency",
         [] {
             setSpectrum(3.0, 3.0);
             // Blue noise on Re only: the zero-frequency real part goes to 0 and the imaginary
             // part keeps 3.
             Form37->AddBlueNoiseReClick();
         },
         [] {
             EXPECT_EQ(Form11->SpectrumRe[0][0], 0.0);
             EXPECT_EQ(Form11->SpectrumIm[0][0], 3.0);
             // Picture pixel (0, 256) lies 256 from the middle: 3 · 2 · 256 / 362.
             EXPECT_DOUBLE_EQ(Form37->GetSpectrumReAt(0, 256), 3.0 * 2 * 256 / 362);
         }},
        {"pink noise leaves zero frequency",
         [] {
             setSpectrum(3.0, 3.0);
             Form37->AdditivepinknoiseIm1Click();
         },
         [] {
             EXPECT_EQ(Form11->SpectrumIm[0][0], 3.0);
             EXPECT_EQ(Form11->SpectrumRe[1][0], 3.0);
             // Pink noise adds value / d, d being the picture distance from (256, 256): at (257,
             // 256) d = 1 gives 3 + 3 = 6, at (260, 259) d = 5 gives 3 + 0.6 = 3.6, at (259, 259)
             // d = √18; Re[1][0] keeps 3 because only Im is touched.
             EXPECT_DOUBLE_EQ(Form37->GetSpectrumImAt(257, 256), 6.0);
             EXPECT_DOUBLE_EQ(Form37->GetSpectrumImAt(260, 259), 3.6);
             EXPECT_DOUBLE_EQ(Form37->GetSpectrumImAt(259, 259), 3.0 + 3.0 / std::sqrt(18.0));
         }},
        {"an all-zero spectrum draws black with scale 0",
         [] {
             setSpectrum(0.0, 0.0);
             // The picture is painted white and the scale set to 7 first, so a missing redraw or
             // scale reset would show.
             Form37->SpectrumBitmap.fill(Qt::white);
             Form11->SpectrumScale = 7.0;
             // Choosing a display mode redraws at once; on an all-zero spectrum the scale becomes
             // 0 and every pixel black.
             Form37->RadioButton3->setChecked(true);
         },
         [] {
             EXPECT_EQ(Form11->SpectrumScale, 0.0);
             EXPECT_EQ(Form37->SpectrumBitmap.copy(0, 0, kSide, kSide), [] {
                 QImage black(kSide, kSide, QImage::Format_RGB32);
                 black.fill(Qt::black);
                 return black;
             }());
             EXPECT_EQ(Form37->SpectrumDisplayMode, 3);
         }},
        {"constant Re() at brightness 1 draws 255 everywhere",
         [] {
             setSpectrum(0.5, 7.0);
             // Every Re becomes 255 and Im stays 7; the scale 1/255 maps 255 to 1, so at
             // brightness 1 the picture is white.
             Form37->ConstantRe1Click();
         },
         [] {
             EXPECT_EQ(Form11->SpectrumRe[100][200], 255.0);
             EXPECT_EQ(Form11->SpectrumIm[100][200], 7.0);
             EXPECT_DOUBLE_EQ(Form11->SpectrumScale, 1.0 / 255);
             QImage white(kSide, kSide, QImage::Format_RGB32);
             white.fill(Qt::white);
             EXPECT_EQ(Form37->SpectrumBitmap.copy(0, 0, kSide, kSide), white);
         }},
        {"remove offset, Re() and Im()",
         [] {
             setSpectrum(5.0, 6.0);
             // Removing the offset leaves Im[0][0] at 0.
             Form37->Offset2Click();
             // Set after the offset so the following Re() clear can be seen to leave Im alone.
             Form11->SpectrumIm[1][1] = 9.0;
             Form37->Re1Click();
         },
         [] {
             EXPECT_EQ(Form11->SpectrumIm[0][0], 0.0);
             EXPECT_EQ(Form11->SpectrumIm[1][1], 9.0);
             EXPECT_EQ(
                 std::count(Form11->SpectrumRe.data(), Form11->SpectrumRe.data() + Form11->SpectrumRe.size(), 0.0),
                 kSide * kSide);
             // Im() then Constant Im(): the imaginary parts end at the constant 255.
             Form37->Im1Click();
             Form37->ConstantIm1Click();
             EXPECT_EQ(Form11->SpectrumIm[0][0], 255.0);
         }},
        {"the pencil at (2, 2) erases picture pixels 0..7 and redraws on release",
         [] {
             setSpectrum(1.0, 1.0);
             // Drawn first, then one pixel marked, so a later redraw is seen when the mark turns
             // black.
             Form37->DrawSpectrum();
             Form37->SpectrumBitmap.setPixel(3, 3, qRgb(1, 2, 3));
             Form37->ToolButton1->setChecked(true);
             // The pencil erases a square of ±5 around the point, clipped to the picture: from (2,
             // 2) that is 2 − 5 → 0 up to 2 + 5 = 7, the 0..7 checked below.
             Form37->Image1MouseDown(Qt::LeftButton, 2, 2);
         },
         [] {
             for (int x = 0; x <= 9; ++x)
                 for (int y = 0; y <= 9; ++y) {
                     const bool erased = x <= 7 && y <= 7;
                     EXPECT_EQ(Form37->GetSpectrumReAt(x, y) == 0.0, erased) << x << ", " << y;
                     EXPECT_EQ(Form37->GetSpectrumImAt(x, y) == 0.0, erased) << x << ", " << y;
                 }
             EXPECT_EQ(Form37->SpectrumBitmap.pixel(3, 3), qRgb(1, 2, 3));  // not redrawn yet
             // Moving without a button erases nothing; moving with the left button erases around
             // (300, 300), so (305, 295) is zero and (306, 295) is not.
             Form37->Image1MouseMove(Qt::NoButton, 300, 300);
             EXPECT_EQ(Form37->GetSpectrumReAt(300, 300), 1.0);
             Form37->Image1MouseMove(Qt::LeftButton, 300, 300);
             EXPECT_EQ(Form37->GetSpectrumReAt(305, 295), 0.0);
             EXPECT_EQ(Form37->GetSpectrumReAt(306, 295), 1.0);
             // Releasing the button redraws the picture, turning the erased marked pixel black.
             Form37->Image1MouseUp(Qt::LeftButton, 300, 300);
             EXPECT_EQ(Form37->SpectrumBitmap.pixel(3, 3), qRgb(0, 0, 0));
             Form37->ToolButton1->setChecked(false);
             // With the pencil off a press erases nothing.
             Form37->Image1MouseDown(Qt::LeftButton, 100, 100);
             EXPECT_EQ(Form37->GetSpectrumReAt(100, 100), 1.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptedUi().clear();
        c.act();
        c.check();
        // Back to mode 1 after each case so the next case starts from the same display mode.
        Form37->RadioButton1->setChecked(true);
    }
}

TEST_F(SpectrumWindow, SlidersDragEachOtherAlongAndChangeNoCoefficient)
{
    setSpectrum(1.0, 1.0);
    // TrackBar2 is kept at or below TrackBar3: raising TrackBar2 to 100 over a TrackBar3 of 50
    // drags TrackBar3 to 100.
    Form37->TrackBar3->setValue(50);
    Form37->TrackBar2->setValue(100);
    EXPECT_EQ(Form37->TrackBar3->value(), 100);
    EXPECT_EQ(Form37->Label1->text(), QStringLiteral("100"));
    EXPECT_EQ(Form37->Label2->text(), QStringLiteral("100"));
    // Lowering TrackBar3 under TrackBar2 drags TrackBar2 down with it, and both labels follow.
    Form37->TrackBar3->setValue(20);
    EXPECT_EQ(Form37->TrackBar2->value(), 20);
    EXPECT_EQ(Form37->Label1->text(), QStringLiteral("20"));
    EXPECT_EQ(Form37->Label2->text(), QStringLiteral("20"));
    const std::vector<double> all = spectrumValues();
    // Moving the sliders only draws; every one of the 2·512² values is still 1.
    EXPECT_EQ(std::count(all.begin(), all.end(), 1.0), 2 * kSide * kSide);
}

TEST_F(SpectrumWindow, PicturePixelsAndPseudoColour)
{
    setSpectrum(0.0, 0.0);
    Form11->SpectrumRe[0][0] = 10.0;    // zero frequency: picture (256, 256)
    Form11->SpectrumRe[255][3] = -5.0;  // picture (511, 259)
    // Picture column (300 + 256) mod 512 = 44, checked white below.
    Form11->SpectrumRe[300][0] = 40.0;  // beyond the scale's columns: clamps to 255
    for (int i = 0; i < 256; ++i) {
        Form11->PseudoColorRed[i] = static_cast<std::uint8_t>(i);
        Form11->PseudoColorGreen[i] = static_cast<std::uint8_t>(255 - i);
        Form11->PseudoColorBlue[i] = 9;
    }
    Form37->TrackBar4->setValue(100);  // e = 0.01
    Form37->DrawSpectrum();
    EXPECT_DOUBLE_EQ(Form11->SpectrumScale, 0.1);
    EXPECT_EQ(Form37->SpectrumBitmap.pixel(256, 256), qRgb(255, 255, 255));
    // |−5| · 0.1 = 0.5 raised to e = 0.01 is about 0.99309, times 255 about 253.24, so the red
    // level is 253.
    EXPECT_EQ(qRed(Form37->SpectrumBitmap.pixel(511, 259)),
              static_cast<int>(std::nearbyint(std::pow(0.5, 0.01) * 255)));
    EXPECT_EQ(Form37->SpectrumBitmap.pixel(44, 256), qRgb(255, 255, 255));
    EXPECT_EQ(Form37->SpectrumBitmap.pixel(0, 0), qRgb(0, 0, 0));
    // Pseudo-colour takes the grey level as an index into the three tables: 255 gives (255, 0, 9)
    // and 0 gives (0, 255, 9).
    Form37->RadioButton5->setChecked(true);
    EXPECT_EQ(Form37->SpectrumBitmap.pixel(256, 256), qRgb(255, 0, 9));
    EXPECT_EQ(Form37->SpectrumBitmap.pixel(0, 0), qRgb(0, 255, 9));
    // On this spectrum mode 2 gives a scale of 0 and a value of 0 at (0, 0).
    Form37->RadioButton2->setChecked(true);
    EXPECT_EQ(Form37->SpectrumDisplayMode, 2);
    EXPECT_EQ(Form11->SpectrumScale, 0.0);
    EXPECT_EQ(Form37->SpectrumDisplayValue(0, 0), 0.0);
    Form37->RadioButton1->setChecked(true);
    // Mode 1 gives 5 for the −5 entry.
    EXPECT_EQ(Form37->SpectrumDisplayValue(255, 3), 5.0);
    // Coordinates outside 0..511 must leave the spectrum as it is; reading column 512 gives 0.
    EXPECT_EQ(Form37->GetSpectrumReAt(512, 0), 0.0);
    Form37->SetSpectrumReAt(-1, 0, 3.0);
    Form37->EraseSpectrumAt(600, 600);
    // Back to the display choice SetUp made.
    Form37->RadioButton4->setChecked(true);
}

TEST_F(SpectrumWindow, CommandsWithoutASpectrumDoNothing)
{
    loadLayer(8, 6, pattern);
    Form11->FFT1Click();
    // FFT then closing leaves planes of 1 × 1, so every command below meets "no spectrum".
    Form37->close();  // the spectrum shrinks to 1 × 1
    const std::function<void()> commands[] = {
        [] { Form37->DrawSpectrum(); },           [] { Form37->Lowbypass1Click(); },
        [] { Form37->Highbypass1Click(); },       [] { Form37->Offset2Click(); },
        [] { Form37->Re1Click(); },               [] { Form37->ConstantIm1Click(); },
        [] { Form37->AdditivepinknoiseRe1Click(); }, [] { Form37->AddBlueNoiseImClick(); },
        [] { Form37->Button2Click(); },           [] { Form37->SaveFFT1Click(); },
        [] {
            Form37->ToolButton1->setChecked(true);
            Form37->Image1MouseDown(Qt::LeftButton, 256, 256);
            Form37->Image1MouseMove(Qt::LeftButton, 250, 250);
            Form37->Image1MouseUp(Qt::LeftButton, 250, 250);
            Form37->ToolButton1->setChecked(false);
        },
        [] { Form37->SetSpectrumImAt(256, 256, 1.0); }, [] { Form37->TrackBar1->setValue(2); },
        [] { Form37->RadioButton3->setChecked(true); },
    };
    // Each command must show no message, open no file dialog, not reopen the window, not grow the
    // spectrum and not change the image.
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        commands[i]();
        EXPECT_TRUE(scriptedUi().messages.empty()) << i;
        EXPECT_TRUE(scriptedUi().fileDialogs.empty()) << i;
        EXPECT_FALSE(Form37->Visible()) << i;
        EXPECT_EQ(Form11->SpectrumRe.columns(), 1) << i;
        EXPECT_EQ(Form11->SpectrumRe[0][0], 0.0) << i;
        EXPECT_EQ(Form11->ImageWidth, 8) << i;
        EXPECT_EQ(Form11->LayerPlane[8][6], pattern(8, 6)) << i;
    }
    EXPECT_EQ(Form37->GetSpectrumReAt(256, 256), 0.0);
}

// ---- Inverse transform --------------------------------------------------------------------------------

TEST_F(SpectrumWindow, ForwardThenInverseRestoresTheImage)
{
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> d(0, 65535);
    // Random samples, with 0 and 65535 placed at (1, 1) and (2, 1) below so both ends of the range
    // are tried.
    ImagePlane original = makePlane(45, 31, [&](int, int) { return static_cast<std::uint16_t>(d(gen)); });
    loadLayer(45, 31, [&](int x, int y) { return original[x][y]; });
    Form11->LayerPlane[1][1] = 0;
    Form11->LayerPlane[2][1] = 65535;
    original[1][1] = 0;
    original[2][1] = 65535;
    Form11->FFT1Click();
    // Set after the forward transform to show that an inverse of the same size keeps the
    // selection.
    Form11->SelectionMask[4][4] = 17;
    snapshots = 0;
    Form11->LayerPlane[10][10] = 1;  // overwritten by the inverse
    Form37->Button2->click();
    int worst = 0;
    for (int x = 1; x <= 45; ++x)
        for (int y = 1; y <= 31; ++y)
            worst = std::max(worst, std::abs(int(Form11->LayerPlane[x][y]) - int(original[x][y])));
    // Samples go in as square roots and come back squared and rounded, so at most one level of
    // difference is allowed.
    EXPECT_LE(worst, 1);
    EXPECT_EQ(Form11->ImageWidth, 45);
    EXPECT_EQ(Form11->SelectionMask[4][4], 17);  // the size did not change: the selection stays
    EXPECT_EQ(snapshots, 1);                     // CommitOnDraw was set: committed
    // The committing redraw copied the inverse into the red plane.
    EXPECT_EQ(Form11->RedPlane[10][10], Form11->LayerPlane[10][10]);
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    EXPECT_EQ(Form11->SpectrumWidth, 45);  // the spectrum is kept
}

// In colour mode "Inverse FFT" stays off whatever redraws the spectrum or opens one, and a press
// that reaches it anyway changes nothing: no size, no plane, no undo slot.
TEST_F(SpectrumWindow, InverseIsOffAndRefusedInColourMode)
{
    loadLayer(12, 9, pattern);
    Form11->FFT1Click();
    // A spectrum file saved now so that opening it can be tried later in colour mode.
    const QString saved = workFile(QStringLiteral("colour.fft"));
    scriptedUi().saveAnswers.push_back(saved);
    Form37->SaveFFT1Click();

    TForm11& e = *Form11;
    const int w = 20, h = 14;
    // Three planes of 20 × 14 and the "rgb" channel turn the document into colour mode before
    // Lock1.
    e.RedPlane = makePlane(w, h, pattern);
    e.GreenPlane = makePlane(w, h, pattern);
    e.BluePlane = makePlane(w, h, pattern);
    for (int c = 1; c <= 3; ++c) e.ChannelSize[c] = {w, h};
    e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
    e.ImageWidth = w;
    e.ImageHeight = h;
    e.SetArraySize(w, h);
    e.SelectionMask = makeMask(w, h);
    e.RetouchMask = MaskPlane(w + 1, h + 1);
    e.ActiveChannel = "rgb";
    e.Lock1();
    ASSERT_FALSE(Form37->Button2->isEnabled());

    // Each way of redrawing or opening a spectrum must leave "Inverse FFT" disabled.
    const std::function<void()> redraws[] = {
        [] { Form37->DrawSpectrum(); },
        [] { Form37->RadioButton2->click(); },
        [&] {
            scriptedUi().openAnswers.push_back(QStringList{saved});
            Form37->Open1Click();
        },
    };
    for (const auto& redraw : redraws) {
        redraw();
        EXPECT_FALSE(Form37->Button2->isEnabled());
    }
    EXPECT_TRUE(Form37->TrackBar1->isEnabled()) << "the spectrum itself stays usable";

    snapshots = 0;
    const ImagePlane red = makePlane(w, h, pattern);
    // Called directly, bypassing the disabled button: no size, mask, plane or snapshot may change.
    Form37->Button2Click();
    EXPECT_EQ(e.ImageWidth, w);
    EXPECT_EQ(e.ImageHeight, h);
    EXPECT_EQ(e.SelectionMask.columns(), w + 1);
    // w + 10 = 30 columns, the size SetArraySize left; the refused inverse must not resize the
    // layer.
    EXPECT_EQ(e.LayerPlane.columns(), w + 10);
    EXPECT_TRUE(test::samePixels(e.RedPlane, red, w, h));
    EXPECT_EQ(snapshots, 0);

    // Back in single-plane mode it comes back.
    e.Red1Click();
    EXPECT_TRUE(Form37->Button2->isEnabled());
}

TEST_F(SpectrumWindow, InverseTurnsNonNumbersIntoZeroAndClampsAbove)
{
    SpectrumPlane re(kSide, kSide), im(kSide, kSide);
    // The inverse spreads the zero-frequency entry evenly: 70000·512² over 512² gives 70000
    // everywhere, whose square far exceeds 65535 and is clamped.
    re[0][0] = 70000.0 * kSide * kSide;  // one constant: |x|² = 70000² everywhere, clamped
    RecordingProgress progress;
    ImagePlane image;
    ASSERT_TRUE(inverseTransform(re, im, 3, 2, image, progress));
    EXPECT_EQ(image[3][2], 65535);
    EXPECT_EQ(progress.values.back(), 100);
    // One NaN spreads through every output of the inverse, and NaN results become 0.
    re[5][5] = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(inverseTransform(re, im, 3, 2, image, progress));
    EXPECT_EQ(image[1][1], 0);
    // The image gets w + 1 by h + 1 entries, 4 × 3 here.
    EXPECT_EQ(image.columns(), 4);
    EXPECT_EQ(image.rows(), 3);
    // Widths over 512 and spectra that are not 512 × 512 are refused.
    EXPECT_FALSE(inverseTransform(re, im, 513, 2, image, progress));
    EXPECT_FALSE(inverseTransform(SpectrumPlane(1, 1), im, 3, 2, image, progress));
}

// ---- Files ------------------------------------------------------------------------------------------------

TEST_F(SpectrumWindow, SaveOpenAndSaveAgainGiveTheSameBytesAndOpeningSetsTheSizeForTheInverse)
{
    loadLayer(12, 9, pattern);
    Form11->FFT1Click();
    const QString first = workFile(QStringLiteral("first.fft"));
    // "first.fft" is 9 characters: cutting them leaves the folder and its slash, and "second"
    // without extension is saved as "second.fft" through the dialog's default suffix.
    const QString second = first.left(first.size() - 9) + QStringLiteral("second");  // default extension added
    scriptedUi().saveAnswers.push_back(first);
    Form37->SaveFFT1Click();
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].defaultSuffix, QStringLiteral("fft"));
    EXPECT_TRUE(scriptedUi().fileDialogs[0].directory.endsWith(QStringLiteral("output/")));
    const QByteArray saved = test::fileBytes(first);
    // 16 bytes of width and height as doubles, then 2·512² doubles of Re and Im: 16 + 4194304 =
    // 4194320.
    ASSERT_EQ(saved.size(), kSpectrumFileSize);
    double width;
    // The width is the first double of the file.
    std::memcpy(&width, saved.constData(), 8);
    EXPECT_EQ(width, 12.0);

    // Another image comes; the file brings back the spectrum and its size.
    loadLayer(3, 3, [](int, int) { return std::uint16_t(5); });
    // Filled with 1.0 so that opening the file is seen to overwrite the planes.
    Form11->SpectrumRe.fill(1.0);
    scriptedUi().openAnswers.push_back(QStringList{first});
    Form37->Open1Click();
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(Form11->SpectrumWidth, 12);
    EXPECT_EQ(Form11->SpectrumHeight, 9);
    EXPECT_EQ(Form11->ImageWidth, 3);  // the image changes with the inverse only
    scriptedUi().saveAnswers.push_back(second);
    Form37->SaveFFT1Click();
    EXPECT_EQ(test::fileBytes(second + QStringLiteral(".fft")), saved);

    // Answering No to the overwrite question keeps the file.
    test::writeBytes(first, "old");
    scriptedUi().saveAnswers.push_back(first);
    // The overwrite question is answered No, so the file keeps its three bytes.
    scriptedUi().answers.push_back(MsgNo);
    Form37->SaveFFT1Click();
    EXPECT_EQ(scriptedUi().texts().last(), QStringLiteral("File already exists. Do you want to overwrite it?"));
    EXPECT_EQ(test::fileBytes(first), QByteArray("old"));

    // The inverse takes the size opened from the file, 12 × 9, and resizes the document and both
    // masks to 13 × 10.
    Form37->Button2Click();
    EXPECT_EQ(Form11->ImageWidth, 12);
    EXPECT_EQ(Form11->ImageHeight, 9);
    EXPECT_EQ(Form11->SelectionMask.columns(), 13);
    EXPECT_EQ(Form11->RetouchMask.rows(), 10);
    EXPECT_NEAR(Form11->LayerPlane[12][9], pattern(12, 9), 1);
}

TEST_F(SpectrumWindow, BadFilesChangeNothing)
{
    SpectrumPlane re(kSide, kSide), im(kSide, kSide);
    for (std::size_t i = 0; i < re.size(); ++i) {
        // Values that vary across the planes so that a partly read file would differ.
        re.data()[i] = static_cast<double>(i % 1000) - 500.0;
        im.data()[i] = static_cast<double>(i % 77);
    }
    // A valid file for a 7 × 5 image, the base that every bad case changes.
    const QByteArray good = encodeSpectrumFile(7, 5, re, im);
    // A copy of the good file with 8 bytes at an offset overwritten: offset 0 is the width, 8 the
    // height, 16 onward the parts.
    auto withDouble = [&](qint64 at, double value) {
        QByteArray b = good;
        std::memcpy(b.data() + at, &value, 8);
        return b;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"one byte short", good.left(good.size() - 1), "holds 4194319 bytes"},
        {"one byte too long", good + QByteArray(1, '\0'), "holds 4194321 bytes"},
        {"width NaN", withDouble(0, nan), "width"},
        {"width 0", withDouble(0, 0.0), "width"},
        {"width 0.5 rounds to 0", withDouble(0, 0.5), "width"},
        {"width 513", withDouble(0, 513.0), "width"},
        {"height infinite", withDouble(8, std::numeric_limits<double>::infinity()), "height"},
        {"a NaN real part", withDouble(16 + 8 * 1000, nan), "not a finite number"},
        {"an infinite imaginary part", withDouble(kSpectrumFileSize - 8, -std::numeric_limits<double>::infinity()),
         "not a finite number"},
    };
    loadLayer(8, 6, pattern);
    Form11->FFT1Click();
    const std::vector<double> before = spectrumValues();
    const test::DocumentState document = test::DocumentState::take();
    // Disabled first, so a failed open is seen not to enable saving.
    Form37->SaveFFT1->setEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptedUi().clear();
        const QString name = workFile(QStringLiteral("bad.fft"));
        test::writeBytes(name, c.bytes);
        scriptedUi().openAnswers.push_back(QStringList{name});
        Form37->Open1Click();
        // Each bad file gives exactly one message naming the file and the reason.
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        EXPECT_TRUE(scriptedUi().texts()[0].contains(QStringLiteral("bad.fft")))
            << scriptedUi().texts()[0].toStdString();
        EXPECT_TRUE(scriptedUi().texts()[0].contains(QLatin1String(c.reason))) << scriptedUi().texts()[0].toStdString();
        EXPECT_EQ(spectrumValues(), before);
        EXPECT_EQ(Form11->SpectrumWidth, 8);
        EXPECT_FALSE(Form37->SaveFFT1->isEnabled());
        test::expectUnchanged(document);
    }
    // A folder is not read at all.
    scriptedUi().clear();
    const QString folder = workFile(QStringLiteral("folder.fft"));
    // A folder with a file name is refused as not a regular file before any reading.
    ASSERT_TRUE(QDir().mkpath(folder));
    scriptedUi().openAnswers.push_back(QStringList{folder});
    Form37->Open1Click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().texts()[0].contains(QStringLiteral("not a regular file")));
    EXPECT_EQ(spectrumValues(), before);

    // Cancelling changes nothing either; a valid file with a width of 512.5 rounds to 512.
    scriptedUi().clear();
    // With no queued answer the open dialog is cancelled.
    Form37->Open1Click();
    EXPECT_EQ(spectrumValues(), before);
    const QString name = workFile(QStringLiteral("good.fft"));
    // A width of 512.5 is accepted and becomes 512, while 0.5 above became 0 and was refused.
    test::writeBytes(name, withDouble(0, 512.5));
    scriptedUi().openAnswers.push_back(QStringList{name});
    Form37->Open1Click();
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(Form11->SpectrumWidth, 512);
    EXPECT_EQ(Form11->SpectrumHeight, 5);
    EXPECT_EQ(Form11->SpectrumRe[3][4], re[3][4]);
    // A successful open enables saving again.
    EXPECT_TRUE(Form37->SaveFFT1->isEnabled());
}

// Samples row by row from y = 1, 2 bytes each in the machine's byte order, the layout the
// reference script reads.
void writeRows(const QString& path, const ImagePlane& plane, int w, int h)
{
    std::vector<std::uint16_t> rows;
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) rows.push_back(plane[x][y]);
    test::writeBytes(path,
                     QByteArray(reinterpret_cast<const char*>(rows.data()), static_cast<qsizetype>(rows.size() * 2)));
}

// numpy and Pillow as the independent references (tests/reference/frequency_domain_check.py): the file of
// the forward transform, the picture saved as a bitmap, and the inverse after a low pass.
TEST_F(SpectrumWindow, MatchesNumpyAndPillow)
{
    const QString dir = test::referenceWorkFolder(QStringLiteral("spectrum"));
    const int w = 40, h = 27;
    std::mt19937 gen(9);
    std::uniform_int_distribution<int> d(0, 65535);
    loadLayer(w, h, [&](int, int) { return static_cast<std::uint16_t>(d(gen)); });
    writeRows(dir + "/plane.u16", Form11->LayerPlane, w, h);
    Form11->FFT1Click();
    scriptedUi().saveAnswers.push_back(dir + "/forward.fft");
    Form37->SaveFFT1Click();

    // Display mode 3, brightness 37 and exponent slider 60 for the saved picture; the script
    // receives the same numbers in the same order.
    Form37->RadioButton3->setChecked(true);
    Form37->TrackBar1->setValue(37);
    Form37->TrackBar4->setValue(60);
    scriptedUi().saveAnswers.push_back(dir + "/picture");
    // The name is given without extension; ".bmp" is added on saving.
    Form37->SavetoBMP2Click();
    ASSERT_TRUE(QFile::exists(dir + "/picture.bmp"));

    // Low pass at radius 40, the last number passed to the script.
    Form37->TrackBar2->setValue(40);
    Form37->Lowbypass1Click();
    scriptedUi().saveAnswers.push_back(dir + "/lowpass.fft");
    Form37->SaveFFT1Click();
    Form37->Button2Click();
    writeRows(dir + "/inverse.u16", Form11->LayerPlane, w, h);
    EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("Low pass filter applied")});

    const auto r = test::runReferenceCheck(QStringLiteral("frequency_domain_check.py"),
                                           {dir, QString::number(w), QString::number(h), QStringLiteral("3"),
                                            QStringLiteral("37"), QStringLiteral("60"), QStringLiteral("40")});
    // The script's exit code is 0 only if every file matched; its output is shown otherwise.
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
} // namespace orv
