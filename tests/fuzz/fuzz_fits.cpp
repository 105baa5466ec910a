// The FITS reader: header cards, sizes, one or three planes, both sample ranges; and the mixer's
// first-plane read.
// Decoder: orv::fits::FileReader::decodeSamples
#include "formats/fits_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const QString path = orv::fuzz::inputFile(data, size);
    orv::NullProgress progress;
    const bool unsignedRange = size > 0 && (data[size - 1] & 1);
    const auto range = unsignedRange ? orv::fits::SampleRange::Unsigned : orv::fits::SampleRange::Signed;
    orv::fits::decodeFile(path, range, orv::fits::Planes::All, progress);
    orv::fits::decodeFile(path, range, orv::fits::Planes::First, progress);
    return 0;
}
