// Frequency domain files, read from a file with the image size checked (the spectrum window) and
// ignored; what is accepted is written back.
//
// A file of the right length holds 4,194,320 bytes, four times what libFuzzer hands a target, so
// the file is built from the input: an input whose first byte is odd is the file as it is (every
// length refusal); otherwise the rest of the input, repeated, fills a file of the full length, so
// the decoder sees the size fields and coefficients the input chose.
// Decoder: readPart
#include <QByteArray>

#include <algorithm>
#include <cstring>

#include "filters/frequency_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    QByteArray file;
    if (size > 0 && (data[0] & 1)) {
        file = orv::fuzz::inputBytes(data + 1, size - 1);
    } else {
        const QByteArray pattern = size > 1 ? orv::fuzz::inputBytes(data + 1, size - 1) : QByteArray(1, '\0');
        file.resize(orv::kSpectrumFileSize);
        // The pattern once, then the bytes filled so far copied after themselves.
        qsizetype filled = std::min<qsizetype>(pattern.size(), file.size());
        std::memcpy(file.data(), pattern.constData(), static_cast<std::size_t>(filled));
        while (filled < file.size()) {
            const qsizetype n = std::min(filled, file.size() - filled);
            std::memcpy(file.data() + filled, file.constData(), static_cast<std::size_t>(n));
            filled += n;
        }
    }
    const QString path = orv::fuzz::inputFile(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                              static_cast<std::size_t>(file.size()));
    for (const orv::SpectrumFileSize check : {orv::SpectrumFileSize::Checked, orv::SpectrumFileSize::Ignored}) {
        const orv::SpectrumFileContents read = orv::readSpectrumFile(path, check);
        if (read.error.isEmpty()) orv::encodeSpectrumFile(read.width, read.height, read.re, read.im);
    }
    return 0;
}
