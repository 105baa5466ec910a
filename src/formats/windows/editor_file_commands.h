// The editor's file front end: which reader or writer a file name or a file-type filter chooses,
// and the filter lists of the Open, Mix and Save dialogs. The commands themselves
// (TForm11.Open1Click, Save1Click, MixWith1Click, OpenImage) are declared with the editor.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "formats/windows/format_registry.h"
#include "platform/ui.h"

namespace orv::formats {

// How a file is opened.
enum class OpenRoute {
    FitsFile,     // readFITSfile
    Bitmap,       // the bitmap route: the "Opening bitmap" dialog, or its Load at once
    Ppm,          // LoadPPM
    Tga,          // readTGA
    Jpeg,         // the JPEG route: the "Opening JPEG" dialog, or its Load at once
    ImageFileEX,  // readImageFileEX, code 4
    ImageFile,    // readImageFile, code 4
    Gif,          // readGIF, code 4
};

// Who opens a file by its name.
enum class OpenCaller {
    OpenCommand,  // "Open..." with "All known formats "
    OpenImage,    // file browser, recent files, thumbnails
    CommandLine,  // the file named at start: BMP and JPEG load in colour without their dialogs
};

// One row of the ending table: the file-name endings (see fileNameEnding; a three-character
// ending such as ".BW" is compared with the name's last three characters) and the route.
struct EndingRow {
    QStringList endings;
    OpenRoute route;
};

// The ending table, in the order its rows are tried.
const std::vector<EndingRow>& endingTable();
// The route of the first row that `name` matches; nothing when none does.
std::optional<OpenRoute> routeForName(const QString& name);

// A filter of the Open dialog: its description as shown, its patterns and its route (nothing:
// the ending table decides, the "All known formats " filter).
struct OpenFilter {
    QString description;
    QStringList patterns;
    std::optional<OpenRoute> route;
};
const std::vector<OpenFilter>& openFilters();

// How a file chosen in the Mix dialog is mixed in.
enum class MixRoute { ByEnding, Fits, Bitmap };
struct MixFilter {
    QString description;
    QStringList patterns;
    MixRoute route;
};
const std::vector<MixFilter>& mixFilters();

// What a filter of the Save dialog does.
enum class SaveAction {
    Write,             // the filter's writer
    WriteSmallImage,   // the filter's writer, for images under 256 × 256 only (icon, cursor)
    JpegDialog,        // the "Saving JPEG" dialog
};
struct SaveFilter {
    QString description;
    QStringList patterns;
    QString extension;  // added when the chosen file name has no full stop
    SaveAction action;
    WriteRoutine writer;
};
// The list offered while one plane is edited, and the one in colour mode.
const std::vector<SaveFilter>& layerSaveFilters();
const std::vector<SaveFilter>& colourSaveFilters();

// A Qt name filter: the description followed by the patterns in parentheses, separated by
// blanks ("FITS 16-bit(*.fit,*.fits) (*.fit *.fits)").
QString qtNameFilter(const QString& description, const QStringList& patterns);
// The endings of a filter's patterns ("*.tiff" gives "TIFF", "*.bw" gives ".BW").
QStringList patternEndings(const QStringList& patterns);

// Remembers the name a file dialog returned, and its folder, for the dialog's next showing.
void remember(orv::FileDialogMemory& memory, const QString& chosen);

// `name` with `extension` appended when its file-name component has no full stop; a full stop
// in a folder name does not count.
QString withDefaultExtension(const QString& name, const QString& extension);

// Opens `name` through `route` as `caller` does, with the filter's endings as the fallback for
// the registry (an explicit filter chooses the reader whatever the name ends with). The file
// name must already be in TForm11.OpenFileName for the dialog routes. Shows "Unsupported file
// format: " + ending when no reader is registered. True when the image was loaded or the
// import dialog was shown.
bool openWithRoute(OpenRoute route, const QString& name, OpenCaller caller,
                   const QStringList& fallbackEndings = {});
// True when the route can open `name` (a reader is registered for it).
bool routeAvailable(OpenRoute route, const QString& name, OpenCaller caller,
                    const QStringList& fallbackEndings = {});

// Opens a file by its ending as `caller` does (OpenImage, the command-line open): sets
// OpenFileName, finds the row and opens it; a name that matches no row shows "Unsupported file
// format: " + ending.
bool openByEnding(const QString& name, OpenCaller caller);

// The settings window's "always load RGB" (TForm85.RadioButton4): BMP and JPEG files load in
// colour without their import dialog.
bool alwaysLoadRgb();
// What the import dialogs do after their reader loaded an image: the masks re-created for the
// new size, and the colour-processing window's "Original" when that window is visible.
void finishImportDialogLoad();
// After a refused file: the Open command switched the menus to single-plane mode before
// reading, so a colour image gets its colour menus back.
void restoreMenusAfterRefusal();

} // namespace orv::formats
