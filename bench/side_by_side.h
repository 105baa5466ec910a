// Timing helpers of the benchmarks that run rounds alternating ours and a peer: the seconds one
// call takes, and the median and best of a round's times.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace orv::bench {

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

} // namespace orv::bench
