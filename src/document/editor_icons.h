// The editor's pictures: the four icon lists, the retouch cursors and which control shows which
// icon. Every file name is relative to the program folder; the files ship in img/.
//
// A file that is missing or cannot be decoded gives an empty icon (or leaves its cursor number at
// the default cursor); the loaders report such files so that the creation can say so once and go
// on.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace orv {

// The files of icon list 1..4 (ImageList1: toolbar, View menu, pages; ImageList2: "Shortcuts"
// bar; ImageList3: main menu; ImageList4: Layers rows), index 0 first. Empty for other numbers.
std::span<const char* const> iconListFiles(int list);

// The screen cursor numbers of the four mouse-tool pages "Brush", "Color retouch", "Smooth" and
// "Sharpen", and their files.
inline constexpr int kFirstRetouchCursor = 20;
inline constexpr int kRetouchCursorCount = 4;
std::span<const char* const> retouchCursorFiles();

// An icon with every picture of the file at `path`; a null icon when none of them decodes.
QIcon loadIconFile(const QString& path);

// The icons of list `list` from `programFolder` (ending with '/'), one per file in order. The
// files that gave an empty icon are appended to `missing` (relative names).
QList<QIcon> loadIconList(const QString& programFolder, int list, QStringList& missing);

// A cursor file's picture (the largest it holds) and its hotspot.
struct CursorPicture {
    QImage image;
    QPoint hotspot;
};

// Reads a ".cur" file: the hotspot from the first entry of its directory, the picture through
// the platform's icon decoder; nothing when the file is not a cursor file or does not decode.
// A hotspot outside the picture is moved to its nearest pixel.
std::optional<CursorPicture> readCursorFile(const QString& path);

// The screen's cursor table: a number's cursor, the default arrow when none is installed.
QCursor screenCursor(int number);
bool hasScreenCursor(int number);
void setScreenCursor(int number, const QCursor& cursor);
void removeScreenCursor(int number);

// Installs cursors 20..23 from their files in `programFolder`; a file that cannot be read leaves
// its number without a cursor of its own and is appended to `missing`.
void loadRetouchCursors(const QString& programFolder, QStringList& missing);

// Which icon a control of the editor shows: a menu item, toolbar button or page (by object
// name), icon `index` of list `list`.
struct IconPlace {
    const char* control;
    int list;
    int index;
};
std::span<const IconPlace> editorIconPlaces();

} // namespace orv
