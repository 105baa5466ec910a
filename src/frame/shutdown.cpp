#include "frame/shutdown.h"

// Not yet built: the close rule.
void endProgramWhenNoTopLevelVisible() {}
