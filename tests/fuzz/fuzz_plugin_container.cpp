// The picture of a container that an image plug-in filled: its size, bytes per line, pixel
// format, palette and colour-space text come from the input, the pixels from the rest of it (as
// many rows as the input holds, so the container never claims memory it does not have, as a
// plug-in keeping to the interface never does).
// Decoder: copyRows
#include <cstring>
#include <vector>

#include "formats/plugin_pictures.h"
#include "fuzz_input.h"

namespace {

std::int32_t take32(const std::uint8_t*& at, const std::uint8_t* end)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && at < end; ++i) v |= std::uint32_t(*at++) << (8 * i);
    return static_cast<std::int32_t>(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const std::uint8_t* at = data;
    const std::uint8_t* end = data + size;
    TImageContainer image{};
    // Small sizes are the interesting ones: the low bits choose them, the high ones may push them
    // past every limit.
    image.width = take32(at, end);
    image.height = take32(at, end);
    image.bytesPerLine = take32(at, end);
    image.pixelFormat = at < end ? *at++ : 0;
    const std::uint8_t flags = at < end ? *at++ : 0;
    char colorSpace[ORV_COLOR_SPACE_BUFFER] = {};
    static const char* const spaces[] = {"", "YCbCr", "Lab", "RGB"};
    std::strcpy(colorSpace, spaces[flags & 3]);
    image.colorSpace = colorSpace;
    std::vector<std::uint8_t> palette;
    if (flags & 4) {
        palette.assign(768, 0);
        for (std::size_t i = 0; i < palette.size() && at < end; ++i) palette[i] = *at++;
        image.palette = palette.data();
    }
    // The rows the input holds, copied so that reading past them is caught.
    const std::int64_t line = image.bytesPerLine < 0 ? -std::int64_t(image.bytesPerLine) : image.bytesPerLine;
    const std::int64_t available = end - at;
    std::vector<std::uint8_t> pixels(at, end);
    if (image.height > 0 && line > 0 && available / line >= image.height) {
        pixels.resize(static_cast<std::size_t>(line * image.height));
        // With rows going downwards in memory the first row is the last in the buffer.
        image.pixels = image.bytesPerLine < 0 ? pixels.data() + line * (image.height - 1) : pixels.data();
    } else if (flags & 8) {
        image.pixels = nullptr;  // a container without pixels
    } else {
        return 0;  // more rows than the input holds: no plug-in would hand that over
    }
    orv::pictureFromContainer(image);
    return 0;
}
