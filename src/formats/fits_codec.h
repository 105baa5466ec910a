// FITS files: header cards, 8- and 16-bit samples, one or three planes.
//
// The codec turns a file into a DecodedImage and planes back into a file; it never touches the
// editor. Files hold rows bottom row first (y = 1), x = 1..width within a row, big-endian
// samples, whole planes one after another (red, green, blue), a header of 80-byte cards padded
// to 2880 bytes and data padded with zero bytes to 2880 bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/file_io.h"
#include "core/plane.h"
#include "core/progress.h"
#include "formats/decoded_image.h"

class QFile;
class QIODevice;

namespace orv::fits {

constexpr int kBlockSize = 2880;
constexpr int kCardSize = 80;
// Largest width or height accepted from a header.
constexpr std::int64_t kMaxSide = 1000000;
// Header blocks searched for the END card (36 000 cards) before a file is refused.
constexpr qint64 kMaxHeaderBlocks = 1000;

// How 16-bit samples map to values 0..65535. Signed: the stored two's-complement sample s
// stands for s + 32768 and the header carries BZERO = 32768. Unsigned: the stored sample read
// as unsigned is the value. BZERO and BSCALE cards are never read: this choice alone decides.
enum class SampleRange { Signed, Unsigned };

// One 80-byte card holding an integer: keyword (8 characters), "= ", the value right-justified
// in 20 columns, 50 blanks.
QByteArray integerCard(const QByteArray& keyword, std::int64_t value);
// The same with a text value written as given (for example "T" or "'Orvantica'").
QByteArray textCard(const QByteArray& keyword, const QByteArray& value);
// A card holding a text value: the text in single quotes (quotes inside doubled) from column 11,
// cut to fit the card; characters outside printable ASCII become "?".
QByteArray stringCard(const QByteArray& keyword, const QString& text);
// COMMENT cards holding `text` (printable ASCII, "?" for other characters), 72 characters per
// card; one blank card for an empty text.
QList<QByteArray> commentCards(const QString& text);
// The header of a file this program writes (one or three planes), with `extraCards` (80-byte
// cards each) before END: 2880 bytes, or whole blocks of it when the cards need more.
QByteArray headerBlock(int planes, std::int32_t width, std::int32_t height, SampleRange range,
                       const QList<QByteArray>& extraCards = {});

// What the header says, as far as reading needs it.
struct Header {
    int naxis = 0;               // 0 when the NAXIS card is missing
    int bitpix = 0;              // 0 when the BITPIX card is missing
    std::optional<std::int64_t> naxis1;  // nothing when the card is missing
    std::optional<std::int64_t> naxis2;
    std::optional<std::int64_t> naxis3;
    qint64 dataOffset = 0;       // first data byte: the start of the block after the END card
};

enum class Planes {
    All,    // a colour reader: one plane, or the first three when NAXIS3 >= 3
    First,  // the mixer: only the first plane
};

// One FITS file being read: the header first, then (when the caller still wants it) the data.
class FileReader {
public:
    FileReader();
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens the file (a regular file only) and reads its header cards up to END. False, with
    // error(), when the file cannot be opened, ends before the END card, has none within
    // kMaxHeaderBlocks blocks, or a card this reader needs holds no integer. The cards are in
    // infoRows() once END was found, and up to the card that holds no integer; a file without
    // an END card leaves infoRows() empty.
    bool open(const QString& path);

    const Header& header() const { return header_; }
    // Every card read, END included: keyword (8 characters), four blanks, card columns 11..80.
    const QStringList& infoRows() const { return infoRows_; }
    const QString& error() const { return error_; }

    // Checks the layout (BITPIX 8 or 16, NAXIS 2 or 3, NAXIS3 not 2 for a colour read, sizes in
    // range, data inside the file, planes that fit in memory: imageSizeRefusal) and decodes into
    // fresh planes; running out of memory while decoding is a refusal too. On success the image has 1 or
    // 3 channels, bitsPerSample 8 or 16 and the header cards as infoRows. Progress per row:
    // round(y × 100 / H) for one plane, round(y × 100 / (3H)) + 0, 33, 66 for three.
    DecodeResult decode(SampleRange range, Planes planes, Progress& progress);

private:
    // Reads the samples into result.image.planes (planes of 1 or 3); on a read failure sets
    // result.error and leaves the planes empty.
    void decodeSamples(DecodeResult& result, int planes, int bytesPerSample, std::uint16_t flip,
                       Progress& progress);

    std::unique_ptr<QFile> file_;
    QString path_;
    Header header_;
    QStringList infoRows_;
    QString error_;
};

// open() and decode() in one call; a failed open gives its error and the cards read so far.
DecodeResult decodeFile(const QString& path, SampleRange range, Planes planes, Progress& progress);

// Writes planes[0..count-1] (count 1 or 3), each at least (width + 1) × (height + 1), as a FITS
// file through `out`: the header of headerBlock (with `extraCards`), the samples, zero padding.
// Progress as for reading. Returns false with a reason when the device refuses a write.
FileResult encode(QIODevice& out, const ImagePlane* const* planes, int count, std::int32_t width,
                  std::int32_t height, SampleRange range, Progress& progress,
                  const QList<QByteArray>& extraCards = {});

// encode() into `path`, replacing the file only when everything was written.
FileResult writeFile(const QString& path, const ImagePlane* const* planes, int count,
                     std::int32_t width, std::int32_t height, SampleRange range, Progress& progress,
                     const QList<QByteArray>& extraCards = {});

} // namespace orv::fits
