// The editor view's mouse: dragging the armed selection shape (with its rubber band), the spot
// click, the Selection window's cursor read-out, centring on a middle-button press, and the press
// and release of a brush stroke. Also the choice of the mouse-tool page, which disarms a shape and
// sets the view's cursor.

#include <QAction>
#include <QCheckBox>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "core/rounding.h"
#include "document/editor_icons.h"
#include "document/editor_module.h"
#include "document/selection_mask.h"
#include "document/view_render.h"
#include "document/viewport.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"
#include "filters/windows/statistics_window.h"

namespace {

const QColor selectionRed(255, 0, 0);

// The picked square and the rubber band of a shape being dragged, over the view.
void paintViewOverlay(QPainter& painter)
{
    painter.setPen(QPen(selectionRed, 1));
    painter.setBrush(Qt::NoBrush);
    if (Form16 && Form16->PointPicked) {
        // Columns Left..Right − 1 and rows Top..Bottom − 1.
        const TRect& r = Form11->ClickSquareRect;
        if (r.Right > r.Left && r.Bottom > r.Top)
            painter.drawRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
    }
    if (SelectionArmed && SelectionDragging && Form88) {
        if (Form88->RadioButton4->isChecked()) {
            // The circle about the press point with the dragged radius (view pixels).
            painter.drawEllipse(QRect(DragStartX - SelRadius, DragStartY - SelRadius, 2 * SelRadius, 2 * SelRadius));
        } else {
            // The rectangle from the press point to the current point, both included.
            const QRect band = QRect(QPoint(DragStartX, DragStartY), QPoint(DragEndX, DragEndY)).normalized();
            painter.drawRect(band.left(), band.top(), band.width() - 1, band.height() - 1);
        }
    }
}

} // namespace

void TForm11::buildSelectionControls()
{
    // The Selection page holds the panel that the Selection window docks into.
    auto* pageLayout = new QVBoxLayout(TabSheet13);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(TabSheet13);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Panel1);
    if (Form88) Form88->dockInto(Panel1);

    onSignal(PageControl4, &QTabWidget::currentChanged, [this] { PageControl4Change(); });

    Image1->setMouseTracking(true);
    Image1->setCursor(Qt::CrossCursor);
    Image1->setOverlay(paintViewOverlay);
    onSignal(Image1, &BitmapView::mousePressed, [this](Qt::MouseButton b, QPoint at) { Image1MouseDown(b, at); });
    onSignal(Image1, &BitmapView::mouseMoved, [this](Qt::MouseButtons, QPoint at) { Image1MouseMove(at); });
    onSignal(Image1, &BitmapView::mouseReleased, [this](Qt::MouseButton b, QPoint at) { Image1MouseUp(b, at); });
    onSignal(Image1, &BitmapView::clicked, [this](QPoint at) { Image1Click(at); });
}

void TForm11::PageControl4Change()
{
    // Single-channel mode offers the Selection page only.
    if (ActiveChannel != "rgb") {
        const QSignalBlocker blocker(PageControl4);
        PageControl4->setCurrentIndex(0);
    }
    SelectionArmed = false;
    SelectionDragging = false;
    ToolPage = static_cast<std::uint8_t>(std::max(PageControl4->currentIndex(), 0));
    if (ToolPage == 0)
        Image1->setCursor(Qt::CrossCursor);
    else
        Image1->setCursor(orv::screenCursor(orv::kFirstRetouchCursor - 1 + ToolPage));
    Image1->update();
}

void TForm11::Image1MouseDown(Qt::MouseButton button, QPoint at)
{
    if (button == Qt::MiddleButton) {
        // The pressed point moves to the middle of the view.
        const long double z = orv::zoomFactor(TrackBar1->value());
        setShift(orv::centreHereShift(shift(), at.x(), at.y(), Image1->width(), Image1->height(), z));
        viewOnlyRedraw();
        return;
    }
    // Without an armed shape the left button starts a stroke of the mouse tool.
    if (button == Qt::LeftButton && !SelectionArmed) {
        startStroke(at);
        return;
    }
    if (button != Qt::LeftButton || !SelectionArmed || SelectionDragging || !Form88) return;
    const int w = Form88->workingWidth();
    const int h = Form88->workingHeight();
    if (w < 1 || h < 1) return;
    Form88->GetMousePosition(at);
    SelStartX = MouseImageX;
    SelStartY = MouseImageY;
    DragStartX = DragEndX = at.x();
    DragStartY = DragEndY = at.y();
    SelRadius = 0;
    SelectionDragging = true;
    // A single selection replaces the old one: the mask starts empty.
    if (Form88->RadioButton1->isChecked()) SelectionMask = orv::MaskPlane(w + 1, h + 1);
    Image1->update();
}

void TForm11::Image1MouseMove(QPoint at)
{
    // During a stroke the stroke timer keeps the read-out.
    if (!StrokeActive) showCursorPosition(at);
    if (SelectionArmed && SelectionDragging && Form88) {
        Form88->GetMousePosition(at);
        SelEndX = MouseImageX;
        SelEndY = MouseImageY;
        DragEndX = at.x();
        DragEndY = at.y();
        const long double dx = DragStartX - DragEndX;
        const long double dy = DragStartY - DragEndY;
        SelRadius = orv::saturateShift(orv::roundHalfEven(std::sqrt(dx * dx + dy * dy)));
        Image1->update();
    }
    if (Form88 && Form88->Visible()) {
        // The Selection window's read-out: image position and the weight under the cursor.
        Form88->GetMousePosition(at);
        const std::int64_t x = MouseImageX;
        const std::int64_t y = MouseImageY;
        QString percent = QStringLiteral(" n/a ");
        if (x >= 1 && x <= ImageWidth && y >= 0 && y < ImageHeight && x < SelectionMask.columns() &&
            ImageHeight - y < SelectionMask.rows()) {
            const int m = SelectionMask[static_cast<int>(x)][static_cast<int>(ImageHeight - y)];
            percent = QString::number(orv::roundHalfEven(m * 100.0L / 255));
        }
        Form88->setStatusText(QStringLiteral("( %1 ; %2 ) Int.( %3 %)").arg(x).arg(y).arg(percent));
    }
}

void TForm11::Image1MouseUp(Qt::MouseButton button, QPoint at)
{
    if (button == Qt::LeftButton && !SelectionArmed) {
        endStroke();
        return;
    }
    if (button != Qt::LeftButton || !SelectionArmed || !SelectionDragging || !Form88) return;
    Form88->GetMousePosition(at);
    SelEndX = MouseImageX;
    SelEndY = MouseImageY;
    DragEndX = at.x();
    DragEndY = at.y();
    SelectionArmed = false;
    SelectionDragging = false;
    Image1->update();
    Form88->combineShape();
    Form88->RedrawSelectionMask();
    if (Form88->CheckBox1->isChecked()) viewOnlyRedraw();
    if (Form88->CheckBox2->isChecked()) Form88->armCurrentShape();
}

void TForm11::Image1Click(QPoint at)
{
    if (ToolPage != 0 || !Form88 || !Form16 || !Form88->RadioButton10->isChecked() || SelectionArmed) return;
    const int w = Form88->workingWidth();
    const int h = Form88->workingHeight();
    if (w < 1 || h < 1) return;
    if (Form16->PointPicked) {
        // The second click selects the whole image again and drops the square.
        orv::fillMask(SelectionMask, w, h, 255);
        Form16->PointPicked = false;
        Selection1->setEnabled(false);
        Image1->update();
        return;
    }
    Form16->PointPicked = true;
    Selection1->setEnabled(true);
    Form16->PickedX = at.x();
    Form16->PickedY = at.y();
    const int s = Form16->SpinEdit1->value();
    const int position = TrackBar1->value();
    const long double z = orv::zoomFactor(position);
    const std::int64_t ix = orv::roundHalfEven(at.x() * z + ViewShiftX);
    const std::int64_t iy = orv::roundHalfEven(at.y() * z + ViewShiftY);
    orv::selectSpot(SelectionMask, w, h, ix, iy, s);
    const auto e = orv::saturateShift(orv::roundHalfEven(s * (10.0L / position) / 2));
    ClickSquareRect = {at.x() - e, at.y() - e, at.x() + e, at.y() + e};
    Image1->update();
}

// Key-only items of the editor that run the Selection window's buttons.
void TForm11::SelectAll1Click() { Form88->Button3Click(); }
void TForm11::UnselectAll1Click() { Form88->Button1Click(); }
void TForm11::InvertSelection1Click() { Form88->Button4Click(); }
