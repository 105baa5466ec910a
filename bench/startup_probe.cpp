// Orvantica as it starts, ending once the launcher's first picture is on the display: the
// measured side of startup_bench.

#include <QCoreApplication>

#include "first_paint.h"
#include "frame/program.h"

int main(int argc, char** argv)
{
    return runProgram(argc, argv, [] { qApp->installEventFilter(new orv::bench::ExitAfterFirstPaint("Form38")); });
}
