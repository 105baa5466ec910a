// Colours of the acquisition windows' normal and night schemes. Stored colours are 0x00BBGGRR.
#pragma once

#include <QColor>

#include <cstdint>

class QProgressBar;
class QWidget;

namespace orv {

QColor colorFromBgr(std::int32_t bgr);
std::int32_t bgrFromColor(const QColor& colour);

// The normal scheme's colours: window (button face), field background (window colour), black.
QColor buttonFaceColour();
QColor fieldColour();

// Window colour and font colour of a window; its controls follow unless given their own.
void setWindowColours(QWidget* window, const QColor& background, const QColor& font);
// Background and text colour of a list, edit, spin edit or picker.
void setFieldColours(QWidget* control, const QColor& background, const QColor& text);
// Font colour of one caption.
void setCaptionColour(QWidget* caption, const QColor& font);
// Bar colour and background of a gauge.
void setGaugeColours(QProgressBar* gauge, const QColor& bar, const QColor& background);

} // namespace orv
