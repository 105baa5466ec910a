/*
 * Sets a soft file-size limit while the object lives, with SIGXFSZ ignored, and the destructor
 * puts back the old limit and handler.
 */
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace orv::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    EXPECT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction_), 0);
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
    // Only the soft limit is lowered, so raising it back later needs no privilege.
    struct rlimit limited = old_;
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0) << std::strerror(errno);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
}

const char* fileTooLargeText() { return std::strerror(EFBIG); }

} // namespace orv::test
