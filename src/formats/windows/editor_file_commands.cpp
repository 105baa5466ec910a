/*
 * Chooses readers and writers from file names or dialog filters, and runs the editor's Open, Mix
 * with and Save As commands. routeForName matches a name's last three or four upper-case
 * characters against endingTable, first row first. Open1Click instead takes the route from the
 * chosen filter unless it is "All known formats ", and passes that filter's pattern endings to the
 * registry as fallback. openWithRoute calls a direct reader, or for BMP and JPEG outside the
 * command line goes through Form21 or Form49. The folders, names and filter indices are kept in
 * OpenDialog1, OpenDialog2, SaveDialog2 and the two save indices.
 */
#include "formats/windows/editor_file_commands.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <algorithm>

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "filters/windows/statistics_window.h"
#include "formats/decode_limits.h"
#include "formats/windows/bitmap_import_window.h"
#include "formats/windows/jpeg_export_window.h"
#include "formats/windows/jpeg_import_window.h"
#include "formats/windows/load_contract.h"
#include "frame/settings_window.h"
#include "pixelops/windows/color_processing_window.h"
#include "platform/ui.h"

namespace orv::formats {

namespace {

// SkipEmptyParts drops the empty piece a trailing semicolon leaves, so "*.bmp;" yields only
// "*.bmp".
QStringList split(const char* patterns)
{
    return QString::fromLatin1(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Gives the one reader a route uses without a dialog. Bitmap and Jpeg get one only from the
// command line. Nothing tells the caller to use the import dialog instead, and it is also returned
// for a value outside the enum.
std::optional<ReadRoutine> readerOfRoute(OpenRoute route, OpenCaller caller)
{
    switch (route) {
    case OpenRoute::FitsFile: return ReadRoutine::readFITSfile;
    case OpenRoute::Ppm: return ReadRoutine::LoadPPM;
    case OpenRoute::Tga: return ReadRoutine::readTGA;
    case OpenRoute::ImageFileEX: return ReadRoutine::readImageFileEX;
    case OpenRoute::ImageFile: return ReadRoutine::readImageFile;
    case OpenRoute::Gif: return ReadRoutine::readGIF;
    case OpenRoute::Bitmap:
        if (caller == OpenCaller::CommandLine) return ReadRoutine::readBMP_Windows;
        return std::nullopt;
    case OpenRoute::Jpeg:
        if (caller == OpenCaller::CommandLine) return ReadRoutine::readJPEG;
        return std::nullopt;
    }
    return std::nullopt;
}

// Runs an import dialog's Load at once when "always load RGB" is set, else shows the dialog.
bool importThroughDialog(Form& dialog, const std::function<bool()>& load)
{
    // With the setting on, the result is the real load outcome; otherwise true only means the
    // dialog is shown and the load waits for its Load button.
    if (alwaysLoadRgb()) return load();
    dialog.Show();
    return true;
}

// True when the file chosen in an Open or Mix dialog can be read. One that vanished after the
// dialog closed (or is no regular file) gets the message a reader gives when it fails to open a
// file, and nothing is read.
bool chosenFileReadable(const QString& name)
{
    // Only the open is tried; the QFile closes when it goes out of scope, and the reader opens the
    // file again itself.
    QFile file;
    const FileResult opened = openForReading(file, name);
    if (!opened) messageDlg(readFailureText(name, opened.error), MsgIcon::Error, MsgOk);
    return opened.ok;
}

bool isFitsEnding(const QString& name)
{
    // Both FITS endings of the table's first row are accepted, as in routeForName.
    const QString ending = fileNameEnding(name);
    return ending == QLatin1String(".FIT") || ending == QLatin1String("FITS");
}

} // namespace

void remember(FileDialogMemory& memory, const QString& chosen)
{
    memory.FileName = chosen;
    // Keeps the absolute folder so the next dialog opens where this file was, even when a relative
    // name was returned.
    memory.InitialDir = QFileInfo(chosen).absolutePath();
}

const std::vector<EndingRow>& endingTable()
{
    // Row order matters because routeForName returns the first match: "A.PNG" reaches
    // readImageFileEX through its own row. The TIFF and SGI-type endings sit in the last row.
    static const std::vector<EndingRow> rows = {
        {{".FIT", "FITS"}, OpenRoute::FitsFile},
        {{".BMP"}, OpenRoute::Bitmap},
        {{".PPM"}, OpenRoute::Ppm},
        {{".TGA"}, OpenRoute::Tga},
        {{"JPEG", ".JPG", ".JPE"}, OpenRoute::Jpeg},
        {{".PNG"}, OpenRoute::ImageFileEX},
        {{".JP2", ".JPC", "HIPS", ".HIP", ".MNG", ".ICO", ".CUR", ".WMF", ".EMF", ".PCX", ".RAS"},
         OpenRoute::ImageFile},
        {{".GIF"}, OpenRoute::Gif},
        {{"TIFF", ".TIF", ".BW", ".RGB", "RGBA", ".SGI", ".PSP", ".PSD", ".PDD"}, OpenRoute::ImageFileEX},
    };
    return rows;
}

std::optional<OpenRoute> routeForName(const QString& name)
{
    // Upper-casing makes the match case-blind: "m31.Fits" gives last4 "FITS". A name shorter than
    // four characters is compared whole.
    const QString upper = name.toUpper();
    const QString last4 = upper.right(4);
    const QString last3 = upper.right(3);
    // Three-character endings are compared only with the last three characters. For "IMG.BW",
    // last4 "G.BW" fails but last3 ".BW" matches the last row and gives ImageFileEX.
    for (const EndingRow& row : endingTable())
        for (const QString& ending : row.endings)
            if ((ending.size() == 3 && ending == last3) || ending == last4) return row.route;
    return std::nullopt;
}

const std::vector<OpenFilter>& openFilters()
{
    // The order is tied to OpenDialog2.FilterIndex, which is 1-based and read as filters[index -
    // 1]. The first entry has no route, so the file's ending decides.
    static const std::vector<OpenFilter> filters = {
        {"All known formats ",
         split("*.fits;*.fit;*.bmp;*.ppm;*.tga;*.jpeg;*.jpg;*.jpe;*.tiff;*.tif;*.png;*.jp2;*.jpc;*.hips;"
               "*.hip;*.mng;*.ico;*.cur;*.wmf;*.emf;*.pcx;*.ras;*.gif"),
         std::nullopt},
        {"FITS 8,16,48 bits(*.fits,*.fit)", split("*.fits;*.fit;"), OpenRoute::FitsFile},
        {"Bitmap 24-bit (*.bmp)", split("*.bmp;"), OpenRoute::Bitmap},
        {"Portable PixMap (*.ppm)", split("*.ppm;"), OpenRoute::Ppm},
        {"Targa (*.tga)", split("*.tga;"), OpenRoute::Tga},
        {"JPEG (*.jpg,*.jpeg,*.jpe)", split("*.jpg;*.jpeg;*.jpe;"), OpenRoute::Jpeg},
        {"TIFF (*.tiff,*.tif)", split("*.tiff;*.tif"), OpenRoute::ImageFileEX},
        {"Portable Network Graphics (*.png)", split("*.png"), OpenRoute::ImageFileEX},
        {"JPEG 2000 (*.jp2,*.jpc)", split("*.jp2;*.jpc"), OpenRoute::ImageFile},
        {"HIPS image (*.hips)", split("*.hips"), OpenRoute::ImageFile},
        {"Multiple-image Network Graphics (*.mng)", split("*.mng"), OpenRoute::ImageFile},
        {"Windows Icon (*.ico)", split("*.ico"), OpenRoute::ImageFile},
        {"Windows Cursor (*.cur)", split("*.cur"), OpenRoute::ImageFile},
        {"Windows MetaFile (*.wmf,*.emf)", split("*.wmf;*.emf"), OpenRoute::ImageFile},
        {"Zsoft paintbrush (*.pcx)", split("*.pcx"), OpenRoute::ImageFile},
        {"Sun Raster (*.ras)", split("*.ras"), OpenRoute::ImageFile},
        {"GIF (*.gif)", split("*.gif"), OpenRoute::Gif},
        {"SGI Images (*.rgb,*.rgba,*.sgi,*.bw)", split("*.rgb;*.rgba;*.sgi;*.bw"), OpenRoute::ImageFileEX},
        {"Photoshop images(*.psd,*.pdd)", split("*.psd;*.pdd"), OpenRoute::ImageFileEX},
        {"Paintshop Pro Images (*.psp)", split("*.psp;"), OpenRoute::ImageFileEX},
    };
    return filters;
}

const std::vector<MixFilter>& mixFilters()
{
    // ByEnding is resolved in MixWith1Click: FITS endings and ".BMP" are accepted, anything else
    // is refused.
    static const std::vector<MixFilter> filters = {
        {"All known formats (*.fits,*.bmp) ", split("*.fits;*.fit;*.bmp"), MixRoute::ByEnding},
        {"FITS 8,16-bit(*.fit, *.fits)", split("*.fits;*.fit;"), MixRoute::Fits},
        {"Bitmap (*.bmp)", split("*.bmp;"), MixRoute::Bitmap},
    };
    return filters;
}

const std::vector<SaveFilter>& layerSaveFilters()
{
    using A = SaveAction;
    using W = WriteRoutine;
    // Order is tied to SaveFilterIndexLayer. The extension column is what withDefaultExtension
    // appends, for example ".fits" for the first entry.
    static const std::vector<SaveFilter> filters = {
        {"FITS 16-bit(*.fit,*.fits)", split("*.fit;*.fits;"), ".fits", A::Write, W::saveFITS},
        {"Bitmap 24-bit (*.bmp)", split("*.bmp;"), ".bmp", A::Write, W::saveBitmap1},
        {"Portable PixMap (*.ppm)", split("*.ppm"), ".ppm", A::Write, W::savePPM},
        {"JPEG (*.jpg)", split("*.jpg;"), ".jpg", A::JpegDialog, W::saveJPEG},
        {"Targa (*.tga)", split("*.tga;"), ".tga", A::Write, W::saveTGA},
        {"Portable Network Graphics (*.png)", split("*.png"), ".png", A::Write, W::saveImageFile},
        {"Windows Icon (*.ico)", split("*.ico"), ".ico", A::WriteSmallImage, W::saveImageFile},
        {"Windows cursor (*.cur)", split("*.cur"), ".cur", A::WriteSmallImage, W::saveImageFile},
        {"Windows MetaFile (*.wmf)", split("*.wmf"), ".wmf", A::Write, W::saveImageFile},
        {"JPEG 2000 (*.jp2)", split("*.jp2"), ".jp2", A::Write, W::saveImageFile},
        {"Multi-image Network Graphics (*.mng)", split("*.mng"), ".mng", A::Write, W::saveImageFile},
        {"TIFF 24-bit (*.tif)", split("*.tif"), ".tif", A::Write, W::saveImageFile},
        {"ZSoft Paintbrush (*.pcx)", split("*.pcx"), ".pcx", A::Write, W::saveImageFile},
        {"GIF (*.gif)", split("*.gif"), ".gif", A::Write, W::saveGIF},
    };
    return filters;
}

const std::vector<SaveFilter>& colourSaveFilters()
{
    using A = SaveAction;
    using W = WriteRoutine;
    // Colour mode has its own list and index: FITS 48-bit, Targa 24-bit and EPS here, and no PPM.
    static const std::vector<SaveFilter> filters = {
        {"Bitmap 24-bit (*.bmp)", split("*.bmp;"), ".bmp", A::Write, W::saveBitmap1},
        {"JPEG (*.jpg)", split("*.jpg;"), ".jpg", A::JpegDialog, W::saveJPEG},
        {"FITS 48-bit (*.fits)", split("*.fit;*.fits;"), ".fits", A::Write, W::saveFITS48bit},
        {"Targa 24-bit (*.tga)", split("*.tga;"), ".tga", A::Write, W::saveTGA24bit},
        {"Portable Network Graphics (*.png)", split("*.png"), ".png", A::Write, W::saveImageFile},
        {"Windows Icon (*.ico)", split("*.ico"), ".ico", A::WriteSmallImage, W::saveImageFile},
        {"Windows cursor (*.cur)", split("*.cur"), ".cur", A::WriteSmallImage, W::saveImageFile},
        {"Windows MetaFile (*.wmf)", split("*.wmf"), ".wmf", A::Write, W::saveImageFile},
        {"JPEG 2000 (*.jp2)", split("*.jp2"), ".jp2", A::Write, W::saveImageFile},
        {"Multi-image Network Graphics (*.mng)", split("*.mng"), ".mng", A::Write, W::saveImageFile},
        {"TIFF 24-bit(*.tif)", split("*.tif"), ".tif", A::Write, W::saveImageFile},
        {"ZSoft Paintbrush (*.pcx)", split("*.pcx"), ".pcx", A::Write, W::saveImageFile},
        {"EPS (*.eps)", split("*.eps"), ".eps", A::Write, W::saveEPS},
        {"GIF (*.gif)", split("*.gif"), ".gif", A::Write, W::saveGIF},
    };
    return filters;
}

QString qtNameFilter(const QString& description, const QStringList& patterns)
{
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList patternEndings(const QStringList& patterns)
{
    QStringList endings;
    // mid(1) drops the leading '*' so that "*.jpeg" reaches fileNameEnding as ".jpeg".
    for (const QString& pattern : patterns) endings << fileNameEnding(pattern.mid(1));
    return endings;
}

QString withDefaultExtension(const QString& name, const QString& extension)
{
    // Only the last path component is tested: "my.dir/photo" gets the extension, while "photo.old"
    // is kept as it is, even under another filter.
    if (QFileInfo(name).fileName().contains(QLatin1Char('.'))) return name;
    return name + extension;
}

// Every link is null-checked, so this is false until the settings window and its button exist.
bool alwaysLoadRgb() { return Form85 && Form85->RadioButton4 && Form85->RadioButton4->isChecked(); }

void finishImportDialogLoad()
{
    orv::resetMasks(*Form11);
    // Form58 may not exist yet, so it is checked before its Visible.
    if (Form58 && Form58->Visible()) Form58->Button8Click();
}

void restoreMenusAfterRefusal()
{
    // Only colour mode ("rgb") re-locks; a single-plane session keeps the menus it had.
    if (Form11->ActiveChannel == "rgb") Form11->Lock1();
}

bool routeAvailable(OpenRoute route, const QString& name, OpenCaller caller, const QStringList& fallbackEndings)
{
    if (const std::optional<ReadRoutine> routine = readerOfRoute(route, caller))
        return canRead(*routine, name, fallbackEndings);
    // Without a direct reader, Bitmap is available when any of the three bitmap readers is
    // registered.
    if (route == OpenRoute::Bitmap)
        return canRead(ReadRoutine::readBMP_Windows, name, fallbackEndings) ||
               canRead(ReadRoutine::readBitmap, name, fallbackEndings) ||
               canRead(ReadRoutine::readBitmapLRGB, name, fallbackEndings);
    // Apart from Bitmap, the only route without a direct reader is Jpeg, so this line answers for
    // it.
    return canRead(ReadRoutine::readJPEG, name, fallbackEndings);
}

bool openWithRoute(OpenRoute route, const QString& name, OpenCaller caller, const QStringList& fallbackEndings)
{
    // Direct readers always get kLoadColour: there is no channel choice outside the import
    // dialogs.
    if (const std::optional<ReadRoutine> routine = readerOfRoute(route, caller))
        return readWith(*routine, name, kLoadColour, fallbackEndings);
    // This is checked here because openByEnding's callers have not checked availability
    // themselves.
    if (!routeAvailable(route, name, caller, fallbackEndings)) {
        messageDlg(unsupportedFormatText(name), MsgIcon::Error, MsgOk);
        return false;
    }
    // For these routes the reader runs later, from the dialog, and reads OpenFileName, which the
    // callers set before this.
    if (route == OpenRoute::Bitmap) return importThroughDialog(*Form21, [] { return Form21->Button1Click(); });
    return importThroughDialog(*Form49, [] { return Form49->Button1Click(); });
}

bool openByEnding(const QString& name, OpenCaller caller)
{
    // This is set before the route check, so the dialog routes find the name; it stays set even
    // when the name is refused.
    Form11->OpenFileName = name;
    const std::optional<OpenRoute> route = routeForName(name);
    if (!route) {
        messageDlg(unsupportedFormatText(name), MsgIcon::Error, MsgOk);
        return false;
    }
    return openWithRoute(*route, name, caller);
}

} // namespace orv::formats

using namespace orv;
using namespace orv::formats;

void TForm11::Open1Click()
{
    // View shift and picked point are cleared before the dialog, so this happens even when the
    // user cancels.
    ViewShiftX = 0;
    ViewShiftY = 0;
    if (Form16) Form16->PointPicked = false;

    const std::vector<OpenFilter>& filters = openFilters();
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.directory = OpenDialog2.InitialDir;
    for (const OpenFilter& f : filters) request.filters << qtNameFilter(f.description, f.patterns);
    request.filterIndex = OpenDialog2.FilterIndex;
    const std::optional<QString> chosen = openFileName(request);
    if (chosen) {
        remember(OpenDialog2, *chosen);
        // Clamped to 1..filter count because `filters` is indexed with FilterIndex - 1 below; a 0
        // from the dialog would index before the list.
        OpenDialog2.FilterIndex = std::clamp(request.filterIndex, 1, int(filters.size()));
    }
    // The dialog's file name, also when it was cancelled (then the one chosen last).
    OpenFileName = OpenDialog2.FileName;
    // A cancelled or unreadable choice stops here, after the memory and OpenFileName were already
    // updated.
    if (!chosen || !chosenFileReadable(*chosen)) return;

    const QString name = *chosen;
    const OpenFilter& filter = filters[OpenDialog2.FilterIndex - 1];
    // Only an explicit filter supplies fallback endings. Choosing "TIFF" for "scan.dat" still
    // takes the ImageFileEX route with the endings from the TIFF patterns, while "All known
    // formats " leaves the name alone to decide.
    const QStringList fallback = filter.route ? patternEndings(filter.patterns) : QStringList();
    const std::optional<OpenRoute> route = filter.route ? filter.route : routeForName(name);
    // Refused before the recent-files list, the menus and the Info list are touched, so a refusal
    // leaves them unchanged.
    if (!route || !routeAvailable(*route, name, OpenCaller::OpenCommand, fallback)) {
        messageDlg(unsupportedFormatText(name), MsgIcon::Error, MsgOk);
        return;
    }
    // UnLock1 puts the menus into single-plane mode before reading and ListBox1 is emptied for the
    // new file's rows. A failed open puts the colour menus back.
    MRUFiles1.add(name);
    UnLock1();
    ListBox1->clear();
    if (!openWithRoute(*route, name, OpenCaller::OpenCommand, fallback)) restoreMenusAfterRefusal();
}

bool TForm11::OpenImage(const QString& name) { return openByEnding(name, OpenCaller::OpenImage); }

void TForm11::MixWith1Click()
{
    if (Form16) Form16->PointPicked = false;
    const std::vector<MixFilter>& filters = mixFilters();
    FileDialogRequest request;
    request.title = QStringLiteral("Mix with image");
    request.directory = OpenDialog1.InitialDir;
    for (const MixFilter& f : filters) request.filters << qtNameFilter(f.description, f.patterns);
    request.filterIndex = OpenDialog1.FilterIndex;
    const std::optional<QString> chosen = openFileName(request);
    if (chosen) {
        remember(OpenDialog1, *chosen);
        OpenDialog1.FilterIndex = std::clamp(request.filterIndex, 1, int(filters.size()));
    }
    OpenFileName = OpenDialog1.FileName;
    if (!chosen || !chosenFileReadable(*chosen)) return;

    const QString name = *chosen;
    MixRoute route = filters[OpenDialog1.FilterIndex - 1].route;
    // For example, "a.fit" becomes Fits and "a.BMP" becomes Bitmap, while "a.png" under "All known
    // formats" is refused here.
    if (route == MixRoute::ByEnding) {
        if (isFitsEnding(name)) route = MixRoute::Fits;
        else if (fileNameEnding(name) == QLatin1String(".BMP")) route = MixRoute::Bitmap;
        else {
            messageDlg(unsupportedFormatText(name), MsgIcon::Error, MsgOk);
            return;
        }
    }
    // Each route passes fixed fallback endings, so a file chosen under an explicit Mix filter is
    // still offered to that route's reader. The code argument is always kLoadColour.
    if (route == MixRoute::Fits) readWith(ReadRoutine::readFITSmix, name, kLoadColour, {".FIT", "FITS"});
    else readWith(ReadRoutine::readBMP_Windows2, name, kLoadColour, {".BMP"});
}

void TForm11::Save1Click()
{
    // An image with no pixels offers nothing to save, so the command returns silently.
    if (ImageWidth < 1 || ImageHeight < 1) return;
    const bool colour = ActiveChannel == "rgb";
    const std::vector<SaveFilter>& filters = colour ? colourSaveFilters() : layerSaveFilters();
    // A reference, so the clamped choice below is written back to the current mode's own index;
    // layer and colour remember separate filters.
    int& chosenIndex = colour ? SaveFilterIndexColour : SaveFilterIndexLayer;

    FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    request.directory = SaveDialog2.InitialDir;
    for (const SaveFilter& f : filters) request.filters << qtNameFilter(f.description, f.patterns);
    request.filterIndex = chosenIndex;
    const std::optional<QString> chosen = ui().saveFileName(request);
    // On cancel nothing is remembered and SaveFileName keeps its old value.
    if (!chosen) return;
    remember(SaveDialog2, *chosen);
    chosenIndex = std::clamp(request.filterIndex, 1, int(filters.size()));
    const SaveFilter& filter = filters[chosenIndex - 1];

    // For example, "m31" saved under "FITS 16-bit" becomes "m31.fits".
    const QString name = withDefaultExtension(*chosen, filter.extension);
    SaveFileName = name;
    // What can be refused without writing is refused before the overwrite question: a Yes is
    // not followed by a refusal.
    if (colour && !planesComplete()) {
        messageDlg(colourPlanesMissingText(), MsgIcon::Error, MsgOk);
        return;
    }
    // Both sides must be at most 255: 255 × 255 passes, while 256 × 10 is refused.
    if (filter.action == SaveAction::WriteSmallImage && (ImageWidth >= 256 || ImageHeight >= 256)) {
        messageDlg(imageTooLargeText(), MsgIcon::Error, MsgOk);
        return;
    }
    const QStringList fallback = patternEndings(filter.patterns);
    // The filter's pattern endings are passed as fallback, so the writer is looked up even for a
    // name with another ending.
    if (!canWrite(filter.writer, name, fallback)) {
        messageDlg(unsupportedFormatText(name), MsgIcon::Error, MsgOk);
        return;
    }
    // Declining the overwrite question leaves the file untouched.
    if (!mayOverwrite(name)) return;
    // The JPEG filter hands over to Form50 after the overwrite question; SaveFileName already
    // holds the target name.
    if (filter.action == SaveAction::JpegDialog) {
        Form50->Show();
        return;
    }
    // The filter's writer is called with the same fallback endings that canWrite accepted.
    writeWith(filter.writer, name, 0, fallback);
}
