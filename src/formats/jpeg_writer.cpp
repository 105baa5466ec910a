/*
 * Encodes pixel rows into a JPEG file held in memory. encodeJpeg checks the size, then runs
 * runEncode on a heap JpegEncodeJob so that the error trap's longjmp skips no destructor.
 * runEncode streams rows from rowAt in batches of 16 into libjpeg's memory destination, and
 * encodeJpeg copies the bytes out and releases libjpeg's buffer.
 */
#include "formats/jpeg_writer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <jpeglib.h>

#include "formats/jpeg_error_trap.h"

namespace orv {

namespace {

// Everything the encoding touches, on the heap (see jpeg_error_trap.h).
struct JpegEncodeJob {
    jpeg_compress_struct info{};
    JpegErrorTrap trap;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
};

// Warnings and trace messages are dropped; only fatal errors stop the encode.
void onMessage(j_common_ptr, int) {}

// True with job->output holding the file, or false with job->trap.message set.
bool runEncode(JpegEncodeJob* job, int width, int height, int quality,
               const std::function<const uchar*(int)>& rowAt)
{
    jpeg_compress_struct* info = &job->info;
    setErrorTrap(reinterpret_cast<j_common_ptr>(info), job->trap, onMessage);
    // Returns nonzero only after a fatal error jumped here; the struct is destroyed before
    // reporting failure.
    if (setjmp(job->trap.jump)) {
        jpeg_destroy_compress(info);
        return false;
    }
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &job->output, &job->outputSize);
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space is set before it.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    constexpr int batch = 16;
    JSAMPROW rows[batch];
    // The loop follows next_scanline, so any rows libjpeg did not take are offered again; a height
    // of 40 asks for 16, 16, then 8 rows.
    while (info->next_scanline < info->image_height) {
        const int first = static_cast<int>(info->next_scanline);
        const int count = std::min<int>(batch, height - first);
        for (int i = 0; i < count; ++i) rows[i] = const_cast<JSAMPROW>(rowAt(first + i));
        jpeg_write_scanlines(info, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    return true;
}

} // namespace

// For example 0 becomes 1 and 250 becomes 100.
int jpegQuality(int quality) { return std::clamp(quality, 1, 100); }

EncodedFile encodeJpeg(const QImage& picture, int quality)
{
    const QImage rgb = asRgb888(picture);
    return encodeJpeg(rgb.width(), rgb.height(), quality, [&rgb](int row) { return rgb.constScanLine(row); });
}

EncodedFile encodeJpeg(int width, int height, int quality, const std::function<const uchar*(int row)>& rowAt)
{
    EncodedFile result;
    if (width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        result.error = QStringLiteral("A JPEG file holds 1 to %1 pixels in each direction").arg(JPEG_MAX_DIMENSION);
        return result;
    }
    auto job = std::make_unique<JpegEncodeJob>();
    if (runEncode(job.get(), width, height, jpegQuality(quality), rowAt))
        result.bytes = QByteArray(reinterpret_cast<const char*>(job->output), static_cast<qsizetype>(job->outputSize));
    else
        result.error = QString::fromLocal8Bit(job->trap.message);
    // Released on both paths; freeing a null pointer does nothing.
    std::free(job->output);
    return result;
}

} // namespace orv
