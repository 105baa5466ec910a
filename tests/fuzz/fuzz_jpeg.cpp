// The JPEG reader (libjpeg-turbo), in colour and as one channel.
// Decoder: orv::planesFromPicture
#include "formats/jpeg_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    orv::NullProgress progress;
    const QByteArray bytes = orv::fuzz::inputBytes(data, size);
    orv::decodeJpeg(bytes, size > 0 && (data[0] & 1) ? orv::kChannelGreen : orv::kChannelAll, progress);
    return 0;
}
