// Frequency domain files, read from a file with the image size checked (the spectrum window) and
// ignored; what is accepted is written back.
#include "filters/frequency_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const QString path = orv::fuzz::inputFile(data, size);
    for (const orv::SpectrumFileSize check : {orv::SpectrumFileSize::Checked, orv::SpectrumFileSize::Ignored}) {
        const orv::SpectrumFileContents file = orv::readSpectrumFile(path, check);
        if (file.error.isEmpty()) orv::encodeSpectrumFile(file.width, file.height, file.re, file.im);
    }
    return 0;
}
