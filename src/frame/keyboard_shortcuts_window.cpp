/*
 * Builds a read-only two-column table of the editor's keyboard shortcuts from a fixed list of key
 * and description pairs. The constructor fills every cell, and FormCreate only calls startupTick.
 */
#include "frame/keyboard_shortcuts_window.h"

#include <QHeaderView>
#include <QTableWidget>

#include <iterator>

#include "frame/startup.h"

TForm98* Form98 = nullptr;

namespace {

// The rows as the list shows them; the keys are written as the editor's users know them.
const char* const rows[][2] = {
    {"Ctrl+A", "Select all"},
    {"Ctrl+D", "Unselect all"},
    {"Ctrl+I+Shift", "Invert selection"},
    {"Ctrl+H+Shift", "Crop to selection"},
    {"C", "Center image"},
    {"Ctrl+Z", "Undo"},
    {"Ctrl+S", "Save image"},
    {"Ctrl+N", "New image"},
    {"Ctrl+O", "Open image"},
    {"Ctrl+Shift+V", "Paste as new image"},
    {"Ctrl+C", "Copy"},
    {"PgDown", "Zoom out"},
    {"PgUp", "Zoom in"},
};

} // namespace

TForm98::TForm98() : Form(98, QStringLiteral("Keyboard shortcuts"), FormKind::Tool, QSize(267, 270))
{
    setCentredOnDesktop(true);
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
    shortcutList = addControl<QTableWidget>("shortcutList", int(std::size(rows)), 2);
    shortcutList->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Description")});
    shortcutList->verticalHeader()->hide();
    // Rows one line high, so that all thirteen fit the window.
    shortcutList->verticalHeader()->setMinimumSectionSize(1);
    // With a font 13 pixels high, each row is 16 pixels, so the 13 rows take 208 pixels under the
    // header.
    shortcutList->verticalHeader()->setDefaultSectionSize(shortcutList->fontMetrics().height() + 3);
    shortcutList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shortcutList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    shortcutList->setSelectionMode(QAbstractItemView::NoSelection);
    // The two widths add to 261 pixels, within the 267-pixel window, and the horizontal scroll bar
    // is off, so both columns show in full.
    shortcutList->setColumnWidth(0, 105);
    shortcutList->setColumnWidth(1, 156);
    // The row count comes from the rows array itself, so adding a pair there needs no other
    // change. Each cell is built from Latin-1 text.
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c = 0; c < 2; ++c) shortcutList->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
}

void TForm98::FormCreate() { startupTick(); }
