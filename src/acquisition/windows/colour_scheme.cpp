/*
 * Converts colours between the stored 0x00BBGGRR integers and QColor, and applies a scheme's
 * colours to windows, fields, captions and gauges through their palettes. Every setter returns at
 * once when given a null widget. The two normal-scheme colours are read from the current
 * application palette on each call.
 */
#include "acquisition/windows/colour_scheme.h"

#include <QApplication>
#include <QPalette>
#include <QProgressBar>
#include <QWidget>

namespace orv {

// The low byte is red, so 0x202020 gives (32,32,32) and 128 gives pure red 128. The top byte is
// ignored.
QColor colorFromBgr(std::int32_t bgr)
{
    const auto v = static_cast<std::uint32_t>(bgr);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// This is the inverse of colorFromBgr. Alpha is dropped and the top byte is always zero.
std::int32_t bgrFromColor(const QColor& colour)
{
    return static_cast<std::int32_t>(std::uint32_t(colour.red()) | (std::uint32_t(colour.green()) << 8)
                                     | (std::uint32_t(colour.blue()) << 16));
}

QColor buttonFaceColour() { return QApplication::palette().color(QPalette::Button); }

QColor fieldColour() { return QApplication::palette().color(QPalette::Base); }

void setWindowColours(QWidget* window, const QColor& background, const QColor& font)
{
    if (!window) return;
    QPalette p = window->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, font);
    p.setColor(QPalette::Text, font);
    window->setPalette(p);
    // Without auto-fill, the Window colour is not painted and the parent's background would show
    // through.
    window->setAutoFillBackground(true);
}

void setFieldColours(QWidget* control, const QColor& background, const QColor& text)
{
    if (!control) return;
    QPalette p = control->palette();
    // Base is the background that lists, edits and spin boxes use for their input area.
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    control->setPalette(p);
}

void setCaptionColour(QWidget* caption, const QColor& font)
{
    if (!caption) return;
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, font);
    caption->setPalette(p);
}

void setGaugeColours(QProgressBar* gauge, const QColor& bar, const QColor& background)
{
    if (!gauge) return;
    // Styles draw progress bars their own way; the style sheet makes the two colours hold. It
    // goes first: applying a style sheet puts back the palette the widget had before.
    gauge->setStyleSheet(QStringLiteral("QProgressBar { background-color: %1; border: 1px solid "
                                        "gray; text-align: center; } QProgressBar::chunk { "
                                        "background-color: %2; }")
                             .arg(background.name(), bar.name()));
    QPalette p = gauge->palette();
    p.setColor(QPalette::Highlight, bar);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Window, background);
    gauge->setPalette(p);
}

} // namespace orv
