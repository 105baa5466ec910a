/*
 * Holds the editor's icon and cursor file tables, turns those files into icons and cursors, and
 * keeps one cursor table for the whole process, keyed by number. loadIconList walks the names that
 * iconListFiles gives and decodes each file through readIconPictures, which uses Qt's "ico"
 * reader. readCursorFile reads the 22-byte file header itself to get the hotspot, then decodes the
 * pictures the same way. loadRetouchCursors puts its results into the cursor table, which
 * screenCursor and the other accessors share. editorIconPlaces pairs control object names with a
 * list number and an index into that list.
 */
#include "document/editor_icons.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cstdint>

#include "core/file_io.h"

namespace orv {

namespace {

// clang-format off
constexpr const char* kImageList1[] = {
    "img/hist4.ico", "img/contrast.ico", "img/rgb.ico", "img/saturation.ico", "img/gradient.ico",
    "img/zoom.ico", "img/psf.ico", "img/annotation.ico", "img/clipboard.ico", "img/psf2.ico",
    "img/console.ico", "img/fft.ico", "img/3d.ico", "img/layers.ico", "img/pen.ico", "img/rgb2.ico",
    "img/measure.ico", "img/undo.ico", "img/selection0.ico", "img/viewport.ico", "img/shortcuts.ico",
    "img/pencil.ico", "img/brush.ico", "img/hist6.ico", "img/go.ico", "img/stop2.ico", "img/brush2.ico",
    "img/soften.ico", "img/sharpen.ico", "img/browser.ico", "img/contrastcurve.ico",
};
constexpr const char* kImageList2[] = {
    "img/Bright2.ico", "img/Bright1.ico", "img/Gamma2.ico", "img/Gamma1.ico", "img/gradient2.ico",
    "img/bin2.ico", "img/bin3.ico", "img/soften.ico", "img/sharpen.ico", "img/hist5.ico",
    "img/contrast.ico", "img/sharpen2.ico", "img/rot1.ico", "img/rot2.ico", "img/flipH.ico",
    "img/flipV.ico", "img/crop1.ico", "img/crop2.ico", "img/frames.ico", "img/txt.ico",
    "img/contrast1.ico", "img/contrast2.ico", "img/lightsharpen.ico", "img/strongsharpen.ico",
};
constexpr const char* kImageList3[] = {
    "img/new.ico", "img/save.ico", "img/open.ico", "img/brightness2.ico", "img/darkness.ico",
    "img/contrast3.ico", "img/gamma3.ico", "img/hist5.ico", "img/mask.ico", "img/Sharpen.ico",
    "img/Hough.ico", "img/fft.ico", "img/rgb.ico", "img/cmy.ico", "img/crop2.ico", "img/expand.ico",
    "img/resize.ico", "img/bin3.ico", "img/flipH.ico", "img/flipV.ico", "img/rot1.ico", "img/rot2.ico",
    "img/logo.ico", "img/scattergram.ico", "img/darkframe.ico", "img/overexposures.ico",
    "img/flatframe.ico", "img/mix.ico", "img/redeye.ico", "img/soften.ico", "img/noise.ico",
    "img/diffuse.ico", "img/oldphotography.ico", "img/grid.ico", "img/frames.ico", "img/txt.ico",
    "img/colorbalance.ico", "img/grayscale.ico", "img/bw.ico", "img/reducecolors.ico",
    "img/decolorize.ico", "img/lines.ico", "img/colortest.ico", "img/console.ico", "img/anaglyph.ico",
    "img/home.ico", "img/about.ico", "img/settings.ico", "img/mblur.ico", "img/unsharp.ico",
    "img/smoothing.ico",
};
// One composite row and three plane rows for each of the four colour spaces.
constexpr const char* kImageList4[] = {
    "img/rgb3.ico", "img/singlelayer.ico", "img/singlelayer.ico", "img/singlelayer.ico",
    "img/rgb3.ico", "img/singlelayer.ico", "img/singlelayer.ico", "img/singlelayer.ico",
    "img/rgb3.ico", "img/singlelayer.ico", "img/singlelayer.ico", "img/singlelayer.ico",
    "img/rgb3.ico", "img/singlelayer.ico", "img/singlelayer.ico", "img/singlelayer.ico",
};
// loadRetouchCursors gives these files the cursor numbers kFirstRetouchCursor onward in this
// order, so the first file becomes number 20 and the last becomes 23.
constexpr const char* kRetouchCursors[] = {"img/01.cur", "img/02.cur", "img/03.cur", "img/04.cur"};

// Icons by meaning; View items show the icon of their toolbar toggle.
constexpr IconPlace kPlaces[] = {
    // Toolbar of window toggles and the View menu (list 1).
    {"ToolButton1", 1, 0}, {"Histogram1", 1, 0},
    {"ToolButton16", 1, 23}, {"Histogramarea1", 1, 23},
    {"ToolButton9", 1, 5}, {"Zoom1", 1, 5},
    {"ToolButton10", 1, 6}, {"Statistics1", 1, 6},
    {"ToolButton6", 1, 9}, {"Densitogram1", 1, 9},
    {"ToolButton8", 1, 11}, {"FFT2", 1, 11},
    {"ToolButton11", 1, 12}, {"N3Dview1", 1, 12},
    {"ToolButton17", 1, 16}, {"Measurements1", 1, 16},
    {"ToolButton13", 1, 13},
    {"ToolButton14", 1, 3}, {"Colorprocessing1", 1, 3},
    {"ToolButton47", 1, 30}, {"Contrastcurves1", 1, 30},
    {"ToolButton5", 1, 8}, {"Clipboard1", 1, 8},
    {"ToolButton18", 1, 17},
    // Pages: the mouse tools, the lower page control, the right-hand pages (list 1).
    {"TabSheet13", 1, 18}, {"BrushPage", 1, 22}, {"ColorRetouchPage", 1, 26}, {"SmoothPage", 1, 27},
    {"SharpenPage", 1, 28},
    {"TabSheet20", 1, 19}, {"TabSheet21", 1, 20},
    {"TabSheet1", 1, 10}, {"TabSheet2", 1, 15}, {"BrowserPage", 1, 29},
    // The "Shortcuts" bar (list 2).
    {"ToolButton19", 2, 0}, {"ToolButton20", 2, 1}, {"ToolButton42", 2, 20}, {"ToolButton44", 2, 21},
    {"ToolButton21", 2, 2}, {"ToolButton22", 2, 3}, {"ToolButton24", 2, 5}, {"ToolButton25", 2, 6},
    {"ToolButton27", 2, 4}, {"ToolButton29", 2, 7}, {"ToolButton45", 2, 22}, {"ToolButton30", 2, 8},
    {"ToolButton46", 2, 23}, {"ToolButton31", 2, 11}, {"ToolButton32", 2, 9}, {"ToolButton34", 2, 12},
    {"ToolButton35", 2, 13}, {"ToolButton36", 2, 14}, {"ToolButton37", 2, 15}, {"ToolButton40", 2, 16},
    {"ToolButton41", 2, 17}, {"ToolButton7", 2, 18}, {"ToolButton12", 2, 19},
    // The main menu (list 3).
    {"New1", 3, 0}, {"Save1", 3, 1}, {"Open1", 3, 2},
    {"Brightness1", 3, 3}, {"Darkness3", 3, 4}, {"Contrast1", 3, 5}, {"Gamma1", 3, 6},
    {"Optimizehistogram1", 3, 7}, {"Optimizehistogram2", 3, 7}, {"Filteringmasks1", 3, 8},
    {"Sharpening1", 3, 9}, {"Houghtransform1", 3, 10}, {"Frequencydomain1", 3, 11},
    {"LayerRGB2", 3, 12}, {"Colors1", 3, 13},
    {"Crop1", 3, 14}, {"Expand1", 3, 15}, {"Resize1", 3, 16}, {"Binning1", 3, 17},
    {"Horizontal1", 3, 18}, {"Vertical1", 3, 19}, {"CCW90deg1", 3, 20}, {"CWClockwise1", 3, 21},
    {"Addlogo1", 3, 22}, {"Scattergram1", 3, 23}, {"Removedarkframe1", 3, 24},
    {"Removeoverburns1", 3, 25}, {"Dividebyflat1", 3, 26}, {"MixWith1", 3, 27},
    {"Removeredeyeseffect1", 3, 28}, {"Removeredeyeseffectauto1", 3, 28}, {"Blurglow1", 3, 29},
    {"Addnoise1", 3, 30}, {"Diffuse1", 3, 31}, {"Oldphotography1", 3, 32}, {"Grid1", 3, 33},
    {"Grid2", 3, 33}, {"Frame1", 3, 34}, {"emplates1", 3, 35}, {"Colorbalance1", 3, 36},
    {"Converttograyscale1", 3, 37}, {"BlackandWhite1", 3, 38}, {"Reducecolors1", 3, 39},
    {"Colorize1", 3, 40}, {"Lines1", 3, 41}, {"Colortestimage1", 3, 42}, {"Scripteditor1", 3, 43},
    {"N3Dimageanaglyph1", 3, 44}, {"GotoOrvanticahomepage1", 3, 45}, {"About1", 3, 46},
    {"Misc1", 3, 47}, {"Motionblur1", 3, 48}, {"Unsharpmask1", 3, 49}, {"Smoothing1", 3, 50},
};
// clang-format on

QHash<int, QCursor>& cursorTable()
{
    // A function-local static is built on its first call, so the table exists whenever any
    // accessor reaches it, whatever order static objects are initialised in.
    static QHash<int, QCursor> table;
    return table;
}

// Reads a little-endian 16-bit value; bytes 0x02, 0x00 give 2. Each byte is cast to uint8_t first
// so that a signed char cannot sign-extend into the high bits. The caller must make sure that at +
// 1 is inside the array.
std::uint16_t u16At(const QByteArray& bytes, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

// Every picture an icon or cursor file holds, in file order; empty when none decodes.
QList<QImage> readIconPictures(const QString& path)
{
    QList<QImage> pictures;
    QFile file;
    // A file that cannot be opened gives an empty list, and callers treat that as "nothing
    // decodes".
    if (!openForReading(file, path).ok) return pictures;
    QImageReader reader(&file, "ico");
    // A count below 1 still allows one read, so a reader that cannot report a count still yields
    // its first picture.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The first picture is read from the reader's starting position without a jump; the first
        // failed jump ends the loop and drops every later picture.
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage picture = reader.read();
        // Null pictures are skipped, so a list position need not match the picture's position in
        // the file.
        if (!picture.isNull()) pictures.append(std::move(picture));
    }
    return pictures;
}

} // namespace

// Each array becomes a span of its full length. Any other list number gives an empty span, so
// loadIconList then returns no icons and reports nothing missing.
std::span<const char* const> iconListFiles(int list)
{
    switch (list) {
    case 1: return kImageList1;
    case 2: return kImageList2;
    case 3: return kImageList3;
    case 4: return kImageList4;
    default: return {};
    }
}

std::span<const char* const> retouchCursorFiles() { return kRetouchCursors; }

// Every decoded size becomes a pixmap of the same icon, so QIcon can choose the nearest size when
// drawing. A file with no decodable picture gives a null icon.
QIcon loadIconFile(const QString& path)
{
    QIcon icon;
    for (const QImage& picture : readIconPictures(path)) icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

// programFolder is joined to the name without a separator, so it must end with '/'. A missing file
// still takes its slot as a null icon, which keeps list indices lined up with the index column of
// kPlaces. `missing` is only appended to, never cleared.
QList<QIcon> loadIconList(const QString& programFolder, int list, QStringList& missing)
{
    QList<QIcon> icons;
    // The Layers list repeats two files: each file is read once.
    QHash<QString, QIcon> read;
    for (const char* file : iconListFiles(list)) {
        const QString name = QString::fromLatin1(file);
        auto it = read.constFind(name);
        if (it == read.constEnd()) {
            // The null check runs only when a name is first inserted, so a file repeated in the
            // list is reported at most once per call.
            it = read.insert(name, loadIconFile(programFolder + name));
            if (it->isNull()) missing.append(name);
        }
        icons.append(*it);
    }
    return icons;
}

std::optional<CursorPicture> readCursorFile(const QString& path)
{
    QFile file;
    if (!openForReading(file, path).ok) return std::nullopt;
    // The header (reserved 0, type 2 for cursors, entry count) and the first 16-byte entry, whose
    // planes and bit-count fields hold the hotspot in a cursor file.
    const QByteArray head = file.read(22);
    file.close();
    // Requires the reserved word to be 0, the type to be 2 and at least one entry. An icon file
    // with type 1 or a header shorter than 22 bytes is refused before any decoding.
    if (head.size() < 22 || u16At(head, 0) != 0 || u16At(head, 2) != 2 || u16At(head, 4) < 1) return std::nullopt;
    // A size byte of 0 in a directory entry stands for 256 pixels.
    const int entryWidth = static_cast<std::uint8_t>(head[6]) ? static_cast<std::uint8_t>(head[6]) : 256;
    const int entryHeight = static_cast<std::uint8_t>(head[7]) ? static_cast<std::uint8_t>(head[7]) : 256;
    // Bytes 10–11 and 12–13 are the planes and bit-count fields of the first entry, which in a
    // cursor file hold the hotspot's x and y.
    QPoint hotspot(u16At(head, 10), u16At(head, 12));

    // The file is opened a second time here, because the header was read on its own and the file
    // was closed.
    const QList<QImage> pictures = readIconPictures(path);
    if (pictures.isEmpty()) return std::nullopt;
    // Compares areas as 64-bit products. max_element returns the first of several equal largest
    // pictures.
    const QImage& largest = *std::max_element(pictures.begin(), pictures.end(), [](const QImage& a, const QImage& b) {
        return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
    });
    // The hotspot belongs to the first entry's size; a larger picture scales it.
    hotspot = QPoint(hotspot.x() * largest.width() / entryWidth, hotspot.y() * largest.height() / entryHeight);
    // Null pictures were filtered out, so the largest picture has at least one pixel and width − 1
    // is never negative.
    hotspot.setX(std::clamp(hotspot.x(), 0, largest.width() - 1));
    hotspot.setY(std::clamp(hotspot.y(), 0, largest.height() - 1));
    return CursorPicture{largest, hotspot};
}

// An unknown number gives the arrow without storing it, so hasScreenCursor stays false for that
// number.
QCursor screenCursor(int number) { return cursorTable().value(number, QCursor(Qt::ArrowCursor)); }

bool hasScreenCursor(int number) { return cursorTable().contains(number); }

// Inserting under a number that is already taken replaces that number's cursor.
void setScreenCursor(int number, const QCursor& cursor) { cursorTable().insert(number, cursor); }

void removeScreenCursor(int number) { cursorTable().remove(number); }

void loadRetouchCursors(const QString& programFolder, QStringList& missing)
{
    // The numbers follow file order: 20, 21, 22, 23.
    int number = kFirstRetouchCursor;
    for (const char* file : retouchCursorFiles()) {
        const QString name = QString::fromLatin1(file);
        if (std::optional<CursorPicture> cursor = readCursorFile(programFolder + name)) {
            // The hotspot is given in pixels of the largest picture, which is the one used as the
            // cursor pixmap.
            setScreenCursor(number, QCursor(QPixmap::fromImage(cursor->image), cursor->hotspot.x(), cursor->hotspot.y()));
        } else {
            // Removing any cursor installed earlier makes screenCursor fall back to the arrow for
            // this number after a failed reload.
            removeScreenCursor(number);
            missing.append(name);
        }
        ++number;
    }
}

// Several controls can share one icon; for example, both "ToolButton1" and "Histogram1" point at
// list 1, index 0, which is img/hist4.ico.
std::span<const IconPlace> editorIconPlaces() { return kPlaces; }

} // namespace orv
