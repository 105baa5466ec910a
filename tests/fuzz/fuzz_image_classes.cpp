// The content-tested picture classes (Targa, portable anymap, TIFF, PNG, the bitmap fallback)
// and the image-file library's loaders by extension.
// Decoder: orv::planesFromPicture
#include "formats/image_classes.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    orv::NullProgress progress;
    orv::decodeImageClasses(orv::fuzz::inputBytes(data, size), orv::kChannelAll, progress);
    return 0;
}
