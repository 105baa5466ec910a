// Timing helpers shared by the benchmarks that measure Orvantica beside a peer in one run.
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace orv::bench {

// Wall-clock seconds one call of f takes.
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

// OpenMP's thread count for a scope.
class OmpThreads {
public:
    explicit OmpThreads(int count) : saved_(omp_get_max_threads()) { omp_set_num_threads(count); }
    ~OmpThreads() { omp_set_num_threads(saved_); }

private:
    int saved_;
};

} // namespace orv::bench
