// The program's own Targa reader: header, origin bits and pixel rows, from a regular file as the
// editor reads it.
// Decoder: orv::clearPlaneMargins
#include <QFile>

#include "core/file_io.h"
#include "formats/tga_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    QFile file;
    if (!orv::openForReading(file, orv::fuzz::inputFile(data, size))) return 0;
    orv::NullProgress progress;
    orv::tga::decode(file, progress);
    return 0;
}
