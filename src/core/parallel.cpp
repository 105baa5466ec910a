// Waiting. GNU OpenMP reads its wait policy once, while the program is loaded, before main or any
// constructor of the program can set OMP_WAIT_POLICY. Left to itself it lets a thread that has
// finished its part spin for some milliseconds before it sleeps, except when it manages more
// threads than the CPUs it found available while loading: then it spins only a hundred rounds
// (a few microseconds, as with "passive"). So while the program is loaded the process runs on
// one CPU of its affinity mask, and its first constructor gives it back the whole mask: the
// runtime then counts one available CPU, every team of two or more threads waits the short way,
// and no thread runs on fewer cores than before. This costs nothing at start-up (restarting the
// process with the variable set would load its libraries twice). Nothing is changed when the
// user chose the waiting or the placement of threads (OMP_WAIT_POLICY, GOMP_SPINCOUNT,
// OMP_PROC_BIND, OMP_PLACES, GOMP_CPU_AFFINITY). LLVM's OpenMP (the sanitizer build) reads
// OMP_WAIT_POLICY when the first parallel loop starts, so setUpParallelWork sets it to "passive"
// when the user has not, which also reaches the programs this one starts.
//
// The same reading makes GNU OpenMP's default thread count one; setUpParallelWork gives the
// program's thread its count, and loops started on other threads stay on one.

#include "core/parallel.h"

#include <omp.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace orv {

namespace {

cpu_set_t wholeMask;
bool narrowed = false;

// Runs before the shared libraries are initialised (the executable's pre-initialisation array).
void narrowWhileLoading(int, char**, char** envp)
{
    static const char* const chosen[] = {"OMP_WAIT_POLICY=", "GOMP_SPINCOUNT=", "OMP_PROC_BIND=", "OMP_PLACES=",
                                         "GOMP_CPU_AFFINITY="};
    for (char** e = envp; e && *e; ++e)
        for (const char* name : chosen)
            if (std::strncmp(*e, name, std::strlen(name)) == 0) return;
    if (sched_getaffinity(0, sizeof wholeMask, &wholeMask) != 0 || CPU_COUNT(&wholeMask) < 2) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &wholeMask)) {
            CPU_SET(cpu, &one);
            break;
        }
    narrowed = sched_setaffinity(0, sizeof one, &one) == 0;
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const narrowEntry)(int, char**, char**) = &narrowWhileLoading;

// Runs once every shared library is initialised, before the program's other constructors.
[[gnu::constructor(101)]] void widenAfterLoading()
{
    if (narrowed) sched_setaffinity(0, sizeof wholeMask, &wholeMask);
    narrowed = false;
}

// The cores of a quota of `quota` µs of CPU time per `period` µs, rounded up; 0 for none.
int coresOfQuota(long long quota, long long period)
{
    if (quota <= 0 || period <= 0) return 0;
    return static_cast<int>(std::max<long long>(1, (quota + period - 1) / period));
}

} // namespace

int cpuQuotaCores()
{
    // Control groups v2: "max 100000" (no quota) or "<quota> <period>".
    if (std::ifstream v2("/sys/fs/cgroup/cpu.max"); v2) {
        std::string quota;
        long long period = 0;
        if (v2 >> quota >> period && quota != "max") return coresOfQuota(std::atoll(quota.c_str()), period);
        return 0;
    }
    // Control groups v1: a quota of −1 is none.
    for (const char* dir : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
        std::ifstream quotaFile(std::string(dir) + "/cpu.cfs_quota_us");
        std::ifstream periodFile(std::string(dir) + "/cpu.cfs_period_us");
        long long quota = 0, period = 0;
        if (quotaFile >> quota && periodFile >> period) return coresOfQuota(quota, period);
    }
    return 0;
}

void setUpParallelWork()
{
    widenAfterLoading();
    setenv("OMP_WAIT_POLICY", "passive", 0);
    if (std::getenv("OMP_NUM_THREADS")) return;
    int threads = omp_get_num_procs();
    if (const int quota = cpuQuotaCores(); quota > 0) threads = std::min(threads, quota);
    omp_set_num_threads(std::max(threads, 1));
}

int threadsFor(std::int64_t samples)
{
    return samples < kParallelMinSamples ? 1 : std::max(1, omp_get_max_threads());
}

bool worthThreads(std::int64_t samples) { return threadsFor(samples) > 1; }

int parallelRun(std::int64_t iterations)
{
    const std::int64_t runs = 8 * static_cast<std::int64_t>(std::max(1, omp_get_max_threads()));
    return static_cast<int>(std::clamp<std::int64_t>(iterations / runs, 1, INT32_MAX));
}

} // namespace orv
