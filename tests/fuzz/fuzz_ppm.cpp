// The portable pixmap reader: the header and plain samples split at white space and comments,
// 8- and 16-bit binary samples, from a regular file as the editor reads it.
// Decoder: orv::clearPlaneMargins
#include <QFile>

#include "core/file_io.h"
#include "formats/ppm_codec.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    QFile file;
    if (!orv::openForReading(file, orv::fuzz::inputFile(data, size))) return 0;
    orv::NullProgress progress;
    orv::ppm::decode(file, progress);
    return 0;
}
