// What running a script costs beside doing the same work directly.
//
// BM_ScriptBrightness: 200 lines "brightness(1);" on a 2048 × 2048 single-plane image (undo off),
// beside 200 direct calls of the brightness window's Brightness(1), the routine the word reaches,
// on all cores and on one thread. Target: ratio at most 1.05. "ratio paired" is the median of the
// rounds' own ratios (the two runs of a round meet the same load); "interpreter ms" the same 200
// lines with brightness(0), which returns at once: what reading, dispatching and logging cost.
// BM_ScriptCommentLog: 10,000 comment lines, each logged and completed with "... Done", beside one
// plain appendPlainText of each line into the same log. Target: ratio at most 2.5.
// "ratio" is the median of ours over the median of the peer, measured in alternating rounds; the log
// is emptied before every run of either, untimed.

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <omp.h>

#include <functional>
#include <vector>

#include "bench_support.h"
#include "bench_windows.h"
#include "document/windows/editor_window.h"
#include "pixelops/windows/brightness_window.h"
#include "scripting/windows/script_commands.h"
#include "scripting/windows/script_editor_window.h"

namespace {

constexpr int Side = 2048;

// Rounds of ours and the peer, each after an untimed `prepare`, the first of the two alternating
// from round to round; sets the counters as compareSideBySide does.
void compareRounds(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& peer,
                   const std::function<void()>& prepare, int rounds)
{
    std::vector<double> own, other;
    const auto time = [&prepare](const std::function<void()>& run, std::vector<double>& into) {
        prepare();
        into.push_back(orv::bench::secondsOf(run));
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            time(ours, own);
            time(peer, other);
        } else {
            time(peer, other);
            time(ours, own);
        }
    }
    state.counters["ours ms"] = orv::bench::median(own) * 1e3;
    state.counters["peer ms"] = orv::bench::median(other) * 1e3;
    state.counters["ratio"] = orv::bench::median(own) / orv::bench::median(other);
    state.counters["ratio best"] = orv::bench::best(own) / orv::bench::best(other);
    // Each round's two runs meet the same load on a shared machine: the median of their ratios.
    std::vector<double> paired;
    for (std::size_t i = 0; i < own.size(); ++i) paired.push_back(own[i] / other[i]);
    state.counters["ratio paired"] = orv::bench::median(paired);
}

void clearLog() { Form78->Memo1->clear(); }

void BM_ScriptBrightness(benchmark::State& state)
{
    orv::bench::createWindowsOnce();
    TForm11& e = *Form11;
    orv::bench::fillBenchPlane(e.RedPlane, Side, Side, 1);
    e.ChannelSize[1] = {Side, Side};
    e.RedLoaded = true;
    e.ImageWidth = e.ImageHeight = Side;
    e.SetArraySize(Side, Side);
    orv::bench::fillBenchPlane(e.LayerPlane, Side, Side, 1);
    e.SelectionMask.allocate(Side + 1, Side + 1);
    e.SelectionMask.fill(255);
    e.ActiveChannel = "red";
    e.CheckBox2->setChecked(false);
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("brightness(1);");
    Form78->CheckBox2->setChecked(false);
    Form78->RichEdit1->setPlainText(lines.join(QLatin1Char('\n')));

    const auto ours = [] { ExecuteScript(); };
    const auto direct = [] {
        for (int i = 0; i < 200; ++i) Form15->Brightness(1);
    };
    const orv::bench::OmpThreads threads(state.range(0) > 0 ? static_cast<int>(state.range(0)) : omp_get_num_procs());
    for (auto _ : state) ours();
    compareRounds(state, ours, direct, clearLog, 15);
    // What the script adds by itself: the same lines with brightness(0), which returns at once.
    QStringList zero;
    for (int i = 0; i < 200; ++i) zero << QStringLiteral("brightness(0);");
    Form78->RichEdit1->setPlainText(zero.join(QLatin1Char('\n')));
    clearLog();
    state.counters["interpreter ms"] = orv::bench::secondsOf(ours) * 1e3;
}

void BM_ScriptCommentLog(benchmark::State& state)
{
    orv::bench::createWindowsOnce();
    QStringList lines;
    for (int i = 0; i < 10000; ++i) lines << QStringLiteral("// comment line %1").arg(i);
    Form78->CheckBox2->setChecked(false);
    Form78->RichEdit1->setPlainText(lines.join(QLatin1Char('\n')));

    const auto ours = [] { ExecuteScript(); };
    const auto plain = [&lines] {
        for (const QString& line : lines) Form78->Memo1->appendPlainText(line);
    };
    for (auto _ : state) {
        state.PauseTiming();
        clearLog();
        state.ResumeTiming();
        ours();
    }
    compareRounds(state, ours, plain, clearLog, 15);
}

} // namespace

// All cores (0) and one thread.
BENCHMARK(BM_ScriptBrightness)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Arg(0)->Arg(1);
BENCHMARK(BM_ScriptCommentLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
