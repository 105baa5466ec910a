#include "core/file_io.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

namespace {

// Free space below which a failed write is put down to a full disk: a few blocks, what a file
// system keeps back once it refuses to grow a file.
constexpr std::int64_t kFullDiskBytes = std::int64_t(64) << 10;

bool diskFull(int fd)
{
    struct statvfs info {};
    if (fd < 0 || ::fstatvfs(fd, &info) != 0) return false;
    const std::int64_t blockSize = info.f_frsize ? std::int64_t(info.f_frsize) : std::int64_t(info.f_bsize);
    return std::int64_t(info.f_bavail) < kFullDiskBytes / std::max<std::int64_t>(blockSize, 1);
}

// A save file that notices a write cut short: the system takes fewer bytes than offered without
// an error when a file reaches the size limit or the disk fills in the middle of a write, and
// such a write would otherwise pass for a success. After one, every further write fails.
class WholeSaveFile final : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    bool cutShort() const { return cutShort_; }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (cutShort_) return -1;
        const qint64 written = QSaveFile::writeData(data, length);
        if (written >= 0 && written < length) cutShort_ = true;
        return written;
    }

private:
    bool cutShort_ = false;
};

// The text QIODevice gives when no error was recorded.
const QString& unknownErrorText()
{
    static const QString text = QFile().errorString();
    return text;
}

} // namespace

QString writeErrorReason(QFileDevice& file, const QString& reported, const QString& unknown)
{
    const int fd = file.handle();
    if (diskFull(fd)) return QStringLiteral("the disk is full");
    if (!reported.isEmpty() && reported != unknownErrorText()) return reported;
    if (fd >= 0) {
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end >= 0 && ::pwrite(fd, "", 1, end) < 0) return qt_error_string(errno);
    }
    return unknown;
}

FileResult writeFileAtomically(const QString& path, const std::function<FileResult(QSaveFile& out)>& write)
{
    WholeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return FileResult::failure(file.errorString());
    FileResult result = write(file);
    if (!result) {
        // A writer that passed the device's failure on: say what caused it.
        if (file.cutShort() || file.error() != QFileDevice::NoError || result.error == file.errorString())
            result.error = writeErrorReason(file, file.error() != QFileDevice::NoError ? file.errorString() : result.error);
    } else if (!file.flush() || file.cutShort() || file.error() != QFileDevice::NoError) {
        result = FileResult::failure(writeErrorReason(file, file.errorString()));
    } else if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        // A file that cannot be synced (EINVAL) has nothing to lose here.
        const QString why = qt_error_string(errno);
        result = FileResult::failure(writeErrorReason(file, why));
    }
    if (!result) {
        file.cancelWriting();
        return result;  // the temporary file goes with `file`
    }
    if (!file.commit()) return FileResult::failure(writeErrorReason(file, file.errorString()));
    return FileResult::success();
}

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path, [&bytes](QSaveFile& out) {
        if (out.write(bytes) != bytes.size()) return FileResult::failure(out.errorString());
        return FileResult::success();
    });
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

std::int64_t addressSpaceLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > rlim_t(kNoMemoryLimit))
        return kNoMemoryLimit;
    return std::int64_t(limit.rlim_cur);
}

std::int64_t cgroupMemoryLimit(const QByteArray& cgroups, const QString& root)
{
    std::int64_t smallest = kNoMemoryLimit;
    // The limit of a group and of every group above it, up to the root: the smallest holds.
    auto walk = [&](QString group, const QString& mount, const char* file) {
        for (;;) {
            if (const std::optional<QByteArray> text = readWholeFile(mount + group + QLatin1Char('/') + QLatin1String(file),
                                                                    nullptr, 64)) {
                bool ok = false;
                const qlonglong value = text->trimmed().toLongLong(&ok);
                if (ok && value > 0) smallest = std::min<std::int64_t>(smallest, value);
            }
            if (group.isEmpty()) return;
            group.truncate(std::max<qsizetype>(group.lastIndexOf(QLatin1Char('/')), 0));
        }
    };
    for (const QByteArray& line : cgroups.split('\n')) {
        // "hierarchy:controllers:path"; the unified hierarchy has no controllers.
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3 || !fields[2].startsWith('/')) continue;
        QString group = QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2));
        if (group.endsWith(QLatin1Char('/'))) group.chop(1);
        if (fields[1].isEmpty()) walk(group, root, "memory.max");
        else if (fields[1].split(',').contains("memory")) walk(group, root + QStringLiteral("/memory"), "memory.limit_in_bytes");
    }
    return smallest;
}

std::int64_t imageMemoryBudget()
{
    const std::int64_t set = memoryBudget.load(std::memory_order_relaxed);
    if (set > 0) return set;
    static const std::int64_t physical = physicalMemory();
    std::int64_t budget = std::min(physical, addressSpaceLimit());
    if (const std::optional<QByteArray> cgroups = readWholeFile(QStringLiteral("/proc/self/cgroup"), nullptr, 1 << 16))
        budget = std::min(budget, cgroupMemoryLimit(*cgroups, QStringLiteral("/sys/fs/cgroup")));
    return budget;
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
