/*
 * Connects libtiff's client callbacks to a TiffMemoryFile, so that a TIFF is read from or written
 * to a QByteArray instead of a disk file. Every callback reaches the file through the handle given
 * at open; reads and writes advance file.position, seeks set it, and errors are routed into
 * file.firstError through the open options.
 */
#include "formats/tiff_memory_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace orv {

namespace {

TiffMemoryFile& fileOf(thandle_t handle) { return *static_cast<TiffMemoryFile*>(handle); }

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffMemoryFile& file = fileOf(handle);
    const auto total = static_cast<toff_t>(file.bytes.size());
    // Reading at or past the end, as after a seek beyond it, returns 0 bytes; otherwise the copy
    // is clamped to what remains.
    if (size <= 0 || file.position >= total) return 0;
    const auto n = static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(size), total - file.position));
    std::memcpy(buffer, file.bytes.constData() + file.position, static_cast<std::size_t>(n));
    file.position += static_cast<toff_t>(n);
    return n;
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffMemoryFile& file = fileOf(handle);
    // A file opened for reading refuses every write.
    if (file.mappable) return -1;
    if (size <= 0) return 0;
    const toff_t end = file.position + static_cast<toff_t>(size);
    // A write past the end grows the byte array up to the write's end.
    if (end > static_cast<toff_t>(file.bytes.size())) file.bytes.resize(static_cast<qsizetype>(end));
    std::memcpy(file.bytes.data() + file.position, buffer, static_cast<std::size_t>(size));
    file.position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    TiffMemoryFile& file = fileOf(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = file.position;
    else if (whence == SEEK_END) base = static_cast<toff_t>(file.bytes.size());
    // Positions past the end are allowed; readProc then returns 0 and writeProc grows the bytes.
    file.position = base + offset;
    return file.position;
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return static_cast<toff_t>(fileOf(handle).bytes.size()); }

int mapProc(thandle_t handle, void** base, toff_t* size)
{
    TiffMemoryFile& file = fileOf(handle);
    // When writing, returning 0 makes libtiff go through readProc instead of a mapping.
    if (!file.mappable) return 0;
    *base = const_cast<char*>(file.bytes.constData());
    *size = static_cast<toff_t>(file.bytes.size());
    return 1;
}

void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* userData, const char* module, const char* format, va_list args)
{
    TiffMemoryFile& file = fileOf(userData);
    // Only the first error is kept; vsnprintf cuts the message to 511 characters.
    if (file.firstError.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file.firstError = module && *module
                              ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), QString::fromLocal8Bit(text))
                              : QString::fromLocal8Bit(text);
    }
    return 1;
}

// Warnings (unknown tags and the like) are not shown.
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

} // namespace

TiffHandle openTiffInMemory(TiffMemoryFile& file, const char* mode, tmsize_t maxSingleAllocation)
{
    // Any mode containing r makes the bytes mappable and refuses writes.
    file.mappable = std::strchr(mode, 'r') != nullptr;
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &file);
    // 0 or less leaves libtiff's own limit in place.
    if (maxSingleAllocation > 0) TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), maxSingleAllocation);
    return TiffHandle(TIFFClientOpenExt("TIFF file", mode, &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                        mapProc, unmapProc, options.get()));
}

} // namespace orv
