// The end of start-up, run by the settings window's creation handler once every window exists:
// the settings, the saved language, the image file named on the command line, the splash hidden.
#pragma once

#include <QString>

// Completes start-up in this order: reads the settings and the recent files; applies the saved
// language; with a file name, sets the colour space to "RGB", switches the editor's menus to
// single-plane mode, refreshes the view bitmaps, opens the file by its ending (BMP and JPEG load
// in colour without their import dialogs), adds it to the recent files, makes its folder the
// folder of the file browser and of the open dialog, and takes undo slot 0; hides the splash.
//
// A step that fails reports its error and the following steps still run, so start-up always
// completes and the splash never stays on screen. A file that does not exist or cannot be read
// gets one message naming it; the other steps for the name run all the same.
void completeStartup(const QString& commandLineFile);

// Why `name` cannot be opened as an image file: empty when it is a readable regular file.
QString unreadableFileReason(const QString& name);
