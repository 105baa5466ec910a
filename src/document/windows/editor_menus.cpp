/*
 * Turns one static table of rows into the editor's menu bar, pop-up menus, key-only actions and
 * toolbar buttons. Each row gives its parent, object name, caption, key and flags, and may add a
 * handler, a window number with a ready mark, and a toggle to press. A parent menu row must come
 * before its items, since items find their menu by name among those already made. Every command
 * goes through one `run` step that first offers it to a settable observer, then toggles, calls the
 * handler or opens the numbered window; a backward pass then hides rows that reach nothing.
 */
#include "document/windows/editor_menus.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <vector>

#include "document/windows/editor_window.h"
#include "frame/window_set.h"
#include "platform/accessible_names.h"

namespace orv {

namespace {

using E = TForm11;

// clang-format off
const EditorMenuRow kRows[] = {
    // ---- File ----
    {"MainMenu1", "File1", "File", "", kMenu},
    {"File1", "New1", "New...", "Ctrl+N", 0, nullptr, 82, true},
    {"File1", "Open1", "Open...", "Ctrl+O", 0, &E::Open1Click},
    {"File1", "Save1", "Save...", "Ctrl+S", 0, &E::Save1Click},
    {"File1", "Recentfiles1", "Recent files", "", kMenu},
    {"Recentfiles1", "Mostrecentlyused1", "Most recently used", "", kOwnWiring},
    {"File1", "Printersetup1", "Printer setup...", "", 0, &E::Printersetup1Click},
    {"File1", "Printpreview1", "Print...", "", 0, &E::Printpreview1Click},
    {"File1", "", "", "", kSeparator | kHidden},
    {"File1", "Associatewithextensions1", "Associate with extensions...", "", 0, nullptr, 29, true},
    {"File1", "Exit1", "Exit", "", 0, &E::Exit1Click},
    // ---- Edit ----
    {"MainMenu1", "Edit1", "Edit", "", kMenu},
    {"Edit1", "Copy1", "Copy image", "Ctrl+C", 0, &E::Copy1Click},
    {"Edit1", "Paste1", "Paste as new image", "Ctrl+Shift+V", 0, &E::Paste1Click},
    // ---- View: each item presses its toggle and shows the window ----
    {"MainMenu1", "View1", "View", "", kMenu},
    {"View1", "Histogram1", "Histogram", "Ctrl+F1", 0, nullptr, 12, true, "ToolButton1"},
    {"View1", "Histogramarea1", "Histogram (area)", "Ctrl+F2", 0, nullptr, 77, true},
    {"View1", "Zoom1", "Zoom", "Ctrl+F3", 0, nullptr, 14, true, "ToolButton9"},
    // Ctrl+F3 belongs to "Zoom": a key on two items would reach neither.
    {"View1", "Statistics1", "Statistics", "", 0, nullptr, 16, true, "ToolButton10"},
    {"View1", "Densitogram1", "Densitogram", "Ctrl+F4", 0, nullptr, 32, true, "ToolButton6"},
    {"View1", "FFT2", "FFT", "Ctrl+F5", 0, nullptr, 37, true, "ToolButton8"},
    {"View1", "N3Dview1", "3D view", "Ctrl+F6", 0, nullptr, 43, true, "ToolButton11"},
    {"View1", "", "", "", kSeparator},
    {"View1", "Measurements1", "Measurements", "Ctrl+F7", 0, nullptr, 59, true, "ToolButton17"},
    {"View1", "Colorprocessing1", "Color processing", "Ctrl+F8", kModal, nullptr, 58, true, "ToolButton14"},
    {"View1", "Contrastcurves1", "Contrast curves", "Ctrl+F9", kModal, nullptr, 97, true, "ToolButton47"},
    {"View1", "", "", "", kSeparator},
    {"View1", "Clipboard1", "Clipboard", "Ctrl+F10", 0, nullptr, 20, true, "ToolButton5"},
    // ---- Image ----
    {"MainMenu1", "Image3", "Image", "", kMenu | kDisabled},
    {"Image3", "Palette1", "Palette", "", kMenu},
    {"Palette1", "Grayscale1", "Grayscale", "", kCheckable | kChecked | kOwnWiring},
    {"Palette1", "BiColor1", "Bicolor", "", kCheckable | kOwnWiring},
    {"Palette1", "Mapstyle1", "Pseudo color", "", kCheckable | kOwnWiring},
    {"Palette1", "Isoluminance1", "Iso-luminance", "", kCheckable | kOwnWiring},
    {"Palette1", "", "", "", kSeparator},
    {"Palette1", "Pseudocolorsettings1", "Pseudo color settings...", "", 0, nullptr, 45, true},
    {"Image3", "Negative1", "Negative", "", 0, &E::Negative1Click},
    {"Image3", "", "", "", kSeparator},
    {"Image3", "Crop1", "Crop...", "", 0, nullptr, 30, true},
    {"Image3", "Expand1", "Expand...", "", 0, nullptr, 44, true},
    {"Image3", "Resize1", "Resize...", "", 0, nullptr, 75, true},
    {"Image3", "Binning1", "Binning...", "", 0, nullptr, 36, true},
    {"Image3", "", "", "", kSeparator},
    {"Image3", "Flip1", "Flip", "", kMenu},
    {"Flip1", "Horizontal1", "Horizontal", "", 0, &E::Horizontal1Click},
    {"Flip1", "Vertical1", "Vertical", "", 0, &E::Vertical1Click},
    {"Image3", "Rotate1", "Rotate", "", kMenu},
    {"Rotate1", "CCW90deg1", "-90 deg.", "", 0, &E::CCW90deg1Click},
    {"Rotate1", "CWClockwise1", "90 deg.", "", 0, &E::CWClockwise1Click},
    {"Rotate1", "Freerotate1", "Free rotation...", "", kModal, nullptr, 87, true},
    {"Image3", "", "", "", kSeparator},
    {"Image3", "Addlogo1", "Add logo...", "", 0, nullptr, 31, true},
    {"Image3", "Scattergram1", "Scattergram...", "", 0, &E::Scattergram1Click, 74, true},
    {"Image3", "", "", "", kSeparator},
    {"Image3", "Removedarkframe1", "Remove dark frame...", "", 0, &E::Removedarkframe1Click},
    {"Image3", "Removeoverburns1", "Remove overexposures...", "", 0, nullptr, 66, true},
    {"Image3", "Dividebyflat1", "Divide by flat frame...", "", 0, &E::Dividebyflat1Click},
    {"Image3", "MixWith1", "Mix with image...", "", 0, &E::MixWith1Click},
    {"Image3", "", "", "", kSeparator},
    // ---- Layer filters (single-plane operations) ----
    {"MainMenu1", "Filters1", "Layer filters", "", kMenu | kDisabled},
    {"Filters1", "Backgroundpreprocessing1", "Background pre-processing", "", kMenu},
    {"Backgroundpreprocessing1", "Removebackground1", "Remove background...", "", kHidden | kDisabled, nullptr, 17, true},
    {"Backgroundpreprocessing1", "Removeoffset1", "Remove offset (auto)", "", kHidden, &E::Removeoffset1Click},
    {"Backgroundpreprocessing1", "Removeoffsetmanual1", "Remove offset (manual)...", "", kHidden, nullptr, 27, true},
    {"Backgroundpreprocessing1", "Removedust1", "Remove dust", "", 0, &E::Removedust1Click},
    {"Backgroundpreprocessing1", "Removehotpixels1", "Remove hot pixels", "", 0, &E::Removehotpixels1Click},
    {"Backgroundpreprocessing1", "Removegradient1", "Remove gradient", "", 0, &E::Removegradient1Click},
    {"Backgroundpreprocessing1", "Removeblooming1", "Remove blooming...", "", 0, nullptr, 83, true},
    {"Filters1", "", "", "", kSeparator},
    {"Filters1", "Darkness3", "Darkness", "", kMenu},
    {"Darkness3", "Add1", "More", "", 0, &E::Add1Click},
    {"Darkness3", "Less1", "Less", "", 0, &E::Less1Click},
    {"Filters1", "Brightness1", "Brightness...", "", 0, nullptr, 15, true},
    {"Filters1", "Contrast1", "Contrast ...", "", kHidden},
    {"Filters1", "Gamma1", "Gamma...", "", 0, nullptr, 54, true},
    {"Filters1", "Optimizehistogram1", "Optimize histogram", "", kMenu},
    {"Optimizehistogram1", "OptimizeContrast1", "Uniform", "", 0, &E::OptimizeContrast1Click},
    {"Optimizehistogram1", "Rayleigh1", "Rayleigh", "", 0, &E::Rayleigh1Click},
    {"Optimizehistogram1", "Exponential1", "Exponential", "", 0, &E::Exponential1Click},
    {"Optimizehistogram1", "CDF1", "CDF", "", 0, &E::CDF1Click},
    {"Filters1", "", "", "", kSeparator},
    {"Filters1", "Sharpening1", "Sharpening...", "", 0, nullptr, 73, true},
    {"Filters1", "Houghtransform1", "Hough transform...", "", 0, nullptr, 69, true},
    {"Filters1", "Frequencydomain1", "Frequency domain", "", kMenu},
    {"Frequencydomain1", "FFT1", "FFT (512x512)", "", 0, &E::FFT1Click},
    {"Frequencydomain1", "FFT3", "FFT...", "", 0, nullptr, 81, true},
    {"Frequencydomain1", "GeneratePSF1", "Generate PSF(r)...", "", 0, nullptr, 39, true},
    {"Filters1", "Colorweightcenter1", "Color weight center", "", kMenu | kHidden},
    {"Colorweightcenter1", "Mean1", "Color weight center", "", 0, &E::Mean1Click},
    {"Colorweightcenter1", "Custom1", "Custom..."},
    {"Filters1", "Selection1", "Selection", "", kMenu | kHidden | kDisabled},
    {"Selection1", "Contrast2", "Contrast..."},
    {"Selection1", "Darkness1", "Darkness (+)", "", 0, &E::Darkness1Click},
    {"Selection1", "Darkness2", "Darkness (-)", "", 0, &E::Darkness2Click},
    {"Filters1", "", "", "", kSeparator},
    {"Filters1", "LayerRGB2", "Layer => RGB", "", 0, &E::LayerRGB2Click},
    // ---- Filters (colour operations) ----
    {"MainMenu1", "RGBfilters1", "Filters", "", kMenu | kDisabled},
    {"RGBfilters1", "Optimizehistogram2", "Optimize histogram", "", kMenu},
    {"Optimizehistogram2", "Optimizehistogramuniform1", "Uniform", "", 0, &E::Optimizehistogramuniform1Click},
    {"Optimizehistogram2", "CDF2", "CDF", "", 0, &E::CDF2Click},
    {"RGBfilters1", "", "", "", kSeparator},
    {"RGBfilters1", "Colors1", "Colors", "", kMenu},
    {"Colors1", "Colorbalance1", "Color balance ...", "", 0, nullptr, 67, true},
    {"Colors1", "Grayscale2", "Grayscale (luminance)", "", kHidden, &E::Grayscale2Click},
    {"Colors1", "Converttograyscale1", "Convert to grayscale...", "", kModal, nullptr, 99, true},
    {"Colors1", "BlackandWhite1", "Black and White...", "", kModal, nullptr, 62, true},
    {"Colors1", "Reducecolors1", "Reduce colors", "", kMenu},
    {"Reducecolors1", "N4bpp16colors1", "4 bpp (4096 colors)", "", 0, &E::N4bpp16colors1Click},
    {"Reducecolors1", "N31", "3 bpp (512 colors)", "", 0, &E::N31Click},
    {"Reducecolors1", "N2bpp1", "2 bpp (64 colors)", "", 0, &E::N2bpp1Click},
    {"Colors1", "Colorize1", "Decolorize...", "", 0, nullptr, 25, true},
    {"RGBfilters1", "", "", "", kSeparator},
    {"RGBfilters1", "Unsharpmask1", "Unsharp mask...", "", 0, nullptr, 94, true},
    {"RGBfilters1", "Sharpening2", "Sharpening", "", kMenu},
    {"Sharpening2", "Lightsharpening1", "Light ", "", 0, &E::Lightsharpening1Click},
    {"Sharpening2", "Laplacesharpening1", "Laplace ", "", 0, &E::Laplacesharpening1Click},
    {"Sharpening2", "Strong1", "Strong", "", 0, &E::Strong1Click},
    {"Sharpening2", "Smart1", "Smart", "", 0, &E::Smart1Click},
    {"RGBfilters1", "", "", "", kSeparator},
    {"RGBfilters1", "Smoothing1", "Smoothing...", "", 0, nullptr, 95, true},
    {"RGBfilters1", "", "", "", kSeparator},
    {"RGBfilters1", "Filteringmasks1", "Filtering masks...", "", 0, nullptr, 42, true},
    {"RGBfilters1", "SavitzkyGolayfilters1", "Savitzky-Golay filters...", "", 0, nullptr, 96, true},
    // ---- Effects ----
    {"MainMenu1", "Effects1", "Effects", "", kMenu | kDisabled},
    {"Effects1", "Artistic1", "Artistic", "", kMenu},
    {"Artistic1", "Blurglow1", "Blur (glow)...", "", 0, nullptr, 71, true},
    {"Artistic1", "Addnoise1", "Add noise...", "", 0, nullptr, 70, true},
    {"Artistic1", "Diffuse1", "Diffuse...", "", 0, nullptr, 76, true},
    {"Artistic1", "Oldphotography1", "Old photography...", "", 0, &E::Oldphotography1Click, 86, true},
    {"Artistic1", "Motionblur1", "Motion blur...", "", 0, nullptr, 93, true},
    {"Effects1", "Decorations1", "Decorations", "", kMenu},
    {"Decorations1", "Frame1", "Frame...", "", 0, nullptr, 61, true},
    {"Decorations1", "Grid1", "Grid...", "", 0, nullptr, 64, true},
    {"Decorations1", "emplates1", "Add text...", "", 0, nullptr, 84, true},
    // ---- Tools ----
    {"MainMenu1", "Tools1", "Tools", "", kMenu},
    {"Tools1", "Scripteditor1", "Script editor...", "", 0, nullptr, 78, true},
    {"Tools1", "N3Dimageanaglyph1", "3D image (anaglyph)...", "", 0, nullptr, 55, true},
    {"Tools1", "Removeredeyeseffect1", "Remove red eyes effect...", "", 0, nullptr, 68, true},
    {"Tools1", "Removeredeyeseffectauto1", "Remove red eyes effect (auto)", "", 0, &E::Removeredeyeseffectauto1Click},
    {"Tools1", "Testimage1", "Test image", "", kMenu},
    {"Testimage1", "Lines1", "Lines", "", 0, &E::Lines1Click},
    {"Testimage1", "Grid2", "Grid", "", 0, &E::Grid2Click},
    {"Testimage1", "Colortestimage1", "Color", "", 0, &E::Colortestimage1Click},
    {"Tools1", "Findextrema1", "Find extrema...", "", kHidden},
    // ---- Settings ----
    {"MainMenu1", "Settings1", "Settings", "", kMenu},
    {"Settings1", "Misc1", "General...", "", kModal, nullptr, 85, true},
    // ---- Help ----
    {"MainMenu1", "Help1", "Help", "", kMenu},
    {"Help1", "GotoOrvanticahomepage1", "Orvantica homepage", "", 0, &E::GotoOrvanticahomepage1Click},
    {"Help1", "About1", "About...", "F1", kModal, nullptr, 2, true},
    {"Help1", "Keyboardshortcuts1", "Keyboard shortcuts", "", 0, nullptr, 98, true},
    // ---- Key-only items of the window ----
    {"Invis1", "Croptoselection1", "Crop to selection", "Ctrl+Shift+H", 0, &E::Croptoselection1Click},
    {"Invis1", "Centering1", "Centering", "C", 0, &E::Centering1Click},
    {"Invis1", "SelectAll1", "Select All ", "Ctrl+A", 0, &E::SelectAll1Click},
    {"Invis1", "UnselectAll1", "Unselect All", "Ctrl+D", 0, &E::UnselectAll1Click},
    {"Invis1", "InvertSelection1", "Invert Selection", "Ctrl+Shift+I", 0, &E::InvertSelection1Click},
    {"Invis1", "Undo1", "Undo", "Ctrl+Z", 0, &E::Undo1Click},
    {"Invis1", "Zoomin1", "Zoom in", "PgUp", 0, &E::Zoomin1Click},
    {"Invis1", "Zoomout1", "Zoom out", "PgDown", 0, &E::Zoomout1Click},
    // ---- Toolbar: window toggles ----
    {"ToolBar1", "ToolButton1", "Histogram", "", kToggle, nullptr, 12, true},
    {"ToolBar1", "ToolButton16", "Histogram (area)", "", kToggle, nullptr, 77, true},
    {"ToolBar1", "ToolButton9", "Zoom", "", kToggle, nullptr, 14, true},
    {"ToolBar1", "ToolButton10", "PSF", "", kToggle, nullptr, 16, true},
    {"ToolBar1", "ToolButton6", "Densitogram", "", kToggle, nullptr, 32, true},
    {"ToolBar1", "ToolButton8", "FFT", "", kToggle, nullptr, 37, true},
    {"ToolBar1", "ToolButton11", "3D View", "", kToggle, nullptr, 43, true},
    {"ToolBar1", "ToolButton17", "Measurements", "", kToggle, nullptr, 59, true},
    {"ToolBar1", "ToolButton13", "Layers", "", kButton | kOwnWiring},
    {"ToolBar1", "ToolButton14", "Color processing", "", kToggle | kModal, &E::ToolButton14Click, 58, true},
    {"ToolBar1", "ToolButton47", "Contrast curves", "", kToggle | kModal, nullptr, 97, true},
    {"ToolBar1", "ToolButton5", "Clipboard", "", kToggle, nullptr, 20, true},
    {"ToolBar1", "ToolButton18", "Undo", "", kButton | kOwnWiring},
    {"ToolBar1", "CheckBox2", "undo", "", kOwnWiring},
    // ---- "Shortcuts" bar: one-click operations ----
    {"ToolBar2", "ToolButton19", "Less brightness", "", kButton, &E::RToolsButtons1},
    {"ToolBar2", "ToolButton20", "More brightness", "", kButton, &E::RToolsButtons2},
    {"ToolBar2", "ToolButton42", "Less contrast", "", kButton, &E::ToolButton42Click},
    {"ToolBar2", "ToolButton44", "More contrast", "", kButton, &E::ToolButton44Click},
    {"ToolBar2", "ToolButton21", "Gamma (-)", "", kButton, &E::RToolsButtons3},
    {"ToolBar2", "ToolButton22", "Gamma(+)", "", kButton, &E::RToolsButtons4},
    {"ToolBar2", "ToolButton24", "Binning 2x2", "", kButton, &E::RToolsButtons6},
    {"ToolBar2", "ToolButton25", "Binning 3x3", "", kButton, &E::RToolsButtons8},
    {"ToolBar2", "ComboBox2", "", "", kOwnWiring},
    {"ToolBar2", "ToolButton27", "Remove gradient", "", kButton, &E::RToolsButtons5},
    {"ToolBar2", "DsEdit1", "", "", kOwnWiring},
    {"ToolBar2", "ToolButton29", "Mean softening", "", kButton, &E::RToolsButtons10},
    {"ToolBar2", "ToolButton45", "Light sharpening", "", kButton, &E::ToolButton45Click},
    {"ToolBar2", "ToolButton30", "Laplace sharpening", "", kButton, &E::RToolsButtons11},
    {"ToolBar2", "ToolButton46", "Strong sharpening", "", kButton, &E::ToolButton46Click},
    {"ToolBar2", "ToolButton31", "Smart sharpening", "", kButton, &E::RToolsButtons13},
    {"ToolBar2", "ToolButton32", "Histogram optimization", "", kButton, &E::RToolsButtons12},
    {"ToolBar2", "ToolButton34", "Rotate left", "", kButton, &E::RToolsButtons14},
    {"ToolBar2", "ToolButton35", "Rotate right", "", kButton, &E::RToolsButtons16},
    {"ToolBar2", "ToolButton36", "Flip horizontal", "", kButton, &E::RToolsButtons17},
    {"ToolBar2", "ToolButton37", "Flip vertical", "", kButton, &E::RToolsButtons18},
    {"ToolBar2", "ToolButton40", "Crop selection", "", kButton, &E::ToolButton40Click},
    {"ToolBar2", "ToolButton41", "Crop active window", "", kButton, &E::ToolButton41Click},
    {"ToolBar2", "ToolButton7", "Add frame", "", kButton, nullptr, 61, true},
    {"ToolBar2", "ToolButton12", "Add text", "", kButton, nullptr, 84, true},
    // ---- Pop-up menu of the view (the view's code opens it: the opening records the point) ----
    {"Image1", "PopupMenu1", "", "", kMenu | kPopup | kOwnWiring},
    {"PopupMenu1", "Fitwidth1", "Fit width", "", 0, &E::Fitwidth1Click},
    {"PopupMenu1", "Fitheight1", "Fit height", "", 0, &E::Fitheight1Click},
    {"PopupMenu1", "", "", "", kSeparator},
    {"PopupMenu1", "Center1", "Center", "", 0, &E::Center1Click},
    {"PopupMenu1", "Centerhere1", "Center here", "", 0, &E::Centerhere1Click},
    {"PopupMenu1", "Align3Dview1", "Center 3D view here", "", 0, &E::Align3Dview1Click, 43, true},
    {"PopupMenu1", "", "", "", kSeparator},
    {"PopupMenu1", "Zoomin2", "Zoom in", "", 0, &E::Zoomin2Click},
    {"PopupMenu1", "Zoomout2", "Zoom out", "", 0, &E::Zoomout2Click},
    {"PopupMenu1", "N111", "Zoom 1:1", "", 0, &E::N111Click},
    {"PopupMenu1", "", "", "", kSeparator | kHidden},
    // Its save dialog would save nothing: kept hidden, without a command.
    {"PopupMenu1", "Saveactivewindow1", "Save active window...", "", kHidden},
    // ---- Pop-up menu of the Info list ----
    {"ListBox1", "PopupMenu4", "", "", kMenu | kPopup},
    {"PopupMenu4", "Save2", "Save to TXT...", "", 0, &E::Save2Click},
};
// clang-format on

Form* formNumbered(int number)
{
    // Docked windows are no top-level widgets: look in the window set.
    for (Form* form : windowSet())
        if (form->formNumber() == number) return form;
    // No window with that number is in the window set, for example one not created yet; callers
    // take nullptr as nothing to open.
    return nullptr;
}

// Rows on either toolbar become widgets placed on the bar rather than menu actions, and are wired
// through their buttons.
bool isToolbar(const EditorMenuRow& row)
{
    const QLatin1String parent(row.parent);
    return parent == QLatin1String("ToolBar1") || parent == QLatin1String("ToolBar2");
}

// The row does something by itself (before the layout's hiding and the submenus are considered).
// A row whose window is not built reaches nothing, even through a handler of its own.
bool reachesSomething(const EditorMenuRow& row)
{
    // For example, a row that gives only a name and caption, such as Custom1 or Contrast2, has no
    // handler, no own wiring and no window number, so it reaches nothing.
    if (row.opens && !row.ready) return false;
    return row.handler || (row.flags & kOwnWiring) || row.opens;
}

// Created on first use and empty until setMenuCommandObserver fills it; run() reads it on every
// command, so a new observer applies to commands from then on.
MenuCommandObserver& commandObserver()
{
    static MenuCommandObserver observer;
    return observer;
}

} // namespace

// The table is a static array, so the rows outlive every menu, which the wiring lambdas rely on
// when they keep references to rows.
std::span<const EditorMenuRow> editorMenuRows() { return kRows; }

// An observer that returns true for a row and its down state takes the command over: nothing else
// of run() happens for it.
void setMenuCommandObserver(MenuCommandObserver observer) { commandObserver() = std::move(observer); }

} // namespace orv

using orv::EditorMenuRow;

// Opens the window numbered by the row; without that window nothing happens, the toggle press
// included. Modal rows wait in ShowModal until the window closes.
void TForm11::openFromMenu(const EditorMenuRow& row)
{
    Form* form = orv::formNumbered(row.opens);
    if (!form) return;
    // An empty presses string means the row shows its window without touching any toggle.
    if (*row.presses) {
        // The item presses the toggle (which runs none of the toggle's own handling) and shows the
        // window itself.
        if (auto* toggle = findChild<QToolButton*>(QString::fromLatin1(row.presses))) {
            // The release is tied to the window before the toggle is checked, so hiding the window
            // later unchecks it.
            releaseWithWindow(toggle, form);
            toggle->setChecked(true);
        }
    }
    if (row.flags & orv::kModal) form->ShowModal();
    else form->Show();
}

// Connects the window's hidden signal to unchecking the button only once: the property marks
// buttons already connected, so repeated shows add no second connection. The mark belongs to the
// button, so only the first window passed for it is tied; in the table each toggle and the items
// that press it share one window number.
void TForm11::releaseWithWindow(QToolButton* button, Form* form)
{
    if (button->property("releasedByWindow").toBool()) return;
    // The window's hiding (its close box, its Apply, the editor's close) releases the button.
    connect(form, &Form::hidden, button, [button] { button->setChecked(false); });
    button->setProperty("releasedByWindow", true);
}

// Runs on a toggle's click with its new state, after tying the toggle's release to the window.
// Releasing hides the window, whose hidden signal unchecks the button too; pressing without a
// handler shows the window, modally for kModal rows.
void TForm11::toggleWindow(QToolButton* button, const EditorMenuRow& row, bool down)
{
    Form* form = orv::formNumbered(row.opens);
    if (!form) return;
    releaseWithWindow(button, form);
    if (!down) {
        form->Hide();
        return;
    }
    // A toggle with a handler of its own decides itself whether and how the window is shown.
    if (row.handler) (this->*row.handler)();
    else if (row.flags & orv::kModal) form->ShowModal();
    else form->Show();
}

// Both toolbars must already exist, and so must the controls that toolbar rows name but do not
// create; rows are processed in table order.
void TForm11::buildEditorMenus()
{
    QHash<QString, QMenu*> menus;
    QHash<QString, QToolBar*> bars{{QStringLiteral("ToolBar1"), findChild<QToolBar*>(QStringLiteral("ToolBar1"))},
                                   {QStringLiteral("ToolBar2"), findChild<QToolBar*>(QStringLiteral("ToolBar2"))}};
    for (QToolBar* bar : bars) orv::nameToolBarExtension(bar);
    // What each row became: its action (menu rows, key-only items, toolbar buttons' actions).
    std::vector<QAction*> made;
    // made holds exactly one action per row, at the row's index; every branch below sets `action`,
    // and the visibility pass relies on made[i] belonging to rows[i].
    const auto rows = orv::editorMenuRows();
    made.reserve(rows.size());
    // Every command of a row: a toggle follows its button, an item or button runs its handler or
    // shows its window.
    auto run = [this](const EditorMenuRow& row, QToolButton* toggle, bool down) {
        // `row` is a reference into the static table; a toggle click passes its button and state,
        // every other command passes no button and true.
        if (const orv::MenuCommandObserver& observer = orv::commandObserver(); observer && observer(row, down)) return;
        if (toggle) toggleWindow(toggle, row, down);
        else if (row.handler) (this->*row.handler)();
        else openFromMenu(row);
    };

    for (const EditorMenuRow& row : rows) {
        // Names and keys are read as Latin-1, captions as UTF-8.
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        QAction* action = nullptr;
        if (orv::isToolbar(row)) {
            QToolBar* bar = bars.value(QString::fromLatin1(row.parent));
            // A row names a tool button, or another control made before the table is built.
            QWidget* control = findChild<QWidget*>(name);
            auto* button = qobject_cast<QToolButton*>(control);
            if (!control) control = button = makeToolButton(row.name, caption);
            if (button && (row.flags & orv::kToggle)) {
                button->setCheckable(true);
                // clicked carries the button's new checked state, which becomes `down` in run().
                onSignal(button, &QToolButton::clicked, [run, button, &row](bool down) { run(row, button, down); });
            } else if (button && (row.handler || row.opens)) {
                onSignal(button, &QToolButton::clicked, [run, &row] { run(row, nullptr, true); });
            }
            // The returned action governs the widget's visibility on the bar, so the visibility
            // pass hides a button through it.
            action = bar->addWidget(control);
        } else if (row.flags & orv::kPopup) {
            // Pop-up menus go into `menus` like submenus, so their items find them; they are
            // attached to the control named as their parent instead of a menu bar.
            auto* menu = new QMenu(this);
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
            QWidget* control = findChild<QWidget*>(QString::fromLatin1(row.parent));
            // With own wiring no context-menu request is connected here.
            if (control && !(row.flags & orv::kOwnWiring)) {
                // A scroll area reports the point in its viewport's coordinates.
                auto* area = qobject_cast<QAbstractScrollArea*>(control);
                // mapToGlobal is applied to the widget whose coordinates the request uses: for a
                // scroll area its viewport, otherwise the control itself.
                QWidget* surface = area ? area->viewport() : control;
                control->setContextMenuPolicy(Qt::CustomContextMenu);
                onSignal(control, &QWidget::customContextMenuRequested,
                         [menu, surface](const QPoint& at) { menu->popup(surface->mapToGlobal(at)); });
            }
        } else if (QLatin1String(row.parent) == QLatin1String("Invis1")) {
            // Key-only items are actions of the window itself with no menu entry, so their keys
            // work while the editor has focus; for example, Ctrl+Z reaches Undo1Click.
            action = new QAction(caption, this);
            addAction(action);
        } else {
            // No row is named MainMenu1, so top-level menus find no holder and go to the menu bar;
            // every other item needs its parent menu made by an earlier row.
            QMenu* holder = menus.value(QString::fromLatin1(row.parent));
            if (row.flags & orv::kMenu) {
                auto* menu = new QMenu(caption, this);
                menu->setObjectName(name);
                menus.insert(name, menu);
                // addMenu returns the menu's title action; hiding or disabling that action later
                // hides or greys the whole submenu.
                action = holder ? holder->addMenu(menu) : menuBar()->addMenu(menu);
            } else if (row.flags & orv::kSeparator) {
                action = holder->addSeparator();
            } else {
                action = holder->addAction(caption);
            }
        }
        // Separators stay unnamed; every other row's action carries the row's name, which is how
        // the lookups at the end and menuItem find it.
        if (!(row.flags & orv::kSeparator)) action->setObjectName(name);
        // Keys are parsed as portable text, for example "Ctrl+Shift+V" for Paste1.
        if (*row.keys) action->setShortcut(QKeySequence(QString::fromLatin1(row.keys), QKeySequence::PortableText));
        // Only the Grayscale1 row combines kCheckable with kChecked, so it starts ticked among the
        // palette items.
        if (row.flags & orv::kCheckable) action->setCheckable(true);
        if (row.flags & orv::kChecked) action->setChecked(true);
        // kDisabled rows start greyed: the Image, Layer filters, Filters and Effects menus, and
        // the hidden Removebackground1 and Selection1.
        if (row.flags & orv::kDisabled) action->setEnabled(false);
        // Toolbar rows were wired through their buttons, and menu titles and separators run
        // nothing; of the rest only rows with a handler or window are connected, so own-wiring
        // rows such as Grayscale1 get nothing here.
        if (!orv::isToolbar(row) && !(row.flags & (orv::kMenu | orv::kSeparator)) && (row.handler || row.opens))
            onSignal(action, &QAction::triggered, [run, &row] { run(row, nullptr, true); });
        made.push_back(action);
    }

    // What appears: rows that reach something, submenus holding such a row; never the rows the
    // layout hides. Submenus come before their rows, so the rows are settled from the end.
    std::vector<bool> shown(rows.size(), false);
    // `i-- > 0` visits the last row first and row 0 last, without unsigned wrap. Since items
    // follow their menu row, every item's shown[] is final when its menu row is reached.
    for (std::size_t i = rows.size(); i-- > 0;) {
        const EditorMenuRow& row = rows[i];
        // A row with its own command or window reaches something by itself; a submenu row may also
        // reach something through its items.
        bool reach = orv::reachesSomething(row);
        if (row.flags & orv::kMenu) {
            // Only direct items count; a deeper item counts through its own submenu row. For
            // example, Darkness3 has no command, but its item Add1 has a handler, so Darkness3 is
            // shown. The scan stops at the first shown item.
            for (std::size_t j = i + 1; j < rows.size() && !reach; ++j)
                if (shown[j] && QLatin1String(rows[j].parent) == QLatin1String(row.name)) reach = true;
        }
        if (row.flags & orv::kSeparator) reach = true;  // collapsed by the menu when nothing is beside it
        // kHidden overrides everything: Selection1 holds items with handlers yet stays hidden, as
        // does the hidden separator in File1.
        shown[i] = reach && !(row.flags & orv::kHidden);
        // Items the layout hides keep working through their keys only when they are key-only items.
        made[i]->setVisible(shown[i]);
    }
    // Collapsible separators vanish when they would lead, trail or double up, so a separator left
    // beside hidden items, like the last row of Image3, does not show.
    for (auto it = menus.cbegin(); it != menus.cend(); ++it) it.value()->setSeparatorsCollapsible(true);

    // The members are looked up by object name once the menus exist; a name with no match leaves
    // its member null.
    auto item = [this](const char* n) { return findChild<QAction*>(QString::fromLatin1(n)); };
    auto menu = [this](const char* n) { return findChild<QMenu*>(QString::fromLatin1(n)); };
    // Image3 and Palette1 are fetched as menus, not as their title actions.
    Image3 = menu("Image3");
    Palette1 = menu("Palette1");
    Freerotate1 = item("Freerotate1");
    Dividebyflat1 = item("Dividebyflat1");
    Removeoverburns1 = item("Removeoverburns1");
    Removedarkframe1 = item("Removedarkframe1");
    // Filters1, like Effects1, RGBfilters1 and Selection1, is fetched as the menu's title action,
    // which carries the menu's name, so enabling or hiding it acts on the whole menu title.
    Filters1 = item("Filters1");
    MixWith1 = item("MixWith1");
    Grayscale1 = item("Grayscale1");
    BiColor1 = item("BiColor1");
    Mapstyle1 = item("Mapstyle1");
    Isoluminance1 = item("Isoluminance1");
    Addlogo1 = item("Addlogo1");
    Effects1 = item("Effects1");
    RGBfilters1 = item("RGBfilters1");
    Scattergram1 = item("Scattergram1");
    Open1 = item("Open1");
    Save1 = item("Save1");
    Negative1 = item("Negative1");
    Add1 = item("Add1");
    Less1 = item("Less1");
    OptimizeContrast1 = item("OptimizeContrast1");
    Rayleigh1 = item("Rayleigh1");
    Exponential1 = item("Exponential1");
    CDF1 = item("CDF1");
    CDF2 = item("CDF2");
    N4bpp16colors1 = item("N4bpp16colors1");
    N31 = item("N31");
    N2bpp1 = item("N2bpp1");
    Selection1 = item("Selection1");
    Darkness1 = item("Darkness1");
    Darkness2 = item("Darkness2");
    Undo1 = item("Undo1");
    Zoomin1 = item("Zoomin1");
    Zoomout1 = item("Zoomout1");
    Centering1 = item("Centering1");
    // A toolbar button, fetched as the widget rather than its bar action.
    ToolButton5 = findChild<QToolButton*>(QStringLiteral("ToolButton5"));
    PopupMenu1 = menu("PopupMenu1");
    Fitwidth1 = item("Fitwidth1");
    Fitheight1 = item("Fitheight1");
    Center1 = item("Center1");
    Centerhere1 = item("Centerhere1");
    Align3Dview1 = item("Align3Dview1");
    Zoomin2 = item("Zoomin2");
    Zoomout2 = item("Zoomout2");
    N111 = item("N111");
    Saveactivewindow1 = item("Saveactivewindow1");
    PopupMenu4 = menu("PopupMenu4");
    Save2 = item("Save2");
}

// Any action by object name: menu items, key-only items, menu title actions and toolbar rows' bar
// actions; nullptr when none matches.
QAction* TForm11::menuItem(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

// close() raises the same close event as the title bar's close box, so Exit goes through the
// editor's own closing steps.
void TForm11::Exit1Click() { close(); }
