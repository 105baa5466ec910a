// The figures of the measurements window: distance and angle of the line from the start point to
// the cursor, the field of view of the optics, the angular distance along the line and the size
// of a sensor cell.
#pragma once

#include <QString>

#include <cstdint>

namespace orv {

// Crop factor of sensor type `index`: "APS-C Canon" 1.6, "APS-H" 1.3, "DX (Nikon/Minolta)" 1.5,
// "4:3 (Olympus)" 2.0, "Full-frame" 1.0; indexes outside the list count as the first entry.
long double cropFactor(int index);

// Field of view in degrees: atan(21.622 / (f · k)) · 114.6.
long double fieldOfView(int focalLength, long double cropFactor);

// An angle in degrees as "d deg. m ' s \"" with whole seconds (60 carries into the minutes and 60
// minutes into the degrees), cut to 20 characters.
QString angularDistanceText(long double degrees);

struct MeasurementSetup {
    bool micrometres = false;  // "show real image size (in micro meters)"
    int sensorWidth = 1;       // µm
    int sensorHeight = 1;
    int resolutionX = 1024;    // pixels of the original frame
    int resolutionY = 768;
    int focalLength = 700;     // mm
    long double cropFactor = 1.6L;
};

// The read-out of the line (dx, dy) in image pixels (y counted from the top). With dy = 0 only
// the distance is measured: `angle` is "N/A", `levelAngle` 0 and the texts below it stay empty.
struct MeasurementReadout {
    QString distance;        // "12.34 pix." or "12.34 um"
    QString angle;           // "33.69 deg." or "N/A"
    double levelAngle = 0;   // the turn that makes the line horizontal
    bool hasAngle = false;
    QString fieldOfView;     // "3.54 deg."
    QString angularDistance; // "0 deg. 1 ' 23 \""
    QString cellSize;        // "6.4 um x 6.4 um" or "N/A"
};

MeasurementReadout measureLine(std::int64_t dx, std::int64_t dy, const MeasurementSetup& setup);

} // namespace orv
