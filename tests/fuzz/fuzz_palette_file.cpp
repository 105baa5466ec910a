// Palette files of the pseudo-colour palette editor, read from a file and from bytes; what is
// accepted is written back as bytes.
// Decoder: orv::paletteFileBytes
#include "fuzz_input.h"
#include "pixelops/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    QString error;
    if (const auto values = orv::ReadPaletteFile(orv::fuzz::inputFile(data, size), &error))
        orv::paletteFileBytes(*values);
    int badLine = 0;
    orv::parsePaletteFile(orv::fuzz::inputBytes(data, size), &badLine);
    return 0;
}
