/*
 * A watcher thread waits up to the limit for the destructor's flag; if the flag never comes, the
 * process prints a message and exits with code 2.
 */
#include "support/hang_guard.h"

#include <cstdio>
#include <cstdlib>

namespace orv::test {

HangGuard::HangGuard(QString what, std::chrono::seconds limit)
{
    watcher_ = std::thread([this, what = std::move(what), limit] {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups and a flag that was set before the wait began.
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "HANG: %s did not return within %lld s\n", qPrintable(what),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(2);
        }
    });
}

HangGuard::~HangGuard()
{
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    watcher_.join();
}

} // namespace orv::test
