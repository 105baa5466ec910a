#include "formats/tiff_codec.h"

#include <tiffio.h>

#include <cstdint>

#include "formats/decode_limits.h"
#include "formats/tiff_memory_file.h"

namespace orv {

namespace {

QString damaged(const TiffMemoryFile& file)
{
    return QStringLiteral("The TIFF file is damaged or incomplete: %1")
        .arg(file.firstError.isEmpty() ? QStringLiteral("its pixel data cannot be read") : file.firstError);
}

} // namespace

PictureResult decodeTiffPicture(const QByteArray& bytes)
{
    PictureResult result;
    TiffMemoryFile file;
    file.bytes = bytes;
    // No single allocation of libtiff may exceed what the largest accepted picture needs.
    const TiffHandle tiff = openTiffInMemory(file, "r", static_cast<tmsize_t>(imageMemoryBudget()));
    if (!tiff) {
        result.error = QStringLiteral("The file is not a TIFF file this program can read%1")
                           .arg(file.firstError.isEmpty() ? QString() : QStringLiteral(": ") + file.firstError);
        return result;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (const QString why = imageSizeError(width, height); !why.isEmpty()) {
        result.error = why;
        return result;
    }
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), reason)) {
        result.error = QStringLiteral("The TIFF picture cannot be read: %1").arg(QString::fromLocal8Bit(reason));
        return result;
    }
    // libtiff's packed ABGR words hold red in the lowest byte: R, G, B, A in memory.
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
    if (picture.isNull()) {
        result.error = notEnoughMemoryText(width, height);
        return result;
    }
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    // 4-byte pixels make every QImage row exactly width words long: one contiguous raster.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, reinterpret_cast<std::uint32_t*>(picture.bits()),
                                   ORIENTATION_TOPLEFT, 1) ||
        !file.firstError.isEmpty()) {
        result.error = damaged(file);
        return result;
    }
    result.picture = std::move(picture);
    return result;
}

} // namespace orv
