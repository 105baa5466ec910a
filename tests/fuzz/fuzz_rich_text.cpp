// Script files and help pages: the rich-text reader, and the writer on whatever it read, which
// must read back to the same text.
// Decoder: orv::readRichText
#include <cstdlib>

#include "core/rtf_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const orv::RtfReadResult read = orv::readRichText(orv::fuzz::inputBytes(data, size));
    if (!read.ok) return 0;
    const orv::RtfReadResult again = orv::readRichText(orv::writeRichText(read.text, QStringLiteral("Courier New"), 20));
    if (!again.ok || again.text.plainText() != read.text.plainText()) std::abort();
    return 0;
}
