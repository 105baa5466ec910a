// The "Binning", "Crop", "Resize" and "Expand" windows and the editor's shortcuts to them, driven
// through their routines, handlers and controls; and the planes of all four against skimage and
// numpy (tests/reference/resampling_check.py).

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextStream>
#include <QToolButton>

#include <functional>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "core/file_io.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"
#include "filters/windows/statistics_window.h"
#include "frame/forms.h"
#include "pixelops/windows/binning_window.h"
#include "pixelops/windows/crop_window.h"
#include "pixelops/windows/expand_window.h"
#include "pixelops/windows/new_image_window.h"
#include "pixelops/windows/resize_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::makeMask;
using test::makePlane;
using Sample = std::function<std::uint16_t(int x, int y)>;

// A distinct value for every pixel of a small image.
std::uint16_t code(int x, int y) { return static_cast<std::uint16_t>(100 * x + y); }

// Expected when a command would leave no pixels: a 1 × 1 image binned by 2, crop corners with
// equal x, a shrink to 0 rows and a "Binning 3x3" click on a 2 × 2 image.
const QString kEmpty = QStringLiteral("The result would be an empty image.");
// Expected when the size check refuses a result, as for a resize to 100000 × 100000 or an
// expansion by 1024 of 6000 × 4000.
const QString kTooLarge = QStringLiteral("Image too large!");

// The Form windows are shared by every test, so TearDown puts their controls back to one starting
// state. Commits are counted in `snapshots` instead of being saved to history.
class ResamplingWindows : public test::EditorTest {
protected:
    // The counting hook is installed after the base setup has run, so each test sees `snapshots`
    // rise once per commit.
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->undoSnapshot = [this] { ++snapshots; };
    }
    // Control values are restored before the windows are hidden and before the base teardown runs.
    void TearDown() override
    {
        // Puts back a hook that saves history through Form20, so later code does not keep calling
        // into this fixture.
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        // Undoes the 4 GiB budget that RoutinesOnTheEdgeCases sets for every case.
        setImageMemoryBudget(test::kTestMemoryBudget);
        // Binning window: RadioButton1 and the mean method (RadioButton4), which is index 0 of the
        // method list.
        Form36->RadioButton1->setChecked(true);
        Form36->RadioButton4->setChecked(true);
        Form30->RadioButton1->setChecked(true);
        for (QSpinBox* field : {Form30->SpinEdit1, Form30->SpinEdit2, Form30->SpinEdit3, Form30->SpinEdit4})
            field->setValue(0);
        Form75->RadioButton3->setChecked(true);
        Form75->RadioButton4->setChecked(true);
        Form75->TrackBar1->setValue(5);
        Form75->SpinEdit1->setValue(1);
        Form75->SpinEdit2->setValue(1);
        Form75->CheckBox1->setChecked(true);
        // Index -1 leaves no format chosen; ResizeControlsAndThePrintCalculator relies on the
        // labels then showing "n/a".
        Form75->ComboBox1->setCurrentIndex(-1);
        Form75->Label3->setText(QStringLiteral("n/a"));
        Form75->Label4->setText(QStringLiteral("n/a"));
        // 0 means neither size field has been edited yet, which
        // ResizeControlsAndThePrintCalculator checks first.
        Form75->LastSizeEdit = 0;
        Form44->RadioButton1->setChecked(true);
        Form44->SpinEdit1->setValue(2);
        // Restores the zoom slider that ActiveViewAndTheShortcutsCropTheColourPlanes sets to 20.
        Form11->TrackBar1->setValue(10);
        // Several tests show a window and then check that Apply hid it, so each test must start
        // with all four hidden.
        for (Form* window : std::initializer_list<Form*>{Form36, Form30, Form75, Form44}) window->Hide();
        EditorTest::TearDown();
    }

    // The red channel of a colour image shown alone, as a channel switch leaves it: LayerPlane shares
    // the red plane's samples.
    static void loadLayer(int w, int h, const Sample& f)
    {
        loadColour(w, h, f);
        TForm11& e = *Form11;
        // Afterwards LayerPlane and RedPlane hold the same samples; tests use sharesWith to check
        // that a redraw keeps that link.
        e.LayerPlane.shareFrom(e.RedPlane);
        // Any value other than "rgb" makes the crop lambda in PlanesAgreeWithSkimageAndNumpy call
        // CropImage instead of CropImage2.
        e.ActiveChannel = "red";
        e.CompositeView = false;
    }
    // A colour image of w × h: red f, green f + 1, blue f + 2.
    static void loadColour(int w, int h, const Sample& f)
    {
        TForm11& e = *Form11;
        e.RedPlane = makePlane(w, h, f);
        e.GreenPlane = makePlane(w, h, [&](int x, int y) { return static_cast<std::uint16_t>(f(x, y) + 1); });
        e.BluePlane = makePlane(w, h, [&](int x, int y) { return static_cast<std::uint16_t>(f(x, y) + 2); });
        // ChannelSize is indexed 1 to 3 for red, green and blue; CropOfOneColourPlane reads index
        // 2 for green alone.
        for (std::size_t i = 1; i <= 3; ++i) e.ChannelSize[i] = {w, h};
        e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
        e.ImageWidth = w;
        e.ImageHeight = h;
        // LayerPlane gets storage larger than the image, with samples unrelated to the planes.
        // Colour tests later check only that it covers the new size.
        e.LayerPlane = TImagePlane(w + 10, h + 10);
        e.SelectionMask = makeMask(w, h);
        // The retouch mask starts filled with 0. The selection mask is built with makeMask's
        // default fill.
        e.RetouchMask = makeMask(w, h, 0);
        e.ActiveChannel = "rgb";
        e.ColorSpace = "RGB";
        e.CompositeView = true;
        // CropModesFindTheirBlocks turns this off to show that a crop commits either way.
        e.CommitOnDraw = true;
    }
    // Planes are indexed from 1, x across and y up. ASSERT_EQ only leaves this helper at the first
    // mismatch, and the streamed x, y names that pixel.
    static void expectImage(const TImagePlane& p, int w, int h, const Sample& expected)
    {
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) ASSERT_EQ(p[x][y], expected(x, y)) << x << ", " << y;
    }

    // The number of undoSnapshot calls, which the tests read as the number of commits or redraws.
    int snapshots = 0;
};

// ---- The routines: sizes, values and refusals -------------------------------------------------

TEST_F(ResamplingWindows, RoutinesOnTheEdgeCases)
{
    // Each case loads w × h from `source` on the red layer and calls `run`. It then checks the
    // returned flag and the messages. Finally it checks either that nothing changed, or the new
    // size, pixels and masks.
    struct Case {
        const char* name;
        int w, h;
        Sample source;
        std::function<bool()> run;
        bool changed;
        int newW, newH;
        Sample expected;  // new [x][y]; empty: the image must be exactly as before
        QString message{};  // the one message expected, if any
    };
    // Method index 3 is "max". Because code grows with x and y, a block's maximum sits at its
    // upper-right pixel, e.g. (2x, 2y) for blocks of 2.
    const auto maxMethod = [] { Form36->RadioButton7->setChecked(true); };
    const auto zeros = [](int, int) { return std::uint16_t(0); };
    // Read through fourValues, [1][1] = 10, [1][2] = 40, [2][1] = 30, [2][2] = 20. The expected
    // median of 20 is the lower of the two middle values.
    const std::vector<std::uint16_t> quartet{10, 40, 30, 20};  // column by column
    const Sample fourValues = [&](int x, int y) { return quartet[static_cast<std::size_t>(2 * (x - 1) + y - 1)]; };
    // Worked cases. 7 by 2 gives 3 columns without column 7, and 5 by 2 gives 2 rows without row
    // 5. In a block of 16 sorted codes, the 8th has the block's second column at row 4, hence
    // code(4x − 2, 4). Crop y counts from the top: (0, 1, W, H) on 4 rows keeps plane rows 1 to 3.
    // Corners (4, 3, 1, 1) keep columns 2 to 4 and rows 2 to 3.
    const Case cases[] = {
        {"7 x 5 by 2 drops the right column and the top row", 7, 5, code,
         [&] { maxMethod(); return Form36->binning(2); }, true, 3, 2, [](int x, int y) { return code(2 * x, 2 * y); }},
        {"zeros by RM10 give 1", 2, 2, zeros,
         [] { Form36->RadioButton8->setChecked(true); return Form36->binning(2); }, true, 1, 1,
         [](int, int) { return std::uint16_t(1); }},
        {"zeros by RMS give 0", 3, 3, zeros,
         [] { Form36->RadioButton5->setChecked(true); return Form36->binning(3); }, true, 1, 1, zeros},
        {"median of 10, 20, 30, 40 is 20", 2, 2, fourValues,
         [] { Form36->RadioButton9->setChecked(true); return Form36->binning(2); }, true, 1, 1,
         [](int, int) { return std::uint16_t(20); }},
        {"median by 4: the 8th of 16", 8, 4, code,
         [] { Form36->RadioButton9->setChecked(true); return Form36->binning(4); }, true, 2, 1,
         [](int x, int) { return code(4 * x - 2, 4); }},
        {"median by 6: the 18th of 36", 6, 6, code,
         [] { Form36->RadioButton9->setChecked(true); return Form36->binning(6); }, true, 1, 1,
         [](int, int) { return code(3, 6); }},
        {"binning by 1 changes nothing", 4, 4, code, [] { return Form36->binning(1); }, false, 4, 4, {}},
        {"binning by 0 is refused", 4, 4, code, [] { return Form36->binning(0); }, false, 4, 4, {}},
        {"a 1 x 1 image by 2 is refused", 1, 1, code, [] { return Form36->binning(2); }, false, 1, 1, {}, kEmpty},
        {"crop to the whole image changes nothing", 6, 4, code, [] { return Form30->CropImage(0, 0, 6, 4); }, false,
         6, 4, {}},
        {"crop (1, 0, W, H) removes the left column", 6, 4, code, [] { return Form30->CropImage(1, 0, 6, 4); }, true,
         5, 4, [](int x, int y) { return code(x + 1, y); }},
        {"crop (0, 1, W, H) removes the top row", 6, 4, code, [] { return Form30->CropImage(0, 1, 6, 4); }, true, 6,
         3, code},
        {"swapped corners", 6, 4, code, [] { return Form30->CropImage(4, 3, 1, 1); }, true, 3, 2,
         [](int x, int y) { return code(1 + x, 1 + y); }},
        {"corners outside the image", 6, 4, code, [] { return Form30->CropImage(-5, -5, 3, 99); }, true, 3, 4, code},
        {"equal corners are refused", 6, 4, code, [] { return Form30->CropImage(2, 1, 2, 3); }, false, 6, 4, {},
         kEmpty},
        {"shrink of 2w x 2h bins by 2 and crops nothing", 8, 6, code,
         [&] { maxMethod(); return Form75->Shrink(4, 3); }, true, 4, 3,
         [](int x, int y) { return code(2 * x, 2 * y); }},
        {"shrink of (w + 1) x h removes the left column", 7, 3, code, [] { return Form75->Shrink(6, 3); }, true, 6, 3,
         [](int x, int y) { return code(x + 1, y); }},
        {"shrink to the same size changes nothing", 7, 3, code, [] { return Form75->Shrink(7, 3); }, false, 7, 3, {}},
        {"shrink to 0 rows is refused", 7, 3, code, [] { return Form75->Shrink(7, 0); }, false, 7, 3, {}, kEmpty},
        {"shrink cannot enlarge", 7, 3, code, [] { return Form75->Shrink(8, 3); }, false, 7, 3, {},
         QStringLiteral("Binning and cropping method is suitable only for shrinking!")},
        {"resize to 100000 x 100000 is refused", 7, 3, code, [] { return Form75->ResizeMean(100000, 100000, 5); },
         false, 7, 3, {}, kTooLarge},
    };
    // Each case starts with no messages and the mean method, so a method chosen by an earlier case
    // does not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::scriptedUi().clear();
        Form36->RadioButton4->setChecked(true);
        loadLayer(c.w, c.h, c.source);
        // Far below what 100000 × 100000 needs, far above what every other case needs.
        setImageMemoryBudget(std::int64_t(1) << 32);
        // Taken before the view shift is changed and before the routine runs. Refused cases are
        // compared against it.
        const test::DocumentState before = test::DocumentState::take();
        Form11->ViewShiftX = 5;
        // The returned flag must say whether the image changed: true only for the cases that
        // resample or crop.
        EXPECT_EQ(c.run(), c.changed);
        // Either no message or exactly the one named in the case.
        EXPECT_EQ(test::scriptedUi().texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // An empty `expected` marks cases that must leave the whole document as taken in `before`.
        if (!c.expected) {
            test::expectUnchanged(before);
            continue;
        }
        const TForm11& e = *Form11;
        EXPECT_EQ(e.ImageWidth, c.newW);
        EXPECT_EQ(e.ImageHeight, c.newH);
        expectImage(e.LayerPlane, c.newW, c.newH, c.expected);
        // The masks follow the size, fully selected.
        EXPECT_EQ(e.SelectionMask.columns(), c.newW + 1);
        EXPECT_EQ(e.SelectionMask.rows(), c.newH + 1);
        EXPECT_EQ(e.SelectionMask[c.newW][c.newH], 255);
        EXPECT_EQ(e.RetouchMask.columns(), c.newW + 1);
    }
    EXPECT_EQ(snapshots, 0);  // the routines do not redraw
}

// The window opens in mode RadioButton1 with factor 2, as TearDown leaves it. A 2 × 2 image
// becomes 3 × 3, with new pixels between the old ones.
TEST_F(ResamplingWindows, ExpansionsThroughTheWindowAndTheirLimit)
{
    // 2 × 2 gives 3 × 3 with the rounded mean of all four in the middle: (10 + 13 + 20 + 24) / 4 = 16.75.
    loadLayer(2, 2, [](int x, int y) {
        // Values: [1][1] = 10, [1][2] = 13, [2][1] = 20, [2][2] = 24.
        return static_cast<std::uint16_t>(x == 1 ? (y == 1 ? 10 : 13) : (y == 1 ? 20 : 24));
    });
    // Shown first, so that the Visible check after Apply shows the window closing itself.
    Form44->Show();
    Form44->Button1Click();
    TForm11& e = *Form11;
    EXPECT_EQ(e.ImageWidth, 3);
    EXPECT_EQ(e.ImageHeight, 3);
    // 16.75 rounds to 17. In the next two lines, the halves 11.5 and 18.5 round to 12 and 18, the
    // even neighbour in both cases.
    EXPECT_EQ(e.LayerPlane[2][2], 17);
    EXPECT_EQ(e.LayerPlane[1][2], 12);  // 11.5
    EXPECT_EQ(e.LayerPlane[2][3], 18);  // 18.5
    EXPECT_FALSE(Form44->Visible());
    // One commit for the successful expansion.
    EXPECT_EQ(snapshots, 1);
    // The redraw gives the shown channel the new plane and size.
    EXPECT_TRUE(e.RedPlane.sharesWith(e.LayerPlane));
    EXPECT_EQ(e.ChannelSize[1], (TPlaneSize{3, 3}));

    // n = 1024 on 6000 × 4000 would be 6144000 × 4096000.
    e.resetToCreationDefaults();
    // One spare column and row, since planes are indexed from 1.
    e.LayerPlane = TImagePlane(6001, 4001);
    e.ImageWidth = 6000;
    e.ImageHeight = 4000;
    e.ActiveChannel = "red";
    // Duplication mode, which uses SpinEdit1 as the factor.
    Form44->RadioButton2->setChecked(true);
    Form44->SpinEdit1->setValue(1024);
    // Comparing the data pointer afterwards shows the refused command left the same storage in
    // place.
    const std::uint16_t* samples = e.LayerPlane.data();
    Form44->Button1Click();
    EXPECT_EQ(test::scriptedUi().texts(), QStringList{kTooLarge});
    EXPECT_EQ(e.ImageWidth, 6000);
    EXPECT_EQ(e.LayerPlane.data(), samples);
    // Still 1: the refused expansion did not commit.
    EXPECT_EQ(snapshots, 1);
}

TEST_F(ResamplingWindows, ExpansionInColourModeGivesEveryPlaneTheNewSize)
{
    // Duplication by 3 turns 3 × 2 into 9 × 6. Each source pixel fills a 3 × 3 block, and (x + 2)
    // / 3 maps x = 1–3 to 1 and 4–6 to 2.
    loadColour(3, 2, code);
    Form44->SpinEdit1->setValue(3);
    // The value set while the field is disabled is kept and used once duplication mode enables it.
    EXPECT_FALSE(Form44->SpinEdit1->isEnabled());
    Form44->RadioButton2->setChecked(true);
    EXPECT_TRUE(Form44->SpinEdit1->isEnabled());
    Form44->Button1Click();
    const TForm11& e = *Form11;
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(e.ChannelSize[i], (TPlaneSize{9, 6}));
    EXPECT_EQ(e.ImageWidth, 9);
    expectImage(e.BluePlane, 9, 6,
                [](int x, int y) { return static_cast<std::uint16_t>(code((x + 2) / 3, (y + 2) / 3) + 2); });
    // LayerPlane has storage of the new size, cleared.
    EXPECT_TRUE(e.LayerPlane.covers(9, 6));
    EXPECT_EQ(e.LayerPlane[9][6], 0);
    EXPECT_EQ(snapshots, 1);
}

// ---- "Binning" ------------------------------------------------------------------------------

TEST_F(ResamplingWindows, MethodButtonsAndTheShortcutListFollowEachOther)
{
    // The editor's method list must hold six entries in the order of the six method buttons, with
    // RM10 at index 4.
    QComboBox* list = Form11->ComboBox2;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(list->itemText(4), QStringLiteral("RM10"));
    EXPECT_EQ(list->currentIndex(), 0);
    // The list sits on the "Shortcuts" bar between the binning and gradient buttons.
    EXPECT_NE(Form11->menuItem("ComboBox2"), nullptr);

    // Indexes 0 to 5 are mean, RMS, min, max, RM10 and median, matching methodNames below.
    QRadioButton* methods[] = {Form36->RadioButton4, Form36->RadioButton5, Form36->RadioButton6,
                               Form36->RadioButton7, Form36->RadioButton8, Form36->RadioButton9};
    // Going down from 5 means every setChecked changes which button is checked, so a handler runs
    // each time; RadioButton4 (index 0) starts checked.
    for (int i = 5; i >= 0; --i) {
        methods[i]->setChecked(true);
        EXPECT_EQ(list->currentIndex(), i);
        EXPECT_EQ(static_cast<int>(Form36->binningMethod()), i);
    }
    for (int i = 0; i < 6; ++i) {
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a
        // user's pick would.
        list->setCurrentIndex(i);
        emit list->activated(i);
        EXPECT_TRUE(methods[i]->isChecked());
    }
    // Checking the button that is already checked runs no handler: the list keeps what it shows.
    list->setCurrentIndex(2);
    // Index 5 is already checked from the loop above, so no handler runs and the list keeps
    // showing 2.
    Form36->setBinningMethod(5);
    EXPECT_EQ(list->currentIndex(), 2);
    // 7 is outside 0 to 5, and the test expects the median button to stay checked.
    Form36->setBinningMethod(7);
    EXPECT_TRUE(methods[5]->isChecked());
}

TEST_F(ResamplingWindows, ApplyAndTheShortcutButtonsBinAndRedraw)
{
    loadColour(10, 7, code);
    Form11->ViewShiftY = -4;
    Form36->Show();
    // The 3 × 2 result of 10 × 7 shows that RadioButton2 bins by 3.
    Form36->RadioButton2->setChecked(true);
    Form36->RadioButton6->setChecked(true);  // "Min. value"
    Form36->Button1Click();
    const TForm11& e = *Form11;
    EXPECT_FALSE(Form36->Visible());
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(e.ChannelSize[i], (TPlaneSize{3, 2}));
    EXPECT_EQ(e.ImageWidth, 3);
    // Binning puts the vertical view shift back to 0.
    EXPECT_EQ(e.ViewShiftY, 0);
    // With "Min. value" a block's minimum sits at its lower-left pixel, (3x − 2, 3y − 2). Column
    // 10 and row 7 are dropped.
    expectImage(e.GreenPlane, 3, 2,
                [](int x, int y) { return static_cast<std::uint16_t>(code(3 * x - 2, 3 * y - 2) + 1); });
    EXPECT_EQ(snapshots, 1);

    // "Binning 2x2" and "Binning 3x3" use the method checked in the window.
    loadLayer(12, 12, code);
    Form11->UnLock1();
    // ToolButton25 bins by 3: 12 × 12 becomes 4 × 4 with the min method still checked.
    // ToolButton24 then bins by 2: 4 × 4 becomes 2 × 2, at code(6x − 5, 6y − 5).
    Form11->ToolButton25->click();
    EXPECT_EQ(e.ImageWidth, 4);
    expectImage(e.LayerPlane, 4, 4, [](int x, int y) { return code(3 * x - 2, 3 * y - 2); });
    Form11->ToolButton24->click();
    EXPECT_EQ(e.ImageWidth, 2);
    expectImage(e.LayerPlane, 2, 2, [](int x, int y) { return code(6 * x - 5, 6 * y - 5); });
    EXPECT_EQ(snapshots, 3);
    // A refused binning does not redraw.
    test::scriptedUi().clear();
    // A 2 × 2 image binned by 3 is empty, so the click gives kEmpty and no commit.
    Form11->ToolButton25->click();
    EXPECT_EQ(test::scriptedUi().texts(), QStringList{kEmpty});
    EXPECT_EQ(snapshots, 3);
}

// ---- "Crop" ---------------------------------------------------------------------------------

TEST_F(ResamplingWindows, CropModesFindTheirBlocks)
{
    // The corner fields are enabled only in the custom mode (RadioButton3). RadioButton1 is
    // checked after TearDown.
    EXPECT_FALSE(Form30->SpinEdit1->isEnabled());
    Form30->RadioButton3->setChecked(true);
    EXPECT_TRUE(Form30->SpinEdit4->isEnabled());
    Form30->RadioButton2->setChecked(true);
    EXPECT_FALSE(Form30->SpinEdit4->isEnabled());

    struct Case {
        const char* name;
        std::function<void()> choose;  // after the 10 × 8 image is loaded
        int newW, newH;
        // Source coordinates of the first kept pixel. Together with newW and newH they fix the
        // whole expected block.
        int firstX, firstY;  // the source pixel that becomes [1][1]
    };
    const Case cases[] = {
        {"selection: the bounding box of the weights above 0",
         [] {
             Form30->RadioButton1->setChecked(true);
             Form11->SelectionMask.fill(0);
             Form11->SelectionMask[3][2] = 1;
             Form11->SelectionMask[7][6] = 128;
         },
         5, 5, 3, 2},
        {"selection in Spot mode: the square about the picked point, halves to even",
         [] {
             Form30->RadioButton1->setChecked(true);
             Form88->RadioButton10->setChecked(true);
             Form16->PickedX = 3;
             Form16->PickedY = 2;
             Form16->SpinEdit1->setValue(3);
             Form11->ViewShiftX = 1;
             Form11->ViewShiftY = 1;
             // x1 = round(3 + 1 − 1.5) = 2, x2 = round(5.5) = 6, y1 = round(1.5) = 2, y2 = round(4.5) = 4
         },
         4, 2, 3, 5},
        {"custom corners, swapped",
         [] {
             Form30->RadioButton3->setChecked(true);
             Form30->SpinEdit1->setValue(9);
             Form30->SpinEdit2->setValue(7);
             Form30->SpinEdit3->setValue(2);
             Form30->SpinEdit4->setValue(1);
         },
         7, 6, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snapshots = 0;
        // Undoes the Spot-mode choice that the second case makes on Form88, before each case loads
        // its image.
        Form88->RadioButton14->setChecked(true);
        loadLayer(10, 8, code);
        c.choose();
        // Set after `choose` and just before Apply, so each case crops with the flag off.
        Form11->CommitOnDraw = false;
        Form30->Show();
        Form30->Button1Click();
        const TForm11& e = *Form11;
        EXPECT_FALSE(Form30->Visible());
        EXPECT_EQ(e.ImageWidth, c.newW);
        EXPECT_EQ(e.ImageHeight, c.newH);
        expectImage(e.LayerPlane, c.newW, c.newH,
                    [&](int x, int y) { return code(c.firstX + x - 1, c.firstY + y - 1); });
        EXPECT_EQ(e.ViewShiftX, 0);
        EXPECT_EQ(e.ViewShiftY, 0);
        EXPECT_EQ(snapshots, 1);  // the crop commits whatever the flag was
    }
    // Form16's field is not reset by TearDown, so the Spot case's size of 3 is put back here.
    Form16->SpinEdit1->setValue(100);
}

TEST_F(ResamplingWindows, ActiveViewAndTheShortcutsCropTheColourPlanes)
{
    loadColour(12, 9, code);
    // Zoom 20 means two image pixels per screen pixel. With shifts of 3 and 2, the view shows
    // columns 4 to 12 and rows 1 to 7.
    Form11->TrackBar1->setValue(20);  // two image pixels per screen pixel
    Form11->ViewShiftX = 3;
    Form11->ViewShiftY = 2;
    snapshots = 0;
    // The view must be large enough to reach the image's far edges, so the crop ends at the image
    // and not at the widget.
    ASSERT_GE(Form11->Image1->width() * 2, 12);
    ASSERT_GE(Form11->Image1->height() * 2, 9);
    // The active-view shortcut switches the crop window to mode RadioButton2 and crops all three
    // planes.
    Form11->ToolButton41Click();
    EXPECT_TRUE(Form30->RadioButton2->isChecked());
    const TForm11& e = *Form11;
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(e.ChannelSize[i], (TPlaneSize{9, 7}));
    expectImage(e.RedPlane, 9, 7, [](int x, int y) { return code(x + 3, y); });
    EXPECT_EQ(snapshots, 1);

    // "Crop selection" and the key-only "Crop to selection" crop to the selection's box.
    Form11->SelectionMask.fill(0);
    // On the 9 × 7 result, columns 2 to 4 of row 3 form a 3 × 1 box. These are source columns 5 to
    // 7, hence code(x + 4, 3).
    Form11->SelectionMask[2][3] = 255;
    Form11->SelectionMask[4][3] = 255;
    Form11->menuItem("Croptoselection1")->trigger();
    EXPECT_TRUE(Form30->RadioButton1->isChecked());
    EXPECT_EQ(e.ChannelSize[2], (TPlaneSize{3, 1}));
    expectImage(e.GreenPlane, 3, 1, [](int x, int) { return static_cast<std::uint16_t>(code(x + 4, 3) + 1); });
    EXPECT_EQ(snapshots, 2);

    // Nothing selected: a warning, and nothing changes.
    test::scriptedUi().clear();
    Form11->SelectionMask.fill(0);
    Form30->RadioButton2->setChecked(true);
    // Even with active-view mode checked, this button crops to the selection, so an empty mask
    // gives the warning.
    Form11->findChild<QToolButton*>(QStringLiteral("ToolButton40"))->click();
    EXPECT_EQ(test::scriptedUi().texts(), QStringList{QStringLiteral("Nothing is selected.")});
    EXPECT_EQ(e.ChannelSize[1], (TPlaneSize{3, 1}));
    EXPECT_EQ(snapshots, 2);
}

TEST_F(ResamplingWindows, CropOfOneColourPlane)
{
    loadColour(6, 4, code);
    // The last argument picks the plane: 2 crops green alone. Columns 3–6 and, with y from the
    // top, rows 2–4 remain, so green becomes 4 × 3 while red keeps 6 × 4.
    EXPECT_TRUE(Form30->CropImage2(2, 0, 6, 3, 2));
    const TForm11& e = *Form11;
    EXPECT_EQ(e.ChannelSize[2], (TPlaneSize{4, 3}));
    EXPECT_EQ(e.ChannelSize[1], (TPlaneSize{6, 4}));
    EXPECT_EQ(e.ImageWidth, 4);
    expectImage(e.GreenPlane, 4, 3, [](int x, int y) { return static_cast<std::uint16_t>(code(x + 2, y + 1) + 1); });
    // 4 is refused without a message; the message check below sees only the one from the next
    // call.
    EXPECT_FALSE(Form30->CropImage2(0, 0, 1, 1, 4));
    // Three planes of different sizes cannot be cropped together.
    EXPECT_FALSE(Form30->CropImage2(0, 0, 1, 1, 5));
    EXPECT_EQ(test::scriptedUi().texts(),
              QStringList{QStringLiteral("R,G,B channels are not loaded or channels have different dimensions")});
}

// ---- "Resize" -------------------------------------------------------------------------------

TEST_F(ResamplingWindows, ResizeControlsAndThePrintCalculator)
{
    // The slider's value times 10 is shown as a percentage: 5 → "50 %", 3 → "30 %".
    EXPECT_EQ(Form75->Label2->text(), QStringLiteral("50 %"));
    EXPECT_EQ(Form75->SpinEdit1->minimum(), 1);
    EXPECT_EQ(Form75->SpinEdit1->maximum(), 100000);
    EXPECT_EQ(Form75->LastSizeEdit, 0);
    Form75->TrackBar1->setValue(3);
    EXPECT_EQ(Form75->Label2->text(), QStringLiteral("30 %"));
    // "Binning and cropping" (RadioButton1) disables the sharpness slider; RadioButton3 enables it
    // again.
    Form75->RadioButton1->setChecked(true);
    EXPECT_FALSE(Form75->TrackBar1->isEnabled());
    Form75->RadioButton3->setChecked(true);
    EXPECT_TRUE(Form75->TrackBar1->isEnabled());

    // Without a format the labels keep "n/a".
    Form75->RadioButton5->setChecked(true);
    EXPECT_EQ(Form75->Label3->text(), QStringLiteral("n/a"));
    Form75->RadioButton4->setChecked(true);
    ASSERT_EQ(Form75->ComboBox1->count(), 10);
    EXPECT_EQ(Form75->ComboBox1->placeholderText(), QStringLiteral("Formats"));
    Form75->ComboBox1->setCurrentIndex(0);
    emit Form75->ComboBox1->activated(0);
    EXPECT_EQ(Form75->Label3->text(), QStringLiteral("1024 pix.  x"));
    EXPECT_EQ(Form75->Label4->text(), QStringLiteral("709 pix."));
    Form75->RadioButton5->setChecked(true);  // 300 PPI
    EXPECT_EQ(Form75->Label3->text(), QStringLiteral("1535 pix.  x"));
    EXPECT_EQ(Form75->Label4->text(), QStringLiteral("1063 pix."));
    Form75->ComboBox1->setCurrentIndex(9);
    emit Form75->ComboBox1->activated(9);
    // At 300 PPI, 38 cm is 38 / 2.54 × 300 = 4488.2 pixels and 25 cm is 2952.8, rounded to 4488
    // and 2953.
    EXPECT_EQ(Form75->Label3->text(), QStringLiteral("4488 pix.  x"));  // 38 cm
    EXPECT_EQ(Form75->Label4->text(), QStringLiteral("2953 pix."));      // 25 cm

    // Showing the window gives the image's size and leaves the fields alone.
    loadLayer(800, 600, [](int, int) { return std::uint16_t(7); });
    // Set before Show, to check that showing the window fills Label1 but does not overwrite the
    // fields.
    Form75->SpinEdit1->setValue(13);
    Form75->Show();
    EXPECT_EQ(Form75->Label1->text(), QStringLiteral("800 x 600 pix."));
    EXPECT_EQ(Form75->SpinEdit1->value(), 13);
}

TEST_F(ResamplingWindows, EnterFitsTheOtherSizeAndApplyRecomputesFromTheLastEdited)
{
    loadLayer(40, 30, code);
    Form75->SpinEdit1->setValue(22);
    // Editing the width marks it as the field edited last.
    EXPECT_EQ(Form75->LastSizeEdit, 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Form75->SpinEdit1, &enter);
    // 22 / r with the ratio r = 40 / 30 held as a double (a little below 4/3) is a little above 16.5:
    // 17, and the height becomes the field edited last.
    EXPECT_EQ(Form75->SpinEdit2->value(), 17);
    EXPECT_EQ(Form75->LastSizeEdit, 2);
    // Apply recomputes the width from that height: round(17 × r) = round(22.67) = 23.
    Form75->TrackBar1->setValue(10);
    Form75->Show();
    // Apply is expected to put this shift back to 0.
    Form11->ViewShiftX = 8;
    Form75->Button1Click();
    EXPECT_FALSE(Form75->Visible());
    EXPECT_EQ(Form75->SpinEdit1->value(), 23);
    // Apply wrote the width, so the width becomes the field edited last.
    EXPECT_EQ(Form75->LastSizeEdit, 1);
    const TForm11& e = *Form11;
    EXPECT_EQ(e.ImageWidth, 23);
    EXPECT_EQ(e.ImageHeight, 17);
    EXPECT_EQ(e.ViewShiftX, 0);
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(e.RedPlane.sharesWith(e.LayerPlane));

    // Enter in the height sets the width; without "Preserve aspect ratio" Enter does nothing.
    Form75->SpinEdit2->setValue(8);
    QCoreApplication::sendEvent(Form75->SpinEdit2, &enter);
    EXPECT_EQ(Form75->SpinEdit1->value(), 11);  // round(8 × 23 / 17) = round(10.82)
    Form75->CheckBox1->setChecked(false);
    Form75->SpinEdit1->setValue(5);
    QCoreApplication::sendEvent(Form75->SpinEdit1, &enter);
    EXPECT_EQ(Form75->SpinEdit2->value(), 8);

    // "Binning and cropping" with the sizes as typed.
    Form75->RadioButton1->setChecked(true);
    Form75->Button1Click();
    EXPECT_EQ(e.ImageWidth, 5);
    EXPECT_EQ(e.ImageHeight, 8);
    EXPECT_EQ(snapshots, 2);
    // An enlargement is refused and does not redraw.
    Form75->SpinEdit1->setValue(6);
    Form75->Button1Click();
    EXPECT_EQ(test::scriptedUi().texts(),
              QStringList{QStringLiteral("Binning and cropping method is suitable only for shrinking!")});
    EXPECT_EQ(e.ImageWidth, 5);
    EXPECT_EQ(snapshots, 2);
}

TEST_F(ResamplingWindows, ResizeInColourModeGivesEveryPlaneTheNewSize)
{
    loadColour(9, 7, code);
    // Aspect ratio off, so 4 × 3 is used as typed for the 9 × 7 image.
    Form75->CheckBox1->setChecked(false);
    Form75->SpinEdit1->setValue(4);
    Form75->SpinEdit2->setValue(3);
    Form75->TrackBar1->setValue(10);
    Form75->Button1Click();
    const TForm11& e = *Form11;
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(e.ChannelSize[i], (TPlaneSize{4, 3}));
    EXPECT_EQ(e.ImageHeight, 3);
    // Sharpness 10 samples round(9/4·i), round(7/3·j): columns 2, 4, 7, 9 and rows 2, 5, 7.
    const int xs[] = {0, 2, 4, 7, 9}, ys[] = {0, 2, 5, 7};
    expectImage(e.BluePlane, 4, 3, [&](int x, int y) { return static_cast<std::uint16_t>(code(xs[x], ys[y]) + 2); });
    EXPECT_TRUE(e.LayerPlane.covers(4, 3));
    EXPECT_EQ(snapshots, 1);
}

// ---- Against skimage and numpy ------------------------------------------------------------

// ---- Memory running out part-way ----------------------------------------------------------

// An address-space limit `headroom` bytes above what the process uses now (ulimit -v) while the
// object lives: the size check (a fixed budget in the tests) lets a command pass, and its
// allocations then fail once they need more than the headroom.
class AddressSpaceHeadroom {
public:
    explicit AddressSpaceHeadroom(std::int64_t headroom)
    {
        // The old limits are kept so the destructor can restore them.
        getrlimit(RLIMIT_AS, &old_);
        const QByteArray statm = test::fileBytes(QStringLiteral("/proc/self/statm"));
        // The first field of /proc/self/statm is the total program size in pages; multiplied by
        // the page size, it gives the address space in use in bytes.
        const std::int64_t used = statm.left(statm.indexOf(' ')).toLongLong() * sysconf(_SC_PAGESIZE);
        struct rlimit limited = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft limit back without privileges.
        limited.rlim_cur = rlim_t(used + headroom);
        EXPECT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    }
    ~AddressSpaceHeadroom() { setrlimit(RLIMIT_AS, &old_); }

private:
    struct rlimit old_ {};
};

// New, Resize and Expand allocate everything they need before the document changes: memory running
// out part-way gives one message and leaves the document, its size and the Info labels as they were.
// Each headroom lets the new planes be made but not everything the new size needs (planes of
// 8000 × 6000 are 96 MB, each mask 48 MB): without that order, the planes would already have been
// replaced. The limit counts address space, which memory freed by earlier tests may still hold, so
// the test runs in a fresh process of this binary.
TEST_F(ResamplingWindows, OutOfMemoryPartWayLeavesTheDocumentAsItWas)
{
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
    // Without the variable set, the test re-runs itself alone in a child process and judges that
    // run. With it set, it does the real work.
    if (qEnvironmentVariableIsEmpty("ORV_FRESH_PROCESS")) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORV_FRESH_PROCESS"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The filter names this test only, so the child runs one test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                                QLatin1String(info->name()))});
        // Two minutes for the child to finish.
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // Checks that the child actually ran and passed one test, not that it matched nothing.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    constexpr std::int64_t MB = std::int64_t(1) << 20;
    // Each row prepares a document, names the button that applies the command, and gives a
    // headroom that must fail part-way through.
    const struct {
        const char* what;
        std::function<void()> prepare;
        QPushButton* apply;
        std::int64_t headroom;
    } rows[] = {
        {"New 8000 × 6000: four planes fit, the masks do not",
         [] {
             loadColour(3, 2, code);
             Form82->SpinEdit1->setValue(8000);
             Form82->SpinEdit2->setValue(6000);
         },
         Form82->Button1, 432 * MB},
        {"Resize to 8000 × 6000 in colour: three planes and the masks fit, the edited plane does not",
         [] {
             loadColour(3, 2, code);
             Form75->RadioButton3->setChecked(true);
             Form75->CheckBox1->setChecked(false);
             Form75->SpinEdit1->setValue(8000);
             Form75->SpinEdit2->setValue(6000);
         },
         Form75->Button1, 432 * MB},
        {"Expand one channel to 7999 × 5999: the plane fits, the masks do not",
         [] { loadLayer(4000, 3000, code); }, Form44->Button1, 144 * MB},
    };
    // The worker threads exist before the limit, as they do in a program that has worked a while.
#pragma omp parallel
    {
        (void)0;
    }
    TForm11& e = *Form11;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.prepare();
        // Brings the Info labels up to date with the prepared image before they are recorded as
        // the state to keep.
        e.refreshInfo();
        const test::DocumentState before = test::DocumentState::take();
        const QStringList info = {e.Label1->text(), e.Label2->text(), e.Label3->text(), e.Label4->text()};
        test::scriptedUi().clear();
        {
            // The limit is lifted when this block ends, so the checks and the retry below can
            // allocate freely.
            const AddressSpaceHeadroom limit(r.headroom);
            r.apply->click();
        }
        test::expectUnchanged(before);
        EXPECT_EQ((QStringList{e.Label1->text(), e.Label2->text(), e.Label3->text(), e.Label4->text()}), info);
        EXPECT_EQ(e.ChannelSize[1], (TPlaneSize{before.width, before.height}));
        // Exactly one message for the failure; the joined texts are printed if not.
        EXPECT_EQ(test::scriptedUi().messages.size(), 1u) << test::scriptedUi().texts().join(' ').toStdString();
        EXPECT_EQ(snapshots, 0);
        // With the limit gone the same command goes through.
        test::scriptedUi().clear();
        // Without the limit the same command succeeds, showing that the address-space limit, not
        // the size check, refused it.
        r.apply->click();
        EXPECT_TRUE(test::scriptedUi().messages.empty()) << test::scriptedUi().texts().join(' ').toStdString();
        EXPECT_NE(e.ImageWidth, before.width);
        // Reset for the next row, and every window that row may have shown is hidden.
        snapshots = 0;
        for (Form* window : std::initializer_list<Form*>{Form82, Form75, Form44}) window->Hide();
    }
}

TEST_F(ResamplingWindows, PlanesAgreeWithSkimageAndNumpy)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("resampling"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    TForm11& e = *Form11;
    // A fixed seed gives the same noise on every run.
    std::mt19937 rng(21);
    const Sample noise = [&](int, int) { return static_cast<std::uint16_t>(rng()); };
    int count = 0;

    // One case: the document's planes before and after `run`, written row by row from the bottom.
    auto record = [&](const QString& op, bool colour, int w, int h, const Sample& source,
                      const std::function<void()>& run) {
        if (colour)
            loadColour(w, h, source);
        else
            loadLayer(w, h, source);
        // In colour all three planes are recorded; otherwise only the shown layer is.
        const TImagePlane* planes[] = {&e.RedPlane, &e.GreenPlane, &e.BluePlane};
        const int shown = colour ? 3 : 1;
        std::vector<TImagePlane> before;
        // Cloned, because `run` replaces or changes the planes that `before` must still show.
        for (int p = 0; p < shown; ++p) before.push_back((colour ? *planes[p] : e.LayerPlane).clone());
        run();
        for (int p = 0; p < shown; ++p) {
            // One name per plane, so a colour case takes three consecutive numbers.
            const QString name = QStringLiteral("case%1").arg(count++);
            ASSERT_TRUE(test::writePlaneRows(folder + QLatin1Char('/') + name + QStringLiteral("_before.bin"),
                                             before[static_cast<std::size_t>(p)], w, h));
            const TImagePlane& after = colour ? *planes[p] : e.LayerPlane;
            ASSERT_TRUE(test::writePlaneRows(folder + QLatin1Char('/') + name + QStringLiteral("_after.bin"), after,
                                             e.ImageWidth, e.ImageHeight));
            // Per plane: name, old size, new size, then the operation, which is last because it
            // contains spaces.
            index << name << ' ' << w << ' ' << h << ' ' << e.ImageWidth << ' ' << e.ImageHeight << ' ' << op << '\n';
        }
    };

    QRadioButton* methods[] = {Form36->RadioButton4, Form36->RadioButton5, Form36->RadioButton6,
                               Form36->RadioButton7, Form36->RadioButton8, Form36->RadioButton9};
    const char* methodNames[] = {"mean", "rms", "min", "max", "rm10", "median"};
    for (int m = 0; m < 6; ++m)
        for (const int n : {2, 3, 5, 4})
            for (const bool colour : {false, true}) {
                // Binning by 4 is recorded only for the median, so an even block size is also
                // checked there.
                if (n == 4 && m != 5) continue;  // the median by an even n above 2 besides
                methods[m]->setChecked(true);
                record(QStringLiteral("bin %1 %2 %3").arg(QLatin1String(methodNames[m])).arg(n).arg(colour ? 1 : 0),
                       colour, 37 + n, 29 + n, noise, [n] { Form36->binning(n); });
            }
    // Low values give many half-way means.
    Form36->RadioButton4->setChecked(true);
    const Sample lowValues = [&](int, int) { return static_cast<std::uint16_t>(rng() % 4); };
    record(QStringLiteral("bin mean 2 0"), false, 40, 30, lowValues, [] { Form36->binning(2); });

    // Duplication by 2, 3 and 7 on 13 × 11; only the factor-3 case is in colour.
    for (const int n : {2, 3, 7})
        record(QStringLiteral("duplicate %1").arg(n), n == 3, 13, 11, noise, [n] {
            Form44->RadioButton2->setChecked(true);
            Form44->SpinEdit1->setValue(n);
            Form44->Button1Click();
        });
    for (const bool colour : {false, true})
        record(QStringLiteral("linear"), colour, 23, 19, noise, [] {
            Form44->RadioButton1->setChecked(true);
            Form44->Button1Click();
        });

    struct Resize {
        int w, h, newW, newH, sharpness;
    };
    // Cases shrink 61 × 47 to 40 × 31 at four sharpnesses, enlarge 21 × 17 threefold at two, mix
    // directions, and shrink tenfold. Only sharpness 3 is in colour.
    for (const Resize r : {Resize{61, 47, 40, 31, 5}, Resize{61, 47, 40, 31, 0}, Resize{61, 47, 40, 31, 10},
                           Resize{61, 47, 40, 31, 3}, Resize{21, 17, 63, 51, 5}, Resize{21, 17, 63, 51, 7},
                           Resize{30, 25, 47, 26, 2}, Resize{50, 40, 5, 4, 8}})
        record(QStringLiteral("resize %1").arg(r.sharpness), r.sharpness == 3, r.w, r.h, noise,
               [&] { Form75->ResizeMean(r.newW, r.newH, r.sharpness); });
    // Small values: many exact halves between the weights.
    record(QStringLiteral("resize 3"), false, 41, 33, [&](int, int) { return static_cast<std::uint16_t>(rng() % 8); },
           [] { Form75->ResizeMean(41, 33, 3); });

    struct Crop {
        int x1, y1, x2, y2;
    };
    // An inner box, one from the left edge (the only colour case), swapped corners, and corners
    // outside the 20 × 13 image.
    for (const Crop c : {Crop{3, 2, 17, 11}, Crop{0, 5, 20, 13}, Crop{19, 12, 4, 1}, Crop{-4, 3, 9, 40}})
        record(QStringLiteral("crop %1 %2 %3 %4").arg(c.x1).arg(c.y1).arg(c.x2).arg(c.y2), c.x1 == 0, 20, 13, noise,
               [&] {
                   // The colour case crops all three planes through CropImage2 with 5; the single
                   // layer goes through CropImage.
                   if (e.ActiveChannel == "rgb")
                       Form30->CropImage2(c.x1, c.y1, c.x2, c.y2, 5);
                   else
                       Form30->CropImage(c.x1, c.y1, c.x2, c.y2);
               });

    struct Shrink {
        int w, h, newW, newH;
    };
    // Mean binning for the shrinks: an exact half, one extra column, factors that do not divide,
    // and a shrink just below the size.
    Form36->RadioButton4->setChecked(true);
    for (const Shrink s :
         {Shrink{40, 30, 20, 15}, Shrink{41, 30, 20, 15}, Shrink{47, 35, 13, 9}, Shrink{30, 20, 29, 17}})
        record(QStringLiteral("shrink %1 %2").arg(s.newW).arg(s.newH), false, s.w, s.h, noise,
               [&] { Form75->Shrink(s.newW, s.newH); });

    indexFile.close();
    // No message at all: every recorded command must have gone through.
    EXPECT_TRUE(test::scriptedUi().messages.empty());
    // The Python script compares every recorded pair with skimage and numpy and fails with a
    // nonzero exit code on a mismatch, printing its output.
    const auto result = test::runReferenceCheck(QStringLiteral("resampling_check.py"), {folder});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

} // namespace
} // namespace orv
