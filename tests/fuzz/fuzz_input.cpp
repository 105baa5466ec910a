/*
 * Backs the helpers every fuzz target shares: prepare makes one Qt core application and sets the
 * image memory budget, inputBytes wraps libFuzzer's buffer, and inputFile copies the input into a
 * single anonymous memory file reached through /proc/self/fd.
 */
#include "fuzz_input.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#include "core/file_io.h"

namespace orv::fuzz {

void prepare()
{
    static int argc = 1;
    static char name[] = "orvantica-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        // When an application already exists, as in the settings target, none is made here, but
        // the budget is still set.
        auto* a = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
        setImageMemoryBudget(kFuzzMemoryBudget);
        return a;
    }();
    (void)app;
}

QByteArray inputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString inputFile(const std::uint8_t* data, std::size_t size)
{
    // Made on the first call and kept; each later call truncates and rewrites it, so the one path
    // always names the newest input.
    static const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("writing the fuzz input");
        std::abort();
    }
    return path;
}

} // namespace orv::fuzz
