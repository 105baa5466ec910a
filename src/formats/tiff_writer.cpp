#include "formats/tiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace orv {

namespace {

// The file being written, in memory, through libtiff's client interface.
struct OutputFile {
    QByteArray bytes;
    toff_t position = 0;
    QString firstError;
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<OutputFile*>(handle);
    const auto total = static_cast<toff_t>(file->bytes.size());
    if (size <= 0 || file->position >= total) return 0;
    const auto n = static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(size), total - file->position));
    std::memcpy(buffer, file->bytes.constData() + file->position, static_cast<std::size_t>(n));
    file->position += static_cast<toff_t>(n);
    return n;
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<OutputFile*>(handle);
    if (size <= 0) return 0;
    const toff_t end = file->position + static_cast<toff_t>(size);
    if (end > static_cast<toff_t>(file->bytes.size())) file->bytes.resize(static_cast<qsizetype>(end));
    std::memcpy(file->bytes.data() + file->position, buffer, static_cast<std::size_t>(size));
    file->position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<OutputFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    else if (whence == SEEK_END) base = static_cast<toff_t>(file->bytes.size());
    file->position = base + offset;
    return file->position;
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return static_cast<toff_t>(static_cast<OutputFile*>(handle)->bytes.size()); }

int mapProc(thandle_t, void**, toff_t*) { return 0; }

void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* userData, const char* module, const char* format, va_list args)
{
    auto* file = static_cast<OutputFile*>(userData);
    if (file->firstError.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file->firstError = module && *module ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), QString::fromLocal8Bit(text))
                                             : QString::fromLocal8Bit(text);
    }
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

} // namespace

EncodedFile encodeTiff(const QImage& picture)
{
    const QImage rgb = picture.format() == QImage::Format_RGB888 ? picture
                                                                  : picture.convertToFormat(QImage::Format_RGB888);
    EncodedFile result;
    OutputFile file;
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &file);
    TIFF* tiff = TIFFClientOpenExt("TIFF file", "w", &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                   mapProc, unmapProc, options.get());
    bool ok = tiff != nullptr;
    if (ok) {
        const auto w = static_cast<std::uint32_t>(rgb.width());
        const auto h = static_cast<std::uint32_t>(rgb.height());
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        // libtiff may change the row it is handed while it encodes: each row goes through a copy.
        std::vector<std::uint8_t> row(3 * std::size_t(w));
        for (std::uint32_t y = 0; ok && y < h; ++y) {
            std::memcpy(row.data(), rgb.constScanLine(static_cast<int>(y)), row.size());
            ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tiff) == 1;
        TIFFClose(tiff);
    }
    if (ok && file.firstError.isEmpty()) {
        result.bytes = std::move(file.bytes);
    } else {
        result.error = file.firstError.isEmpty() ? QStringLiteral("libtiff could not write the picture") : file.firstError;
    }
    return result;
}

} // namespace orv
