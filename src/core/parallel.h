// How the program's parallel loops wait and how many threads they use: set in one place, at the
// start of every main (the program's, the benchmarks', the tests').
//
// The machine is shared with other programs. A thread that has finished its part of a loop sleeps
// until the next loop instead of spinning: a spinning thread holds a core that another process
// needs, and when that process takes it back the loop waits at its end for the descheduled
// thread (with two of eight cores busy elsewhere a redraw took four times as long). The program
// uses at most as many threads as the cores it may run on, and a loop too small to pay for waking
// the threads runs on one. Results never depend on any of this: every parallel loop writes each
// output from one iteration only.
#pragma once

#include <cstdint>

namespace orv {

// Sets up this process's parallel work; call it first thing in main. Without OMP_NUM_THREADS the
// thread count of the program's thread (the user interface's) is the number of cores the process
// may use: those of its affinity mask, fewer when a CPU quota (control group) allows less. Loops
// started on other threads (background decoders, which already run side by side) use one thread.
// Waiting: see parallel.cpp. Values the user set (OMP_WAIT_POLICY, OMP_NUM_THREADS …) are kept.
void setUpParallelWork();

// The number of cores a CPU quota of the process's control group allows (rounded up), or 0 when
// there is none.
int cpuQuotaCores();

// Fewest samples (or other units of comparable work) worth several threads: below, waking the
// sleeping threads costs more than sharing the work saves.
inline constexpr std::int64_t kParallelMinSamples = 1 << 16;

// The threads a parallel loop over `samples` samples uses: one below kParallelMinSamples,
// otherwise OpenMP's thread count.
int threadsFor(std::int64_t samples);

// Whether a loop over `samples` samples is worth several threads.
bool worthThreads(std::int64_t samples);

// Iterations per run when a parallel loop of `iterations` iterations hands its work to the threads
// a run at a time (schedule(dynamic, run)): about eight runs per thread, so that a thread that
// another process's work slows down holds up the others by one short run at most, while each run
// still streams through memory of its own.
int parallelRun(std::int64_t iterations);

} // namespace orv
