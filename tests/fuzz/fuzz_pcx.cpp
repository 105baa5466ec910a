// The PCX decoder of the image-file library.
// Decoder: orv::planesFromPicture
#include "formats/pcx_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    orv::NullProgress progress;
    orv::planesWithInfoRows(orv::decodePcxPicture(orv::fuzz::inputBytes(data, size)), orv::kChannelAll,
                            orv::PlaneFillOrder::BlueGreenRed, progress);
    return 0;
}
