// The command line of the external RAW converter, built from the converter window's choices.
//
// Every token is one element of the argument list, so names and texts that hold quotes, blanks
// or leading dashes reach the converter intact and can never add options of their own.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// Output formats in the order of the window's "Convert to" list.
enum class ConverterOutput { Fits = 0, Tiff = 1, Ppm = 2, Bmp = 3 };

struct ConverterOptions {
    ConverterOutput output = ConverterOutput::Fits;
    int colourSpace = 1;  // "Colors" index 0..5: RAW colour, sRGB, Adobe, Wide, ProPhoto, XYZ
    bool autoWhiteBalance = true;
    bool documentMode = false;
    bool linear16 = false;
    bool rggb = false;
    bool histogram = false;
    QString progressFile;
    int brightness = 10;  // track bar position 1..19
    // FITS header texts: observer, object, telescope, comment.
    QString observer;
    QString object;
    QString telescope;
    QString comment;
    QString outputFolder;  // empty: each output beside its input
    QStringList inputs;    // full paths
};

// The brightness factor of track bar position `position`: position / 10 with two decimals and
// "." whatever the locale ("0.10" .. "1.90").
QString brightnessText(int position);

// The converter's arguments: output format, colour space, switches, progress file, brightness,
// FITS header texts (FITS only), output folder (custom folder only), inputs.
QStringList converterArguments(const ConverterOptions& options);

} // namespace orv
