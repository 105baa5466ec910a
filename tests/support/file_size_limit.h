// A limit on the size of every file the test process writes (ulimit -f), for tests of what a full
// disk does without a disk to fill: a write that would pass the limit fails with "File too large"
// (SIGXFSZ, which would end the process, is ignored meanwhile), or is cut short when part of it
// fits, as a write is when the disk fills in the middle of it.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace orv::test {

class FileSizeLimit {
public:
    // Files may hold at most `bytes` bytes while the object lives.
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    struct sigaction oldAction_ {};
};

// The system's text for a write past the limit ("File too large").
const char* fileTooLargeText();

} // namespace orv::test
