/*
 * Converts the fifteen palette values to and from text. Writing turns each value into a decimal
 * number and CR LF, then hands the bytes to writeFileAtomically. Reading opens the file through
 * openForReading, takes at most 64 KiB and parses one leading integer from each of the first
 * fifteen lines. A failure reports the first line that fails, 1-based.
 */
#include "pixelops/palette_file.h"

#include <QFile>

#include <algorithm>

#include "core/file_io.h"

namespace orv {

namespace {

// A palette file is fifteen short lines; anything beyond this many bytes is not read.
constexpr qint64 kMaxPaletteBytes = 64 * 1024;

// The integer at the start of `line` (after blanks), clamped to 0..255, or nothing.
std::optional<int> leadingInteger(QByteArrayView line)
{
    // Skips spaces and tabs, takes an optional sign and then the digits. For example, " -7x"
    // clamps to 0, "300" clamps to 255, and a line holding only a sign gives nothing.
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    const qsizetype digitsStart = i;
    long long value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        value = std::min<long long>(value * 10 + (line[i] - '0'), 1000);  // saturates well above 255
        ++i;
    }
    if (i == digitsStart) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(negative ? -value : value, 0, 255));
}

} // namespace

QByteArray paletteFileBytes(const PaletteValues& values)
{
    QByteArray bytes;
    for (int v : values) {
        bytes += QByteArray::number(v);
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<PaletteValues> parsePaletteFile(const QByteArray& bytes, int* badLine)
{
    PaletteValues values{};
    qsizetype start = 0;
    for (std::size_t n = 0; n < values.size(); ++n) {
        const auto fail = [&]() -> std::optional<PaletteValues> {
            if (badLine) *badLine = static_cast<int>(n) + 1;
            return std::nullopt;
        };
        // Running out of bytes before the fifteenth line fails on that line. A last line with no
        // LF still counts, because end falls back to the byte count.
        if (start >= bytes.size()) return fail();
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        // A CR before the LF stays inside the slice and is ignored as text after the number.
        const std::optional<int> v = leadingInteger(QByteArrayView(bytes).sliced(start, end - start));
        if (!v) return fail();
        values[n] = *v;
        // Lines after the fifteenth are never examined.
        start = end + 1;
    }
    return values;
}

bool WritePaletteFile(const QString& path, const PaletteValues& values, QString* error)
{
    const FileResult written = writeFileAtomically(path, paletteFileBytes(values));
    if (!written && error) *error = written.error;
    return written.ok;
}

std::optional<PaletteValues> ReadPaletteFile(const QString& path, QString* error)
{
    // Only a regular file is read: opening a pipe would wait for a writer that never comes.
    QFile file;
    if (const FileResult opened = openForReading(file, path); !opened) {
        if (error) *error = QStringLiteral("Cannot read the palette file %1: %2").arg(path, opened.error);
        return std::nullopt;
    }
    int badLine = 0;
    // A longer file is parsed from its first 64 KiB only, so a short tail beyond that limit cannot
    // make the read fail.
    std::optional<PaletteValues> values = parsePaletteFile(file.read(kMaxPaletteBytes), &badLine);
    if (!values && error)
        *error = QStringLiteral("The palette file %1 is not valid: line %2 does not hold a number "
                                "(a palette has fifteen lines of one number each).")
                     .arg(path)
                     .arg(badLine);
    return values;
}

} // namespace orv
