/*
 * Reads and writes FITS files with 8- or 16-bit samples in one or three planes. FileReader::open
 * scans the header block by block, card by card, up to END, keeping BITPIX and the NAXIS values
 * along with the Info rows. decode checks those values against the file length and the memory
 * limit. decodeSamples then reads the data in blocks of rows and transposes each block into the
 * column-major planes, whose rows count from 1. open must succeed before decode. Writing runs the
 * other way: headerBlock builds the cards, encode transposes blocks of columns back into
 * big-endian rows and pads the data to a whole block, and writeFile wraps encode in a save through
 * QSaveFile.
 */
#include "formats/fits_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "core/rounding.h"

namespace orv::fits {

namespace {

// Rows moved per block between the file and the column-major planes, and columns per tile of
// the transpose: a tile of the row buffer (kTileColumns × rows samples) and the matching
// stretch of the output columns stay in the cache. The work is bound by file I/O and first
// touches of the fresh planes, so it runs on the calling thread: threads waiting at a barrier
// per block cost more than they save.
constexpr int kTileColumns = 64;
constexpr std::int64_t kBlockBytes = std::int64_t(1) << 20;

// Only lengthens: text already at least width long comes back unchanged.
QByteArray padded(QByteArray text, int width)
{
    if (text.size() < width) text.append(QByteArray(width - text.size(), ' '));
    return text;
}

// The integer in the fixed-format value field (card columns 11..30, up to a "/"), blanks
// around it allowed; nothing when the field holds no integer.
std::optional<std::int64_t> cardInteger(const char* card)
{
    // card + 10 is column 11, and 20 bytes reach column 30. For "NAXIS1  =                 1024 /
    // width" the field trims to "1024".
    QByteArray field(card + 10, 20);
    const int slash = field.indexOf('/');
    if (slash >= 0) field.truncate(slash);
    field = field.trimmed();
    if (field.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (field[0] == '+' || field[0] == '-') {
        negative = field[0] == '-';
        i = 1;
    }
    // A lone sign is rejected. The 18-digit limit keeps v below 10^18, so v * 10 + digit cannot
    // overflow 64 bits.
    if (i >= field.size() || field.size() - i > 18) return std::nullopt;
    std::int64_t v = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

int progressOf(std::int64_t row, std::int64_t height, int plane, int planes)
{
    // Each plane owns 100 / planes of the range and adds 33 per earlier plane. With three planes,
    // plane 1, half its rows done: 100 × 0.5 / 3 = 16.67, rounded to 17, plus 33 gives 50. With
    // one plane this is simply row × 100 / height.
    const long double share = 100.0L * static_cast<long double>(row) /
                              (static_cast<long double>(planes) * static_cast<long double>(height));
    return static_cast<int>(roundHalfEven(share)) + 33 * plane;
}

// Rows → columns: rows r = 0..rows−1 of `src` (width samples each) become entries y0 + r of
// columns 1..width, each sample through `convert`; the columns are walked in tiles so that the
// rows being read stay in the cache.
template <class Sample, class Convert>
void rowsToColumns(const Sample* src, std::int32_t width, int rows, std::int32_t y0, ImagePlane& plane,
                   Convert convert)
{
    // Tiles are counted rounding up: width 130 gives three tiles, columns 0..63, 64..127 and
    // 128..129.
    const int tiles = (width + kTileColumns - 1) / kTileColumns;
    for (int t = 0; t < tiles; ++t) {
        const std::int32_t xBegin = t * kTileColumns;
        const std::int32_t xEnd = std::min<std::int32_t>(width, xBegin + kTileColumns);
        for (std::int32_t x = xBegin; x < xEnd; ++x) {
            // plane[x + 1] is the column of image column x, because columns count from 1. Callers
            // pass y0 already offset by 1.
            std::uint16_t* column = plane[x + 1] + y0;
            const Sample* s = src + x;
            // Sample r of column x sits at src[r × width + x] in the row-major block.
            for (int r = 0; r < rows; ++r) column[r] = convert(s[std::size_t(r) * width]);
        }
    }
}

// Big-endian 16-bit samples, XORed with `flip` (0x8000 for the signed range, 0 for the unsigned).
void rowsToColumns16(const std::uint16_t* src, std::int32_t width, int rows, std::int32_t y0,
                     std::uint16_t flip, ImagePlane& plane)
{
    // With flip 0x8000, the signed value −32768 (0x8000) becomes 0 and 0 becomes 32768, which is
    // the offset the header's BZERO card records.
    rowsToColumns(src, width, rows, y0, plane,
                  [flip](std::uint16_t v) { return static_cast<std::uint16_t>(qFromBigEndian(v) ^ flip); });
}

// 8-bit samples, value = byte × 257.
void rowsToColumns8(const std::uint8_t* src, std::int32_t width, int rows, std::int32_t y0, ImagePlane& plane)
{
    // Multiplying by 257 spreads 0..255 over the full 16-bit range: 255 × 257 = 65535.
    rowsToColumns(src, width, rows, y0, plane, [](std::uint8_t v) { return static_cast<std::uint16_t>(v * 257u); });
}

// Columns → big-endian rows, the inverse of rowsToColumns16.
void columnsToRows16(const ImagePlane& plane, std::int32_t width, int rows, std::int32_t y0,
                     std::uint16_t flip, std::uint16_t* dst)
{
    const int tiles = (width + kTileColumns - 1) / kTileColumns;
    for (int t = 0; t < tiles; ++t) {
        const std::int32_t xBegin = t * kTileColumns;
        const std::int32_t xEnd = std::min<std::int32_t>(width, xBegin + kTileColumns);
        for (std::int32_t x = xBegin; x < xEnd; ++x) {
            const std::uint16_t* column = plane[x + 1] + y0;
            std::uint16_t* d = dst + x;
            for (int r = 0; r < rows; ++r)
                d[std::size_t(r) * width] = qToBigEndian(static_cast<std::uint16_t>(column[r] ^ flip));
        }
    }
}

int rowsPerBlock(std::int32_t width, int bytesPerSample)
{
    const std::int64_t rowBytes = std::int64_t(width) * bytesPerSample;
    // The row count targets about 1 MiB per block. Width 4000 at 2 bytes gives 8000 bytes per row,
    // or 131 rows. Very narrow images stop at 1024 rows and very wide ones get at least 8.
    return static_cast<int>(std::clamp<std::int64_t>(kBlockBytes / rowBytes, 8, 1024));
}

QString unsupported(const Header& h)
{
    return QStringLiteral("Unsupported FITS format (BITPIX %1, NAXIS %2)").arg(h.bitpix).arg(h.naxis);
}

} // namespace

QByteArray integerCard(const QByteArray& keyword, std::int64_t value)
{
    return textCard(keyword, QByteArray::number(static_cast<qlonglong>(value)));
}

QByteArray textCard(const QByteArray& keyword, const QByteArray& value)
{
    // Keyword in columns 1..8 and "= " in 9..10. A value of up to 20 characters is right-aligned
    // to end at column 30, and 50 spaces fill up to 80. integerCard("BITPIX  ", 16) gives 8 + 2 +
    // 18 spaces + "16" + 50 = 80 bytes.
    QByteArray card = padded(keyword.left(8), 8);
    card += "= ";
    if (value.size() < 20) card += QByteArray(20 - value.size(), ' ');
    card += value;
    card += QByteArray(50, ' ');
    return card;
}

namespace {

// Printable ASCII as a header allows it; anything else becomes "?".
QByteArray headerText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // One byte per UTF-16 unit, so a character outside the BMP gives two '?'.
    for (const QChar c : text) out += (c.unicode() >= 0x20 && c.unicode() <= 0x7E) ? static_cast<char>(c.unicode()) : '?';
    return out;
}

} // namespace

QByteArray stringCard(const QByteArray& keyword, const QString& text)
{
    // Columns 11..80 hold the quoted text: at most 68 characters between the quotes.
    QByteArray quoted;
    for (const char c : headerText(text)) {
        // A quote costs two bytes because FITS doubles it inside strings. The loop stops at the
        // first character that would pass 68, so longer text is cut.
        const int need = c == '\'' ? 2 : 1;
        if (quoted.size() + need > 68) break;
        quoted += c;
        if (c == '\'') quoted += c;
    }
    // Fixed-format strings are at least 8 characters long between the quotes.
    if (quoted.size() < 8) quoted += QByteArray(8 - quoted.size(), ' ');
    // Keyword (8) plus "= " puts the opening quote in column 11. Up to 68 characters and the
    // closing quote then end by column 80.
    return padded(padded(keyword.left(8), 8) + "= '" + quoted + "'", kCardSize);
}

QList<QByteArray> commentCards(const QString& text)
{
    const QByteArray ascii = headerText(text);
    QList<QByteArray> cards;
    qsizetype at = 0;
    // do-while, so empty text still yields one COMMENT card. Each card carries "COMMENT " plus at
    // most kCardSize − 8 characters.
    do {
        cards << padded("COMMENT " + ascii.mid(at, kCardSize - 8), kCardSize);
        at += kCardSize - 8;
    } while (at < ascii.size());
    return cards;
}

QByteArray headerBlock(int planes, std::int32_t width, std::int32_t height, SampleRange range,
                       const QList<QByteArray>& extraCards)
{
    QByteArray h;
    h.reserve(kBlockSize);
    h += textCard("SIMPLE  ", "T");
    h += integerCard("BITPIX  ", 16);
    // One plane gives a two-axis header. Three planes add NAXIS3 = 3, with NAXIS1 the width and
    // NAXIS2 the height.
    h += integerCard("NAXIS   ", planes == 3 ? 3 : 2);
    h += integerCard("NAXIS1  ", width);
    h += integerCard("NAXIS2  ", height);
    if (planes == 3) h += integerCard("NAXIS3  ", 3);
    h += integerCard("MIPS-HI ", 65535);
    h += integerCard("MIPS-LO ", 0);
    h += textCard("EXTENDED", "T");
    h += textCard("CREATOR ", "'Orvantica'");
    // Signed-range data is stored with the top bit flipped, so readers add 32768 to get the values
    // back.
    if (range == SampleRange::Signed) h += integerCard("BZERO   ", 32768);
    for (const QByteArray& card : extraCards) h += card;
    h += "END";
    // Spaces pad the header to a whole block; the outer modulo leaves an exact multiple unpadded.
    h += QByteArray((kBlockSize - h.size() % kBlockSize) % kBlockSize, ' ');
    return h;
}

FileReader::FileReader() = default;
FileReader::~FileReader() = default;

bool FileReader::open(const QString& path)
{
    // Clears everything from an earlier open, so old header values cannot leak into this file's
    // result.
    header_ = Header();
    infoRows_.clear();
    error_.clear();
    path_ = path;
    file_ = std::make_unique<QFile>();
    // Only regular files: devices and pipes may never end.
    if (const FileResult opened = openForReading(*file_, path); !opened) {
        error_ = readFailureText(path, opened.error);
        return false;
    }
    // The cards are kept only once the header is accepted: a file without an END card must not
    // fill the Info list (or the memory) with whatever it holds.
    auto refuse = [this](const QString& why) {
        error_ = why;
        infoRows_.clear();
        file_.reset();
        return false;
    };
    char block[kBlockSize];
    for (qint64 blockStart = 0;; blockStart += kBlockSize) {
        // Caps how many header blocks are scanned before the file is refused.
        if (blockStart >= kMaxHeaderBlocks * kBlockSize)
            return refuse(QStringLiteral("Invalid FITS file %1: the header has no END card").arg(path));
        const qint64 got = file_->read(block, kBlockSize);
        if (got < 0) return refuse(QStringLiteral("Cannot read %1: %2").arg(path, file_->errorString()));
        // Only whole cards are parsed. A fragment left by a short read is ignored, and the check
        // after the loop refuses the file.
        for (qint64 at = 0; at + kCardSize <= got; at += kCardSize) {
            const char* card = block + at;
            const QByteArray keyword(card, 8);
            // Info row: the 8-character keyword, four spaces, then card columns 11..80.
            infoRows_ << QString::fromLatin1(card, 8) + QStringLiteral("    ") +
                             QString::fromLatin1(card + 10, kCardSize - 10);
            if (keyword == "END     ") {
                // Data begins at the block boundary after the block holding END.
                header_.dataOffset = blockStart + kBlockSize;
                return true;
            }
            std::optional<std::int64_t>* target = nullptr;
            if (keyword == "NAXIS1  ") target = &header_.naxis1;
            else if (keyword == "NAXIS2  ") target = &header_.naxis2;
            else if (keyword == "NAXIS3  ") target = &header_.naxis3;
            else if (keyword != "NAXIS   " && keyword != "BITPIX  ") continue;
            const std::optional<std::int64_t> v = cardInteger(card);
            if (!v) {
                error_ = QStringLiteral("Invalid FITS header: the value of %1 is not an integer")
                             .arg(QString::fromLatin1(keyword).trimmed());
                return false;
            }
            if (target) *target = *v;
            else if (keyword == "NAXIS   ") header_.naxis = static_cast<int>(std::clamp<std::int64_t>(*v, -1000, 1000));
            else header_.bitpix = static_cast<int>(std::clamp<std::int64_t>(*v, -1000, 1000));
        }
        if (got < kBlockSize) return refuse(QStringLiteral("Invalid FITS file %1: the header has no END card").arg(path));
    }
}

DecodeResult FileReader::decode(SampleRange range, Planes which, Progress& progress)
{
    DecodeResult result;
    result.image.infoRows = infoRows_;
    const Header& h = header_;
    if (!file_ || !file_->isOpen()) {
        result.error = error_.isEmpty() ? QStringLiteral("No FITS file is open") : error_;
        return result;
    }
    // Only 8- and 16-bit integer samples on two or three axes are read; other BITPIX values, such
    // as −32, get the unsupported message.
    if ((h.bitpix != 8 && h.bitpix != 16) || (h.naxis != 2 && h.naxis != 3)) {
        result.error = unsupported(h);
        return result;
    }
    if (!h.naxis1 || !h.naxis2) {
        result.error = QStringLiteral("Invalid FITS header: no %1 card")
                           .arg(!h.naxis1 ? QStringLiteral("NAXIS1") : QStringLiteral("NAXIS2"));
        return result;
    }
    // A three-axis header without NAXIS3 is taken as three planes.
    const std::int64_t naxis1 = *h.naxis1;
    const std::int64_t naxis2 = *h.naxis2;
    // Two axes mean one plane.
    const std::int64_t depth = h.naxis == 3 ? h.naxis3.value_or(3) : 1;
    if (naxis1 < 1 || naxis1 > kMaxSide || naxis2 < 1 || naxis2 > kMaxSide || depth < 1 || depth > kMaxSide) {
        result.error = QStringLiteral("FITS image size out of range (%1 x %2 x %3)").arg(naxis1).arg(naxis2).arg(depth);
        return result;
    }
    // Planes::All cannot make an image from two planes. Planes::First still reads the first plane
    // of such a file.
    if (which == Planes::All && depth == 2) {
        result.error = QStringLiteral("Unsupported FITS format (NAXIS3 2): one or three planes are needed");
        return result;
    }
    const auto width = static_cast<std::int32_t>(naxis1);
    const auto height = static_cast<std::int32_t>(naxis2);
    const int bytesPerSample = h.bitpix / 8;
    const std::int64_t planeBytes = std::int64_t(width) * height * bytesPerSample;
    const qint64 fileSize = file_->size();
    // The whole data block the header declares must be present (overflow-safe: each factor is
    // at most a million, so the product of the first two fits and the division bounds the third).
    if (h.dataOffset > fileSize || (fileSize - h.dataOffset) / planeBytes < depth) {
        result.error = QStringLiteral("The FITS file is shorter than its header declares");
        return result;
    }
    // Only the first three planes of a deeper file are ever read.
    const int planes = (which == Planes::First || depth < 3) ? 1 : 3;
    // The flip is applied only on the 16-bit path; 8-bit samples ignore it.
    const std::uint16_t flip = range == SampleRange::Signed ? 0x8000 : 0;
    // The planes must fit in memory: a sparse file can declare terabytes of data it holds.
    if (QString why = imageSizeRefusal(width, height, path_, kMaxSide); !why.isEmpty()) {
        result.error = why;
        return result;
    }
    try {
        decodeSamples(result, planes, bytesPerSample, flip, progress);
    } catch (const std::bad_alloc&) {
        result.image.planes = {};
        result.error = notEnoughMemoryText(width, height, path_);
        return result;
    }
    if (!result.error.isEmpty()) return result;
    DecodedImage& image = result.image;
    image.width = width;
    image.height = height;
    image.channels = planes;
    image.bitsPerSample = h.bitpix;
    result.ok = true;
    return result;
}

void FileReader::decodeSamples(DecodeResult& result, int planes, int bytesPerSample, std::uint16_t flip,
                               Progress& progress)
{
    const Header& h = header_;
    const auto width = static_cast<std::int32_t>(*h.naxis1);
    const auto height = static_cast<std::int32_t>(*h.naxis2);
    DecodedImage& image = result.image;
    // (width + 1) × (height + 1) for the document's layout counting from 1.
    for (int p = 0; p < planes; ++p) image.planes[p].allocate(width + 1, height + 1);
    if (!file_->seek(h.dataOffset)) {
        result.error = file_->errorString();
        image.planes = {};
        return;
    }
    const int blockRows = rowsPerBlock(width, bytesPerSample);
    std::vector<std::uint16_t> buffer16;
    std::vector<std::uint8_t> buffer8;
    // One buffer of blockRows × width samples, sized for whichever sample width the file uses.
    if (bytesPerSample == 2) buffer16.resize(std::size_t(blockRows) * width);
    else buffer8.resize(std::size_t(blockRows) * width);
    char* bufferBytes = bytesPerSample == 2 ? reinterpret_cast<char*>(buffer16.data())
                                            : reinterpret_cast<char*>(buffer8.data());
    // Planes are stored one after another, so reading continues straight on from plane to plane
    // without seeking.
    for (int p = 0; p < planes; ++p) {
        for (std::int32_t y0 = 0; y0 < height; y0 += blockRows) {
            const int rows = std::min<std::int32_t>(blockRows, height - y0);
            const qint64 bytes = qint64(rows) * width * bytesPerSample;
            // A short read releases the planes, so no half-filled image is returned.
            if (file_->read(bufferBytes, bytes) != bytes) {
                result.error = QStringLiteral("Cannot read the FITS data: %1").arg(file_->errorString());
                image.planes = {};
                return;
            }
            // Entry y0 + 1 of each column is image row y0 + 1 (y = 1 is the first stored row).
            if (bytesPerSample == 2)
                rowsToColumns16(buffer16.data(), width, rows, y0 + 1, flip, image.planes[p]);
            else
                rowsToColumns8(buffer8.data(), width, rows, y0 + 1, image.planes[p]);
            progress.setPercent(progressOf(y0 + rows, height, p, planes));
        }
    }
}

DecodeResult decodeFile(const QString& path, SampleRange range, Planes planes, Progress& progress)
{
    FileReader reader;
    // A failed open still returns whatever Info rows the reader kept.
    if (!reader.open(path)) {
        DecodeResult failed;
        failed.error = reader.error();
        failed.image.infoRows = reader.infoRows();
        return failed;
    }
    return reader.decode(range, planes, progress);
}

FileResult encode(QIODevice& out, const ImagePlane* const* planes, int count, std::int32_t width,
                  std::int32_t height, SampleRange range, Progress& progress, const QList<QByteArray>& extraCards)
{
    if (count != 1 && count != 3) return FileResult::failure(QStringLiteral("A FITS file holds one or three planes"));
    if (width < 1 || height < 1) return FileResult::failure(QStringLiteral("There is no image to write"));
    // Planes count from 1, so each must have more columns and rows than the image size.
    for (int p = 0; p < count; ++p)
        if (planes[p]->columns() <= width || planes[p]->rows() <= height)
            return FileResult::failure(QStringLiteral("A plane is smaller than the image"));
    const QByteArray header = headerBlock(count, width, height, range, extraCards);
    // The header goes first; any short write returns the device's error text.
    if (out.write(header) != header.size()) return FileResult::failure(out.errorString());
    const std::uint16_t flip = range == SampleRange::Signed ? 0x8000 : 0;
    const int blockRows = rowsPerBlock(width, 2);
    std::vector<std::uint16_t> buffer(std::size_t(blockRows) * width);
    for (int p = 0; p < count; ++p) {
        for (std::int32_t y0 = 0; y0 < height; y0 += blockRows) {
            const int rows = std::min<std::int32_t>(blockRows, height - y0);
            // Entry y0 + 1 of each column is file row y0, the inverse of decodeSamples.
            columnsToRows16(*planes[p], width, rows, y0 + 1, flip, buffer.data());
            const qint64 bytes = qint64(rows) * width * 2;
            if (out.write(reinterpret_cast<const char*>(buffer.data()), bytes) != bytes)
                return FileResult::failure(out.errorString());
            progress.setPercent(progressOf(y0 + rows, height, p, count));
        }
    }
    const qint64 dataBytes = qint64(width) * height * 2 * count;
    // Zero bytes fill the data out to a whole block. For example, a 10 × 10 plane gives 200 data
    // bytes, so one block minus 200 bytes of zeros are added.
    const qint64 pad = (kBlockSize - dataBytes % kBlockSize) % kBlockSize;
    if (pad > 0) {
        const QByteArray zeros(pad, '\0');
        if (out.write(zeros) != pad) return FileResult::failure(out.errorString());
    }
    return FileResult::success();
}

FileResult writeFile(const QString& path, const ImagePlane* const* planes, int count,
                     std::int32_t width, std::int32_t height, SampleRange range, Progress& progress,
                     const QList<QByteArray>& extraCards)
{
    return writeFileAtomically(path, [&](QSaveFile& out) {
        return encode(out, planes, count, width, height, range, progress, extraCards);
    });
}

} // namespace orv::fits
