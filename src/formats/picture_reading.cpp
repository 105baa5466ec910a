#include "formats/picture_reading.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <climits>
#include <new>

#include "core/file_io.h"
#include "core/rounding.h"
#include "formats/decode_limits.h"

namespace orv {

namespace {

// Where the bytes of one pixel row are and where red, green and blue sit in a pixel.
struct PixelLayout {
    int bytesPerPixel = 4;
    int red = 0;
    int green = 1;
    int blue = 2;
};

std::optional<PixelLayout> layoutOf(QImage::Format format)
{
    // QImage's 32-bit RGB formats are 0xAARRGGBB words: blue first in memory on this platform.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return PixelLayout{4, 2, 1, 0};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return PixelLayout{4, 0, 1, 2};
    case QImage::Format_RGB888:
        return PixelLayout{3, 0, 1, 2};
    case QImage::Format_Grayscale8:
        return PixelLayout{1, 0, 0, 0};
    default:
        return std::nullopt;
    }
}

// Rows filled between two progress reports: never more than one per cent of the picture, and at
// most 64 so that the rows of a band stay in cache while the columns are written.
int rowsPerBand(int height) { return std::clamp(height / 100, 1, 64); }

// Writes byte `offset` of every pixel × 257 into `plane`, picture row k to y = H − k. Works in
// bands of rows so that both the picture (row-major) and the plane (column-major) are read and
// written in cache-sized runs; `report(rowsDone)` runs after each band.
template <class Report>
void fillPlane(const QImage& picture, const PixelLayout& layout, int offset, TImagePlane& plane,
               Report report)
{
    const int w = picture.width();
    const int h = picture.height();
    const qsizetype stride = picture.bytesPerLine();
    const std::uint8_t* top = picture.constBits();
    const int band = rowsPerBand(h);
    for (int k0 = 0; k0 < h; k0 += band) {
        const int k1 = std::min(h, k0 + band);
        const std::uint8_t* bandStart = top + k0 * stride + offset;
        for (int x = 0; x < w; ++x) {
            std::uint16_t* column = plane[x + 1];
            const std::uint8_t* p = bandStart + static_cast<qsizetype>(x) * layout.bytesPerPixel;
            for (int k = k0; k < k1; ++k, p += stride) column[h - k] = static_cast<std::uint16_t>(*p * 257u);
        }
        report(k1);
    }
}

} // namespace

DecodeResult planesFromPicture(const QImage& source, int channelCode, PlaneFillOrder order,
                               Progress& progress)
{
    DecodeResult result;
    if (!isChannelCode(channelCode)) {
        result.error = QStringLiteral("Unknown channel code %1").arg(channelCode);
        return result;
    }
    if (const QString why = imageSizeError(source.width(), source.height()); !why.isEmpty()) {
        result.error = why;
        return result;
    }
    progress.reset();
    QImage converted;
    std::optional<PixelLayout> layout = layoutOf(source.format());
    if (!layout) {
        converted = source.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull()) {
            result.error = QStringLiteral("Not enough memory to convert a %1 × %2 picture")
                               .arg(source.width())
                               .arg(source.height());
            return result;
        }
        layout = layoutOf(converted.format());
    }
    const QImage& picture = converted.isNull() ? source : converted;
    const int w = picture.width();
    const int h = picture.height();

    DecodedImage& image = result.image;
    image.width = w;
    image.height = h;
    image.bitsPerSample = 8;
    try {
        if (channelCode == kChannelAll) {
            image.channels = 3;
            for (TImagePlane& plane : image.planes) plane.allocate(w + 1, h + 1);
            const int offsets[3] = {layout->red, layout->green, layout->blue};
            for (int step = 0; step < 3; ++step) {
                const int channel = order == PlaneFillOrder::RedGreenBlue ? step : 2 - step;
                fillPlane(picture, *layout, offsets[channel], image.planes[channel], [&](int rows) {
                    progress.setPercent(roundHalfEven(100.0L * rows / (3.0L * h)) + 33 * step);
                });
            }
        } else {
            image.channels = 1;
            image.planes[0].allocate(w + 1, h + 1);
            const int offset = channelCode == kChannelRed     ? layout->red
                               : channelCode == kChannelGreen ? layout->green
                                                              : layout->blue;
            fillPlane(picture, *layout, offset, image.planes[0],
                      [&](int rows) { progress.setFraction(rows, h); });
        }
    } catch (const std::bad_alloc&) {
        progress.reset();
        return decodeFailure(notEnoughMemoryText(w, h));
    }
    progress.reset();
    result.ok = true;
    return result;
}

QStringList pictureInfoRows(int width, int height)
{
    return {QStringLiteral("WIDTH      %1 pix.").arg(width), QStringLiteral("HEIGHT     %1 pix.").arg(height)};
}

namespace {

// The most bytes an image file may have: half the memory budget of the image size check.
qint64 imageFileByteLimit() { return imageMemoryBudget() / 2; }

} // namespace

std::optional<QByteArray> readImageBytes(const QString& path, QString* error)
{
    QString why;
    std::optional<QByteArray> bytes = readWholeFile(path, &why, imageFileByteLimit());
    if (!bytes && error) *error = readFailureText(path, why);
    return bytes;
}

QString imageFileRefusal(const QString& path)
{
    QFile file;
    if (const FileResult opened = openForReading(file, path); !opened) {
        // A name that cannot be opened at all is left to the reader, which reports it itself.
        if (!QFileInfo::exists(path) || !QFileInfo(path).isReadable()) return {};
        return readFailureText(path, opened.error);
    }
    if (file.size() > imageFileByteLimit()) return readFailureText(path, QStringLiteral("File is too large"));
    return {};
}

void prepareQtImageReading()
{
    // The size check has already held the picture to the memory budget (the document takes more
    // bytes per pixel than any picture Qt decodes), so Qt may allocate up to the same budget.
    const std::int64_t mebibytes = imageMemoryBudget() / (1024 * 1024);
    QImageReader::setAllocationLimit(static_cast<int>(std::clamp<std::int64_t>(mebibytes, 128, INT_MAX)));
}

PictureResult readPictureWithQt(const QByteArray& bytes, const char* format)
{
    prepareQtImageReading();
    PictureResult result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    // A named format is read by that format's decoder only, as a picture class of its own would.
    reader.setAutoDetectImageFormat(format == nullptr);
    reader.setDecideFormatFromContent(format == nullptr);
    reader.setAutoTransform(false);
    const QString name = format ? QString::fromLatin1(format).toUpper() : QStringLiteral("image");
    if (!reader.canRead()) {
        result.error = QStringLiteral("The file is not a %1 picture this program can read").arg(name);
        return result;
    }
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (const QString why = imageSizeError(declared.width(), declared.height()); !why.isEmpty()) {
            result.error = why;
            return result;
        }
    }
    if (!reader.read(&result.picture) || result.picture.isNull()) {
        result.picture = QImage();
        result.error = QStringLiteral("The %1 picture could not be read: %2").arg(name, reader.errorString());
        return result;
    }
    if (const QString why = imageSizeError(result.picture.width(), result.picture.height()); !why.isEmpty()) {
        result.picture = QImage();
        result.error = why;
    }
    return result;
}

DecodeResult planesWithInfoRows(const PictureResult& picture, int channelCode, PlaneFillOrder order,
                                Progress& progress)
{
    if (!picture.ok()) return decodeFailure(picture.error);
    DecodeResult result = planesFromPicture(picture.picture, channelCode, order, progress);
    if (result.ok) {
        result.image.infoRows = pictureInfoRows(result.image.width, result.image.height);
        result.image.notice = picture.notice;
    }
    return result;
}

} // namespace orv
