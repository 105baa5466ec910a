// The editor's dock host: the tool windows that can be docked into the editor ("Brightness",
// "Gamma", "Color balance", "Filtering masks", "Smoothing", "Sharpening", "Unsharp mask") each live
// in a dock widget of the editor. They float at first, as windows of their own kept above the
// editor; dragged onto an edge of the editor they dock there. Show, Hide and Visible of such a
// window act on its dock widget, whose title follows the window's caption; the dock widget's
// close box closes the window as its own close box would.
#pragma once

class Form;
class QDockWidget;
class TForm11;

namespace orv {

// Places `window` into a dock widget of `editor`, floating and hidden, keeping it visible when
// it was. Placing a window a second time does nothing.
QDockWidget* dockIntoEditor(TForm11& editor, Form& window);

// The dock widget that holds `window`, or nullptr.
QDockWidget* dockWidgetOf(const Form& window);

// Places the editor's dockable tool windows (those created so far) into the editor's dock
// widgets; runs once the window set exists.
void dockEditorToolWindows();

} // namespace orv
