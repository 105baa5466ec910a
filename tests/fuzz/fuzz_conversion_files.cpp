// The files the converter window reads while a conversion runs: the converter's progress file,
// its luminance histograms, and the header values of a CR2 file, each read from the input as a
// file (and the CR2 values from bytes as well).
// Decoder: orv::formatFixed
#include "acquisition/conversion_files.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const QString path = orv::fuzz::inputFile(data, size);
    orv::readProgressValue(path);
    orv::readHistogramFile(path);
    QString error;
    orv::readCr2Info(path, &error);
    orv::cr2InfoFromBytes(orv::fuzz::inputBytes(data, size));
    return 0;
}
