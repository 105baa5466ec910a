// A stand-in for the external RAW converter, started by the converter window's tests.
//
// It understands just enough of the converter's command line to find the progress file
// (after --progress), the histogram switch and the inputs (every argument that is no option or
// option value). Environment variables script what it does, in this order:
//   ORV_STAND_IN_IGNORE_TERM=1    ignores the termination signal (only a kill ends it)
//   ORV_STAND_IN_DUMP=FILE        writes its working directory and then each argument, one per
//                                 line, into FILE
//   ORV_STAND_IN_STDERR=TEXT      writes TEXT and a line end to standard error
//   ORV_STAND_IN_SLEEP_MS=N       sleeps N milliseconds
//   ORV_STAND_IN_CRASH=1          ends by a crash (abort), writing nothing more
//   ORV_STAND_IN_HISTOGRAM=full   with --histogram, 255 values per input (input path without its
//                                 last 4 characters + ".txt"); =short writes only 10 values
//   ORV_STAND_IN_PROGRESS=TEXT    writes TEXT into the progress file; unset: no progress file

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* env(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (env("ORV_STAND_IN_IGNORE_TERM")) std::signal(SIGTERM, SIG_IGN);
    if (const char* dump = env("ORV_STAND_IN_DUMP")) {
        std::ofstream out(dump, std::ios::binary | std::ios::trunc);
        out << "cwd=" << std::filesystem::current_path().string() << '\n';
        for (const std::string& a : args) out << a << '\n';
    }
    if (const char* text = env("ORV_STAND_IN_STDERR")) std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (const char* ms = env("ORV_STAND_IN_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    if (env("ORV_STAND_IN_CRASH")) std::abort();

    // Options that take a value, and the values of "--fits".
    const std::set<std::string> withValue = {"-o", "-b", "--progress", "--outdir"};
    std::string progress;
    bool histogram = false;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fits") {
            i += (i + 1 < args.size() && args[i + 1] == "on") ? 1 : 2;
        } else if (withValue.count(a)) {
            if (a == "--progress" && i + 1 < args.size()) progress = args[i + 1];
            ++i;
        } else if (a == "--histogram") {
            histogram = true;
        } else if (a.empty() || a[0] != '-') {
            inputs.push_back(a);
        }
    }
    if (histogram)
        if (const char* kind = env("ORV_STAND_IN_HISTOGRAM")) {
            const int values = std::string(kind) == "short" ? 10 : 255;
            for (const std::string& input : inputs) {
                std::ofstream out(input.substr(0, input.size() >= 4 ? input.size() - 4 : 0) + ".txt");
                for (int b = 0; b < values; ++b) out << (b + 1) / 32640.0 << '\n';
            }
        }
    if (const char* value = env("ORV_STAND_IN_PROGRESS"))
        if (!progress.empty()) std::ofstream(progress, std::ios::binary | std::ios::trunc) << value << '\n';
    return 0;
}
