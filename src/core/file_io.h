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
//     fitting in the memory the process may use (imageMemoryBudget).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

class QFile;
class QFileDevice;
class QSaveFile;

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

// The message for a file that could not be read: "Cannot read the file " path ": " reason.
inline QString readFailureText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot read the file %1: %2").arg(path, reason);
}

// The one way a file is replaced: `write` fills a temporary file beside `path` (a QSaveFile, so a
// symbolic link keeps naming its file and the file keeps its permissions), and the temporary file
// takes the old one's place only when everything reached the disk:
//   - the bytes still held in buffers are written out, and every write must have taken all its
//     bytes (a write cut short leaves no error of its own behind);
//   - the device's error is checked, and the file is synced to the disk with its error checked;
//   - only then is it renamed over `path`.
// On any failure the temporary file is removed, the old file stays as it was, and the result holds
// the reason: "the disk is full" when the free space of the file's folder shows it, otherwise the
// system's reason (writeErrorReason). A failure of `write` itself (a picture too large for its
// format) keeps its own reason.
FileResult writeFileAtomically(const QString& path, const std::function<FileResult(QSaveFile& out)>& write);
// The same for a file whose bytes are all at hand.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes);

// Why a write to `file` (open for writing) failed, for a message: "the disk is full" when the
// free space of its file system shows it; else `reported` (a device's errorString()) when it
// names a reason; else the system's reason, learnt by writing one more byte at the end of the
// file (a short write leaves none behind), so the file is best discarded afterwards; `unknown`
// when that byte could be written all the same and the file system refused nothing.
QString writeErrorReason(QFileDevice& file, const QString& reported,
                         const QString& unknown = QStringLiteral("not every byte could be written"));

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

// The memory the size check allows the document: the machine's physical memory, or the
// process's address-space limit or its control group's memory limit where one is lower, unless a
// budget was set (fuzzers and tests keep it small to stay inside their own limits).
std::int64_t imageMemoryBudget();

// No limit, for the two below.
inline constexpr std::int64_t kNoMemoryLimit = INT64_MAX;
// The process's address-space limit (ulimit -v), or kNoMemoryLimit.
std::int64_t addressSpaceLimit();
// The smallest memory limit of the control groups that `cgroups` (the text of
// /proc/self/cgroup) names and of the groups above them, read from the control-group file
// system mounted at `root` (/sys/fs/cgroup): memory.max of the unified hierarchy,
// memory.limit_in_bytes of the memory controller's; kNoMemoryLimit when none is set.
std::int64_t cgroupMemoryLimit(const QByteArray& cgroups, const QString& root);
// Sets the budget in bytes; 0 goes back to the limits of the machine and the process.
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
