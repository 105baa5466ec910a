#include "formats/plugin_pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/chunked_io.h"
#include "core/file_io.h"
#include "core/parallel.h"
#include "core/rounding.h"
#include "formats/decode_limits.h"
#include "formats/encoded_file.h"

namespace orv {

namespace {

QString badData() { return QStringLiteral("Error in bitmap data"); }

PictureResult refusal(QString why)
{
    PictureResult r;
    r.error = std::move(why);
    return r;
}

// 8-bit sample k of a pixel that starts at `p`.
template <bool Sixteen>
std::uint8_t sampleAt(const std::uint8_t* p, int k)
{
    if constexpr (Sixteen) {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * k, 2);
        return sampleToByte257(v);
    } else {
        return p[k];
    }
}

// Copies the rows of the container into `picture`: colour from the first three samples, grey
// (through `grey`, 256 entries of red, green, blue) from the first. Pictures worth several
// threads are copied on all of them; each row is written once.
template <bool Sixteen>
void copyRows(const TImageContainer& image, int samples, const std::uint8_t* grey, QImage& picture)
{
    const int w = image.width;
    const int bytesPerPixel = samples * (Sixteen ? 2 : 1);
    const auto* first = static_cast<const std::uint8_t*>(image.pixels);
#pragma omp parallel for schedule(static) if (worthThreads(std::int64_t(w) * image.height))
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* p = first + std::ptrdiff_t(row) * image.bytesPerLine;
        std::uint8_t* o = picture.scanLine(row);
        for (int x = 0; x < w; ++x, p += bytesPerPixel, o += 3) {
            if (samples >= 3) {
                o[0] = sampleAt<Sixteen>(p, 0);
                o[1] = sampleAt<Sixteen>(p, 1);
                o[2] = sampleAt<Sixteen>(p, 2);
            } else {
                const std::uint8_t* c = grey + 3 * sampleAt<Sixteen>(p, 0);
                o[0] = c[0];
                o[1] = c[1];
                o[2] = c[2];
            }
        }
    }
}

// JFIF YCbCr to RGB.
std::array<std::uint8_t, 3> fromYCbCr(int y, int cb, int cr)
{
    const long double Y = y, Cb = cb - 128.0L, Cr = cr - 128.0L;
    return {roundToByte(Y + 1.402L * Cr), roundToByte(Y - 0.344136L * Cb - 0.714136L * Cr),
            roundToByte(Y + 1.772L * Cb)};
}

// 8-bit CIE L*a*b* (D65) to sRGB.
std::array<std::uint8_t, 3> fromLab(int l8, int a8, int b8)
{
    const long double L = l8 * 100.0L / 255.0L, a = a8 - 128.0L, b = b8 - 128.0L;
    const long double fy = (L + 16.0L) / 116.0L;
    const long double fx = fy + a / 500.0L;
    const long double fz = fy - b / 200.0L;
    constexpr long double delta = 6.0L / 29.0L;
    auto finv = [](long double t) { return t > delta ? t * t * t : 3.0L * delta * delta * (t - 4.0L / 29.0L); };
    const long double X = 0.95047L * finv(fx), Y = finv(fy), Z = 1.08883L * finv(fz);
    const long double linear[3] = {3.2404542L * X - 1.5371385L * Y - 0.4985314L * Z,
                                   -0.9692660L * X + 1.8760108L * Y + 0.0415560L * Z,
                                   0.0556434L * X - 0.2040259L * Y + 1.0572252L * Z};
    std::array<std::uint8_t, 3> out{};
    for (int i = 0; i < 3; ++i) {
        const long double c = std::clamp(linear[i], 0.0L, 1.0L);
        const long double s = c <= 0.0031308L ? 12.92L * c : 1.055L * std::pow(c, 1.0L / 2.4L) - 0.055L;
        out[i] = roundToByte(255.0L * s);
    }
    return out;
}

// Turns the picture's samples of colour space `space` into RGB (colour pictures), or its grey
// values taken as luma or lightness with neutral chroma (`grey`).
template <class Convert>
void convertColourSpace(QImage& picture, bool grey, Convert convert)
{
    if (grey) {
        std::array<std::array<std::uint8_t, 3>, 256> table;
        for (int v = 0; v < 256; ++v) table[v] = convert(v, 128, 128);
        for (int row = 0; row < picture.height(); ++row) {
            std::uint8_t* o = picture.scanLine(row);
            for (int x = 0; x < picture.width(); ++x, o += 3) std::memcpy(o, table[o[0]].data(), 3);
        }
        return;
    }
#pragma omp parallel for schedule(static) if (worthThreads(std::int64_t(picture.width()) * picture.height()))
    for (int row = 0; row < picture.height(); ++row) {
        std::uint8_t* o = picture.scanLine(row);
        for (int x = 0; x < picture.width(); ++x, o += 3) std::memcpy(o, convert(o[0], o[1], o[2]).data(), 3);
    }
}

} // namespace

const ImagePluginHost& programPlugins()
{
    startImagePlugins();
    return imagePlugins();
}

PictureResult pictureFromContainer(const TImageContainer& image)
{
    const std::int32_t format = image.pixelFormat;
    if ((format & 0x0F) == 0) return refusal(QStringLiteral("Unsupported bitmap format"));
    int samples = format & 0x0F;
    bool sixteen = false;
    if (format == ORV_PIXELS_PALETTE8_ALT) {
        samples = 1;
    } else if (format >= 0x11 && format <= 0x14) {
        sixteen = true;
    } else if (format != 1 && format != 3 && format != 4) {
        return refusal(QStringLiteral("Unsupported pixel format"));
    }
    const std::int64_t minimumLine = std::int64_t(image.width) * samples * (sixteen ? 2 : 1);
    if (image.width < 1 || image.height < 1 || !image.pixels || std::abs(std::int64_t(image.bytesPerLine)) < minimumLine)
        return refusal(badData());
    // A picture larger than the program can hold is refused as every reader refuses it.
    if (const QString why = imageSizeError(image.width, image.height); !why.isEmpty()) return refusal(why);

    PictureResult result;
    QImage picture(image.width, image.height, QImage::Format_RGB888);
    if (picture.isNull())
        return refusal(notEnoughMemoryText(image.width, image.height));
    // One-sample pictures: the palette of 8-bit ones, or a grey ramp.
    std::array<std::uint8_t, 768> grey;
    for (int v = 0; v < 256; ++v) grey[3 * v] = grey[3 * v + 1] = grey[3 * v + 2] = static_cast<std::uint8_t>(v);
    const bool palette = samples == 1 && !sixteen && image.palette;
    if (palette) std::memcpy(grey.data(), image.palette, grey.size());
    if (sixteen)
        copyRows<true>(image, samples, grey.data(), picture);
    else
        copyRows<false>(image, samples, grey.data(), picture);

    const QString space =
        image.colorSpace ? QString::fromLatin1(image.colorSpace, static_cast<qsizetype>(::strnlen(image.colorSpace, 64)))
                         : QString();
    const bool greyPicture = samples < 3;
    if (!(greyPicture && palette)) {
        if (space == QLatin1String("YCbCr")) convertColourSpace(picture, greyPicture, fromYCbCr);
        else if (space == QLatin1String("Lab")) convertColourSpace(picture, greyPicture, fromLab);
    }
    if (samples > 3)
        result.notice = QStringLiteral("The image contains ") + QString::number(samples) +
                        QStringLiteral(" color planes, only 3 were loaded");
    result.picture = std::move(picture);
    return result;
}

PictureResult loadPluginPicture(const ImagePlugin& plugin, const QString& path)
{
    // The library opens the name itself and would wait for ever on a pipe: the read rule first.
    if (const QString why = imageFileRefusal(path); !why.isEmpty()) return refusal(why);
    PictureResult result;
    const int code = loadWithPlugin(plugin, path, [&](const TImageContainer& image) { result = pictureFromContainer(image); });
    if (code != 0) return refusal(pluginLoadErrorText(code));
    return result;
}

QString savePluginPicture(const ImagePlugin& plugin, const QString& path, const QImage& picture)
{
    const QImage rgb = asRgb888(picture);
    // The file replaced is the one a symbolic link names, so that the link stays, and a file
    // that may not be written is refused before the plug-in runs, as by every other writer.
    QFileInfo target(path);
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth) target.setFile(target.symLinkTarget());
    if (target.isSymLink()) target.setFile(path);
    if (target.exists() && !target.isWritable())
        return QStringLiteral("Cannot write %1: Existing file %1 is not writable").arg(path);
    // The plug-in writes a fresh file of our own beside the target, with the extension of the name
    // chosen; its bytes then replace the target as every file is replaced (writeFileAtomically).
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() +
                             QStringLiteral(".XXXXXX.") + QFileInfo(path).suffix());
    if (!temporary.open()) return writeFailureText(path, temporary.errorString());
    const QString temporaryName = temporary.fileName();

    TImageContainer image{};
    image.width = rgb.width();
    image.height = rgb.height();
    image.bytesPerLine = static_cast<std::int32_t>(rgb.bytesPerLine());
    image.pixelFormat = ORV_PIXELS_RGB8;
    image.pixels = const_cast<uchar*>(rgb.constBits());
    const int code = saveWithPlugin(plugin, temporaryName, image);
    if (code != 0) {
        // A plug-in tells its code only: when its file could not grow, the system's reason says
        // more. The temporary file goes with `temporary`.
        const QString why = writeErrorReason(temporary, QString(), QString());
        return why.isEmpty() ? pluginSaveErrorText(code) : writeFailureText(path, why);
    }

    QFile written;
    if (const FileResult opened = openForReading(written, temporaryName); !opened)
        return writeFailureText(path, opened.error);
    const FileResult copied = writeFileAtomically(path, [&written](QSaveFile& out) {
        ChunkReader in(written);
        while (in.refill()) {
            if (out.write(in.begin(), static_cast<qint64>(in.available())) != qint64(in.available()))
                return FileResult::failure(out.errorString());
            in.setPosition(in.end());
        }
        return in.failed() ? FileResult::failure(QStringLiteral("the plug-in's file cannot be read back: ") + in.error())
                           : FileResult::success();
    });
    return copied ? QString() : writeFailureText(path, copied.error);
}

std::vector<ImageFileLoader> pluginImageFileLoaders()
{
    std::vector<ImageFileLoader> loaders;
    for (const ImagePlugin& plugin : programPlugins().plugins()) {
        if (!plugin.loadImage) continue;
        loaders.push_back(ImageFileLoader{QFileInfo(plugin.path).fileName(), plugin.loadExtensions,
                                          [plugin](const QString& path, const QString&) {
                                              return loadPluginPicture(plugin, path);
                                          }});
    }
    return loaders;
}

} // namespace orv
