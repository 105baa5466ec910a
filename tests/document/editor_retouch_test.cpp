// The retouch brushes in the editor: the mouse-tool pages and their controls, strokes from the
// view's mouse and the stroke timer, the view pixels a stroke refreshes, the mask's thumbnail
// and "Clear now", and the brush colour with its strip (checked with numpy,
// tests/reference/retouch_check.py).

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/rounding.h"
#include "document/editor_icons.h"
#include "document/editor_module.h"
#include "document/undo_history.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/colour_panel.h"
#include "document/windows/viewport_controls.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "support/reference.h"

using namespace orv::test;

namespace {

class EditorRetouch : public EditorViewTest {
protected:
    void SetUp() override
    {
        EditorViewTest::SetUp();
        orv::setViewCursorSource([this] { return cursor; });
        for (int k = 0; k < 256; ++k) {
            Form11->PseudoColorRed[k] = static_cast<std::uint8_t>(k);
            Form11->PseudoColorGreen[k] = static_cast<std::uint8_t>(255 - k);
            Form11->PseudoColorBlue[k] = 7;
        }
        // A 40 × 30 colour image shown at 1:1 in the 40 × 30 view.
        loadColour(40, 30, [](int x, int y) { return static_cast<std::uint16_t>(100 * x + y); });
        Form11->CommitOnDraw = false;
        Form11->drawimage();
        choosePage(0);
    }
    void TearDown() override
    {
        if (Form11->StrokeActive) Form11->Image1MouseUp(Qt::LeftButton, cursor);
        choosePage(0);
        // The controls as the editor's layout makes them.
        Form11->CheckBox8->setChecked(true);
        Form11->RadioButton11->setChecked(true);
        Form11->RadioButton6->setChecked(true);
        for (QSpinBox* s : {Form11->SpinEdit6, Form11->SpinEdit7, Form11->SpinEdit8}) s->setValue(5);
        Form11->SpinEdit5->setValue(1);
        Form11->ComboBox3->setCurrentIndex(0);
        Form11->TrackBar4->setValue(4);
        Form11->TrackBar2->setValue(4);
        orv::setViewCursorSource({});
        EditorViewTest::TearDown();
    }
    static void choosePage(int page) { Form11->PageControl4->setCurrentIndex(page); }
    static void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &e);
    }
    // A stroke: the press at the first point, one timer tick at each further point, the release.
    void stroke(std::initializer_list<QPoint> path)
    {
        auto p = path.begin();
        cursor = *p;
        mouse(Form11->Image1, QEvent::MouseButtonPress, Qt::LeftButton, cursor);
        for (++p; p != path.end(); ++p) {
            cursor = *p;
            Form11->Timer1Timer();
        }
        mouse(Form11->Image1, QEvent::MouseButtonRelease, Qt::LeftButton, cursor);
    }
    static int marked()
    {
        int n = 0;
        const TMaskPlane& m = Form11->RetouchMask;
        for (int x = 0; x < m.columns(); ++x)
            for (int y = 0; y < m.rows(); ++y) n += m[x][y];
        return n;
    }
    QPoint cursor{0, 0};
};

TEST_F(EditorRetouch, PagesAndControls)
{
    const QStringList captions{"Selection      ", "Brush           ", "Color retouch", "Smooth         ",
                               "Sharpen       "};
    ASSERT_EQ(Form11->PageControl4->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Form11->PageControl4->tabText(i), captions[i]) << i;

    struct Spin {
        QSpinBox* box;
        int low, high, value;
    } spins[] = {{Form11->SpinEdit5, 1, 10, 1}, {Form11->SpinEdit6, 2, 8, 5}, {Form11->SpinEdit7, 1, 8, 5},
                 {Form11->SpinEdit8, 2, 8, 5}};
    for (const Spin& s : spins) {
        EXPECT_EQ(s.box->minimum(), s.low) << s.box->objectName().toStdString();
        EXPECT_EQ(s.box->maximum(), s.high) << s.box->objectName().toStdString();
        EXPECT_EQ(s.box->value(), s.value) << s.box->objectName().toStdString();
    }
    for (QSlider* s : {Form11->TrackBar4, Form11->TrackBar2}) {
        EXPECT_EQ(s->minimum(), 1);
        EXPECT_EQ(s->maximum(), 20);
        EXPECT_EQ(s->value(), 4);
    }
    EXPECT_EQ(Form11->Label12->text(), "4");
    EXPECT_EQ(Form11->Label13->text(), "4");
    EXPECT_EQ(Form11->ComboBox3->currentIndex(), 0);
    EXPECT_TRUE(Form11->RadioButton11->isChecked());
    EXPECT_TRUE(Form11->RadioButton6->isChecked());
    EXPECT_TRUE(Form11->CheckBox8->isChecked());
    QStringList methods;
    for (int i = 0; i < Form11->ComboBox3->count(); ++i) methods << Form11->ComboBox3->itemText(i);
    EXPECT_EQ(methods, (QStringList{"Reddish", "Blueish", "Grayscale", "Sepia", "Brightness (+)", "Brightness (-)",
                                    "Gamma (+)", "Gamma (-)", "Pseudo color"}));
    EXPECT_EQ(Form11->ComboBox3->placeholderText(), "Method");
    QStringList texts;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             Form11->RadioButton11, Form11->RadioButton12, Form11->RadioButton13, Form11->RadioButton6,
             Form11->RadioButton7, Form11->RadioButton8, Form11->RadioButton9, Form11->Button10, Form11->CheckBox8})
        texts << b->text();
    EXPECT_EQ(texts, (QStringList{"Point", "Small brush", "Custom brush", "LoG", "Smart ", "Smart II", "Smart III",
                                  "Clear now", "auto clear"}));
    EXPECT_EQ(Form11->Timer1->interval(), 1);
    EXPECT_EQ(Form11->Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(Form11->Timer1->isActive()) << "the timer runs during strokes only";
    EXPECT_EQ(Form11->Image5->size(), QSize(95, 29));
    EXPECT_EQ(Form11->Image4->size(), QSize(118, 90));

    // The labels follow their sliders.
    Form11->TrackBar4->setValue(17);
    Form11->TrackBar2->setValue(1);
    EXPECT_EQ(Form11->Label12->text(), "17");
    EXPECT_EQ(Form11->Label13->text(), "1");

    // The creation: the first method, palette 0 drawn, the colour text of black.
    Form11->ComboBox3->setCurrentIndex(5);
    Form11->Label16->setText("n/a");
    Form11->FormCreate();
    EXPECT_EQ(Form11->ComboBox3->currentIndex(), 0);
    EXPECT_EQ(Form11->Label16->text(), "RGB=0;0;0");
    EXPECT_EQ(Form11->Image5->grab().toImage().pixel(94, 0), qRgb(255, 255, 255));
}

// Each brush page gives the view its cursor 20..23; the Selection page the crosshair.
TEST_F(EditorRetouch, PagesSetTheViewCursor)
{
    for (int page = 1; page <= 4; ++page) {
        choosePage(page);
        EXPECT_EQ(Form11->ToolPage, page);
        ASSERT_TRUE(orv::hasScreenCursor(19 + page));
        EXPECT_EQ(Form11->Image1->cursor().pixmap().toImage(), orv::screenCursor(19 + page).pixmap().toImage()) << page;
    }
    choosePage(0);
    EXPECT_EQ(Form11->Image1->cursor().shape(), Qt::CrossCursor);
}

// A paint stroke through the mouse and the timer: the planes change along the path, the status
// bar follows the cursor, the release takes one undo snapshot and stops the timer, and "auto
// clear" clears the mask.
TEST_F(EditorRetouch, StrokeFromTheMouse)
{
    choosePage(1);
    Form11->BrushColor = 0x0080FF;  // red 255, green 128
    cursor = {5, 5};
    mouse(Form11->Image1, QEvent::MouseButtonPress, Qt::LeftButton, cursor);
    EXPECT_TRUE(Form11->StrokeActive);
    EXPECT_TRUE(Form11->Timer1->isActive());
    EXPECT_EQ(Form11->RedPlane[5][25], 100 * 5 + 25) << "nothing is painted at the press";
    cursor = {15, 5};
    Form11->Timer1Timer();
    EXPECT_EQ(Form11->statusPanel(2), " ( 15 ; 5 )");
    for (int x = 6; x <= 15; ++x) {
        EXPECT_EQ(Form11->RedPlane[x][25], 65535) << x;
        EXPECT_EQ(Form11->GreenPlane[x][25], 128 * 257) << x;
        EXPECT_EQ(Form11->BluePlane[x][25], 0) << x;
        EXPECT_EQ(viewPixel(x, 5), 0xFF8000u) << "the view shows the painted pixels at once";
    }
    EXPECT_EQ(Form11->RedPlane[5][25], 100 * 5 + 25);
    EXPECT_EQ(marked(), 10);
    mouse(Form11->Image1, QEvent::MouseButtonRelease, Qt::LeftButton, cursor);
    EXPECT_FALSE(Form11->StrokeActive);
    EXPECT_FALSE(Form11->Timer1->isActive());
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(Form11->RetouchMask.columns(), 41);

    // Between strokes the read-out follows the mouse.
    mouse(Form11->Image1, QEvent::MouseMove, Qt::NoButton, QPoint(7, 3));
    EXPECT_EQ(Form11->statusPanel(2), " ( 7 ; 3 )");
}

// Without "auto clear" the marks stay: a second stroke over the same pixels changes nothing until
// "Clear now". The thumbnail shows the marks in the pseudo colour of 255.
TEST_F(EditorRetouch, MarksStayUntilClearNow)
{
    Form11->CheckBox8->setChecked(false);
    choosePage(2);
    Form11->ComboBox3->setCurrentIndex(4);  // "Brightness (+)"
    Form11->SpinEdit6->setValue(2);
    Form11->TrackBar4->setValue(1);
    const auto before = Form11->GreenPlane.clone();
    stroke({{10, 10}, {20, 10}});
    EXPECT_EQ(Form11->GreenPlane[15][20], before[15][20] + 257);
    const int treated = marked();
    EXPECT_EQ(treated, 14 * 5);
    const QImage& thumb = *Form11->Image4->bitmap();
    const int j = 15 * 119 / 40 + 1;  // thumbnail column 45 reads image column 45 · 40 / 119 = 15
    const int i = 20 * 89 / 30 + 1;   // thumbnail row 60 reads image row 60 · 30 / 89 = 20
    EXPECT_EQ(thumb.pixel(j, 89 - i), qRgb(255, 0, 7));
    EXPECT_EQ(thumb.pixel(0, 89), qRgb(0, 255, 7)) << "column and row 0 are never marked";

    stroke({{10, 10}, {20, 10}});
    EXPECT_EQ(Form11->GreenPlane[15][20], before[15][20] + 257) << "marked pixels are not treated again";
    EXPECT_EQ(marked(), treated);

    Form11->Button10->click();
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(thumb.pixel(j, 89 - i), qRgb(0, 255, 7));
    stroke({{10, 10}, {20, 10}});
    EXPECT_EQ(Form11->GreenPlane[15][20], before[15][20] + 2 * 257);
    EXPECT_EQ(snapshots, 3);
}

// A click without a move treats nothing and still writes undo slot 0 (on a brush page only).
TEST_F(EditorRetouch, ClickWritesUndoSlotZero)
{
    Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
    Form11->CheckBox2->setChecked(true);
    const QString folder = TForm20::undoSlotFolder();
    for (const char* ext : {"inf", "red", "grn", "blu"}) QFile::remove(orv::undoSlotPath(folder, 0, ext));
    choosePage(3);
    const auto red = Form11->RedPlane.clone();
    mouse(Form11->Image1, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(12, 12));
    mouse(Form11->Image1, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(12, 12));
    EXPECT_TRUE(samePixels(Form11->RedPlane, red, 40, 30));
    QString error;
    const auto slot = orv::readUndoSlot(folder, 0, &error);
    ASSERT_TRUE(slot) << error.toStdString();
    EXPECT_EQ(slot->planes[0].size.width, 40);
    EXPECT_TRUE(samePixels(slot->planes[0].plane, red, 40, 30));

    // On the Selection page a click is no undo step.
    for (const char* ext : {"inf", "red", "grn", "blu"}) QFile::remove(orv::undoSlotPath(folder, 0, ext));
    choosePage(0);
    mouse(Form11->Image1, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(12, 12));
    mouse(Form11->Image1, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(12, 12));
    EXPECT_FALSE(orv::undoSlotExists(folder, 0));
}

// Zoomed in ten times (position 1), a custom brush of radius 3: exactly the view pixels that
// show a treated pixel change, and they look as the next redraw shows them.
TEST_F(EditorRetouch, RefreshShowsExactlyTheTreatedPixels)
{
    Form11->TrackBar1->setValue(1);
    Form11->ViewShiftX = 10;
    Form11->ViewShiftY = 10;
    Form88->CheckBox1->setChecked(true);  // with the selection's outline
    setRadio(Form88->RadioButton14, true);
    Form11->SelectionMask[12][18] = 0;
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    const QImage before = ViewBitmap.copy();
    choosePage(1);
    Form11->RadioButton13->setChecked(true);
    Form11->SpinEdit5->setValue(3);
    Form11->BrushColor = 0x804020;
    Form11->CheckBox8->setChecked(false);
    stroke({{15, 12}, {25, 12}, {25, 20}});
    ASSERT_GT(marked(), 0);
    const QImage refreshed = ViewBitmap.copy();
    int changed = 0, outlines = 0;
    for (int c = 0; c < 40; ++c)
        for (int r = 0; r < 30; ++r) {
            const int x = static_cast<int>(orv::roundHalfEven(c * 0.1L)) + 10;
            const int y = 30 - 10 - static_cast<int>(orv::roundHalfEven(r * 0.1L));
            const bool treated = Form11->RetouchMask[x][y] != 0;
            const bool outlined = refreshed.pixel(c, r) == qRgb(255, 0, 0);
            // A treated pixel changes unless it shows the selection's border both times.
            EXPECT_EQ(refreshed.pixel(c, r) != before.pixel(c, r), treated && !outlined) << c << "," << r;
            changed += refreshed.pixel(c, r) != before.pixel(c, r);
            outlines += treated && outlined;
        }
    EXPECT_GT(changed, 200);
    EXPECT_GT(outlines, 0) << "the border around the unselected pixel lies among the treated ones";
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    EXPECT_EQ(ViewBitmap, refreshed) << "the refreshed pixels look as after a redraw";
    Form88->CheckBox1->setChecked(false);
}

// A tool that doubled the image without re-creating the masks: the redraw gives RetouchMask the
// new size, and a stroke then treats the new far corner.
TEST_F(EditorRetouch, MaskFollowsTheImageSize)
{
    setViewSize(50, 30);
    for (TImagePlane* p : {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane}) p->allocate(81, 61);
    for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {80, 60};
    Form11->ImageWidth = 80;
    Form11->ImageHeight = 60;
    Form11->ViewShiftX = 40;
    Form11->ViewShiftY = 30;
    Form11->SelectionMask = makeMask(80, 60);
    ASSERT_EQ(Form11->RetouchMask.columns(), 41);
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    EXPECT_EQ(Form11->RetouchMask.columns(), 81);
    EXPECT_EQ(Form11->RetouchMask.rows(), 61);
    choosePage(1);
    Form11->BrushColor = 0xFFFFFF;
    Form11->CheckBox8->setChecked(false);
    stroke({{39, 29}, {40, 29}});  // image column 40 + 40, row 60 − 30 − 29
    EXPECT_EQ(Form11->RetouchMask[80][1], 1);
    EXPECT_EQ(Form11->RedPlane[80][1], 65535);
    EXPECT_EQ(marked(), 1);
}

// The colour strip of every palette as shown, against numpy; the arrows wrap; a press in the
// strip and a click in the colour panel set the brush colour and its text.
TEST_F(EditorRetouch, ColourStripAndBrushColour)
{
    Form11->UpDown3->prevButton()->click();
    Form11->UpDown3->nextButton()->click();
    QByteArray shown;
    for (int palette = 0; palette <= 10; ++palette) {
        EXPECT_EQ(Form11->BrushPaletteIndex, palette);
        EXPECT_EQ(Form11->Label15->text(), QStringLiteral("Palette %1/10").arg(palette));
        const QImage strip = Form11->Image5->grab().toImage().convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(strip.size(), QSize(95, 29));
        for (int row = 0; row < 29; ++row)
            shown.append(reinterpret_cast<const char*>(strip.constScanLine(row)), 95 * 3);
        Form11->UpDown3->nextButton()->click();
    }
    EXPECT_EQ(Form11->BrushPaletteIndex, 0) << "the right arrow wraps from 10 to 0";
    const QString folder = referenceWorkFolder(QStringLiteral("retouch_strip"));
    QFile file(folder + "/strips.raw");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shown);
    file.close();
    const auto result = runReferenceCheck(QStringLiteral("retouch_check.py"), {QStringLiteral("strip"), file.fileName()});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();

    Form11->UpDown3->prevButton()->click();
    EXPECT_EQ(Form11->BrushPaletteIndex, 10) << "the left arrow wraps from 0 to 10";
    Form11->UpDown3->prevButton()->click();
    EXPECT_EQ(Form11->Label15->text(), "Palette 9/10");
    mouse(Form11->Image5, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(94, 10));
    EXPECT_EQ(Form11->BrushColor, 0x3F00FF);
    EXPECT_EQ(Form11->Label16->text(), "RGB=255;0;63");
    EXPECT_EQ(Form11->JvGammaPanel1->foregroundColor(), QColor(255, 0, 63));

    mouse(Form11->JvGammaPanel1, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(0, 0));
    EXPECT_EQ(Form11->JvGammaPanel1->foregroundColor(), QColor(255, 0, 0));
    EXPECT_EQ(Form11->BrushColor, 0x0000FF);
    EXPECT_EQ(Form11->Label16->text(), "RGB=255;0;0");
    mouse(Form11->JvGammaPanel1, QEvent::MouseButtonPress, Qt::LeftButton,
          QPoint(0, ColourPanel::kFieldHeight - 1));
    EXPECT_EQ(Form11->Label16->text(), "RGB=0;0;0");
}

} // namespace
