// The end of the program: closing one of the four top-level windows (launcher, camera control,
// converter, editor) hides it; once all four are hidden the settings are written and the
// program ends with exit code 0. SIGTERM, SIGINT, SIGHUP and SIGQUIT end it with code 0 as well.
#pragma once

class Form;
class QCoreApplication;

// True when one of the four top-level windows other than `except` is visible (`except` may be
// nullptr to ask about all four).
bool topLevelVisibleBesides(const Form* except);

// The exit question of the launcher and the editor when they are closed as the last top-level
// window: asked (warning, Yes and No) only while the editor holds an image and the settings
// option "Confirmation before closing" is checked. True when the program may end.
bool confirmProgramEnd();

// Stops every run that switches the shutter lines (exposure, task list), drops the lines and
// closes the port. The program's end does this before anything else.
void endShutterUse();

// Ends the shutter's use (see endShutterUse), writes the settings and the recent-files list and
// ends the program with exit code 0. A write that fails is reported by the settings store; the
// program ends all the same, so that it never stays running without a window.
void endProgram();

// Ends the program (see endProgram) when none of the four top-level windows is visible;
// otherwise does nothing. Windows call it after hiding themselves.
void endProgramWhenNoTopLevelVisible();

// Lets SIGTERM, SIGINT, SIGHUP and SIGQUIT end the event loop of `app` with code 0 instead of
// killing the process wherever it is: a signal that arrives during start-up takes effect once
// start-up is complete (a message box open meanwhile is closed), so no file is left half
// written. The settings are not written: only closing the windows does that.
void endEventLoopOnTermination(QCoreApplication& app);
// A termination signal has arrived.
bool terminationRequested();

// Runs the event loop of `app` until the program ends, then ends the shutter's use and returns
// the exit code.
int runUntilProgramEnd(QCoreApplication& app);
