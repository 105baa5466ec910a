// Reading and writing whole files, little-endian values and safe replacement of files.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>

namespace orv {

// Outcome of a file operation: ok, or the reason it failed (for a message naming the file).
struct FileResult {
    bool ok = true;
    QString error;
    static FileResult success() { return {}; }
    static FileResult failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failed write
// never destroys the old file.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes);

// Reads the whole file, refusing files longer than `maxBytes`.
std::optional<QByteArray> readWholeFile(const QString& path, QString* error = nullptr,
                                        qint64 maxBytes = qint64(1) << 34);

// Little-endian encoding of fixed-size values into a byte buffer.
template <class T>
inline void putLE(QByteArray& out, T value)
{
    static_assert(std::is_integral_v<T>);
    char b[sizeof(T)];
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    out.append(b, sizeof(T));
}

template <class T>
inline T getLE(const char* p)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<T>(u);
}

} // namespace orv
