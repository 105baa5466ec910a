// The editor's command layout as one table: the main menu, the hidden key-only items, the toolbar
// of window toggles, the "Shortcuts" bar and the pop-up menus of the view and of the Info list.
//
// Every row names its place (the menu or toolbar that holds it), its object name, caption and
// keys, and what it does: a handler of the editor, or the number of the window it shows. A row
// appears once what it reaches exists (a handler, or an opener whose window is `ready`) and the
// layout does not hide it; a submenu appears while one of its rows does. To make a tool
// reachable, fill in its row's handler or set its opener ready; to connect a control in code of
// its own, mark the row kOwnWiring and look the item up with TForm11::menuItem.
//
// Toggles (kToggle rows of "ToolBar1") are check-style buttons: pressing shows the window (modally
// with kModal), or runs the row's handler instead when it has one; releasing hides it, and the
// window's hiding releases the button. A View item with `presses` set presses that toggle (without
// running its handler) and shows its window.
//
// A pop-up menu (kPopup) is a row whose parent is the control it belongs to; its items are rows
// below it. The menu opens on the control's context-menu request, unless the row is kOwnWiring
// (the control's own code opens it, e.g. to record where it opened).
#pragma once

#include <cstddef>
#include <functional>
#include <span>

class TForm11;

namespace orv {

enum EditorMenuFlag : unsigned {
    kMenu = 1u << 0,       // a submenu (or a top-level menu when the parent is "MainMenu1")
    kSeparator = 1u << 1,  // a separator line
    kHidden = 1u << 2,     // hidden by the layout (key-only items, items nothing reaches)
    kDisabled = 1u << 3,   // disabled in the layout (the mode switches enable it)
    kCheckable = 1u << 4,  // a check item
    kChecked = 1u << 5,    // checked in the layout
    kToggle = 1u << 6,     // a check-style toolbar button showing `opens` while pressed
    kModal = 1u << 7,      // the window is shown modally
    kOwnWiring = 1u << 8,  // connected by the code that owns the control (counts as reachable)
    kButton = 1u << 9,     // a plain toolbar button (rows of "ToolBar1" and "ToolBar2")
    kPopup = 1u << 10,     // a pop-up menu of the control named as the parent (with kMenu)
};

struct EditorMenuRow {
    // Object name of the menu or toolbar that holds the row: "MainMenu1" for the menu bar,
    // "Invis1" for key-only items that belong to the window, "ToolBar1", "ToolBar2"; for a pop-up
    // menu, the control it pops up on.
    const char* parent;
    // Object name of the item, submenu or button (empty for separators).
    const char* name;
    // Caption (menus) or hint (toolbar buttons), exactly as shown.
    const char* caption;
    // Key sequence in QKeySequence's portable text ("Ctrl+Shift+V", "PgUp"), or "".
    const char* keys = "";
    unsigned flags = 0;
    // The editor's handler of the command, or nullptr.
    void (TForm11::*handler)() = nullptr;
    // Number N of the window "FormN" the row shows (itself, or through its handler), and whether
    // that window is built; a row whose window is not built stays hidden.
    int opens = 0;
    bool ready = false;
    // A View item: the toggle button it presses.
    const char* presses = "";
};

// All rows, in menu order.
std::span<const EditorMenuRow> editorMenuRows();

// Watches the commands the rows start (tests): while set, every command (an item triggered, a
// button clicked, a toggle pressed (`down`) or released) is handed to the observer first and runs
// only when the observer returns false. An empty function removes it.
using MenuCommandObserver = std::function<bool(const EditorMenuRow& row, bool down)>;
void setMenuCommandObserver(MenuCommandObserver observer);

} // namespace orv
