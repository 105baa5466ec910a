#include "core/file_io.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

// Bytes asked of the file per read while a whole file is read.
constexpr qint64 kReadChunk = qint64(1) << 20;

std::atomic<std::int64_t> memoryBudget{0};

std::int64_t physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::int64_t(1) << 32;
    return std::int64_t(pages) * pageSize;
}

} // namespace

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return FileResult::failure(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return FileResult::failure(why);
    }
    if (!file.commit()) return FileResult::failure(file.errorString());
    return FileResult::success();
}

FileResult openForReading(QFile& file, const QString& path)
{
    // O_NONBLOCK: opening a pipe would otherwise wait for a writer. It means nothing for the
    // regular files that pass the check below, and is cleared for them all the same.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileResult::failure(qt_error_string(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileResult::failure(QStringLiteral("not a regular file"));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const QString why = file.errorString();
        ::close(fd);
        return FileResult::failure(why);
    }
    return FileResult::success();
}

std::optional<QByteArray> readWholeFile(const QString& path, QString* error, qint64 maxBytes)
{
    auto fail = [error](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = why;
        return std::nullopt;
    };
    QFile file;
    if (const FileResult opened = openForReading(file, path); !opened) return fail(opened.error);
    maxBytes = std::max<qint64>(maxBytes, 0);
    // The reported size only sizes the first buffer; the bytes that arrive are what count.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::clamp<qint64>(file.size(), 0, std::min(maxBytes, kReadChunk * 64))));
    for (;;) {
        const qint64 room = maxBytes + 1 - bytes.size();
        const qint64 want = std::min(kReadChunk, room);
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(want));
        const qint64 got = file.read(bytes.data() + at, want);
        if (got < 0) return fail(file.errorString());
        bytes.resize(at + static_cast<qsizetype>(got));
        if (bytes.size() > maxBytes) return fail(QStringLiteral("File is too large"));
        if (got == 0) break;
    }
    return bytes;
}

std::int64_t documentBytes(std::int64_t width, std::int64_t height)
{
    const std::int64_t w = std::max<std::int64_t>(width, 0);
    const std::int64_t h = std::max<std::int64_t>(height, 0);
    const std::int64_t framed = (w + 1) * (h + 1);   // colour planes and masks
    const std::int64_t layer = (w + 10) * (h + 10);  // the edited plane
    return 3 * 2 * framed + 2 * layer + 2 * framed;
}

std::int64_t imageMemoryBudget()
{
    const std::int64_t set = memoryBudget.load(std::memory_order_relaxed);
    if (set > 0) return set;
    static const std::int64_t physical = physicalMemory();
    return physical;
}

void setImageMemoryBudget(std::int64_t bytes) { memoryBudget.store(std::max<std::int64_t>(bytes, 0)); }

QString imageSizeRefusal(std::int64_t width, std::int64_t height, const QString& fileName, std::int64_t maxSide)
{
    maxSide = std::min(maxSide, kMaxImageSide);
    QString why;
    if (width < 1 || height < 1)
        why = QStringLiteral("The image size %1 × %2 is not valid").arg(width).arg(height);
    else if (width > maxSide || height > maxSide)
        why = QStringLiteral("The image is too large: %1 × %2 pixels").arg(width).arg(height);
    else if (documentBytes(width, height) > imageMemoryBudget())
        return notEnoughMemoryText(width, height, fileName);
    if (!why.isEmpty() && !fileName.isEmpty()) why += QStringLiteral(": ") + fileName;
    return why;
}

QString notEnoughMemoryText(std::int64_t width, std::int64_t height, const QString& fileName)
{
    QString text = QStringLiteral("Not enough memory to open %1 × %2 pixels").arg(width).arg(height);
    if (!fileName.isEmpty()) text += QStringLiteral(": ") + fileName;
    return text;
}

} // namespace orv
