// The JPEG 2000 image plug-in (interface: platform/image_plugin_abi.h), on OpenJPEG.
//
// Reads JP2 files and raw code streams (.jp2, .jpc, .j2k; the kind is told by the file's first
// bytes) whose 1, 3 or 4 components are unsigned, unsubsampled and all 8 or all 16 bits deep;
// other pictures give code 4. Components in sYCC are handed over as "YCbCr". Writes lossless JP2
// files (reversible 5/3 wavelet, one quality layer, the colour transform for three components).
#include <openjpeg.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/image_plugin_abi.h"

namespace {

// The largest side read, the program's own limit. The picture must also fit in memory: OpenJPEG
// holds 4 bytes per sample while it decodes, and the container 2 more.
constexpr std::int64_t kMaxSide = std::int64_t(1) << 20;

std::int64_t physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::int64_t(pages) * pageSize : std::int64_t(1) << 32;
}

char loadFilter[] = "JPEG 2000 (*.jp2;*.jpc;*.j2k)|*.jp2;*.jpc;*.j2k";
char saveFilter[] = "JPEG 2000 (*.jp2)|*.jp2";
char ycbcr[] = "YCbCr";

void quiet(const char*, void*) {}

int threads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecDeleter>;
using Stream = std::unique_ptr<opj_stream_t, StreamDeleter>;
using Image = std::unique_ptr<opj_image_t, ImageDeleter>;

void silence(opj_codec_t* codec)
{
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
}

// The kind of file by its first bytes: a JP2 signature box or a code stream's SOC and SIZ markers.
bool codecOf(const char* fileName, OPJ_CODEC_FORMAT* format)
{
    std::FILE* f = std::fopen(fileName, "rb");
    if (!f) return false;
    unsigned char head[12] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char jp2[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    if (n == 12 && std::memcmp(head, jp2, 12) == 0) *format = OPJ_CODEC_JP2;
    else if (n >= 4 && head[0] == 0xFF && head[1] == 0x4F && head[2] == 0xFF && head[3] == 0x51) *format = OPJ_CODEC_J2K;
    else *format = OPJ_CODEC_UNKNOWN;
    return true;
}

// The file a picture is written to. OpenJPEG's own file stream writes through the C library's
// buffer and closes the file without looking at the result, so the end of a picture lost on a
// full disk would pass for a success: here every write goes straight to the file and is checked.
struct OutputFile {
    int fd = -1;
};

OPJ_SIZE_T writeOut(void* buffer, OPJ_SIZE_T bytes, void* user)
{
    const int fd = static_cast<OutputFile*>(user)->fd;
    const auto* at = static_cast<const char*>(buffer);
    for (OPJ_SIZE_T left = bytes; left > 0;) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return static_cast<OPJ_SIZE_T>(-1);
        at += n;
        left -= static_cast<OPJ_SIZE_T>(n);
    }
    return bytes;
}

OPJ_OFF_T skipOut(OPJ_OFF_T bytes, void* user)
{
    return ::lseek(static_cast<OutputFile*>(user)->fd, bytes, SEEK_CUR) < 0 ? -1 : bytes;
}

OPJ_BOOL seekOut(OPJ_OFF_T at, void* user)
{
    return ::lseek(static_cast<OutputFile*>(user)->fd, at, SEEK_SET) == at ? OPJ_TRUE : OPJ_FALSE;
}

// 0 when the decoded components form a picture the program takes; otherwise the code.
int checkComponents(const opj_image_t& image, std::uint32_t* width, std::uint32_t* height)
{
    if (image.numcomps != 1 && image.numcomps != 3 && image.numcomps != 4) return ORV_PLUGIN_BAD_PIXEL_FORMAT;
    const opj_image_comp_t& first = image.comps[0];
    if (first.prec != 8 && first.prec != 16) return ORV_PLUGIN_BAD_PIXEL_FORMAT;
    for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& c = image.comps[i];
        if (c.dx != 1 || c.dy != 1 || c.sgnd || c.prec != first.prec || c.w != first.w || c.h != first.h)
            return ORV_PLUGIN_BAD_PIXEL_FORMAT;
        if (!c.data) return ORV_PLUGIN_BAD_DATA;
    }
    *width = first.w;
    *height = first.h;
    return 0;
}

} // namespace

extern "C" {

ORV_PLUGIN_EXPORT int LibLoadImage(char* fileName, char*, TImageContainer* container)
{
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (!codecOf(fileName, &format)) return ORV_PLUGIN_CANNOT_OPEN;
    if (format == OPJ_CODEC_UNKNOWN) return ORV_PLUGIN_BAD_DATA;
    const Stream stream(opj_stream_create_default_file_stream(fileName, OPJ_TRUE));
    if (!stream) return ORV_PLUGIN_CANNOT_OPEN;
    const Codec codec(opj_create_decompress(format));
    if (!codec) return ORV_PLUGIN_BAD_DATA;
    silence(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return ORV_PLUGIN_BAD_DATA;
    opj_codec_set_threads(codec.get(), threads());
    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header)) return ORV_PLUGIN_BAD_DATA;
    const Image image(header);
    const std::int64_t w = std::int64_t(image->x1) - image->x0;
    const std::int64_t h = std::int64_t(image->y1) - image->y0;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || w * h * 6 * std::int64_t(image->numcomps) > physicalMemory())
        return ORV_PLUGIN_BAD_DATA;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return ORV_PLUGIN_BAD_DATA;

    std::uint32_t width = 0, height = 0;
    if (const int code = checkComponents(*image, &width, &height)) return code;
    const int samples = static_cast<int>(image->numcomps);
    const bool sixteen = image->comps[0].prec == 16;
    const std::size_t bytesPerLine = std::size_t(width) * samples * (sixteen ? 2 : 1);
    if (bytesPerLine > 0x7FFFFFFF) return ORV_PLUGIN_BAD_DATA;
    auto* pixels = static_cast<unsigned char*>(std::malloc(bytesPerLine * height));
    if (!pixels) return ORV_PLUGIN_BAD_DATA;
    for (std::uint32_t y = 0; y < height; ++y) {
        unsigned char* row = pixels + bytesPerLine * y;
        for (int s = 0; s < samples; ++s) {
            const OPJ_INT32* source = image->comps[s].data + std::size_t(width) * y;
            if (sixteen) {
                for (std::uint32_t x = 0; x < width; ++x) {
                    const auto v = static_cast<std::uint16_t>(source[x]);
                    std::memcpy(row + 2 * (std::size_t(x) * samples + s), &v, 2);
                }
            } else {
                for (std::uint32_t x = 0; x < width; ++x) row[std::size_t(x) * samples + s] = static_cast<unsigned char>(source[x]);
            }
        }
    }
    container->width = static_cast<std::int32_t>(width);
    container->height = static_cast<std::int32_t>(height);
    container->bytesPerLine = static_cast<std::int32_t>(bytesPerLine);
    container->pixelFormat = samples | (sixteen ? 0x10 : 0);
    container->pixels = pixels;
    container->palette = nullptr;
    if (image->color_space == OPJ_CLRSPC_SYCC && samples >= 3) container->colorSpace = ycbcr;
    return 0;
}

ORV_PLUGIN_EXPORT int LibFreeImage(TImageContainer* container)
{
    std::free(container->pixels);
    container->pixels = nullptr;
    return 0;
}

ORV_PLUGIN_EXPORT int LibSaveImage(char* fileName, char*, TImageContainer* container)
{
    const std::int32_t w = container->width;
    const std::int32_t h = container->height;
    const bool indexed = container->pixelFormat == ORV_PIXELS_PALETTE8;
    if (!indexed && container->pixelFormat != ORV_PIXELS_RGB8) return ORV_PLUGIN_BAD_PIXEL_FORMAT;
    const int inSamples = indexed ? 1 : 3;
    if (w < 1 || h < 1 || !container->pixels || std::int64_t(container->bytesPerLine) < std::int64_t(w) * inSamples)
        return ORV_PLUGIN_BAD_DATA;
    // An indexed picture with a palette is written in its colours, without one as grey.
    const bool grey = indexed && !container->palette;
    const int components = grey ? 1 : 3;

    opj_image_cmptparm_t parameters[3] = {};
    for (int c = 0; c < components; ++c) {
        parameters[c].dx = parameters[c].dy = 1;
        parameters[c].w = static_cast<OPJ_UINT32>(w);
        parameters[c].h = static_cast<OPJ_UINT32>(h);
        parameters[c].prec = 8;
        parameters[c].sgnd = 0;
    }
    const Image image(opj_image_create(static_cast<OPJ_UINT32>(components), parameters,
                                       grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!image) return ORV_PLUGIN_BAD_DATA;
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(w);
    image->y1 = static_cast<OPJ_UINT32>(h);
    const auto* first = static_cast<const unsigned char*>(container->pixels);
    for (std::int32_t y = 0; y < h; ++y) {
        const unsigned char* row = first + std::ptrdiff_t(y) * container->bytesPerLine;
        const std::size_t offset = std::size_t(w) * y;
        for (std::int32_t x = 0; x < w; ++x) {
            if (grey) {
                image->comps[0].data[offset + x] = row[x];
            } else {
                const unsigned char* rgb = indexed ? container->palette + 3 * row[x] : row + 3 * std::ptrdiff_t(x);
                for (int c = 0; c < 3; ++c) image->comps[c].data[offset + x] = rgb[c];
            }
        }
    }

    opj_cparameters_t options;
    opj_set_default_encoder_parameters(&options);
    options.tcp_numlayers = 1;
    options.tcp_rates[0] = 0;  // lossless
    options.cp_disto_alloc = 1;
    options.irreversible = 0;
    options.tcp_mct = components == 3 ? 1 : 0;
    // Each resolution level halves the picture: small pictures get fewer levels.
    while (options.numresolution > 1 && (1 << (options.numresolution - 1)) > std::min(w, h)) --options.numresolution;
    const Codec codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec) return ORV_PLUGIN_BAD_DATA;
    silence(codec.get());
    if (!opj_setup_encoder(codec.get(), &options, image.get())) return ORV_PLUGIN_BAD_DATA;
    opj_codec_set_threads(codec.get(), threads());
    OutputFile out;
    out.fd = ::open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out.fd < 0) return ORV_PLUGIN_CANNOT_OPEN;
    int code = 0;
    {
        const Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
        if (!stream) {
            ::close(out.fd);
            return ORV_PLUGIN_BAD_DATA;
        }
        opj_stream_set_user_data(stream.get(), &out, nullptr);
        opj_stream_set_write_function(stream.get(), writeOut);
        opj_stream_set_skip_function(stream.get(), skipOut);
        opj_stream_set_seek_function(stream.get(), seekOut);
        if (!opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()))
            code = ORV_PLUGIN_BAD_DATA;
        else if (!opj_end_compress(codec.get(), stream.get()))
            code = ORV_PLUGIN_CANNOT_CLOSE;
    }
    if (::close(out.fd) != 0 && code == 0) code = ORV_PLUGIN_CANNOT_CLOSE;
    return code;
}

ORV_PLUGIN_EXPORT char* LibGetLoadFilter(void) { return loadFilter; }

ORV_PLUGIN_EXPORT char* LibGetSaveFilter(void) { return saveFilter; }

} // extern "C"
