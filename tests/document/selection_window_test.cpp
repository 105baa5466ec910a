// The Selection window and the editor view's mouse: dragged shapes, the spot, whole-mask
// operations, patterns, the cursor read-out, the box size shared with the statistics window,
// docking, and the outline of the selection in the view.

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "document/editor_module.h"
#include "document/selection_mask.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/viewport_controls.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"

using namespace orv::test;

namespace {

constexpr std::uint32_t red = 0xFF0000u;

class SelectionWindow : public EditorViewTest {
protected:
    void SetUp() override
    {
        EditorViewTest::SetUp();
        SelectionArmed = false;
        SelectionDragging = false;
        SelectionSign = +1;
        Form88->RadioButton14->setChecked(true);
        Form88->RadioButton1->setChecked(true);
        Form88->RadioButton5->setChecked(true);
        Form88->RadioButton3->setChecked(true);
        Form88->CheckBox1->setChecked(true);
        Form88->CheckBox2->setChecked(true);
        Form88->TrackBar2->setValue(0);
        Form88->TrackBar3->setValue(65535);
        Form16->SpinEdit1->setValue(100);
        Form16->PointPicked = false;
        Form11->PageControl4->setCurrentIndex(0);
        Form11->ToolPage = 0;
        // 20 × 10, fully selected, shown at zoom 1 without shift: view (c, r) is image column c,
        // row counted from the top r, mask row 10 − r.
        loadSinglePlane(20, 10, [](int x, int y) { return static_cast<std::uint16_t>(x + 20 * y); });
    }
    void TearDown() override
    {
        EXPECT_EQ(snapshots, 0) << "selection changes redraw the view only";
        SelectionArmed = false;
        SelectionDragging = false;
        orv::setViewCursorSource({});
        EditorViewTest::TearDown();
    }
    static void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), Form11->Image1->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(Form11->Image1, &e);
    }
    static void drag(QPoint from, QPoint to, QPoint release)
    {
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
        mouse(QEvent::MouseMove, Qt::LeftButton, to);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, release);
    }
    static void click(QPoint at)
    {
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    }
    static int weight(int x, int rowFromTop) { return Form11->SelectionMask[x][10 - rowFromTop]; }
    static int count(int m)
    {
        int n = 0;
        for (int x = 1; x <= Form11->ImageWidth; ++x)
            for (int y = 1; y <= Form11->ImageHeight; ++y) n += Form11->SelectionMask[x][y] == m;
        return n;
    }
    static void markView() { ViewBitmap.fill(0xFFFF00FFu); }
    static bool redrawn() { return viewPixel(0, 0) != 0xFF00FFu; }
    static std::uint32_t shownPixel(int c, int r) { return Form11->Image1->picture().pixel(c, r) & 0xFFFFFFu; }
};

TEST_F(SelectionWindow, RectangleDragReplacesTheSelection)
{
    Form88->Button2Click();
    EXPECT_TRUE(SelectionArmed);
    EXPECT_TRUE(Form88->RadioButton14->isChecked());
    EXPECT_EQ(SelStartX, -1);

    mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3, 2));
    EXPECT_TRUE(SelectionDragging);
    EXPECT_EQ(count(0), 200) << "a single selection starts from an empty mask at the press";
    mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(8, 5));
    EXPECT_EQ(shownPixel(3, 2), red) << "the rubber band";
    EXPECT_EQ(shownPixel(8, 5), red);
    EXPECT_EQ(shownPixel(3, 5), red);
    EXPECT_NE(shownPixel(5, 4), red);
    markView();
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(8, 5));

    // Columns 3..8, rows 2..5 from the top.
    EXPECT_EQ(count(255), 6 * 4);
    EXPECT_EQ(weight(3, 2), 255);
    EXPECT_EQ(weight(8, 5), 255);
    EXPECT_EQ(weight(9, 5), 0);
    EXPECT_EQ(weight(3, 1), 0);
    EXPECT_TRUE(redrawn());
    // "auto select" armed the rectangle again.
    EXPECT_TRUE(SelectionArmed);
    EXPECT_FALSE(SelectionDragging);
    EXPECT_EQ(SelStartX, -1);
    // The view outlines the selection: its border pixels red, its inside the image.
    EXPECT_EQ(viewPixel(3, 2), red);
    EXPECT_EQ(viewPixel(8, 4), red);
    EXPECT_NE(viewPixel(5, 3), red);
    EXPECT_NE(viewPixel(2, 2), red);
    // The thumbnail follows: its top left corner lies outside the selection.
    EXPECT_EQ(qRed(Form88->thumbnail().pixel(0, 0)), 0);
}

TEST_F(SelectionWindow, ReverseDragAndReleaseOutsideTheView)
{
    Form88->CheckBox2->setChecked(false);
    Form88->Button2Click();
    drag(QPoint(8, 5), QPoint(3, 2), QPoint(3, 2));
    EXPECT_EQ(count(255), 24) << "dragged up and left selects the same rectangle";
    EXPECT_EQ(weight(3, 2), 255);
    EXPECT_EQ(weight(8, 5), 255);
    EXPECT_FALSE(SelectionArmed) << "without auto select the shape is used up";

    // Released outside the view: the last point inside counts.
    Form88->Button2Click();
    drag(QPoint(3, 2), QPoint(8, 5), QPoint(400, 300));
    EXPECT_EQ(count(255), 24);
    EXPECT_EQ(SelEndX, 8);
    EXPECT_EQ(SelEndY, 5);
}

TEST_F(SelectionWindow, CirclesAddAndSubtract)
{
    Form88->CheckBox2->setChecked(false);
    Form88->RadioButton2->setChecked(true);  // "Additive"
    EXPECT_EQ(SelectionSign, +1);
    Form88->RadioButton7->setChecked(true);  // "Gaussian"
    Form11->SelectionMask = makeMask(20, 10, 0);
    orv::MaskPlane expected = makeMask(20, 10, 0);
    orv::combineCircle(expected, 20, 10, 10, 5, 5, orv::EdgeProfile::Gaussian, +1);
    Form88->Button6Click();
    EXPECT_TRUE(Form88->RadioButton4->isChecked());
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 5));
    mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(13, 9));
    EXPECT_EQ(SelRadius, 5) << "view pixels while dragging";
    EXPECT_EQ(shownPixel(5, 5), red) << "the band's circle passes the left end";
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(13, 9));
    EXPECT_EQ(SelRadius, 5);
    for (int x = 1; x <= 20; ++x)
        for (int y = 1; y <= 10; ++y) ASSERT_EQ(Form11->SelectionMask[x][y], expected[x][y]) << x << "," << y;
    EXPECT_EQ(weight(10, 5), 255);

    // "Subtractive" cuts from a full mask; over nothing it leaves nothing.
    Form88->RadioButton9->setChecked(true);
    EXPECT_EQ(SelectionSign, -1);
    Form88->RadioButton5->setChecked(true);  // "None"
    Form11->SelectionMask = makeMask(20, 10, 255);
    Form88->Button6Click();
    drag(QPoint(10, 5), QPoint(11, 5), QPoint(11, 5));  // radius 1
    EXPECT_EQ(count(0), 5);
    Form11->SelectionMask = makeMask(20, 10, 0);
    Form88->RadioButton7->setChecked(true);
    Form88->Button6Click();
    drag(QPoint(10, 5), QPoint(14, 5), QPoint(14, 5));
    EXPECT_EQ(count(0), 200);
}

TEST_F(SelectionWindow, NoImageNoDragNoOperation)
{
    Form11->ImageWidth = Form11->ImageHeight = 0;
    Form11->SelectionMask = orv::MaskPlane(1, 1);
    Form88->Button2Click();
    drag(QPoint(3, 2), QPoint(8, 5), QPoint(8, 5));
    EXPECT_FALSE(SelectionDragging);
    EXPECT_EQ(Form11->SelectionMask.columns(), 1);
    setRadio(Form88->RadioButton14, false);
    for (void (TForm88::*op)() : {&TForm88::Button3Click, &TForm88::Button1Click, &TForm88::Button4Click,
                                  &TForm88::Button5Click, &TForm88::DsFancyButton1Click, &TForm88::DsFancyButton4Click})
        (Form88->*op)();
    EXPECT_FALSE(Form88->RadioButton14->isChecked()) << "with no image nothing happens at all";
    Form88->RadioButton10->setChecked(true);
    SelectionArmed = false;
    click(QPoint(3, 3));
    EXPECT_FALSE(Form16->PointPicked);
}

TEST_F(SelectionWindow, SpotSelectsASquareAndTheNextClickEverything)
{
    loadSinglePlane(40, 30, [](int, int) { return std::uint16_t{1000}; });
    Form16->SpinEdit1->setValue(4);  // h = 2: a square of 5
    Form88->RadioButton10->setChecked(true);
    EXPECT_FALSE(SelectionArmed);
    click(QPoint(20, 15));
    EXPECT_TRUE(Form16->PointPicked);
    EXPECT_EQ(Form16->PickedX, 20);
    EXPECT_EQ(Form16->PickedY, 15);
    int selected = 0;
    for (int x = 1; x <= 40; ++x)
        for (int y = 1; y <= 30; ++y) selected += Form11->SelectionMask[x][y] == 255;
    EXPECT_EQ(selected, 25);
    EXPECT_EQ(Form11->SelectionMask[18][30 - 13], 255);
    EXPECT_EQ(Form11->SelectionMask[22][30 - 17], 255);
    EXPECT_EQ(Form11->SelectionMask[23][30 - 17], 0);
    // The red frame: e = round(4 · (10 / 10) / 2) = 2, right and bottom excluded.
    EXPECT_EQ(Form11->ClickSquareRect, (TRect{18, 13, 22, 17}));
    EXPECT_EQ(shownPixel(18, 13), red);
    EXPECT_EQ(shownPixel(21, 16), red);
    EXPECT_NE(shownPixel(22, 17), red);
    EXPECT_NE(shownPixel(20, 15), red);

    click(QPoint(5, 5));
    EXPECT_FALSE(Form16->PointPicked);
    EXPECT_NE(shownPixel(18, 13), red);
    selected = 0;
    for (int x = 1; x <= 40; ++x)
        for (int y = 1; y <= 30; ++y) selected += Form11->SelectionMask[x][y] == 255;
    EXPECT_EQ(selected, 1200);

    // Zoomed out, the frame scales with the zoom; the square follows the image position.
    Form11->TrackBar1->setValue(20);
    click(QPoint(4, 4));
    EXPECT_EQ(Form11->ClickSquareRect, (TRect{3, 3, 5, 5}));  // e = round(4 · 0.5 / 2) = 1
    EXPECT_EQ(Form11->SelectionMask[8][30 - 8], 255);
    click(QPoint(4, 4));

    // Not on another mouse-tool page, nor while a shape is armed.
    Form11->ToolPage = 1;
    click(QPoint(5, 5));
    EXPECT_FALSE(Form16->PointPicked);
    // That click was a stroke of the brush page: one undo step, no selection change.
    EXPECT_EQ(snapshots, 1);
    snapshots = 0;
    Form11->ToolPage = 0;
}

TEST_F(SelectionWindow, SpotModeDisarmsAndRedraws)
{
    Form88->Button6Click();
    ASSERT_TRUE(SelectionArmed);
    markView();
    Form88->RadioButton10->setChecked(true);
    EXPECT_FALSE(SelectionArmed);
    EXPECT_TRUE(redrawn());

    // A page change disarms too; one plane keeps the Selection page.
    Form88->Button2Click();
    Form11->PageControl4->setCurrentIndex(4);
    EXPECT_FALSE(SelectionArmed);
    EXPECT_EQ(Form11->PageControl4->currentIndex(), 0);
    EXPECT_EQ(Form11->ToolPage, 0);
}

TEST_F(SelectionWindow, WholeMaskOperationsAndPatterns)
{
    setRadio(Form88->RadioButton14, false);
    markView();
    Form88->Button1Click();  // " Unselect all"
    EXPECT_TRUE(Form88->RadioButton14->isChecked());
    EXPECT_EQ(count(0), 200);
    EXPECT_TRUE(redrawn());
    Form11->SelectionMask[4][4] = 55;
    Form88->Button4Click();  // " Invert         "
    EXPECT_EQ(count(255), 199);
    EXPECT_EQ(Form11->SelectionMask[4][4], 200);
    Form88->CheckBox1->setChecked(false);
    markView();
    Form88->Button3Click();  // " Select all    "
    EXPECT_EQ(count(255), 200);
    EXPECT_FALSE(redrawn()) << "without show selection only the thumbnail follows";
    EXPECT_EQ(qRed(Form88->thumbnail().pixel(60, 45)), 255);
    Form88->CheckBox1->setChecked(true);

    // A pattern chooses the Selection page, which disarms a shape.
    Form88->Button2Click();
    Form88->DsFancyButton4Click();  // "Vertical gradient"
    EXPECT_FALSE(SelectionArmed);
    EXPECT_EQ(weight(1, 0), 255);
    EXPECT_EQ(weight(1, 9), 26);  // round(1 / 10 · 255) = round(25.5)
    EXPECT_EQ(qRed(Form88->thumbnail().pixel(0, 0)), 255) << "top row of the thumbnail";
    Form88->DsFancyButton1Click();  // "Center ": cx = 10, cy = 5
    EXPECT_EQ(Form11->SelectionMask[10][5], 255);
    Form88->DsFancyButton5Click();
    EXPECT_EQ(weight(20, 3), 255);
    Form88->DsFancyButton3Click();  // "Dark elements" of the layer
    EXPECT_EQ(Form11->SelectionMask[1][1], 255);

    // " Select color" in colour mode: the unrounded luminance within the bounds.
    loadColour(4, 3, [](int x, int y) { return static_cast<std::uint16_t>(1000 * x + 100 * y); });
    // L = f + 0.81 with f = 1000x + 100y (planes f, f + 1, f + 2), not rounded.
    Form88->TrackBar2->setValue(2100);
    Form88->TrackBar3->setValue(3300);
    EXPECT_EQ(Form88->Label2->text(), "2100");
    EXPECT_EQ(Form88->Label3->text(), "3300");
    Form88->Button5Click();
    EXPECT_EQ(Form11->SelectionMask[2][1], 255);  // 2100.81
    EXPECT_EQ(Form11->SelectionMask[3][2], 255);  // 3200.81
    EXPECT_EQ(Form11->SelectionMask[1][3], 0);    // 1300.81
    EXPECT_EQ(Form11->SelectionMask[3][3], 0);    // 3300.81 lies above 3300
}

TEST_F(SelectionWindow, CursorReadOutAndDocking)
{
    // Docked in the editor's Selection page.
    EXPECT_TRUE(Form11->Panel1->isAncestorOf(Form88));
    EXPECT_FALSE(Form88->isFloating());
    // Floating it is visible without the editor; closing it docks it back.
    Form88->setFloating(true);
    ASSERT_TRUE(Form88->Visible());

    Form11->SelectionMask[3][10] = 128;  // row 0 from the top
    mouse(QEvent::MouseMove, Qt::NoButton, QPoint(3, 0));
    EXPECT_EQ(Form88->statusText(), "( 3 ; 0 ) Int.( 50 %)");  // round(50.196)
    mouse(QEvent::MouseMove, Qt::NoButton, QPoint(3, 10));
    EXPECT_EQ(Form88->statusText(), "( 3 ; 10 ) Int.(  n/a  %)");
    mouse(QEvent::MouseMove, Qt::NoButton, QPoint(0, 4));
    EXPECT_EQ(Form88->statusText(), "( 0 ; 4 ) Int.(  n/a  %)");
    Form11->ViewShiftX = 5;
    mouse(QEvent::MouseMove, Qt::NoButton, QPoint(2, 4));
    EXPECT_EQ(Form88->statusText(), "( 7 ; 4 ) Int.( 100 %)");
    Form11->ViewShiftX = 0;

    // Without an event the cursor comes from the cursor source; outside the view it changes nothing.
    orv::setViewCursorSource([] { return QPoint(6, 7); });
    Form88->GetMousePosition();
    EXPECT_EQ(MouseImageX, 6);
    EXPECT_EQ(MouseImageY, 7);
    orv::setViewCursorSource([] { return QPoint(-1, 7); });
    Form88->GetMousePosition();
    EXPECT_EQ(MouseImageX, 6);

    Form85->SelectionDockFlag = true;
    QDockWidget* dock = Form11->Panel1->findChild<QDockWidget*>();
    ASSERT_NE(dock, nullptr);
    dock->close();
    EXPECT_FALSE(Form88->isFloating());
    EXPECT_TRUE(Form11->Panel1->isAncestorOf(Form88));
    EXPECT_FALSE(Form85->SelectionDockFlag);
    EXPECT_FALSE(Form88->Visible()) << "docked in the hidden editor";
    const QString before = Form88->statusText();
    mouse(QEvent::MouseMove, Qt::NoButton, QPoint(9, 9));
    EXPECT_EQ(Form88->statusText(), before);
}

TEST_F(SelectionWindow, BoxSizeFieldsFollowEachOther)
{
    Form88->SpinEdit1->setValue(37);
    EXPECT_EQ(Form16->SpinEdit1->value(), 37);
    Form16->SpinEdit1->setValue(12);
    Form16->SpinEdit1KeyDown(13);
    EXPECT_EQ(Form88->SpinEdit1->value(), 12);
    EXPECT_EQ(Form16->SpinEdit1->value(), 12);
}

TEST_F(SelectionWindow, MiddleButtonCentresThePressedPoint)
{
    markView();
    mouse(QEvent::MouseButtonPress, Qt::MiddleButton, QPoint(30, 20));
    EXPECT_EQ(Form11->ViewShiftX, 10);
    EXPECT_EQ(Form11->ViewShiftY, 5);
    EXPECT_TRUE(redrawn());
    Form11->TrackBar1->setValue(25);
    mouse(QEvent::MouseButtonPress, Qt::MiddleButton, QPoint(21, 15));
    EXPECT_EQ(Form11->ViewShiftX, 12);  // round(1 · 2.5) = round(2.5)
    EXPECT_EQ(Form11->ViewShiftY, 5);
}

} // namespace
