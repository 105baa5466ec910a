// The one rule for reading files and the one check of image sizes taken from files.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/file_io.h"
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

} // namespace
