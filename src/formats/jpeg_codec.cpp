#include "formats/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

#include "formats/decode_limits.h"
#include "formats/jpeg_error_trap.h"

namespace orv {

namespace {

// Everything the decoding touches, on the heap (see jpeg_error_trap.h).
struct JpegJob {
    jpeg_decompress_struct info{};
    JpegErrorTrap trap;
    const QByteArray* bytes = nullptr;
    QImage picture;
    QString refusal;
    // A preview: the picture to cover (invalid for the full picture) and its memory limit.
    QSize box;
    qint64 maxBytes = 0;
};

// The strongest reduction libjpeg offers whose picture is still at least as large as the
// picture fitted into `box`.
unsigned previewDenominator(unsigned width, unsigned height, QSize box)
{
    const QSize fitted = QSize(int(width), int(height)).scaled(box, Qt::KeepAspectRatio);
    for (unsigned d : {8u, 4u, 2u})
        if ((width + d - 1) / d >= unsigned(fitted.width()) && (height + d - 1) / d >= unsigned(fitted.height())) return d;
    return 1;
}

// True for the warnings after which libjpeg goes on with samples it never found in the file:
// data that end early (also when the file still ends with its end marker), a scan cut by a
// marker, bad Huffman codes and lost restart markers. It would fill the rest with grey.
bool lostScanData(int code)
{
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
           code == JWRN_MUST_RESYNC;
}

// Warnings are not printed; those that mean lost picture data are fatal.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0 && lostScanData(info->err->msg_code)) jumpToErrorTrap(info);
}

// Returns true with job->picture set, or false with job->trap.message (libjpeg) or job->refusal set.
bool runDecode(JpegJob* job)
{
    jpeg_decompress_struct* info = &job->info;
    setErrorTrap(reinterpret_cast<j_common_ptr>(info), job->trap, onMessage);
    if (setjmp(job->trap.jump)) {
        jpeg_destroy_decompress(info);
        job->picture = QImage();
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(job->bytes->constData()),
                 static_cast<unsigned long>(job->bytes->size()));
    jpeg_read_header(info, TRUE);

    // No C++ object with a destructor may live in this frame across a libjpeg call: results go
    // into the job.
    job->refusal = imageSizeError(info->image_width, info->image_height);
    if (job->refusal.isEmpty() && (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK))
        job->refusal = QStringLiteral("JPEG files in CMYK colours cannot be read");
    if (!job->refusal.isEmpty()) {
        jpeg_destroy_decompress(info);
        return false;
    }
    const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
    info->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    if (job->box.isValid()) {
        info->scale_num = 1;
        info->scale_denom = previewDenominator(info->image_width, info->image_height, job->box);
        jpeg_calc_output_dimensions(info);
        if (qint64(info->output_width) * info->output_height * info->output_components > job->maxBytes) {
            job->refusal = notEnoughMemoryText(info->output_width, info->output_height);
            jpeg_destroy_decompress(info);
            return false;
        }
    }
    jpeg_start_decompress(info);
    job->picture = QImage(static_cast<int>(info->output_width), static_cast<int>(info->output_height),
                          grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (job->picture.isNull()) {
        job->refusal = notEnoughMemoryText(info->output_width, info->output_height);
        jpeg_destroy_decompress(info);
        return false;
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = job->picture.scanLine(static_cast<int>(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return true;
}

PictureResult runJob(std::unique_ptr<JpegJob> job)
{
    PictureResult result;
    if (runDecode(job.get())) {
        result.picture = std::move(job->picture);
    } else if (!job->refusal.isEmpty()) {
        result.error = job->refusal;
    } else {
        result.error = QStringLiteral("The JPEG file could not be read: %1").arg(QString::fromLocal8Bit(job->trap.message));
    }
    return result;
}

} // namespace

PictureResult decodeJpegPicture(const QByteArray& bytes)
{
    auto job = std::make_unique<JpegJob>();
    job->bytes = &bytes;
    return runJob(std::move(job));
}

PictureResult decodeJpegPreview(const QByteArray& bytes, QSize box, qint64 maxBytes)
{
    auto job = std::make_unique<JpegJob>();
    job->bytes = &bytes;
    job->box = box.isValid() ? box : QSize(1, 1);
    job->maxBytes = maxBytes;
    return runJob(std::move(job));
}

DecodeResult decodeJpeg(const QByteArray& bytes, int channelCode, Progress& progress)
{
    PictureResult picture = decodeJpegPicture(bytes);
    if (!picture.ok()) return decodeFailure(picture.error);
    return planesFromPicture(picture.picture, channelCode, PlaneFillOrder::BlueGreenRed, progress);
}

} // namespace orv
