// orvantica-rawconv: converts camera RAW files into FITS, TIFF, PPM or BMP files.
//
// Each input is decoded by dcraw into 16-bit samples, which are written in the chosen format
// (see conversion_options.h for the command line). With --histogram each input's luminance
// histogram goes beside it (the input's path without its last 4 characters + ".txt"). Last of
// all the progress file gets 100, or -1 when any input failed; the reasons go to standard error.

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

#include "acquisition/conversion_files.h"
#include "conversion_options.h"
#include "core/file_io.h"
#include "picture_writers.h"
#include "raw_decoder.h"

namespace {

void complain(const QString& text)
{
    std::fprintf(stderr, "orvantica-rawconv: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void tell(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The last act: the outcome for whoever watches the progress file.
void reportOutcome(const QString& progressFile, bool completed)
{
    if (progressFile.isEmpty()) return;
    const QByteArray value = QByteArray::number(completed ? orv::kConversionCompleted : orv::kConversionFailed) + '\n';
    if (const orv::FileResult r = orv::writeFileAtomically(progressFile, value); !r)
        complain(QStringLiteral("cannot write the progress file ") + progressFile + QStringLiteral(": ") + r.error);
}

bool convert(const QString& decoder, const QString& input, const rawconv::Options& options)
{
    QString error;
    const std::optional<rawconv::Picture> picture = rawconv::decodeRaw(decoder, input, options.decoderOptions, &error);
    if (!picture) {
        complain(error);
        return false;
    }
    const QString output = rawconv::outputPath(input, options);
    if (options.verbose) tell(QStringLiteral("Writing ") + output);
    orv::FileResult written;
    switch (options.output) {
    case rawconv::Output::Fits: written = rawconv::writeFits(output, *picture, options.headerTexts); break;
    case rawconv::Output::Tiff: written = rawconv::writeTiff(output, *picture); break;
    case rawconv::Output::Ppm: written = rawconv::writePortablePixmap(output, *picture); break;
    case rawconv::Output::Bmp: written = rawconv::writeBitmap(output, *picture); break;
    }
    if (!written) {
        complain(QStringLiteral("cannot write ") + output + QStringLiteral(": ") + written.error);
        return false;
    }
    if (options.histogram) {
        const QString histogram = orv::histogramFilePath(input);
        const orv::FileResult r =
            orv::writeFileAtomically(histogram, orv::histogramFileText(rawconv::luminanceHistogram(*picture)));
        if (!r) {
            complain(QStringLiteral("cannot write ") + histogram + QStringLiteral(": ") + r.error);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    QString progressFile;
    const std::optional<rawconv::Options> options =
        rawconv::parseOptions(QCoreApplication::arguments().mid(1), &error, &progressFile);
    if (!options) {
        complain(error);
        reportOutcome(progressFile, false);
        return 2;
    }
    const QString decoder = QStandardPaths::findExecutable(QStringLiteral("dcraw"));
    if (decoder.isEmpty()) {
        complain(QStringLiteral("dcraw, which decodes the RAW files, is not installed"));
        reportOutcome(options->progressFile, false);
        return 1;
    }
    bool completed = true;
    for (const QString& input : options->inputs) {
        if (options->verbose) tell(QStringLiteral("Converting ") + input);
        completed = convert(decoder, input, *options) && completed;
    }
    reportOutcome(options->progressFile, completed);
    return completed ? 0 : 1;
}
