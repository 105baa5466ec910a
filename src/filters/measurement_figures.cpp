/*
 * Works out the measurement read-out from a line given in pixels and from the optics setup: the
 * length in pixels or micrometres, the angle against the horizontal, the field of view, and the
 * angular length as degrees, minutes and seconds. measureLine calls fieldOfView and then
 * angularDistanceText, scaling the field of view by the part of the frame diagonal that the line
 * covers.
 */
#include "filters/measurement_figures.h"

#include <array>
#include <cmath>

#include "core/rounding.h"
#include "core/text_format.h"

namespace orv {

long double cropFactor(int index)
{
    static constexpr std::array<long double, 5> factors{1.6L, 1.3L, 1.5L, 2.0L, 1.0L};
    // Example: index 4 gives 1.0, while −1 or 5 give 1.6.
    return index >= 0 && index < static_cast<int>(factors.size()) ? factors[static_cast<std::size_t>(index)]
                                                                   : factors[0];
}

long double fieldOfView(int focalLength, long double cropFactor)
{
    // Example: f = 700, k = 1.6 gives atan(21.622 / 1120) ≈ 0.019303, times 114.6 ≈ 2.21 degrees.
    return std::atan(21.622L / (focalLength * cropFactor)) * 114.6L;
}

QString angularDistanceText(long double degrees)
{
    std::int64_t d = static_cast<std::int64_t>(degrees);
    const long double fraction = degrees - d;
    // The casts truncate, so d and minutes are whole units and the remainder goes into the
    // seconds.
    std::int64_t minutes = static_cast<std::int64_t>(fraction * 60);
    // What is left after the whole minutes, in seconds of arc.
    std::int64_t seconds = roundHalfEven((fraction - minutes / 60.0L) * 3600);
    // Rounding can reach 60 seconds. Example: 1.9999 degrees gives d = 1, minutes = 59, seconds =
    // round(59.64) = 60, which carries into 60 minutes and then into 2 deg. 0 ' 0 ".
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++d;
    }
    const QString text = QStringLiteral("%1 deg. %2 ' %3 \"").arg(d).arg(minutes).arg(seconds);
    return text.left(20);
}

MeasurementReadout measureLine(std::int64_t dx, std::int64_t dy, const MeasurementSetup& s)
{
    MeasurementReadout r;
    long double ux = dx, uy = dy;
    if (s.micrometres) {
        // In micrometres each axis is scaled by its own cell size, sensor size divided by
        // resolution.
        ux = static_cast<long double>(s.sensorWidth) / s.resolutionX * dx;
        uy = static_cast<long double>(s.sensorHeight) / s.resolutionY * dy;
    }
    r.distance = formatFixed(std::sqrt(ux * ux + uy * uy), 2) +
                 (s.micrometres ? QStringLiteral(" um") : QStringLiteral(" pix."));
    // A horizontal line returns early, so hasAngle stays false, levelAngle stays 0 and the later
    // texts stay empty.
    if (dy == 0) {
        r.angle = QStringLiteral("N/A");
        return r;
    }
    r.hasAngle = true;
    // atan(|ux / uy|) is the angle from the vertical, and 90 minus it is the angle from the
    // horizontal, in degrees. Example: ux = 3, uy = −2 gives 90 − 56.31 = 33.69.
    const long double angle = 90 - std::atan(std::fabs(ux / uy)) * 57.29577951308232L;
    r.angle = formatFixed(angle, 2) + QStringLiteral(" deg.");
    // Rising lines (dy < 0, y counts downwards) turn one way, falling lines the other; a
    // vertical line counts with the lines leaning right.
    const bool positive = (dy < 0) == (dx >= 0);
    r.levelAngle = static_cast<double>(positive ? angle : -angle);

    const long double fov = fieldOfView(s.focalLength, s.cropFactor);
    r.fieldOfView = formatFixed(fov, 2) + QStringLiteral(" deg.");
    const long double frameDiagonal = std::sqrt(static_cast<long double>(s.resolutionX) * s.resolutionX +
                                                static_cast<long double>(s.resolutionY) * s.resolutionY);
    // The angular distance always uses the pixel length, even when the distance above is in
    // micrometres.
    const long double pixels = std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy);
    r.angularDistance = angularDistanceText(fov / frameDiagonal * pixels);
    r.cellSize = s.micrometres ? formatFixed(static_cast<long double>(s.sensorWidth) / s.resolutionX, 1) +
                                     QStringLiteral(" um x ") +
                                     formatFixed(static_cast<long double>(s.sensorHeight) / s.resolutionY, 1) +
                                     QStringLiteral(" um")
                               : QStringLiteral("N/A");
    return r;
}

} // namespace orv
