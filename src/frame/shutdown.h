// The end of the program: when the last of the four top-level windows (launcher, camera
// control, converter, editor) has been hidden, the settings are written and the program ends.
#pragma once

// Ends the program (settings and recent files written, exit code 0) when none of the four
// top-level windows is visible; otherwise does nothing. Windows call it after hiding themselves.
void endProgramWhenNoTopLevelVisible();
