/*
 * Paints a hue-by-value colour field beside a foreground swatch; painting and left clicks both use
 * fieldColour, so a click picks the colour drawn under it.
 */
#include "document/windows/colour_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Pixels between field and swatch.
constexpr int kGap = 4;

} // namespace

ColourPanel::ColourPanel(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kFieldWidth + kGap + kSwatchWidth, kFieldHeight);
}

void ColourPanel::setForegroundColor(const QColor& colour)
{
    foreground_ = colour.toRgb();
    update();
}

QColor ColourPanel::fieldColour(int x, int y) const
{
    if (x < 0 || x >= kFieldWidth || y < 0 || y >= kFieldHeight) return {};
    // For example, x=0 gives hue 0 and x=71 gives 71*359/71 = 359.
    const int hue = x * 359 / (kFieldWidth - 1);
    // Value falls from 255 at row 0 to 0 at row 47.
    const int value = 255 - y * 255 / (kFieldHeight - 1);
    return QColor::fromHsv(hue, 255, value).toRgb();
}

void ColourPanel::paintEvent(QPaintEvent*)
{
    QImage field(kFieldWidth, kFieldHeight, QImage::Format_RGB32);
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x) field.setPixel(x, y, fieldColour(x, y).rgb());
    QPainter painter(this);
    painter.drawImage(0, 0, field);
    // One less than the swatch size, because drawRect's outline reaches one pixel past the width
    // and height.
    const QRect swatch(kFieldWidth + kGap, 0, kSwatchWidth - 1, kFieldHeight - 1);
    painter.fillRect(swatch, foreground_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch);
}

void ColourPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const QColor picked = fieldColour(at.x(), at.y());
    // A click on the gap or swatch changes nothing.
    if (!picked.isValid()) return;
    setForegroundColor(picked);
    emit colorChanged();
}
