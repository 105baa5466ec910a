// Ends the test binary when a call that must return promptly (reading a pipe or a device, for
// example) has not returned within a limit: a hang becomes a failure with a message instead of
// a test run that never ends.
#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orv::test {

class HangGuard {
public:
    explicit HangGuard(QString what, std::chrono::seconds limit = std::chrono::seconds(10));
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watcher_;
};

} // namespace orv::test
