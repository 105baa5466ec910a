// The one rule for reading files and the one check of image sizes taken from files.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/file_io.h"
#include "support/file_size_limit.h"
#include "support/hang_guard.h"
#include "support/test_files.h"

using namespace orv;
using namespace orv::test;

namespace {

TEST(ReadRule, OnlyRegularFilesAreReadAndRefusalsComeAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zeroLink = dir.filePath(QStringLiteral("zero.bmp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString file = dir.filePath(QStringLiteral("plain.txt"));
    writeBytes(file, "abc");
    const QString fileLink = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(file, fileLink));

    const struct {
        QString path;
        const char* error;  // nullptr: read
    } cases[] = {
        {pipe, "not a regular file"},
        {zeroLink, "not a regular file"},
        {QStringLiteral("/dev/zero"), "not a regular file"},
        {dir.path(), "not a regular file"},
        {dir.filePath(QStringLiteral("absent")), "No such file or directory"},
        {file, nullptr},
        {fileLink, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const HangGuard guard(c.path);
        QElapsedTimer clock;
        clock.start();
        QString error;
        const std::optional<QByteArray> bytes = readWholeFile(c.path, &error);
        EXPECT_LT(clock.elapsed(), 1000);
        if (c.error) {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(error, QLatin1String(c.error));
        } else {
            ASSERT_TRUE(bytes) << error.toStdString();
            EXPECT_EQ(*bytes, "abc");
        }
    }
}

TEST(ReadRule, TheLimitCountsTheBytesThatArriveNotTheReportedSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    writeBytes(path, QByteArray(3000000, 'x'));
    EXPECT_TRUE(readWholeFile(path, nullptr, 3000000));
    QString error;
    EXPECT_FALSE(readWholeFile(path, &error, 2999999));
    EXPECT_EQ(error, QStringLiteral("File is too large"));
    // A file the system reports as empty that holds text all the same.
    const std::optional<QByteArray> status = readWholeFile(QStringLiteral("/proc/self/status"), &error);
    ASSERT_TRUE(status) << error.toStdString();
    EXPECT_TRUE(status->startsWith("Name:"));
    EXPECT_FALSE(readWholeFile(QStringLiteral("/proc/self/status"), &error, 10));
}

// Every entry of a folder, so a test sees what a write left behind.
QStringList folderEntries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    // A file-size limit stands in for a full disk: with 0 nothing is written, with 5 a few bytes
    // go through and the rest of the write is cut short. Small files stay in the save file's
    // buffer until the final flush; large ones are written straight through.
    const QByteArray small(40, 's');
    const QByteArray large(3 << 20, 'L');
    const struct {
        const char* what;
        rlim_t limit;
        std::function<FileResult(const QString&)> write;
    } cases[] = {
        {"small, nothing fits", 0, [&](const QString& p) { return writeFileAtomically(p, small); }},
        {"small, a few bytes fit", 5, [&](const QString& p) { return writeFileAtomically(p, small); }},
        {"large, nothing fits", 0, [&](const QString& p) { return writeFileAtomically(p, large); }},
        {"large, cut short", 5, [&](const QString& p) { return writeFileAtomically(p, large); }},
        // A writer that does not look at what its writes return is caught all the same.
        {"careless writer, small", 5,
         [&](const QString& p) {
             return writeFileAtomically(p, [&](QSaveFile& out) {
                 out.write(small);
                 return FileResult::success();
             });
         }},
        {"careless writer, large", 5,
         [&](const QString& p) {
             return writeFileAtomically(p, [&](QSaveFile& out) {
                 out.write(large);
                 return FileResult::success();
             });
         }},
        // A writer that passes the device's own text on ("Unknown error" for a write cut short).
        {"writer passing the device's text", 5,
         [&](const QString& p) {
             return writeFileAtomically(p, [&](QSaveFile& out) {
                 return out.write(large) == large.size() ? FileResult::success()
                                                         : FileResult::failure(out.errorString());
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.dat"));
        writeBytes(path, "the old contents");
        FileResult result;
        {
            const FileSizeLimit limit(c.limit);
            result = c.write(path);
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, QString::fromLocal8Bit(fileTooLargeText()));
        EXPECT_EQ(fileBytes(path), QByteArray("the old contents"));
        EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("kept.dat")});
    }
}

TEST(AtomicWrite, AWritersOwnRefusalKeepsItsReasonAndALinkKeepsItsTarget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.dat"));
    writeBytes(path, "old");
    const FileResult refused = writeFileAtomically(path, [](QSaveFile& out) {
        out.write("partial");
        return FileResult::failure(QStringLiteral("The picture is too large for a bitmap file"));
    });
    EXPECT_EQ(refused.error, QStringLiteral("The picture is too large for a bitmap file"));
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
    EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("kept.dat")});

    // Written through a symbolic link: the file it names is replaced, the link stays.
    const QString link = dir.filePath(QStringLiteral("link.dat"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(writeFileAtomically(link, QByteArray("new")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(path), QByteArray("new"));

    // A folder that does not exist: the system's reason.
    const FileResult missing = writeFileAtomically(dir.filePath(QStringLiteral("no/such.dat")), QByteArray("x"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST(SizeCheck, SidesFormatLimitsAndMemory)
{
    const QString name = QStringLiteral("/data/m.fits");
    const struct {
        std::int64_t w, h, maxSide;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {1, 1, kMaxImageSide, nullptr},
        {20000, 20000, kMaxImageSide, nullptr},  // a mosaic of 4 GB in the document
        {0, 5, kMaxImageSide, "The image size 0 × 5 is not valid: /data/m.fits"},
        {8, 0, kMaxImageSide, "The image size 8 × 0 is not valid: /data/m.fits"},
        {-3, 2, kMaxImageSide, "The image size -3 × 2 is not valid: /data/m.fits"},
        {70000, 1, 65535, "The image is too large: 70000 × 1 pixels: /data/m.fits"},
        {(1 << 20) + 1, 1, std::int64_t(1) << 40, "The image is too large: 1048577 × 1 pixels: /data/m.fits"},
        {1000000, 1000000, 1000000, "Not enough memory to open 1000000 × 1000000 pixels: /data/m.fits"},
        {30000, 30000, kMaxImageSide, "Not enough memory to open 30000 × 30000 pixels: /data/m.fits"},
    };
    ASSERT_EQ(imageMemoryBudget(), kTestMemoryBudget);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const QString refusal = imageSizeRefusal(c.w, c.h, name, c.maxSide);
        if (c.refusal) EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        else EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
    // Without a name the load adds it.
    EXPECT_EQ(imageSizeRefusal(0, 5), QStringLiteral("The image size 0 × 5 is not valid"));
    // Three 16-bit colour planes, the edited plane with its margin and two byte masks.
    EXPECT_EQ(documentBytes(3, 2), 3 * 2 * 12 + 2 * 13 * 12 + 2 * 12);
}

TEST(SizeCheck, TheBudgetIsThePhysicalMemoryUnlessSet)
{
    setImageMemoryBudget(0);
    const std::int64_t physical = std::int64_t(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    EXPECT_EQ(imageMemoryBudget(), physical);
    // A mosaic of 20000 × 20000 opens on any machine this program supports (4 GB in the document).
    if (physical >= (std::int64_t(6) << 30)) EXPECT_TRUE(imageSizeRefusal(20000, 20000).isEmpty());
    EXPECT_FALSE(imageSizeRefusal(1000000, 1000000).isEmpty());
    setImageMemoryBudget(kTestMemoryBudget);
}

TEST(SizeCheck, TheBudgetStaysWithinTheAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit below the machine's memory";
#endif
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    const std::int64_t physical = std::int64_t(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    // The process already uses some address space: the limit stays well above it.
    const QByteArray statm = fileBytes(QStringLiteral("/proc/self/statm"));
    const std::int64_t used = statm.left(statm.indexOf(' ')).toLongLong() * sysconf(_SC_PAGESIZE);
    ASSERT_GT(used, 0);
    const std::int64_t limit = used + (std::int64_t(1) << 30);
    if (old.rlim_cur != RLIM_INFINITY && std::int64_t(old.rlim_cur) < limit) GTEST_SKIP() << "a lower limit is set";
    if (physical <= limit) GTEST_SKIP() << "the machine has no more memory than the limit tried";
    struct rlimit lower = old;
    lower.rlim_cur = rlim_t(limit);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
    setImageMemoryBudget(0);
    const std::int64_t budget = imageMemoryBudget();
    const std::int64_t reported = addressSpaceLimit();
    setImageMemoryBudget(kTestMemoryBudget);
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(reported, limit);
    EXPECT_LE(budget, limit);
}

TEST(SizeCheck, ControlGroupLimitsOfBothHierarchies)
{
    // A control-group file system of our own: the unified hierarchy with a limit on a parent
    // group, and the memory controller's hierarchy with one on the group itself.
    QTemporaryDir root;
    auto put = [&](const QString& file, const QByteArray& text) {
        QDir().mkpath(QFileInfo(root.filePath(file)).path());
        writeBytes(root.filePath(file), text);
    };
    put(QStringLiteral("user.slice/memory.max"), "3221225472\n");
    put(QStringLiteral("user.slice/app.scope/memory.max"), "max\n");
    put(QStringLiteral("memory/jobs/42/memory.limit_in_bytes"), "2147483648\n");
    put(QStringLiteral("memory/jobs/memory.limit_in_bytes"), "9223372036854771712\n");
    const QString at = root.path();
    const struct {
        const char* cgroups;
        std::int64_t limit;
    } cases[] = {
        {"0::/user.slice/app.scope\n", std::int64_t(3) << 30},
        {"4:memory:/jobs/42\n1:cpu:/\n", std::int64_t(2) << 30},
        {"4:cpu,memory:/jobs/42\n0::/user.slice/app.scope\n", std::int64_t(2) << 30},
        {"4:memory:/jobs\n", std::int64_t(9223372036854771712)},
        {"0::/\n", kNoMemoryLimit},
        {"", kNoMemoryLimit},
        {"garbage\n5:memory:relative\n", kNoMemoryLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cgroups);
        EXPECT_EQ(cgroupMemoryLimit(QByteArray(c.cgroups), at), c.limit);
    }
}

} // namespace
