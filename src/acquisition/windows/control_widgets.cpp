/*
 * Small widgets for the acquisition windows. CollapsibleBand uses a checkable header button whose
 * state shows or hides the content. IconButton shows its hint as text until an icon loads.
 * BusyIndicator is a progress bar that switches between an endless animation and an empty bar. Led
 * paints a lit or darkened circle. BalloonTips is an event filter that replaces tooltips of
 * registered controls with one shared rich-text popup while a flag it reads is true.
 * ClickablePanel emits clicked on a completed left click.
 */
#include "acquisition/windows/control_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace orv {

CollapsibleBand::CollapsibleBand(const QString& title, bool expanded, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new QToolButton(this);
    header_->setObjectName(QStringLiteral("bandHeader"));
    header_->setText(title);
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setAutoRaise(true);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("bandContent"));
    layout->addWidget(header_);
    layout->addWidget(content_);
    // The handler is connected before setChecked so that later toggles update the arrow and the
    // content. A new button starts unchecked, though, so setChecked(false) emits nothing, which is
    // why the next two lines set the arrow and the visibility directly.
    connect(header_, &QToolButton::toggled, this, [this](bool on) {
        header_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        content_->setVisible(on);
        emit expandedChanged(on);
    });
    header_->setChecked(expanded);
    header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(expanded);
}

bool CollapsibleBand::expanded() const { return header_->isChecked(); }

// Going through the header lets the toggled handler update the arrow and the content and emit
// expandedChanged. Setting the value the band already has emits nothing.
void CollapsibleBand::setExpanded(bool expanded) { header_->setChecked(expanded); }

IconButton::IconButton(const QString& hint, QWidget* parent) : QToolButton(parent)
{
    // The hint serves both as the tooltip and as the text shown while no icon is loaded.
    setToolTip(hint);
    setText(hint);
    setAutoRaise(true);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void IconButton::loadIcon(const QString& path)
{
    const QIcon icon(path);
    if (icon.availableSizes().isEmpty()) return;  // keep the text when the file is missing
    setIcon(icon);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

BusyIndicator::BusyIndicator(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    stop();
}

// An empty range makes the style draw its endless busy animation.
void BusyIndicator::start() { setRange(0, 0); }

// A range of 0..1 at value 0 draws an empty, still bar. The constructor calls this so the
// indicator starts idle.
void BusyIndicator::stop()
{
    setRange(0, 1);
    setValue(0);
}

Led::Led(const QColor& onColour, QWidget* parent) : QWidget(parent), onColour_(onColour) {}

void Led::setOn(bool on)
{
    // This repaints only on a real change.
    if (on_ == on) return;
    on_ = on;
    update();
}

QSize Led::sizeHint() const { return {16, 16}; }

void Led::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The diameter is the smaller side minus 2, so the outline fits. For a 16×16 LED it is 14,
    // drawn at (1,1). The off state uses the same colour at a quarter of its brightness.
    const int d = qMin(width(), height()) - 2;
    p.setPen(QColor(40, 40, 40));
    p.setBrush(on_ ? onColour_ : onColour_.darker(400));
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

// The flag is read on every tooltip event, so switching it takes effect at once. It must outlive
// this object.
BalloonTips::BalloonTips(const bool* active, QObject* parent) : QObject(parent), active_(active) {}

void BalloonTips::add(QWidget* control, const QString& title, const QString& text)
{
    // Escaping shows the markup characters in the title and text literally inside the bold-title
    // layout.
    tips_.insert(control, QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
    control->installEventFilter(this);
}

QString BalloonTips::tipOf(QWidget* control) const { return tips_.value(control); }

QString BalloonTips::balloonText() const { return balloonText_ ? balloonText_->text() : QString(); }

bool BalloonTips::eventFilter(QObject* watched, QEvent* event)
{
    // Passing these events on leaves the control's ordinary tooltip in place when balloons are off
    // or the control is not registered.
    if (event->type() != QEvent::ToolTip || !*active_ || !tips_.contains(watched))
        return QObject::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    if (!balloon_) {
        balloon_ = new QFrame(nullptr, Qt::ToolTip);
        balloon_->setObjectName(QStringLiteral("balloonTip"));
        // Cream background (0xB3E4FF as stored, blue-green-red).
        balloon_->setStyleSheet(QStringLiteral("#balloonTip { background-color: #FFE4B3; "
                                               "border: 1px solid #808080; border-radius: 6px; } "
                                               "QLabel { color: black; }"));
        auto* layout = new QHBoxLayout(balloon_);
        layout->setContentsMargins(6, 6, 6, 6);
        auto* icon = new QLabel(balloon_);
        icon->setPixmap(control->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24));
        icon->setAlignment(Qt::AlignTop);
        balloonText_ = new QLabel(balloon_);
        balloonText_->setTextFormat(Qt::RichText);
        layout->addWidget(icon);
        layout->addWidget(balloonText_);
        connect(this, &QObject::destroyed, balloon_, &QObject::deleteLater);
    }
    balloonText_->setText(tips_.value(watched));
    balloon_->adjustSize();
    // The popup appears 8 px right of and 16 px below the cursor.
    balloon_->move(static_cast<QHelpEvent*>(event)->globalPos() + QPoint(8, 16));
    balloon_->show();
    // The popup is hidden after 7 seconds. Returning true stops the standard tooltip from also
    // showing.
    QTimer::singleShot(7000, balloon_, &QWidget::hide);
    return true;
}

ClickablePanel::ClickablePanel(const QString& text, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void ClickablePanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // The panel emits only for a left button released inside it, so dragging off the panel before
    // release cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

} // namespace orv
