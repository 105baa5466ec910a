// The GIF reader: first frame on its canvas, in colour and as one channel.
// Decoder: orv::planesFromPicture
#include "formats/gif_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    orv::NullProgress progress;
    const QByteArray bytes = orv::fuzz::inputBytes(data, size);
    orv::decodeGif(bytes, orv::kChannelAll, progress);
    return 0;
}
