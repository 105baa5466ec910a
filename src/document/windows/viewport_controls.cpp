/*
 * Builds the zoom band's and preview band's small widgets and the view-cursor lookup. ZoomBar
 * brackets QScrollBar's press and release with its own signals and re-times the repeat the base
 * class starts. The gauge clamps and repaints only on change. The arrow pair turns button clicks
 * into TUDBtnType values. The key filter hands presses to a handler without consuming them.
 * viewCursorPosition prefers an installed source over the screen cursor.
 */
#include "document/windows/viewport_controls.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>

#include <algorithm>

#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "platform/ui.h"

namespace {
// Delay before a held arrow starts repeating, as the platform's scroll bars wait.
constexpr int repeatDelayMs = 500;
} // namespace

ZoomBar::ZoomBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

void ZoomBar::mousePressEvent(QMouseEvent* event)
{
    // Emitted before the base handler, so a listener can still set repeatInterval_ before the
    // repeat below is re-timed with it.
    emit pressed();
    QScrollBar::mousePressEvent(event);
    // The bar starts its own repeat with a fixed interval; hold it to the chosen one.
    if (repeatAction() != SliderNoAction) setRepeatAction(repeatAction(), repeatDelayMs, repeatInterval_);
}

void ZoomBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    // Emitted last, so any value change the release caused has already been signalled.
    emit released();
}

TriangleGauge::TriangleGauge(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(40, 10);
}

void TriangleGauge::setProgress(int percent)
{
    // Out-of-range input is pinned, e.g. 150 becomes 100, and an unchanged value skips the
    // repaint.
    percent = std::clamp(percent, 0, 100);
    if (percent == progress_) return;
    progress_ = percent;
    update();
}

void TriangleGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width() - 1;
    const int h = height() - 1;
    // The outline: a right triangle rising from the bottom left to the top right.
    const QPolygon outline({QPoint(0, h), QPoint(w, h), QPoint(w, 0)});
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawPolygon(outline);
    // The filled part up to the percentage.
    const int fx = w * progress_ / 100;
    const int fy = h - h * progress_ / 100;
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawPolygon(QPolygon({QPoint(0, h), QPoint(fx, h), QPoint(fx, fy)}));
}

UpDownArrows::UpDownArrows(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    const bool vertical = orientation == Qt::Vertical;
    // RightToLeft puts the first-added next_ (right arrow) on the right and prev_ on the left.
    auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::RightToLeft, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    next_ = new QToolButton(this);
    prev_ = new QToolButton(this);
    next_->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    prev_->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    next_->setAutoRepeat(true);
    prev_->setAutoRepeat(true);
    // The arrows show no caption: screen readers announce their directions.
    next_->setAccessibleName(vertical ? QStringLiteral("Up") : QStringLiteral("Right"));
    prev_->setAccessibleName(vertical ? QStringLiteral("Down") : QStringLiteral("Left"));
    layout->addWidget(next_);
    layout->addWidget(prev_);
    connect(next_, &QToolButton::clicked, this, [this] { emit clicked(TUDBtnType::btNext); });
    connect(prev_, &QToolButton::clicked, this, [this] { emit clicked(TUDBtnType::btPrev); });
}

KeyDownFilter::KeyDownFilter(QWidget* control, std::function<void(int key)> handler)
    : QObject(control), handler_(std::move(handler))
{
    // The filter is the control's child, so Qt deletes it along with the control.
    control->installEventFilter(this);
}

bool KeyDownFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const int qtKey = static_cast<QKeyEvent*>(event)->key();
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    // The spin box commits its typed text first, so a handler reading value() sees what the user
    // entered.
    if (enter)
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched)) spin->interpretText();
    orv::guarded([&] { handler_(enter ? 13 : qtKey); });
    // Never consumes the event, so the control still receives the key.
    return false;
}

namespace orv {

namespace {
std::function<QPoint()>& cursorSource()
{
    // Empty until setViewCursorSource installs a function; built on first use.
    static std::function<QPoint()> source;
    return source;
}
} // namespace

QPoint viewCursorPosition()
{
    if (cursorSource()) return cursorSource()();
    // Before the editor or its view exists there is no position: (−1, −1).
    if (!Form11 || !Form11->Image1) return {-1, -1};
    return Form11->Image1->mapFromGlobal(QCursor::pos());
}

void setViewCursorSource(std::function<QPoint()> source) { cursorSource() = std::move(source); }

} // namespace orv
