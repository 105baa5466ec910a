// Entry point of the benchmarks: an application object (headless) before any benchmark runs.
//
// With --load=N[,M…] a benchmark program measures itself as a user meets it: it runs its
// benchmarks again in child processes, quiet on all threads, quiet on one thread
// (OMP_NUM_THREADS=1) and on all threads while N (then M …) busy threads of another process
// occupy N cores, for --load_rounds rounds (default 3) in turn, and prints for every benchmark
// its time and ratio in each condition (medians over the rounds) with the two checks a parallel
// path must pass under load: no slower than its own one-thread run, and within 1.5 × its quiet
// time. bench/README.md says how to read the table.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/parallel.h"
#include "platform/application.h"

extern char** environ;

namespace {

// What --load asks for: the busy-thread counts and the number of rounds.
struct LoadOptions {
    std::vector<int> loads;
    int rounds = 3;
};

// Takes --load=… and --load_rounds=… out of the arguments; nothing when --load is not given.
std::optional<LoadOptions> takeLoadOptions(int& argc, char** argv)
{
    LoadOptions options;
    bool wanted = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--load=", 0) == 0) {
            wanted = true;
            for (const QByteArray& n : QByteArray::fromStdString(arg.substr(7)).split(',')) {
                bool ok = false;
                const int count = n.trimmed().toInt(&ok);
                if (ok && count > 0) options.loads.push_back(count);
            }
        } else if (arg.rfind("--load_rounds=", 0) == 0) {
            options.rounds = std::max(1, std::atoi(arg.c_str() + 14));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!wanted) return std::nullopt;
    return options;
}

// A process of `threads` threads that keep their cores busy until it is ended; it ends with
// this one.
pid_t startBusyProcess(int threads)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto spin = [] {
        volatile std::uint64_t x = 1;
        for (;;) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    };
    for (int i = 1; i < threads; ++i) std::thread(spin).detach();
    spin();
    _exit(0);
}

void endProcess(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// One condition of the measurement.
struct Condition {
    std::string name;
    int busy = 0;             // busy threads of another process
    bool oneThread = false;   // OMP_NUM_THREADS=1
};

// Runs this program with the remaining arguments in a child process under `c`, its benchmark
// output as JSON into `out`; false when it fails.
bool runChild(const char* self, int argc, char** argv, const Condition& c, const std::string& out)
{
    std::vector<std::string> args = {self};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    args.push_back("--benchmark_out=" + out);
    args.push_back("--benchmark_out_format=json");
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!c.oneThread || std::strncmp(*e, "OMP_NUM_THREADS=", 16) != 0) env.emplace_back(*e);
    if (c.oneThread) env.emplace_back("OMP_NUM_THREADS=1");
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    // The child's own report is not shown: the summary follows.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t busy = c.busy > 0 ? startBusyProcess(c.busy) : 0;
    if (busy > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, cargs.data(), cenv.data());
    int status = 1;
    if (spawned == 0) waitpid(child, &status, 0);
    if (busy > 0) endProcess(busy);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Our time (ms) and the ratio of one benchmark in one run.
struct Figures {
    double ms = 0;
    double ratio = -1;  // none
};

double toMs(double t, const QString& unit)
{
    if (unit == "ns") return t * 1e-6;
    if (unit == "us") return t * 1e-3;
    if (unit == "s") return t * 1e3;
    return t;
}

// The benchmarks of a JSON report in their order, with their figures: our time is the counter
// the benchmark gives for its own side ("ours ms", "ours_ms", "draw_ms") or else its time per
// iteration; the ratio is its "ratio" counter.
std::vector<std::pair<std::string, Figures>> readReport(const std::string& path)
{
    std::vector<std::pair<std::string, Figures>> rows;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return rows;
    const QJsonArray benchmarks = QJsonDocument::fromJson(file.readAll()).object().value("benchmarks").toArray();
    for (const QJsonValue& v : benchmarks) {
        const QJsonObject b = v.toObject();
        if (b.value("run_type").toString() == "aggregate" && b.value("aggregate_name").toString() != "median") continue;
        Figures f;
        f.ms = toMs(b.value("real_time").toDouble(), b.value("time_unit").toString());
        for (const char* key : {"ours ms", "ours_ms", "draw_ms"})
            if (b.contains(key)) {
                f.ms = b.value(key).toDouble();
                break;
            }
        if (b.contains("ratio")) f.ratio = b.value("ratio").toDouble();
        rows.emplace_back(b.value("name").toString().toStdString(), f);
    }
    return rows;
}

double median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string cell(double ms, double ratio)
{
    char text[64];
    if (ms < 0) return "-";
    if (ratio >= 0)
        std::snprintf(text, sizeof text, "%.3g ms (%.2f)", ms, ratio);
    else
        std::snprintf(text, sizeof text, "%.3g ms", ms);
    return text;
}

// The driver of --load: rounds of every condition, then the table.
int measureUnderLoad(int argc, char** argv, const LoadOptions& options)
{
    std::vector<Condition> conditions = {{"quiet", 0, false}, {"1 thread", 0, true}};
    for (int n : options.loads) conditions.push_back({"load " + std::to_string(n), n, false});

    char dir[] = "/tmp/orv_bench_load_XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::vector<std::string> order;
    // benchmark → condition → its figures of each round
    std::map<std::string, std::vector<std::vector<Figures>>> figures;
    for (int round = 1; round <= options.rounds; ++round) {
        for (std::size_t ci = 0; ci < conditions.size(); ++ci) {
            const Condition& c = conditions[ci];
            std::fprintf(stderr, "round %d of %d: %s\n", round, options.rounds, c.name.c_str());
            const std::string out = std::string(dir) + "/run.json";
            if (!runChild("/proc/self/exe", argc, argv, c, out)) {
                std::fprintf(stderr, "the run under \"%s\" failed\n", c.name.c_str());
                return 1;
            }
            for (auto& [name, f] : readReport(out)) {
                auto [it, fresh] = figures.try_emplace(name, conditions.size());
                if (fresh) order.push_back(name);
                it->second[ci].push_back(f);
            }
            std::remove(out.c_str());
        }
    }
    rmdir(dir);

    std::printf("\nMedians of %d rounds: our time per run and, in brackets, the benchmark's ratio to its peer.\n",
                options.rounds);
    std::printf("Checks under each load: \"1t\" no slower than one thread, \"q\" within 1.5 x the quiet time.\n\n");
    std::size_t width = 9;
    for (const std::string& name : order) width = std::max(width, name.size());
    std::printf("%-*s", int(width), "benchmark");
    for (const Condition& c : conditions) std::printf("  %-22s", c.name.c_str());
    std::printf("  checks\n");
    for (const std::string& name : order) {
        const auto& perCondition = figures[name];
        std::vector<double> ms(conditions.size()), ratio(conditions.size());
        for (std::size_t ci = 0; ci < conditions.size(); ++ci) {
            std::vector<double> m, r;
            for (const Figures& f : perCondition[ci]) {
                m.push_back(f.ms);
                if (f.ratio >= 0) r.push_back(f.ratio);
            }
            ms[ci] = median(m);
            ratio[ci] = median(r);
        }
        std::printf("%-*s", int(width), name.c_str());
        for (std::size_t ci = 0; ci < conditions.size(); ++ci) std::printf("  %-22s", cell(ms[ci], ratio[ci]).c_str());
        std::string checks;
        for (std::size_t ci = 2; ci < conditions.size(); ++ci) {
            if (ms[ci] < 0 || ms[0] <= 0 || ms[1] <= 0) continue;
            checks += conditions[ci].name + ": 1t " + (ms[ci] <= ms[1] ? "ok" : "SLOWER") + ", q " +
                      (ms[ci] <= 1.5 * ms[0] ? "ok" : "SLOWER") + "; ";
        }
        std::printf("  %s\n", checks.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<LoadOptions> load = takeLoadOptions(argc, argv)) return measureUnderLoad(argc, argv, *load);
    orv::setUpParallelWork();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    orv::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
