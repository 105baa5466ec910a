/*
 * Shows a bitmap the widget does not own at its origin, fills the area the bitmap leaves uncovered
 * with the window colour, and draws the optional red frame last, over everything. The setters only
 * store their value and call update(); picture() repeats the bitmap and frame steps on a copy, so
 * the editor's bitmap itself is never drawn on.
 */
#include "document/bitmap_view.h"

#include <QPainter>

namespace {

// Draws the one-pixel outline of `r` (right and bottom exclusive) in red.
void drawFrame(QPainter& painter, const TRect& r)
{
    // An empty or inverted rectangle draws nothing, so w and h are at least 1 below.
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

QImage BitmapView::picture() const
{
    if (!bitmap_ || bitmap_->isNull()) return {};
    QImage copy = bitmap_->copy();
    if (frame_) {
        QPainter painter(&copy);
        drawFrame(painter, *frame_);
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
    // This strip is only as wide as the bitmap, because the strip on the right already covers the
    // corner.
    if (bitmap_->height() < height())
        painter.fillRect(0, bitmap_->height(), bitmap_->width(), height() - bitmap_->height(),
                         palette().window());
    if (frame_) drawFrame(painter, *frame_);
}
