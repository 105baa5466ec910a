// The command line of orvantica-rawconv, the default RAW converter of the converter window.
//
//   orvantica-rawconv [options] FILE...
//     --fits on            write FITS files (the default output is PPM)
//     -T                   write TIFF files
//     --bmp                write 8-bit BMP files
//     -v                   tell on standard output what is converted
//     -o N                 output colour space 0..5: raw, sRGB, Adobe, Wide, ProPhoto, XYZ
//     -a -d -4 -f          automatic white balance, document mode, 16-bit linear, four-colour RGGB
//     -b X                 brightness factor ("." as decimal point)
//     --fits KEY sTEXT     the FITS header card KEY holds TEXT ("s": a text value)
//     --histogram          write each input's luminance histogram beside it
//     --outdir DIR         write the outputs into DIR instead of beside the inputs
//     --progress FILE      write 100 (completed) or -1 (failed) into FILE at the end
//     --                   every later argument is an input
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace rawconv {

enum class Output { Ppm, Fits, Tiff, Bmp };

struct Options {
    Output output = Output::Ppm;
    bool verbose = false;
    // Options handed to the RAW decoder, in the order given.
    QStringList decoderOptions;
    bool histogram = false;
    QString outputFolder;
    QString progressFile;
    // FITS header texts by keyword, in the order given.
    QList<std::pair<QByteArray, QString>> headerTexts;
    QStringList inputs;
};

// The options of `arguments` (without the program name); nothing, with the reason in `error`,
// for an unknown option, a missing or bad value, or no input. `progressFile` receives the
// progress file as soon as it is known, so that even a refused command line can be reported.
std::optional<Options> parseOptions(const QStringList& arguments, QString* error, QString* progressFile);

// The file name an output of `input` gets: its name without the extension + the output's
// extension, in `options.outputFolder` or else beside the input.
QString outputPath(const QString& input, const Options& options);

} // namespace rawconv
