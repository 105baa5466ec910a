// The file browser's thumbnail view: every file whose name it admits is decoded into a picture no
// larger than a thumbnail. The first byte of the input chooses the name's ending (the decoder
// follows it), the rest is the file.
// Decoder: orv::decodeJpegPreview
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

#include "document/windows/browser_pane.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    static const char* const endings[] = {"gif", "cur", "pcx", "ani", "jpg", "jpeg", "bmp", "ico", "emf", "wmf"};
    constexpr std::size_t kEndings = sizeof endings / sizeof endings[0];
    // One link per ending to the input file, made once: the thumbnail code reads it by its name.
    static QTemporaryDir folder;
    const QString input = orv::fuzz::inputFile(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    const QString link = folder.filePath(QStringLiteral("input.") +
                                         QLatin1String(endings[size > 0 ? data[0] % kEndings : 0]));
    if (!QFileInfo(link).isSymLink() && !QFile::link(input, link)) std::abort();
    orv::decodeThumbnail(link, QSize(120, 90));
    return 0;
}
