// The libraries the program uses at run time, with their makers and licences: the "Program uses"
// list of the About window and the licence section of the README show this one table (a test
// compares the README's rows with it).
#pragma once

#include <span>

namespace orv {

struct RuntimeLibrary {
    const char* name;
    const char* maker;
    const char* licence;
};

inline constexpr RuntimeLibrary kRuntimeLibraries[] = {
    {"Qt 6", "The Qt Company", "LGPL-3.0 (Qt Charts: GPL-3.0)"},
    {"libjpeg-turbo", "The libjpeg-turbo Project, Independent JPEG Group", "IJG licence, BSD-3-Clause, zlib"},
    {"libtiff", "The LibTIFF Project", "libtiff licence (BSD-style)"},
    {"giflib", "The giflib Project", "MIT"},
    {"libpng", "The PNG Reference Library Authors", "PNG Reference Library License version 2"},
    {"OpenJPEG", "The OpenJPEG Project", "BSD-2-Clause"},
    {"ALSA library", "The ALSA Project", "LGPL-2.1-or-later"},
};

inline std::span<const RuntimeLibrary> runtimeLibraries() { return kRuntimeLibraries; }

} // namespace orv
