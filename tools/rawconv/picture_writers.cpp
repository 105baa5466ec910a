/*
 * Turns a decoded Picture (rows from the top, interleaved 16-bit samples) into FITS, TIFF, PPM and
 * BMP files and into a luminance histogram. The TIFF, PPM and BMP writers build the whole file in
 * a QByteArray and pass it to orv::writeFileAtomically. The FITS writer copies the samples into
 * per-channel planes and leaves the writing to orv::fits::writeFile. TIFF output goes through
 * libtiff, driven by callbacks over an in-memory QBuffer, and every writer reads picture.channels
 * to choose between grey and colour layouts.
 */
#include "picture_writers.h"

#include <QBuffer>

#include <tiffio.h>

#include <array>
#include <cstdio>

#include "core/plane.h"
#include "core/progress.h"
#include "core/rounding.h"
#include "formats/fits_codec.h"

namespace rawconv {

orv::FileResult writeFits(const QString& path, const Picture& picture,
                          const QList<std::pair<QByteArray, QString>>& headerTexts)
{
    const std::int32_t w = picture.width, h = picture.height;
    // Three planes are declared, but only the first picture.channels of them are filled and handed
    // on, so list keeps null pointers beyond that count.
    std::array<orv::ImagePlane, 3> planes;
    std::array<const orv::ImagePlane*, 3> list{};
    for (int c = 0; c < picture.channels; ++c) {
        // The size is w + 1 by h + 1 because the loops address columns 1..w and rows 1..h, which
        // leaves index 0 on each axis unwritten.
        planes[c].allocate(w + 1, h + 1);
        // Plane row y = 1 is the picture's bottom row.
        for (std::int32_t x = 1; x <= w; ++x) {
            std::uint16_t* column = planes[c][x];
            // Flips the picture vertically. With h = 4, plane row 1 reads picture row 3 and plane
            // row 4 reads picture row 0, while plane column x reads picture column x - 1.
            for (std::int32_t y = 1; y <= h; ++y) column[y] = picture.at(h - y, x - 1, c);
        }
        // The pointers refer to the local planes, which stay alive until writeFile below returns.
        list[c] = &planes[c];
    }
    QList<QByteArray> cards;
    for (const auto& [keyword, text] : headerTexts) {
        // COMMENT texts go through commentCards, and all of its cards are appended. Any other
        // keyword gives one string card, so a keyword listed twice gives two cards.
        if (keyword == "COMMENT")
            cards << orv::fits::commentCards(text);
        else
            cards << orv::fits::stringCard(keyword, text);
    }
    orv::NullProgress progress;
    return orv::fits::writeFile(path, list.data(), picture.channels, w, h, orv::fits::SampleRange::Signed, progress,
                                cards);
}

namespace {

// libtiff writes into a buffer in memory, which then replaces the file in one step.
tmsize_t tiffRead(thandle_t h, void* data, tmsize_t n) { return static_cast<QBuffer*>(h)->read(static_cast<char*>(data), n); }
tmsize_t tiffWrite(thandle_t h, void* data, tmsize_t n)
{
    return static_cast<QBuffer*>(h)->write(static_cast<const char*>(data), n);
}
// SEEK_SET uses the offset as it is, while SEEK_CUR and SEEK_END add the current position or the
// buffer size. The result is the new position, or (toff_t)-1 when QBuffer refuses the seek.
toff_t tiffSeek(thandle_t h, toff_t offset, int whence)
{
    auto* b = static_cast<QBuffer*>(h);
    qint64 to = static_cast<qint64>(offset);
    if (whence == SEEK_CUR) to += b->pos();
    if (whence == SEEK_END) to += b->size();
    return b->seek(to) ? static_cast<toff_t>(b->pos()) : static_cast<toff_t>(-1);
}
// Closing does nothing because writeTiff owns the buffer on its stack and reads the bytes after
// TIFFClose.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<toff_t>(static_cast<QBuffer*>(h)->size()); }
// Returning 0 tells libtiff the data cannot be mapped, so it falls back to the read and seek
// callbacks.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}

} // namespace

orv::FileResult writeTiff(const QString& path, const Picture& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // ReadWrite is needed because libtiff may read back and seek within what it has already
    // written.
    buffer.open(QIODevice::ReadWrite);
    // The "m" in the mode turns off libtiff's memory-mapping.
    TIFF* tif = TIFFClientOpen("memory", "wm", &buffer, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                               tiffUnmap);
    if (!tif) return orv::FileResult::failure(QStringLiteral("the TIFF library refused to start a file"));
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, picture.channels);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, picture.channels == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // An argument of 0 lets libtiff choose the number of rows per strip from the row width.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Orvantica");
    const std::size_t rowSamples = static_cast<std::size_t>(picture.width) * picture.channels;
    std::vector<std::uint16_t> row(rowSamples);
    bool written = true;
    // Stops at the first failed scanline.
    for (std::int32_t y = 0; y < picture.height && written; ++y) {
        // Each row is copied because libtiff's scanline writer takes a non-const buffer. For row y
        // the copy starts at sample y × width × channels.
        std::copy_n(picture.samples.begin() + static_cast<std::ptrdiff_t>(y * rowSamples), rowSamples, row.begin());
        written = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // The directory is written even after a failed row, and either failure alone makes written
    // false.
    written = TIFFWriteDirectory(tif) == 1 && written;
    TIFFClose(tif);
    // The target file is touched only when every scanline and the directory succeeded.
    if (!written) return orv::FileResult::failure(QStringLiteral("the TIFF library could not write the picture"));
    return orv::writeFileAtomically(path, bytes);
}

orv::FileResult writePortablePixmap(const QString& path, const Picture& picture)
{
    // With maximum 65535 each sample takes two bytes. For example, 640 × 480 RGB gives the header
    // "P6\n640 480\n65535\n".
    QByteArray bytes = (picture.channels == 3 ? QByteArray("P6\n") : QByteArray("P5\n")) +
                       QByteArray::number(picture.width) + ' ' + QByteArray::number(picture.height) + "\n65535\n";
    const qsizetype header = bytes.size();
    bytes.resize(header + static_cast<qsizetype>(picture.samples.size()) * 2);
    char* out = bytes.data() + header;
    // Most significant byte first, so 0x1234 is written as 0x12 then 0x34.
    for (std::uint16_t v : picture.samples) {
        *out++ = static_cast<char>(v >> 8);
        *out++ = static_cast<char>(v & 0xFF);
    }
    return orv::writeFileAtomically(path, bytes);
}

orv::FileResult writeBitmap(const QString& path, const Picture& picture)
{
    // BMP rows are padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes, and (15 +
    // 3) / 4 × 4 = 16.
    const std::int64_t stride = (static_cast<std::int64_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::int64_t imageBytes = stride * picture.height;
    // The 54 header bytes are the 14-byte file header plus the 40-byte info header, and the total
    // has to fit the 32-bit size field.
    if (imageBytes + 54 > 0xFFFFFFFFLL) return orv::FileResult::failure(QStringLiteral("the picture is too large for a BMP file"));
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(54 + imageBytes));
    bytes += "BM";
    orv::putLE<std::uint32_t>(bytes, static_cast<std::uint32_t>(54 + imageBytes));
    orv::putLE<std::uint32_t>(bytes, 0);
    orv::putLE<std::uint32_t>(bytes, 54);
    orv::putLE<std::uint32_t>(bytes, 40);
    orv::putLE<std::int32_t>(bytes, picture.width);
    orv::putLE<std::int32_t>(bytes, picture.height);  // positive: rows from the bottom
    orv::putLE<std::uint16_t>(bytes, 1);
    orv::putLE<std::uint16_t>(bytes, 24);
    // Compression 0 means uncompressed RGB. The next field is the pixel data size.
    orv::putLE<std::uint32_t>(bytes, 0);
    orv::putLE<std::uint32_t>(bytes, static_cast<std::uint32_t>(imageBytes));
    // Horizontal and vertical resolution fields, in pixels per metre.
    orv::putLE<std::int32_t>(bytes, 2835);
    orv::putLE<std::int32_t>(bytes, 2835);
    // No palette: both the colours-used and important-colours counts are 0.
    orv::putLE<std::uint32_t>(bytes, 0);
    orv::putLE<std::uint32_t>(bytes, 0);
    // Zero-filled once, so the padding bytes after 3 × width stay zero for every row.
    QByteArray row(static_cast<qsizetype>(stride), '\0');
    // Starts from the last picture row because the positive height written above means the file's
    // first row is the bottom one.
    for (std::int32_t r = picture.height - 1; r >= 0; --r) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const int last = picture.channels - 1;
            // BMP stores blue, green, red. With 3 channels this reads channels 2, 1, 0, and with 1
            // channel all three read channel 0.
            row[3 * x] = static_cast<char>(orv::sampleToByte257(picture.at(r, x, last)));
            row[3 * x + 1] = static_cast<char>(orv::sampleToByte257(picture.at(r, x, picture.channels == 3 ? 1 : 0)));
            row[3 * x + 2] = static_cast<char>(orv::sampleToByte257(picture.at(r, x, 0)));
        }
        bytes += row;
    }
    return orv::writeFileAtomically(path, bytes);
}

std::vector<double> luminanceHistogram(const Picture& picture)
{
    constexpr int bins = 255;
    std::vector<std::uint64_t> counts(bins, 0);
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    const std::uint16_t* s = picture.samples.data();
    if (picture.channels == 3) {
        // 100 × luminance in integers, so that no pixel lands in a bin by a rounding error.
        for (std::size_t i = 0; i < pixels; ++i, s += 3) {
            // Ranges up to 100 × 65535 = 6553500, which stays below 6553600, so the largest bin is
            // 6553500 × 255 / 6553600 = 254.
            const std::uint64_t l100 = 30u * s[0] + 59u * s[1] + 11u * s[2];
            ++counts[l100 * bins / 6553600u];
        }
    } else {
        // A grey sample of 32768 lands in bin 32768 × 255 / 65536 = 127, and 65535 lands in bin
        // 254.
        for (std::size_t i = 0; i < pixels; ++i) ++counts[std::uint64_t(s[i]) * bins / 65536u];
    }
    std::vector<double> shares(bins);
    // Each share is the bin's count divided by the total pixel count.
    for (int b = 0; b < bins; ++b) shares[b] = static_cast<double>(counts[b]) / static_cast<double>(pixels);
    return shares;
}

} // namespace rawconv
