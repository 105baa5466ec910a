// Reading and writing whole files, little-endian values and safe replacement of files.
//
// Every file the program reads (images, undo slots, channel snapshots, settings, recent files,
// task lists, palettes, scripts) goes through one rule, so that a damaged or hostile file can
// neither hang the program nor exhaust its memory:
//   - Only a regular file is read. Pipes, devices and folders are refused before a byte is read:
//     a pipe may never end and /dev/zero never does (openForReading; the check is made on the
//     opened file, so the name cannot be swapped between check and open).
//   - At most the reader's limit of bytes is read, counted as they arrive; the size the file
//     system reports is never trusted (readWholeFile).
//   - A size taken from a file passes imageSizeRefusal before anything is allocated for it:
//     sides of at least 1, the format's own limit, and the planes the document will hold
//     fitting in the machine's physical memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>

class QFile;

namespace orv {

// Outcome of a file operation: ok, or the reason it failed (for a message naming the file).
struct FileResult {
    bool ok = true;
    QString error;
    static FileResult success() { return {}; }
    static FileResult failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

// The message for a file that could not be written: "Cannot write " path ": " reason (the reason
// left out when there is none).
inline QString writeFailureText(const QString& path, const QString& reason)
{
    return reason.isEmpty() ? QStringLiteral("Cannot write %1").arg(path)
                            : QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failed write
// never destroys the old file.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes);

// Opens `path` into `file` for reading when it names a regular file (a symbolic link to one
// counts). Pipes are opened without waiting for a writer and then refused, like devices and
// folders, with the reason "not a regular file"; a file that cannot be opened gives the system's
// reason. `file` must not be open.
FileResult openForReading(QFile& file, const QString& path);

// Reads the whole of a regular file (openForReading), refusing it once more than `maxBytes`
// bytes have arrived ("File is too large"); nullopt with the reason in `error` otherwise.
std::optional<QByteArray> readWholeFile(const QString& path, QString* error = nullptr,
                                        qint64 maxBytes = qint64(1) << 34);

// ---- Image sizes taken from files ----

// Largest width or height of any image (a format may have a smaller limit of its own).
inline constexpr std::int64_t kMaxImageSide = std::int64_t(1) << 20;

// Bytes the document holds for an image of width × height: the three colour planes, the edited
// plane with its margin of 10, and the selection and retouch masks.
std::int64_t documentBytes(std::int64_t width, std::int64_t height);

// The memory the size check allows the document: the machine's physical memory, unless a
// budget was set (fuzzers and tests keep it small to stay inside their own limits).
std::int64_t imageMemoryBudget();
// Sets the budget in bytes; 0 goes back to the machine's physical memory.
void setImageMemoryBudget(std::int64_t bytes);

// Empty when an image of width × height read from `fileName` may be allocated; otherwise the
// refusal to show, which changes nothing:
//   - a side below 1: "The image size W × H is not valid";
//   - a side above `maxSide`: "The image is too large: W × H pixels";
//   - documentBytes above imageMemoryBudget: "Not enough memory to open W × H pixels".
// Each message ends with ": " + fileName when a name is given; readers that decode bytes without
// knowing the name leave it empty and the load names the file.
QString imageSizeRefusal(std::int64_t width, std::int64_t height, const QString& fileName = QString(),
                         std::int64_t maxSide = kMaxImageSide);

// "Not enough memory to open W × H pixels", followed by ": " + fileName when a name is given:
// the refusal of imageSizeRefusal, and of a reader whose allocation failed all the same.
QString notEnoughMemoryText(std::int64_t width, std::int64_t height, const QString& fileName = QString());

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
