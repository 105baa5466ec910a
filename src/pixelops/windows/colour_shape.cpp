/*
 * Turns a QLabel into a fixed 41 × 21 framed colour rectangle whose palette Window colour is the
 * colour it shows. Colours travel as 0x00BBGGRR integers, converted to QColor on the way in and
 * back on the way out.
 */
#include "pixelops/windows/colour_shape.h"

#include <QLabel>
#include <QPalette>

#include "acquisition/windows/colour_scheme.h"
#include "platform/pin_picture.h"
#include "platform/ui.h"

namespace orv {

void setUpColourShape(QLabel* shape, std::function<void()> onClick)
{
    shape->setFixedSize(41, 21);
    shape->setFrameShape(QFrame::Box);
    // Without this the palette's Window colour set by showShapeColour would not be painted behind
    // the label.
    shape->setAutoFillBackground(true);
    // Without a handler the shape only displays and keeps the default cursor.
    if (onClick) {
        shape->setCursor(Qt::PointingHandCursor);
        shape->setAccessibleName(QStringLiteral("Color"));  // the caption beside the shape
        onPictureClick(shape, std::move(onClick));
    }
}

void showShapeColour(QLabel* shape, std::int32_t colour)
{
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colorFromBgr(colour));
    shape->setPalette(palette);
}

// Reads back the Window colour that showShapeColour set.
QColor shapeColour(const QLabel* shape) { return shape->palette().color(QPalette::Window); }

bool chooseShapeColour(QLabel* shape, std::int32_t& colour)
{
    const std::optional<QColor> chosen = ui().chooseColor(colorFromBgr(colour));
    // A cancelled dialog leaves both `colour` and the shape unchanged.
    if (!chosen) return false;
    colour = bgrFromColor(*chosen);
    showShapeColour(shape, colour);
    return true;
}

} // namespace orv
