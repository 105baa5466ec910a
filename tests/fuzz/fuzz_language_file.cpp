// Language files: the reader of resource-only Windows modules and the parsers of the header,
// string and window resources, as the language window reaches them.
#include <algorithm>
#include <cstdlib>

#include "frame/language_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const auto module = orv::PeResources::fromBytes(orv::fuzz::inputBytes(data, size));
    if (!module) return 0;
    int columns = 3;
    int languages = 2;
    if (const auto resource = module->rcdata(QStringLiteral("LCHEADER")))
        if (const auto header = orv::parseLcHeader(*resource)) {
            languages = static_cast<int>(std::min<std::size_t>(header->locales.size(), 8));
            columns = header->stringColumn(languages);
        }
    for (const orv::PeResources::Entry& entry : module->entries()) {
        const auto resource = module->rcdata(entry.name);
        if (!resource) std::abort();  // every listed resource is found by its name
        for (int c = 0; c < columns; ++c) (void)orv::stringResourceText(*resource, c);
        for (int l = 0; l < languages; ++l) (void)orv::parseWindowResource(*resource, l);
    }
    return 0;
}
