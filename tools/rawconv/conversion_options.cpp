/*
 * Turns the converter's arguments into Options in one left-to-right pass and derives each output's
 * file name. Option values are taken by advancing the loop index, a later output flag overrides an
 * earlier one, and the first bad argument ends parsing with a reason. The progress file is found
 * by a separate scan first, so it is known even when the pass fails.
 */
#include "conversion_options.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace rawconv {

namespace {

bool validKeyword(const QString& keyword)
{
    // One to eight upper-case letters, digits, underscores or hyphens, the FITS keyword rule:
    // "exptime" fails and "EXPTIME" passes.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9_-]{1,8}$"));
    return pattern.match(keyword).hasMatch();
}

} // namespace

std::optional<Options> parseOptions(const QStringList& arguments, QString* error, QString* progressFile)
{
    // The progress file is looked for first: a line refused further on is still reported there.
    for (qsizetype i = 0; i + 1 < arguments.size() && arguments[i] != QLatin1String("--"); ++i)
        if (arguments[i] == QLatin1String("--progress")) *progressFile = arguments[i + 1];
    Options o;
    auto fail = [error](const QString& why) -> std::optional<Options> {
        *error = why;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // The value after an option, or nothing at the end of the line.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (a == QLatin1String("--")) {
            // Everything after "--" is an input, even if it starts with '-'.
            o.inputs << arguments.mid(i + 1);
            break;
        }
        if (a == QLatin1String("--fits")) {
            const std::optional<QString> what = value();
            if (!what) return fail(QStringLiteral("--fits needs a value"));
            // "--fits on" selects FITS output. Any other word is a keyword followed by an
            // s-prefixed value, so "--fits OBJECT sM31" stores (OBJECT, "M31") and leaves the
            // output unchanged.
            if (*what == QLatin1String("on")) {
                o.output = Output::Fits;
                continue;
            }
            if (!validKeyword(*what)) return fail(QStringLiteral("not a FITS keyword: ") + *what);
            const std::optional<QString> text = value();
            if (!text || !text->startsWith(QLatin1Char('s')))
                return fail(QStringLiteral("--fits ") + *what + QStringLiteral(" needs a text value (s...)"));
            o.headerTexts.append({what->toLatin1(), text->mid(1)});
        } else if (a == QLatin1String("-T")) {
            o.output = Output::Tiff;
        } else if (a == QLatin1String("--bmp")) {
            o.output = Output::Bmp;
        } else if (a == QLatin1String("-v")) {
            o.verbose = true;
        } else if (a == QLatin1String("-o")) {
            const std::optional<QString> space = value();
            bool ok = false;
            // A missing value gives -1, which fails the range check the same way a bad number
            // does.
            const int n = space ? space->toInt(&ok) : -1;
            if (!ok || n < 0 || n > 5) return fail(QStringLiteral("-o needs a colour space 0..5"));
            o.decoderOptions << a << QString::number(n);
        } else if (a == QLatin1String("-a") || a == QLatin1String("-d") || a == QLatin1String("-4") ||
                   a == QLatin1String("-f")) {
            o.decoderOptions << a;
        } else if (a == QLatin1String("-b")) {
            const std::optional<QString> factor = value();
            bool ok = false;
            const double b = factor ? factor->toDouble(&ok) : 0;  // "." whatever the locale
            if (!ok || !std::isfinite(b) || b <= 0 || b > 100) return fail(QStringLiteral("-b needs a brightness factor"));
            // The factor is passed on with six significant digits in C-locale form, so 0.75
            // becomes "0.75".
            o.decoderOptions << a << QString::number(b, 'g', 6);
        } else if (a == QLatin1String("--histogram")) {
            o.histogram = true;
        } else if (a == QLatin1String("--outdir")) {
            const std::optional<QString> folder = value();
            if (!folder || folder->isEmpty()) return fail(QStringLiteral("--outdir needs a folder"));
            o.outputFolder = *folder;
        } else if (a == QLatin1String("--progress")) {
            const std::optional<QString> file = value();
            if (!file || file->isEmpty()) return fail(QStringLiteral("--progress needs a file"));
            o.progressFile = *file;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return fail(QStringLiteral("unknown option ") + a);
        } else {
            o.inputs << a;
        }
    }
    if (o.inputs.isEmpty()) return fail(QStringLiteral("no input files"));
    return o;
}

QString outputPath(const QString& input, const Options& options)
{
    const QFileInfo in(input);
    QString extension;
    switch (options.output) {
    case Output::Ppm: extension = QStringLiteral(".ppm"); break;
    case Output::Fits: extension = QStringLiteral(".fits"); break;
    case Output::Tiff: extension = QStringLiteral(".tiff"); break;
    case Output::Bmp: extension = QStringLiteral(".bmp"); break;
    }
    // completeBaseName drops only the last suffix: /raw/m31.night.CR2 with Tiff output and no
    // folder gives /raw/m31.night.tiff.
    const QString folder = options.outputFolder.isEmpty() ? in.absolutePath() : options.outputFolder;
    return QDir(folder).filePath(in.completeBaseName() + extension);
}

} // namespace rawconv
