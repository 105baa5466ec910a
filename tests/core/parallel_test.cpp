// The set-up of parallel work (every test binary's main makes it): the thread count, and threads
// that sleep rather than spin once their part of a loop is done.

#include <gtest/gtest.h>

#include <omp.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/parallel.h"

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

TEST(ParallelWork, ThreadCountIsTheCoresOfTheProcessOrTheUsersChoice)
{
    if (const char* chosen = std::getenv("OMP_NUM_THREADS")) {
        EXPECT_EQ(omp_get_max_threads(), std::atoi(chosen));
        return;
    }
    int cores = omp_get_num_procs();
    if (const int quota = orv::cpuQuotaCores(); quota > 0) cores = std::min(cores, quota);
    EXPECT_EQ(omp_get_max_threads(), cores);
}

// Between two loops the process uses next to no processor time: threads that have finished wait
// asleep and leave their cores to other programs (spinning, seven threads took about as much
// processor time as the pause lasted).
TEST(ParallelWork, IdleThreadsLeaveTheirCores)
{
    if (omp_get_max_threads() < 2) GTEST_SKIP() << "one thread";
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    if (policy && std::string(policy) != "passive" && std::string(policy) != "PASSIVE")
        GTEST_SKIP() << "the user chose OMP_WAIT_POLICY=" << policy;
    int sum = 0;
    for (int round = 0; round < 5; ++round) {
#pragma omp parallel reduction(+ : sum)
        sum += omp_get_thread_num();
    }
    EXPECT_GT(sum, 0);
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LT(processCpuSeconds() - before, 0.005) << "idle threads kept their cores";
}

} // namespace
