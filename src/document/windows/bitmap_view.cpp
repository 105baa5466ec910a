/*
 * Shows a QImage that it does not own in a widget, and paints a red frame and a caller-supplied
 * overlay on top of it. picture() builds the same layers on a copy, so it returns what the screen
 * shows. Each setter stores its value and schedules a repaint, and paintEvent reads the bitmap
 * pointer, so the image must outlive its use here. The mouse handlers forward the button and the
 * local position as signals. A click is reported only for a left press followed by a left release
 * inside the widget, and it is emitted before mouseReleased.
 */
#include "document/windows/bitmap_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws the one-pixel outline of `r` (right and bottom exclusive) in red.
void drawFrame(QPainter& painter, const TRect& r)
{
    // An empty or inverted rectangle draws nothing. Otherwise the four one-pixel strips end inside
    // the rectangle: with Left 2 and Right 5, the top edge covers columns 2..4 and the right edge
    // is column 4.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    const QColor red(255, 0, 0);
    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    painter.fillRect(r.Left, r.Top, w, 1, red);
    painter.fillRect(r.Left, r.Bottom - 1, w, 1, red);
    painter.fillRect(r.Left, r.Top, 1, h, red);
    painter.fillRect(r.Right - 1, r.Top, 1, h, red);
}

} // namespace

BitmapView::BitmapView(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background before paintEvent, so paintEvent itself must cover every
    // pixel. That is why it fills the strips the bitmap leaves uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BitmapView::setBitmap(const QImage* bitmap)
{
    bitmap_ = bitmap;
    update();
}

void BitmapView::setFrame(std::optional<TRect> frame)
{
    frame_ = frame;
    update();
}

void BitmapView::setOverlay(Overlay overlay)
{
    overlay_ = std::move(overlay);
    update();
}

QImage BitmapView::picture() const
{
    if (!bitmap_ || bitmap_->isNull()) return {};
    // Drawing on a copy leaves the editor's bitmap untouched.
    QImage copy = bitmap_->copy();
    if (frame_ || overlay_) {
        QPainter painter(&copy);
        if (frame_) drawFrame(painter, *frame_);
        if (overlay_) overlay_(painter);
    }
    return copy;
}

void BitmapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!bitmap_ || bitmap_->isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(0, 0, *bitmap_);
    // The part of the area the bitmap does not cover (before the next resize redraw).
    if (bitmap_->width() < width())
        painter.fillRect(bitmap_->width(), 0, width() - bitmap_->width(), height(), palette().window());
    // The bottom strip spans only the bitmap's width, because the right strip already covers the
    // corner.
    if (bitmap_->height() < height())
        painter.fillRect(0, bitmap_->height(), bitmap_->width(), height() - bitmap_->height(),
                         palette().window());
    if (frame_) drawFrame(painter, *frame_);
    if (overlay_) overlay_(painter);
}

void BitmapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    emit mousePressed(event->button(), event->position().toPoint());
}

void BitmapView::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->buttons(), event->position().toPoint());
}

void BitmapView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A left release counts as a click only after a left press that this widget saw, and only if
    // it ends inside the widget. The flag is cleared, so one press gives at most one click.
    if (event->button() == Qt::LeftButton && leftPressed_) {
        leftPressed_ = false;
        if (rect().contains(at)) emit clicked(at);
    }
    emit mouseReleased(event->button(), at);
}
