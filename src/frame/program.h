// The program's run from its start to its end, shared by the entry point and the start-up
// benchmark.
#pragma once

#include <functional>

// Runs the program: sets up its parallel work, the application object and the user-interface
// seam, takes the image file named on the command line, creates the window set, shows the
// launcher and runs the event loop until the program ends; returns the exit code.
// `applicationMade`, when given, runs as soon as the application object exists, before any
// window is created.
int runProgram(int argc, char** argv, const std::function<void()>& applicationMade = {});
