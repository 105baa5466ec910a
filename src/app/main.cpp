// Orvantica: imaging workstation for astrophotography and scientific imaging.

#include "frame/program.h"

int main(int argc, char** argv) { return runProgram(argc, argv); }
