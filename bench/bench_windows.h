// The program's window set for the benchmarks that drive the editor and its windows.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include "frame/window_set.h"

namespace orv::bench {

// Creates the window set on the first call, with a program folder of its own that lasts until the
// benchmark ends; true on that first call, false on every later one.
inline bool createWindowsOnce()
{
    static bool created = false;
    if (created) return false;
    created = true;
    static QTemporaryDir home;
    qputenv("ORVANTICA_HOME", home.path().toLocal8Bit());
    createWindowSet();
    return true;
}

} // namespace orv::bench
