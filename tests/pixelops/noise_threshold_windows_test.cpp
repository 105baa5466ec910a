// The "Add noise", "Diffuse" and "Black and white" windows, driven through their handlers, and
// the menu items that open them.

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <cstdint>
#include <functional>

#include "document/windows/editor_window.h"
#include "pixelops/colour_document.h"
#include "pixelops/noise.h"
#include "pixelops/threshold.h"
#include "pixelops/windows/add_noise_window.h"
#include "pixelops/windows/black_and_white_window.h"
#include "pixelops/windows/diffuse_window.h"
#include "support/editor_test.h"

namespace orv {
namespace {

using test::makeMask;
using test::scriptedUi;

const QString kPlanesMessage = QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");

// The test image: sample (x, y) of plane c.
std::uint16_t sampleOf(int c, int x, int y) { return static_cast<std::uint16_t>(3000 * (c + 1) + 977 * x + 1531 * y); }

// Makes the image of sample(c, x, y) the document, fully selected.
void loadColourImage(int w, int h, std::uint16_t (*sample)(int c, int x, int y))
{
    test::loadColourImage(
        w, h, [=](int x, int y) { return sample(0, x, y); }, [=](int x, int y) { return sample(1, x, y); },
        [=](int x, int y) { return sample(2, x, y); });
}

class NoiseThresholdWindows : public test::EditorTest {
protected:
    static constexpr int w = 12, h = 9;
    void SetUp() override
    {
        test::EditorTest::SetUp();
        loadColourImage(w, h, sampleOf);
        Form11->Lock1();
    }
    // The colour planes before any change, for the operation run directly.
    struct Planes {
        ImagePlane red = makePlane(sampleOf, 0), green = makePlane(sampleOf, 1), blue = makePlane(sampleOf, 2);
        static ImagePlane makePlane(std::uint16_t (*f)(int, int, int), int c)
        {
            return test::makePlane(w, h, [=](int x, int y) { return f(c, x, y); });
        }
    };
    static void expectDocument(const Planes& want)
    {
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) {
                ASSERT_EQ(Form11->RedPlane[x][y], want.red[x][y]) << x << ", " << y;
                ASSERT_EQ(Form11->GreenPlane[x][y], want.green[x][y]) << x << ", " << y;
                ASSERT_EQ(Form11->BluePlane[x][y], want.blue[x][y]) << x << ", " << y;
            }
    }
    // Gives the document a green plane of another size.
    static void breakGreenPlane()
    {
        Form11->GreenPlane = test::makePlane(w - 1, h, [](int, int) { return std::uint16_t{7}; });
        Form11->ChannelSize[2] = TPlaneSize{w - 1, h};
    }
    // Runs `command`; true when it ended with a redraw (which sets CommitOnDraw again).
    static bool redrawn(const std::function<void()>& command)
    {
        Form11->CommitOnDraw = false;
        command();
        return Form11->CommitOnDraw;
    }
};

TEST_F(NoiseThresholdWindows, AddNoise)
{
    TForm70& f = *Form70;
    EXPECT_EQ(f.Label1->text(), QStringLiteral("0 ADU"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("1 pix."));
    EXPECT_EQ(f.SpinEdit1->value(), 100);
    EXPECT_TRUE(f.RadioButton1->isChecked());
    f.TrackBar1->setValue(655);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("65500 ADU"));
    f.TrackBar1->setValue(12);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("1200 ADU"));
    f.TrackBar2->setValue(3);
    EXPECT_EQ(f.Label2->text(), QStringLiteral("3 pix."));
    f.RadioButton2->setChecked(true);
    f.SpinEdit1->setValue(60);
    const NoiseParams params = f.gatherNoiseParams();
    EXPECT_EQ(params.kind, NoiseKind::Color);
    EXPECT_EQ(params.amount, 12);
    EXPECT_EQ(params.size, 3);
    EXPECT_EQ(params.probability, 60);

    // Apply hides the window, adds the noise the direct call adds from the same draws, redraws.
    Planes want;
    FastRandom same(70), random(70);
    NullProgress none;
    ASSERT_TRUE(addNoise(want.red, want.green, want.blue, makeMask(w, h), w, h, params, same, none));
    f.random = &random;
    f.Show();
    EXPECT_TRUE(redrawn([&] { f.Button1Click(); }));
    EXPECT_FALSE(f.Visible());
    expectDocument(want);
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // Planes of different sizes: the message, nothing changed.
    breakGreenPlane();
    const std::uint16_t red = Form11->RedPlane[1][1];
    EXPECT_FALSE(redrawn([&] { f.Button1Click(); }));
    EXPECT_EQ(scriptedUi().texts(), QStringList{kPlanesMessage});
    EXPECT_EQ(Form11->RedPlane[1][1], red);
    f.random = nullptr;
    f.RadioButton1->setChecked(true);
    f.TrackBar1->setValue(0);
    f.TrackBar2->setValue(1);
    f.SpinEdit1->setValue(100);
}

TEST_F(NoiseThresholdWindows, Diffuse)
{
    TForm76& f = *Form76;
    EXPECT_EQ(f.strengthXLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(f.strengthYLabel->text(), QStringLiteral("0"));
    f.TrackBar1->setValue(2);
    f.TrackBar2->setValue(30);
    EXPECT_EQ(f.strengthXLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(f.strengthYLabel->text(), QStringLiteral("30"));
    f.TrackBar2->setValue(1);

    Planes want;
    FastRandom same(76), random(76);
    NullProgress none;
    ASSERT_TRUE(diffuse(want.red, want.green, want.blue, makeMask(w, h), w, h, 2, 1, same, none));
    f.random = &random;
    f.Show();
    EXPECT_TRUE(redrawn([&] { f.Button1Click(); }));
    EXPECT_FALSE(f.Visible());
    expectDocument(want);

    breakGreenPlane();
    EXPECT_FALSE(redrawn([&] { f.Button1Click(); }));
    EXPECT_EQ(scriptedUi().texts(), QStringList{kPlanesMessage});
    f.random = nullptr;
    f.TrackBar1->setValue(0);
    f.TrackBar2->setValue(0);
}

TEST_F(NoiseThresholdWindows, BlackAndWhite)
{
    TForm62& f = *Form62;
    EXPECT_EQ(f.SpinEdit1->value(), 32767);
    EXPECT_EQ(f.SpinEdit2->value(), 100);
    EXPECT_TRUE(f.RadioButton1->isChecked());
    EXPECT_FALSE(f.abfGroupBox1->isChecked());
    EXPECT_TRUE(f.SpinEdit1->isEnabled());
    EXPECT_FALSE(f.SpinEdit2->isEnabled());

    // "Estimate" writes T × 257 by the chosen method.
    NullProgress none;
    for (QRadioButton* method : {f.RadioButton2, f.RadioButton1}) {
        method->setChecked(true);
        const auto want = estimateThreshold(Form11->RedPlane, Form11->GreenPlane, Form11->BluePlane, w, h,
                                            method == f.RadioButton1 ? ThresholdMethod::KSW : ThresholdMethod::WSH, none);
        f.Button2Click();
        EXPECT_EQ(f.SpinEdit1->value(), std::max(1, *want));
    }
    // An estimate of 0 (one grey level) shows as 1.
    loadColourImage(w, h, [](int, int, int) { return std::uint16_t{5000}; });
    f.Button2Click();
    EXPECT_EQ(f.SpinEdit1->value(), 1);

    // Apply without "Local approx.": the fixed threshold, weighed by the selection; the window
    // closes and the editor redraws.
    loadColourImage(w, h, sampleOf);
    Form11->SelectionMask[1][1] = 0;
    Form11->SelectionMask[2][1] = 128;
    f.SpinEdit1->setValue(20000);
    Planes want;
    MaskPlane mask = makeMask(w, h);
    mask[1][1] = 0;
    mask[2][1] = 128;
    ASSERT_TRUE(applyThreshold(want.red, want.green, want.blue, mask, w, h, 20000));
    f.setModalResult(mrNone);
    f.Show();
    EXPECT_TRUE(redrawn([&] { f.Button1Click(); }));
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.modalResult(), mrCancel);
    EXPECT_EQ(f.Gauge1->value(), 0);
    expectDocument(want);
    EXPECT_EQ(Form11->RedPlane[1][1], sampleOf(0, 1, 1));

    // With "Local approx." the threshold field is disabled and the bin size enabled; Apply turns
    // every pixel black or white whatever the selection.
    f.abfGroupBox1->setChecked(true);
    EXPECT_FALSE(f.SpinEdit1->isEnabled());
    EXPECT_TRUE(f.SpinEdit2->isEnabled());
    f.SpinEdit2->setValue(4);
    f.RadioButton2->setChecked(true);
    loadColourImage(w, h, sampleOf);
    Form11->SelectionMask[3][3] = 0;
    Planes local;
    ASSERT_TRUE(applyLocalThreshold(local.red, local.green, local.blue, w, h, ThresholdMethod::WSH, 4, none));
    EXPECT_TRUE(redrawn([&] { f.Button1Click(); }));
    expectDocument(local);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) EXPECT_TRUE(Form11->RedPlane[x][y] == 0 || Form11->RedPlane[x][y] == 65535);
    EXPECT_EQ(f.Gauge1->value(), 0);

    // The script's entries: a bin size below 1 is refused without a message; incomplete planes
    // give the message.
    EXPECT_FALSE(f.ApplyLocalThreshold(0, 0));
    EXPECT_TRUE(scriptedUi().messages.empty());
    breakGreenPlane();
    EXPECT_FALSE(f.Estimate());
    EXPECT_FALSE(f.ApplyThreshold(100));
    EXPECT_FALSE(f.ApplyLocalThreshold(1, 10));
    EXPECT_EQ(scriptedUi().texts(), (QStringList{kPlanesMessage, kPlanesMessage, kPlanesMessage}));

    f.abfGroupBox1->setChecked(false);
    f.RadioButton1->setChecked(true);
    f.SpinEdit1->setValue(32767);
    f.SpinEdit2->setValue(100);
}

TEST_F(NoiseThresholdWindows, MenuItemsOpenTheWindows)
{
    struct Item {
        const char* name;
        const char* caption;
        Form* window;
    };
    for (const Item& item : {Item{"Addnoise1", "Add noise...", Form70}, Item{"Diffuse1", "Diffuse...", Form76}}) {
        QAction* a = Form11->menuItem(item.name);
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QLatin1String(item.caption));
        EXPECT_TRUE(a->isVisible());
        item.window->Hide();
        a->trigger();
        EXPECT_TRUE(item.window->Visible()) << item.name;
        item.window->Hide();
    }
    QAction* bw = Form11->menuItem("BlackandWhite1");
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(bw->text(), QStringLiteral("Black and White..."));
    bw->trigger();
    ASSERT_EQ(scriptedUi().modalRuns.size(), 1u);
    EXPECT_EQ(scriptedUi().modalRuns[0], QStringLiteral("Form62"));

    // Apply of noise and black and white follows colour mode.
    Form11->UnLock1();
    EXPECT_FALSE(Form70->Button1->isEnabled());
    EXPECT_FALSE(Form62->Button1->isEnabled());
    Form11->Lock1();
    EXPECT_TRUE(Form70->Button1->isEnabled());
    EXPECT_TRUE(Form62->Button1->isEnabled());
}

} // namespace
} // namespace orv
