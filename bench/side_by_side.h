// Timing helpers of the benchmarks that run rounds alternating ours and a peer's and report ratios
// of medians and of best rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace orv::bench {

// Wall-clock seconds of one call.
inline double secondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

#ifdef ORV_HAVE_OPENCV
// OpenCV's thread count for a scope.
class OpenCvThreads {
public:
    explicit OpenCvThreads(int count) : saved_(cv::getNumThreads()) { cv::setNumThreads(count); }
    ~OpenCvThreads() { cv::setNumThreads(saved_); }
    OpenCvThreads(const OpenCvThreads&) = delete;
    OpenCvThreads& operator=(const OpenCvThreads&) = delete;

private:
    int saved_;
};
#endif

} // namespace orv::bench
