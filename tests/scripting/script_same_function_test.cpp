// Every command word reaches the routine its window or menu item runs: on one image, the script
// and the window leave exactly the same planes, sizes, channel and colour space.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <functional>

#include "document/windows/editor_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "filters/windows/hough_transform_window.h"
#include "filters/windows/sharpening_window.h"
#include "pixelops/windows/add_text_window.h"
#include "pixelops/windows/binning_window.h"
#include "pixelops/windows/black_and_white_window.h"
#include "pixelops/windows/brightness_window.h"
#include "pixelops/windows/color_balance_window.h"
#include "pixelops/windows/crop_window.h"
#include "pixelops/windows/gamma_window.h"
#include "pixelops/windows/old_photography_window.h"
#include "pixelops/windows/resize_window.h"
#include "scripting/script_fixture.h"
#include "support/document_state.h"

namespace orv::test {
namespace {

class ScriptSameFunctionTest : public ScriptTest {};

// name labels the trace and window does by hand, through controls, what script does.
struct SameCase {
    const char* name;
    bool colour;  // the image in colour mode, else its red plane alone
    QString script;
    std::function<void()> window;
};

// The two pointers to members pick the method button and the size button. The cases pair
// RadioButton1, 2 and 3 with sizes 2, 3 and 5, and RadioButton4 to 8 with mean, rms, min, max and
// rm10. For example, bin_rms(3) checks RadioButton5 and RadioButton2.
void binWith(QRadioButton* TForm36::*method, QRadioButton* TForm36::*size)
{
    (Form36->*method)->setChecked(true);
    (Form36->*size)->setChecked(true);
    Form36->Button1Click();
}

void cropWith(int x1, int y1, int x2, int y2)
{
    // The crop window is put into the mode where it takes its bounds from the four spin boxes, in
    // script order.
    Form30->RadioButton3->setChecked(true);
    Form30->SpinEdit1->setValue(x1);
    Form30->SpinEdit2->setValue(y1);
    Form30->SpinEdit3->setValue(x2);
    Form30->SpinEdit4->setValue(y2);
    Form30->Button1Click();
}

void shrinkWith(int w, int h)
{
    Form75->RadioButton1->setChecked(true);
    Form75->CheckBox1->setChecked(false);
    Form75->SpinEdit1->setValue(w);
    Form75->SpinEdit2->setValue(h);
    Form75->Button1Click();
}

// Selecting a row does not itself run the click handler, so the handler is called after it.
void chooseLayerRow(int row)
{
    Form11->ListBox2->setCurrentRow(row);
    Form11->ListBox2Click();
}

TEST_F(ScriptSameFunctionTest, ScriptAndWindowLeaveTheSamePlanes)
{
    // The script names the font the add-text window already shows, so both draw with the same one.
    const QString font = Form84->ComboBox2->currentText();
    const SameCase cases[] = {
        {"brightness", false, "brightness(300);",
         [] {
             Form15->TrackBar1->setValue(300);
             Form15->Button1Click();
         }},
        {"negative brightness", false, "brightness(-300);",
         [] {
             Form15->TrackBar1->setValue(-300);
             Form15->Button1Click();
         }},
        {"gamma", false, "gamma(0.8);",
         [] {
             // The slider holds gamma × 100, so 0.8 becomes 80. WindowAndStateCommands shows it
             // held to 1..200.
             Form54->TrackBar1->setValue(80);
             Form54->Button1Click();
         }},
        {"sharpen", false, "sharpen(2.3);",
         [] {
             Form73->RadioButton1->setChecked(true);
             // The slider holds the amount × 10, so 2.3 becomes 23.
             Form73->TrackBar1->setValue(23);
             Form73->Button1Click();
         }},
        {"crop colour", true, "crop(1;2;9;7);", [] { cropWith(1, 2, 9, 7); }},
        {"crop layer", false, "crop(1;2;9;7);", [] { cropWith(1, 2, 9, 7); }},
        {"crop beyond the image", true, "crop(3;0;500;4);", [] { cropWith(3, 0, 500, 4); }},
        {"shrink colour", true, "shrink(5;4);", [] { shrinkWith(5, 4); }},
        {"shrink layer", false, "shrink(5;4);", [] { shrinkWith(5, 4); }},
        {"bin_mean", true, "bin_mean(2);", [] { binWith(&TForm36::RadioButton4, &TForm36::RadioButton1); }},
        {"bin_rms", true, "bin_rms(3);", [] { binWith(&TForm36::RadioButton5, &TForm36::RadioButton2); }},
        {"bin_min", false, "bin_min(2);", [] { binWith(&TForm36::RadioButton6, &TForm36::RadioButton1); }},
        {"bin_max", false, "bin_max(5);", [] { binWith(&TForm36::RadioButton7, &TForm36::RadioButton3); }},
        {"bin_rm10", true, "bin_rm10(2);", [] { binWith(&TForm36::RadioButton8, &TForm36::RadioButton1); }},
        {"autothreshold", true, "autothreshold;",
         [] {
             Form62->RadioButton1->setChecked(true);
             Form62->abfGroupBox1->setChecked(false);
             Form62->Button2Click();
             Form62->Button1Click();
         }},
        {"localautothreshold", true, "localautothreshold(4);",
         [] {
             Form62->RadioButton1->setChecked(true);
             Form62->abfGroupBox1->setChecked(true);
             Form62->SpinEdit2->setValue(4);
             Form62->Button1Click();
         }},
        {"balancelevels", true, "balancelevels;",
         [] {
             Form67->ComboBox1->setCurrentIndex(0);
             Form67->Button1Click();
         }},
        {"copyright", true, QStringLiteral("copyright(1;12;200;30;10;80;%1;Hi there);").arg(font),
         [] {
             Form84->RadioButton4->setChecked(true);
             Form84->ComboBox1->setCurrentIndex(1);
             Form84->SpinEdit1->setValue(12);
             Form84->CheckBox1->setChecked(false);
             Form84->CheckBox2->setChecked(false);
             Form84->TextColor = 0x0A1EC8;  // blue 10, green 30, red 200
             Form84->TrackBar1->setValue(80);
             Form84->Edit2->setText(QStringLiteral("Hi there"));
             Form84->Button1Click();
         }},
        {"layer", true, "layer(2);", [] { chooseLayerRow(2); }},
        {"layer with a conversion", true, "layer(5);", [] { chooseLayerRow(5); }},
        {"optimizehistogram 0", false, "optimizehistogram(0);",
         [] { Form11->menuItem("OptimizeContrast1")->trigger(); }},
        {"optimizehistogram 1", false, "optimizehistogram(1);", [] { Form11->menuItem("Rayleigh1")->trigger(); }},
        {"optimizehistogram 2", false, "optimizehistogram(2);", [] { Form11->menuItem("Exponential1")->trigger(); }},
        {"optimizehistogram 3", false, "optimizehistogram(3);", [] { Form11->menuItem("CDF1")->trigger(); }},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same image is built before each of the two runs, so the script starts from the
        // pixels the window started from.
        auto load = [&c] { c.colour ? loadScriptImage(40, 24, 3) : loadScriptLayer(40, 24, 3); };
        load();
        // Kept only to prove that the window's run changed something.
        const DocumentState untouched = DocumentState::take();
        c.window();
        const DocumentState byWindow = DocumentState::take();
        // The case changes the image, so the comparison below shows something.
        EXPECT_FALSE(samePlane(byWindow.red, untouched.red) && samePlane(byWindow.green, untouched.green) &&
                     samePlane(byWindow.blue, untouched.blue) && samePlane(byWindow.layer, untouched.layer) &&
                     byWindow.activeChannel == untouched.activeChannel);
        // Reloaded so the script starts over rather than working on the window's result.
        load();
        // The windows end with a committing redraw; so does the script.
        runScript(c.script + QStringLiteral("\ndrawimage;"));
        EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("... Done")));
        // The window's state is used as the "before" snapshot, so any difference in planes, size,
        // channel or caption between the two runs fails.
        expectUnchanged(byWindow);
        EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    }
}

TEST_F(ScriptSameFunctionTest, SoftenMeanIsTheMeanMaskOverTheInterior)
{
    // "Mean filter (3x3)" of the filtering-masks window also treats the border; inside it the two
    // agree, and the script leaves the border as it was.
    loadScriptLayer(40, 24, 3);
    const DocumentState untouched = DocumentState::take();
    // Chosen by text so the row order of the list does not matter.
    Form42->ComboBox1->setCurrentIndex(Form42->ComboBox1->findText(QStringLiteral("(Softening) Mean filter (3x3)")));
    Form42->Button1Click();
    // A copy is needed because LayerPlane is reloaded before the script runs.
    const ImagePlane byWindow = Form11->LayerPlane.clone();
    loadScriptLayer(40, 24, 3);
    runScript(QStringLiteral("soften_mean;"));
    const ImagePlane& byScript = Form11->LayerPlane;
    int changed = 0;
    for (int x = 1; x <= 40; ++x)
        for (int y = 1; y <= 24; ++y) {
            // Pixels are 1-based, so the border is rows and columns 1 and 40 by 1 and 24. That
            // leaves 38 × 22 = 836 interior pixels.
            const bool border = x == 1 || y == 1 || x == 40 || y == 24;
            EXPECT_EQ(byScript[x][y], border ? untouched.layer[x][y] : byWindow[x][y]) << x << ", " << y;
            changed += byScript[x][y] != untouched.layer[x][y];
        }
    // Requiring more than 400 changed pixels keeps the comparison from passing on an image the
    // filter left alone.
    EXPECT_GT(changed, 400);
}

TEST_F(ScriptSameFunctionTest, HoughSetsTheWindowsControlsAndRunsItsApply)
{
    loadScriptLayer(8, 6);
    // RadioButton2 is checked beforehand, so keeping it shows that precision 7 changes nothing.
    Form69->RadioButton2->setChecked(true);
    Form69->Show();
    runScript(QStringLiteral("hough(7;3);"));
    // Precision 7 keeps the choice; the periods are set and Apply ran.
    EXPECT_TRUE(Form69->RadioButton2->isChecked());
    EXPECT_EQ(Form69->SpinEdit1->value(), 3);
    EXPECT_FALSE(Form69->Visible());

    // Precisions 0 to 3 check RadioButton1 to RadioButton4. The period counts seen in SpinEdit1
    // stay within 1..5: 9 gives 5 and 0 gives 1.
    const struct {
        const char* line;
        QRadioButton* TForm69::*checked;
        int periods;
    } cases[] = {
        {"hough(0;9);", &TForm69::RadioButton1, 5},
        {"hough(1;0);", &TForm69::RadioButton2, 1},
        {"hough(2;2);", &TForm69::RadioButton3, 2},
        {"hough(3;4);", &TForm69::RadioButton4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        loadScriptLayer(8, 6);
        Form69->Show();
        runScript(QLatin1String(c.line));
        EXPECT_TRUE((Form69->*c.checked)->isChecked());
        EXPECT_EQ(Form69->SpinEdit1->value(), c.periods);
        EXPECT_FALSE(Form69->Visible());
    }
}

TEST_F(ScriptSameFunctionTest, WindowAndStateCommands)
{
    loadScriptImage(8, 6);
    runScript(QStringLiteral("undo(0);"));
    // undo(0) leaves CheckBox2 unchecked and undo(2) checks it.
    EXPECT_FALSE(Form11->CheckBox2->isChecked());
    runScript(QStringLiteral("undo(2);"));
    EXPECT_TRUE(Form11->CheckBox2->isChecked());

    // The method a bin word checks stays, and the editor's method list follows it.
    runScript(QStringLiteral("bin_max(1);"));
    EXPECT_TRUE(Form36->RadioButton7->isChecked());
    // Max is the fourth of mean, rms, min, max and rm10, so the editor's list moves to index 3.
    // With size 1 the width stays 8.
    EXPECT_EQ(Form11->ComboBox2->currentIndex(), 3);
    EXPECT_EQ(Form11->ImageWidth, 8);

    const DocumentState before = DocumentState::take();
    runScript(QStringLiteral("oldphotography;"));
    // This word only opens its window, so once it is hidden the document must be exactly as
    // before.
    EXPECT_TRUE(Form86->Visible());
    Form86->Hide();
    expectUnchanged(before);

    // Gamma's slider keeps the position within 1..200.
    loadScriptLayer(8, 6);
    runScript(QStringLiteral("gamma(3);"));
    // 3 × 100 = 300 is held to 200, and 0.001 × 100 is held to 1.
    EXPECT_EQ(Form54->TrackBar1->value(), 200);
    runScript(QStringLiteral("gamma(0.001);"));
    EXPECT_EQ(Form54->TrackBar1->value(), 1);
}

} // namespace
} // namespace orv::test
