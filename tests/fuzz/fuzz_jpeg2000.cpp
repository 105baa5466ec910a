// The JPEG 2000 plug-in's reader (built into the target from plugins/jpeg2000) on the input as a
// file, and the picture the program makes of the container it fills.
//
// The plug-in holds a picture to the machine's memory; libFuzzer's own limit is far below it, so
// inputs whose header claims more than the fuzzing budget are left out before the plug-in runs.
// Decoder: orv::pictureFromContainer
#include <QFile>

#include <openjpeg.h>

#include <cstdio>
#include <cstring>

#include "formats/plugin_pictures.h"
#include "fuzz_input.h"

extern "C" int LibLoadImage(char* fileName, char* extension, TImageContainer* container);
extern "C" int LibFreeImage(TImageContainer* container);

namespace {

void quiet(const char*, void*) {}

// True unless the header names a picture that needs more than the fuzzing budget (six bytes per
// sample while OpenJPEG decodes it and the container holds it).
bool withinBudget(const char* path, const std::uint8_t* data, std::size_t size)
{
    static const unsigned char jp2[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (size >= 12 && std::memcmp(data, jp2, 12) == 0) format = OPJ_CODEC_JP2;
    else if (size >= 4 && data[0] == 0xFF && data[1] == 0x4F && data[2] == 0xFF && data[3] == 0x51) format = OPJ_CODEC_J2K;
    else return true;  // the plug-in refuses it by its first bytes
    opj_stream_t* stream = opj_stream_create_default_file_stream(path, OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(format);
    bool fits = true;
    if (stream && codec) {
        opj_set_info_handler(codec, quiet, nullptr);
        opj_set_warning_handler(codec, quiet, nullptr);
        opj_set_error_handler(codec, quiet, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        opj_image_t* header = nullptr;
        if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &header) && header) {
            const std::int64_t w = std::int64_t(header->x1) - header->x0;
            const std::int64_t h = std::int64_t(header->y1) - header->y0;
            fits = w * h * 6 * std::int64_t(header->numcomps) <= orv::fuzz::kFuzzMemoryBudget;
        }
        if (header) opj_image_destroy(header);
    }
    if (codec) opj_destroy_codec(codec);
    if (stream) opj_stream_destroy(stream);
    return fits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    QByteArray path = QFile::encodeName(orv::fuzz::inputFile(data, size));
    if (!withinBudget(path.constData(), data, size)) return 0;
    char extension[] = "JP2";
    char colorSpace[ORV_COLOR_SPACE_BUFFER] = {};
    TImageContainer image{};
    image.colorSpace = colorSpace;
    if (LibLoadImage(path.data(), extension, &image) == 0) {
        orv::pictureFromContainer(image);
        LibFreeImage(&image);
    }
    return 0;
}
