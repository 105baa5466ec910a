// A TIFF file held in memory, read or written by libtiff through its client interface.
#pragma once

#include <QByteArray>
#include <QString>

#include <tiffio.h>

#include <memory>

namespace orv {

struct TiffMemoryFile {
    // The file's bytes: the input when reading (shared, never changed), the output when writing.
    QByteArray bytes;
    toff_t position = 0;
    // The first error libtiff reported on this file.
    QString firstError;
    // Reading: libtiff may map the bytes instead of reading them.
    bool mappable = false;
};

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens `file` with libtiff in `mode` ("r" or "w"): errors are recorded in file.firstError,
// warnings dropped, and no single allocation may exceed `maxSingleAllocation` (0: libtiff's own
// limit). Null when libtiff refuses the file. `file` must outlive the handle.
TiffHandle openTiffInMemory(TiffMemoryFile& file, const char* mode, tmsize_t maxSingleAllocation = 0);

} // namespace orv
