/*
 * Turns ConverterOptions into the converter's argument list, one token per element, in a fixed
 * order with the inputs last.
 */
#include "acquisition/converter_arguments.h"

#include "core/text_format.h"

namespace orv {

// Example: position 13 gives 1.3, formatted as "1.30"; the default position 10 gives "1.00".
QString brightnessText(int position) { return formatFixed(position / 10.0L, 2); }

QStringList converterArguments(const ConverterOptions& o)
{
    QStringList args;
    switch (o.output) {
    case ConverterOutput::Fits: args << QStringLiteral("--fits") << QStringLiteral("on"); break;
    case ConverterOutput::Tiff: args << QStringLiteral("-T"); break;
    // PPM adds no format switch.
    case ConverterOutput::Ppm: break;
    case ConverterOutput::Bmp: args << QStringLiteral("-v") << QStringLiteral("--bmp"); break;
    }
    args << QStringLiteral("-o") << QString::number(o.colourSpace);
    if (o.autoWhiteBalance) args << QStringLiteral("-a");
    if (o.documentMode) args << QStringLiteral("-d");
    if (o.linear16) args << QStringLiteral("-4");
    if (o.rggb) args << QStringLiteral("-f");
    if (o.histogram) args << QStringLiteral("--histogram");
    // The progress file is always passed, even when empty.
    args << QStringLiteral("--progress") << o.progressFile;
    args << QStringLiteral("-b") << brightnessText(o.brightness);
    if (o.output == ConverterOutput::Fits) {
        // "s" tells the converter that the value is text.
        const std::pair<const char*, const QString*> cards[] = {
            {"OBSERVER", &o.observer}, {"OBJECT", &o.object}, {"TELESCOP", &o.telescope}, {"COMMENT", &o.comment}};
        // Each header text becomes three tokens, e.g. "--fits", "OBJECT", "sM31"; an empty text
        // still sends a lone "s".
        for (const auto& [keyword, text] : cards)
            args << QStringLiteral("--fits") << QString::fromLatin1(keyword) << QStringLiteral("s") + *text;
    }
    // Without --outdir, each output is written beside its input.
    if (!o.outputFolder.isEmpty()) args << QStringLiteral("--outdir") << o.outputFolder;
    args << o.inputs;
    return args;
}

} // namespace orv
