// Entry point of the benchmarks: an application object (headless) before any benchmark runs.

#include <QByteArray>

#include <benchmark/benchmark.h>

#include "platform/application.h"

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    orv::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
