#include "formats/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/decode_limits.h"

namespace orv {

namespace {

// The file in memory, read through libtiff's client interface.
struct MemoryFile {
    const QByteArray* bytes;
    toff_t position = 0;
    // The first error libtiff reported while reading this file.
    QString firstError{};
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const auto total = static_cast<toff_t>(file->bytes->size());
    if (size <= 0 || file->position >= total) return 0;
    const tmsize_t n = static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(size), total - file->position));
    std::memcpy(buffer, file->bytes->constData() + file->position, static_cast<std::size_t>(n));
    file->position += static_cast<toff_t>(n);
    return n;
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const auto total = static_cast<toff_t>(file->bytes->size());
    toff_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    else if (whence == SEEK_END) base = total;
    file->position = base + offset;
    return file->position;
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return static_cast<toff_t>(static_cast<MemoryFile*>(handle)->bytes->size()); }

int mapProc(thandle_t handle, void** base, toff_t* size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<char*>(file->bytes->constData());
    *size = static_cast<toff_t>(file->bytes->size());
    return 1;
}

void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* userData, const char* module, const char* format, va_list args)
{
    auto* file = static_cast<MemoryFile*>(userData);
    if (file->firstError.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file->firstError = module && *module ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), QString::fromLocal8Bit(text))
                                             : QString::fromLocal8Bit(text);
    }
    return 1;
}

// Warnings (unknown tags and the like) are not shown.
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

QString damaged(const MemoryFile& file)
{
    return QStringLiteral("The TIFF file is damaged or incomplete: %1")
        .arg(file.firstError.isEmpty() ? QStringLiteral("its pixel data cannot be read") : file.firstError);
}

} // namespace

PictureResult decodeTiffPicture(const QByteArray& bytes)
{
    PictureResult result;
    MemoryFile file{&bytes};
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &file);
    // No single allocation of libtiff may exceed what the largest accepted picture needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(imageMemoryBudget()));
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("TIFF file", "r", &file, readProc, writeProc, seekProc,
                                                             closeProc, sizeProc, mapProc, unmapProc, options.get()));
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
