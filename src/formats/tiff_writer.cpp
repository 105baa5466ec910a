/*
 * Encodes a picture as an LZW-compressed RGB TIFF in memory: the picture is converted to 24-bit
 * RGB, written row by row through libtiff into a TiffMemoryFile, and the bytes are taken only when
 * every step succeeded and libtiff's error handler recorded nothing.
 */
#include "formats/tiff_writer.h"

#include <cstring>
#include <vector>

#include "formats/tiff_memory_file.h"

namespace orv {


EncodedFile encodeTiff(const QImage& picture)
{
    const QImage rgb = asRgb888(picture);
    EncodedFile result;
    TiffMemoryFile file;
    // Mode w leaves the file unmappable, so libtiff's output goes through writeProc into
    // file.bytes.
    TiffHandle handle = openTiffInMemory(file, "w");
    TIFF* tiff = handle.get();
    bool ok = tiff != nullptr;
    if (ok) {
        const auto w = static_cast<std::uint32_t>(rgb.width());
        const auto h = static_cast<std::uint32_t>(rgb.height());
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        // libtiff may change the row it is handed while it encodes: each row goes through a copy.
        std::vector<std::uint8_t> row(3 * std::size_t(w));
        for (std::uint32_t y = 0; ok && y < h; ++y) {
            std::memcpy(row.data(), rgb.constScanLine(static_cast<int>(y)), row.size());
            // The loop stops at the first row that libtiff does not accept.
            ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tiff) == 1;
        // Closing flushes the last strip into file.bytes and may record an error, so it must come
        // before the bytes are taken and firstError is checked.
        handle.reset();
    }
    if (ok && file.firstError.isEmpty()) {
        result.bytes = std::move(file.bytes);
    } else {
        result.error = file.firstError.isEmpty() ? QStringLiteral("libtiff could not write the picture") : file.firstError;
    }
    return result;
}

} // namespace orv
