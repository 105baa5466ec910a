// The TIFF decoder (libtiff through memory).
// Decoder: orv::planesFromPicture
#include "formats/tiff_codec.h"
#include "fuzz_input.h"

// Decodes the input from memory, then spreads the picture into planes for every channel in
// blue-green-red order; the results are dropped, only faults count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    orv::NullProgress progress;
    orv::planesWithInfoRows(orv::decodeTiffPicture(orv::fuzz::inputBytes(data, size)), orv::kChannelAll,
                            orv::PlaneFillOrder::BlueGreenRed, progress);
    return 0;
}
