// Start-up as the user meets it: from starting Orvantica to the launcher's first picture on the
// display, beside a bare Qt program that shows one window of the launcher's size
// (bare_window), both on virtual X servers (Xvfb) that the benchmark starts for itself. The two
// programs are started in alternating rounds; each ends once its first picture is drawn
// (first_paint.h). Orvantica runs as startup_probe, the program itself with that end point,
// from the build's program folder (bin/, its settings and icons).
//
// "ours ms" and "peer ms" are the medians of the rounds, from the start of the process to its
// end; "ratio" is ours over the peer's, "ratio best" the best round of each.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_timing.h"

extern char** environ;

namespace {

// The folder of this executable, where the two programs are built too.
std::string binFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<std::size_t>(n));
    return p.substr(0, p.rfind('/'));
}

// A virtual X server of its own for the benchmark's lifetime: DISPLAY names it.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        close(fds[1]);
        char number[32] = {};
        ssize_t got = 0;
        for (ssize_t n; got < ssize_t(sizeof number - 1) && (n = read(fds[0], number + got, 1)) == 1 && number[got] != '\n';)
            got += n;
        close(fds[0]);
        if (pid_ > 0 && got > 0) display_ = std::string(":").append(number, static_cast<std::size_t>(got));
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// Seconds from starting `program` on `display` until it ends; negative when it fails.
double secondsToEnd(const std::string& program, const std::string& display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// Argument 0: on a virtual X server that is already running, as on the user's desktop.
// Argument 1: each start on an X server of its own, started just before it and timed with it (the
// way `xvfb-run program` runs it), which adds the server's start to both sides.
void BM_StartupToLauncher(benchmark::State& state)
{
    const bool freshServer = state.range(0) != 0;
    static VirtualDisplay running;
    if (running.display().empty()) {
        state.SkipWithError("no virtual X server (Xvfb)");
        return;
    }
    const std::string bin = binFolder();
    const std::string ours = bin + "/startup_probe", peer = bin + "/bare_window";
    auto start = [&](const std::string& program) {
        if (!freshServer) return secondsToEnd(program, running.display());
        const auto t0 = std::chrono::steady_clock::now();
        const VirtualDisplay own;
        if (own.display().empty() || secondsToEnd(program, own.display()) < 0) return -1.0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    // A first start of each fills the system's caches (fonts, libraries) for both alike.
    start(ours);
    start(peer);
    std::vector<double> own, other;
    for (auto _ : state) {
        for (int round = 0; round < 15; ++round) {
            const double a = start(ours);
            const double b = start(peer);
            if (a < 0 || b < 0) {
                state.SkipWithError("a program did not reach its first picture");
                return;
            }
            own.push_back(a);
            other.push_back(b);
        }
    }
    state.SetLabel(freshServer ? "a new X server for each start" : "X server running");
    state.counters["ours ms"] = orv::bench::median(own) * 1e3;
    state.counters["peer ms"] = orv::bench::median(other) * 1e3;
    state.counters["ratio"] = orv::bench::median(own) / orv::bench::median(other);
    state.counters["ratio best"] = orv::bench::best(own) / orv::bench::best(other);
}

} // namespace

BENCHMARK(BM_StartupToLauncher)->ArgName("fresh_server")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
