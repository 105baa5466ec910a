/*
 * Reads and writes the small files the converter front end exchanges with the external converter
 * program. The converter's progress file and each input's histogram file are found by path rules
 * here and parsed leniently: an unreadable or malformed file yields nothing or a Damaged status
 * rather than an error. CR2 header values are read from at most the first 2300 bytes. A HeadReader
 * checks each field's bounds before decoding it, so a short file still gives every field, with "-"
 * for those past its end.
 */
#include "acquisition/conversion_files.h"

#include <QFile>
#include <QFileInfo>

#include "core/file_io.h"
#include "core/rounding.h"
#include "core/text_format.h"

namespace orv {

bool converterStartable(const QString& path)
{
    // The empty path is rejected explicitly; a folder or a non-executable file also fails.
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

QString converterNotStartableText(const QString& path)
{
    return QStringLiteral("The converter program cannot be started: ") + path;
}

QString progressFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("converters/progress.txt");
}

std::optional<int> readProgressValue(const QString& path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path, nullptr, 4096);
    if (!bytes) return std::nullopt;
    // Only the first line counts, and trimming drops a trailing '\r': "57\r\n12" gives 57, "-1"
    // gives kConversionFailed, "done" gives nothing.
    qsizetype end = bytes->indexOf('\n');
    if (end < 0) end = bytes->size();
    bool ok = false;
    const int value = bytes->left(end).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Assumes a dot and a three-letter extension: "/img/IMG_1.CR2" becomes "/img/IMG_1.txt". For a
// name shorter than 4 characters the count is negative, and QString::left then returns the whole
// name.
QString histogramFilePath(const QString& input) { return input.left(input.size() - 4) + QStringLiteral(".txt"); }

QByteArray histogramFileText(const std::vector<double>& values)
{
    QByteArray text;
    for (double v : values) {
        text += QByteArray::number(v, 'g', 12);  // C locale: "." always
        text += '\n';
    }
    return text;
}

HistogramFile readHistogramFile(const QString& path)
{
    HistogramFile result;
    if (!QFile::exists(path)) return result;
    // A missing file stays Missing; any file that exists is Damaged until all kHistogramBins
    // values have parsed.
    result.status = HistogramStatus::Damaged;
    // 255 numbers need a few kilobytes; a much larger file is not a histogram of ours.
    const std::optional<QByteArray> bytes = readWholeFile(path, nullptr, qint64(1) << 20);
    if (!bytes) return result;
    // simplified() turns runs of blanks and line breaks into single spaces, so one value per line
    // or per blank both parse. An empty file splits into one empty word and is Damaged. Numbers
    // after the first 255 are ignored.
    const QList<QByteArray> words = bytes->simplified().split(' ');
    if (words.size() < kHistogramBins) return result;
    std::vector<double> values;
    values.reserve(kHistogramBins);
    for (int i = 0; i < kHistogramBins; ++i) {
        bool ok = false;
        const double v = words[i].toDouble(&ok);
        if (!ok) return result;
        values.push_back(v);
    }
    result.status = HistogramStatus::Read;
    result.values = std::move(values);
    return result;
}

QColor histogramSeriesColour(int index, int count)
{
    // Example with count 6: index 0 gives 127 × 1 on green, index 2 gives 127 on red, and index 4
    // gives 127 × 2 = 254 on blue. The low byte wraps large values: count 2, index 3 gives 762,
    // and 762 & 0xFF = 250.
    const long double d = 762.0L / count * (index / 3 + 1);
    const int intensity = static_cast<int>(roundHalfEven(d) & 0xFF);
    switch ((index + 1) % 3) {
    case 0: return QColor(intensity, 0, 0);
    case 1: return QColor(0, intensity, 0);
    default: return QColor(0, 0, intensity);
    }
}

// Only the name is checked, and case must match exactly: "x.Cr2" fails.
bool isCr2Name(const QString& path) { return path.endsWith(QLatin1String("CR2")) || path.endsWith(QLatin1String("cr2")); }

namespace {

// The last byte read of the header values (the second dimension ends at 2300).
constexpr qint64 kCr2HeadBytes = 2300;

// Keeps a reference to the bytes, so they must outlive the reader. Callers test has() before
// number() or text(), which read without bounds checks.
class HeadReader {
public:
    explicit HeadReader(const QByteArray& head) : head_(head) {}

    bool has(qint64 offset, qint64 size) const { return offset + size <= head_.size(); }
    std::uint32_t number(qint64 offset, int size) const
    {
        // A size of 2 reads a 16-bit value; any other size reads 32 bits, both little-endian.
        return size == 2 ? getLE<std::uint16_t>(head_.constData() + offset) : getLE<std::uint32_t>(head_.constData() + offset);
    }
    // The characters of a text field up to its first zero byte.
    QString text(qint64 offset, qint64 size) const
    {
        QByteArray field = head_.mid(offset, size);
        const qsizetype zero = field.indexOf('\0');
        if (zero >= 0) field.truncate(zero);
        // Latin-1 maps each byte to one character, so no byte sequence is rejected.
        return QString::fromLatin1(field);
    }

private:
    const QByteArray& head_;
};

const QString beyondEnd = QStringLiteral("-");
const QString noRatio = QStringLiteral("n/a");

} // namespace

Cr2Info cr2InfoFromBytes(const QByteArray& head)
{
    const HeadReader r(head);
    Cr2Info info;
    info.time = r.has(250, 19) ? r.text(250, 19) : beyondEnd;
    info.iso = r.has(316, 2) ? QString::number(r.number(316, 2)) : beyondEnd;
    if (!r.has(612, 8)) {
        info.exposure = beyondEnd;
    } else {
        const std::uint32_t n = r.number(612, 4), d = r.number(616, 4);
        // A zero denominator gives "n/a". From one second up, the seconds are shown with no
        // decimals and the "''" mark, e.g. 30/1 gives "30 ''  ". Shorter times keep the raw,
        // unreduced fraction: 1/125 stays "1/125", 10/1250 stays "10/1250".
        if (d == 0)
            info.exposure = noRatio;
        else if (n >= d)
            info.exposure = formatFixed(static_cast<long double>(n) / d, 0) + QStringLiteral(" ''  ");
        else
            info.exposure = QString::number(n) + QLatin1Char('/') + QString::number(d);
    }
    if (!r.has(620, 8)) {
        info.aperture = beyondEnd;
    } else {
        const std::uint32_t n = r.number(620, 4), d = r.number(624, 4);
        // Example: 56/10 gives "5.6".
        info.aperture = d == 0 ? noRatio : formatFixed(static_cast<long double>(n) / d, 1);
    }
    info.firmware = r.has(1204, 32) ? r.text(1204, 32) : beyondEnd;
    info.owner = r.has(1236, 31) ? r.text(1236, 31) : beyondEnd;
    // The whole 4-byte span must be present before the two 16-bit values at 2296 and 2298 are
    // read.
    info.dimensions = r.has(2296, 4)
                          ? QString::number(r.number(2296, 2)) + QStringLiteral(" x ") + QString::number(r.number(2298, 2))
                          : beyondEnd;
    return info;
}

std::optional<Cr2Info> readCr2Info(const QString& path, QString* error)
{
    QFile file;
    // An open failure returns nothing; the reason is copied only when the caller gave a pointer.
    if (const FileResult opened = openForReading(file, path); !opened) {
        if (error) *error = opened.error;
        return std::nullopt;
    }
    QByteArray head;
    // read() may return fewer bytes than asked, so it loops. An empty part means end of file or a
    // failed read; either ends the loop with a short head, whose missing fields become "-".
    while (head.size() < kCr2HeadBytes) {
        const QByteArray part = file.read(kCr2HeadBytes - head.size());
        if (part.isEmpty()) break;
        head += part;
    }
    return cr2InfoFromBytes(head);
}

} // namespace orv
