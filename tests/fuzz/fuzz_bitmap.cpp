// Bitmaps: the own parser (one channel, three channels), the platform reader and the mixer's
// decoder.
// Decoder: orv::planesFromPicture
#include "formats/bmp_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const QByteArray bytes = orv::fuzz::inputBytes(data, size);
    orv::NullProgress progress;
    orv::decodeBitmapChannel(bytes, 1, progress);
    orv::decodeBitmapRGB(bytes, progress);
    orv::decodeBitmapWindows(bytes, orv::kChannelAll, progress);
    orv::decodeBitmapBytes(bytes);
    return 0;
}
