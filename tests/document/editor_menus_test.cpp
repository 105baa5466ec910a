// The editor's command layout checked row by row against what it must be: every menu item, toolbar
// button and pop-up item with its place, caption, key, appearance, enabled state in colour and in
// single-plane mode, and what it does (a window shown modeless or modally, a toggle, or a handler
// of the editor). Then the rule of the window toggles.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/windows/editor_menus.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "frame/window_set.h"

namespace orv::test {
namespace {

using orv::EditorMenuRow;
using E = TForm11;
using Handler = void (TForm11::*)();

// ---- What the layout must be ----------------------------------------------------------------------

enum class Does {
    Menu,         // a submenu
    Separator,    // a separator line
    Nothing,      // an item without a command
    Run,          // runs the editor's handler
    Window,       // shows a window modeless (through the handler when one is named)
    Modal,        // shows a window modally
    Toggle,       // a toggle: the window visible while pressed
    ToggleModal,  // a toggle: the window shown modally when pressed
    Own,          // connected by the code that owns the control
};

struct Effect {
    // Which kind of effect the row's command must have.
    Does does = Does::Nothing;
    // Form number of the window the row opens, matched against formNumber(); 0 when it opens none.
    int window = 0;
    // Expected title of that window.
    const char* windowCaption = "";
    // Handler the built row must name, nullptr when it names none.
    Handler handler = nullptr;
    // A View item: the toggle it presses.
    const char* presses = "";
};

// Helpers that fill an Effect, so each table row stays one line.
Effect menu() { return {Does::Menu}; }
Effect separator() { return {Does::Separator}; }
Effect nothing() { return {Does::Nothing}; }
Effect own() { return {Does::Own}; }
Effect run(Handler h) { return {Does::Run, 0, "", h}; }
// A modeless window; with `through`, the built row must also name that handler.
Effect window(int n, const char* caption, Handler through = nullptr) { return {Does::Window, n, caption, through}; }
Effect modal(int n, const char* caption) { return {Does::Modal, n, caption}; }
// A View item: the window shown modeless and the toolbar toggle named by `toggle` pressed with it.
Effect view(int n, const char* caption, const char* toggle) { return {Does::Window, n, caption, nullptr, toggle}; }
// Like view, but the window runs modally.
Effect viewModal(int n, const char* caption, const char* toggle) { return {Does::Modal, n, caption, nullptr, toggle}; }
Effect toggle(int n, const char* caption) { return {Does::Toggle, n, caption}; }
// A toolbar toggle whose window runs modally while it is pressed.
Effect toggleModal(int n, const char* caption, Handler through = nullptr) { return {Does::ToggleModal, n, caption, through}; }

// Enabled in which mode (after the mode switch from the other mode); checked on the rows that
// appear.
enum class On { Both, Colour, Single, Never };

// One expected control: its container, its name and how it must look and act.
struct Row {
    const char* parent;
    const char* name;     // empty for separators
    const char* caption;  // caption or hint; nullptr for controls without one
    const char* keys;     // portable text
    // When false, the action must be invisible; the enabled state is then not checked for it.
    bool shown;           // appears (a key-only item: its key works)
    // The mode or modes in which the row must be enabled.
    On enabled;
    // What using the row must do.
    Effect effect;
};

// One-letter and bare names, so the table columns stay short.
constexpr bool Y = true;
constexpr bool N = false;
constexpr On Both = On::Both;
constexpr On Colour = On::Colour;
constexpr On Single = On::Single;
constexpr On Never = On::Never;

// A separator has empty name, caption and keys; actionOf finds it by how many separators of the
// same parent come before it in the table.
Row sep(const char* parent, bool shown = Y, On enabled = Both) { return {parent, "", "", "", shown, enabled, separator()}; }

// clang-format off
const std::vector<Row>& expectedRows()
{
    // Built once. The order is significant: the first test requires the built rows in exactly this
    // order, and separators are told apart only by position.
    static const std::vector<Row> rows = {
        {"MainMenu1", "File1", "File", "", Y, Both, menu()},
        {"File1", "New1", "New...", "Ctrl+N", Y, Both, window(82, "New")},
        {"File1", "Open1", "Open...", "Ctrl+O", Y, Both, run(&E::Open1Click)},
        {"File1", "Save1", "Save...", "Ctrl+S", Y, Both, run(&E::Save1Click)},
        {"File1", "Recentfiles1", "Recent files", "", Y, Both, menu()},
        {"Recentfiles1", "Mostrecentlyused1", "Most recently used", "", Y, Never, own()},
        {"File1", "Printersetup1", "Printer setup...", "", Y, Both, run(&E::Printersetup1Click)},
        {"File1", "Printpreview1", "Print...", "", Y, Both, run(&E::Printpreview1Click)},
        sep("File1", N),
        {"File1", "Associatewithextensions1", "Associate with extensions...", "", Y, Both, window(29, "Associate")},
        {"File1", "Exit1", "Exit", "", Y, Both, run(&E::Exit1Click)},

        {"MainMenu1", "Edit1", "Edit", "", Y, Both, menu()},
        {"Edit1", "Copy1", "Copy image", "Ctrl+C", Y, Both, run(&E::Copy1Click)},
        {"Edit1", "Paste1", "Paste as new image", "Ctrl+Shift+V", Y, Both, run(&E::Paste1Click)},

        {"MainMenu1", "View1", "View", "", Y, Both, menu()},
        {"View1", "Histogram1", "Histogram", "Ctrl+F1", Y, Both, view(12, "Histogram", "ToolButton1")},
        // Shown without pressing its toggle.
        {"View1", "Histogramarea1", "Histogram (area)", "Ctrl+F2", Y, Both, window(77, "Histogram (area)")},
        {"View1", "Zoom1", "Zoom", "Ctrl+F3", Y, Both, view(14, "Zoom", "ToolButton9")},
        // Ctrl+F3 is Zoom's alone: a key on two items reaches neither.
        {"View1", "Statistics1", "Statistics", "", Y, Both, view(16, "Statistics", "ToolButton10")},
        {"View1", "Densitogram1", "Densitogram", "Ctrl+F4", Y, Both, view(32, "Densitogram", "ToolButton6")},
        {"View1", "FFT2", "FFT", "Ctrl+F5", Y, Both, view(37, "FFT", "ToolButton8")},
        {"View1", "N3Dview1", "3D view", "Ctrl+F6", Y, Both, view(43, "3D View", "ToolButton11")},
        sep("View1"),
        {"View1", "Measurements1", "Measurements", "Ctrl+F7", Y, Both, view(59, "Measurements", "ToolButton17")},
        {"View1", "Colorprocessing1", "Color processing", "Ctrl+F8", Y, Both, viewModal(58, "Color processing", "ToolButton14")},
        {"View1", "Contrastcurves1", "Contrast curves", "Ctrl+F9", Y, Both, viewModal(97, "Contrast curves", "ToolButton47")},
        sep("View1"),
        {"View1", "Clipboard1", "Clipboard", "Ctrl+F10", Y, Both, view(20, "Clipboard", "ToolButton5")},

        {"MainMenu1", "Image3", "Image", "", Y, Both, menu()},
        {"Image3", "Palette1", "Palette", "", Y, Both, menu()},
        {"Palette1", "Grayscale1", "Grayscale", "", Y, Single, own()},
        {"Palette1", "BiColor1", "Bicolor", "", Y, Single, own()},
        {"Palette1", "Mapstyle1", "Pseudo color", "", Y, Single, own()},
        {"Palette1", "Isoluminance1", "Iso-luminance", "", Y, Single, own()},
        sep("Palette1"),
        {"Palette1", "Pseudocolorsettings1", "Pseudo color settings...", "", Y, Both, window(45, "Pseudo color settings")},
        {"Image3", "Negative1", "Negative", "", Y, Both, run(&E::Negative1Click)},
        sep("Image3"),
        {"Image3", "Crop1", "Crop...", "", Y, Both, window(30, "Crop")},
        {"Image3", "Expand1", "Expand...", "", Y, Both, window(44, "Expand")},
        {"Image3", "Resize1", "Resize...", "", Y, Both, window(75, "Resize")},
        {"Image3", "Binning1", "Binning...", "", Y, Both, window(36, "Binning")},
        sep("Image3"),
        {"Image3", "Flip1", "Flip", "", Y, Both, menu()},
        {"Flip1", "Horizontal1", "Horizontal", "", Y, Both, run(&E::Horizontal1Click)},
        {"Flip1", "Vertical1", "Vertical", "", Y, Both, run(&E::Vertical1Click)},
        {"Image3", "Rotate1", "Rotate", "", Y, Both, menu()},
        {"Rotate1", "CCW90deg1", "-90 deg.", "", Y, Both, run(&E::CCW90deg1Click)},
        {"Rotate1", "CWClockwise1", "90 deg.", "", Y, Both, run(&E::CWClockwise1Click)},
        {"Rotate1", "Freerotate1", "Free rotation...", "", Y, Colour, modal(87, "Free Rotate ")},
        sep("Image3"),
        {"Image3", "Addlogo1", "Add logo...", "", Y, Single, window(31, "Add Logo")},
        {"Image3", "Scattergram1", "Scattergram...", "", Y, Colour, window(74, "Scattergram", &E::Scattergram1Click)},
        sep("Image3"),
        {"Image3", "Removedarkframe1", "Remove dark frame...", "", Y, Colour, run(&E::Removedarkframe1Click)},
        {"Image3", "Removeoverburns1", "Remove overexposures...", "", Y, Colour, window(66, "Remove overexposures")},
        {"Image3", "Dividebyflat1", "Divide by flat frame...", "", Y, Colour, run(&E::Dividebyflat1Click)},
        {"Image3", "MixWith1", "Mix with image...", "", Y, Single, run(&E::MixWith1Click)},
        sep("Image3"),

        {"MainMenu1", "Filters1", "Layer filters", "", Y, Single, menu()},
        {"Filters1", "Backgroundpreprocessing1", "Background pre-processing", "", Y, Single, menu()},
        {"Backgroundpreprocessing1", "Removebackground1", "Remove background...", "", N, Never, window(17, "Remove background")},
        {"Backgroundpreprocessing1", "Removeoffset1", "Remove offset (auto)", "", N, Single, run(&E::Removeoffset1Click)},
        {"Backgroundpreprocessing1", "Removeoffsetmanual1", "Remove offset (manual)...", "", N, Single, window(27, "Remove offset")},
        {"Backgroundpreprocessing1", "Removedust1", "Remove dust", "", Y, Single, run(&E::Removedust1Click)},
        {"Backgroundpreprocessing1", "Removehotpixels1", "Remove hot pixels", "", Y, Single, run(&E::Removehotpixels1Click)},
        {"Backgroundpreprocessing1", "Removegradient1", "Remove gradient", "", Y, Single, run(&E::Removegradient1Click)},
        {"Backgroundpreprocessing1", "Removeblooming1", "Remove blooming...", "", Y, Single, window(83, "Remove blooming")},
        sep("Filters1", Y, Single),
        {"Filters1", "Darkness3", "Darkness", "", Y, Single, menu()},
        {"Darkness3", "Add1", "More", "", Y, Single, run(&E::Add1Click)},
        {"Darkness3", "Less1", "Less", "", Y, Single, run(&E::Less1Click)},
        {"Filters1", "Brightness1", "Brightness...", "", Y, Single, window(15, "Brightness")},
        {"Filters1", "Contrast1", "Contrast ...", "", N, Single, nothing()},
        {"Filters1", "Gamma1", "Gamma...", "", Y, Single, window(54, "Gamma")},
        {"Filters1", "Optimizehistogram1", "Optimize histogram", "", Y, Single, menu()},
        {"Optimizehistogram1", "OptimizeContrast1", "Uniform", "", Y, Single, run(&E::OptimizeContrast1Click)},
        {"Optimizehistogram1", "Rayleigh1", "Rayleigh", "", Y, Single, run(&E::Rayleigh1Click)},
        {"Optimizehistogram1", "Exponential1", "Exponential", "", Y, Single, run(&E::Exponential1Click)},
        {"Optimizehistogram1", "CDF1", "CDF", "", Y, Single, run(&E::CDF1Click)},
        sep("Filters1", Y, Single),
        {"Filters1", "Sharpening1", "Sharpening...", "", Y, Single, window(73, "Sharpening")},
        {"Filters1", "Houghtransform1", "Hough transform...", "", Y, Single, window(69, "Hough transform")},
        {"Filters1", "Frequencydomain1", "Frequency domain", "", Y, Single, menu()},
        {"Frequencydomain1", "FFT1", "FFT (512x512)", "", Y, Single, run(&E::FFT1Click)},
        {"Frequencydomain1", "FFT3", "FFT...", "", Y, Single, window(81, "FFT")},
        {"Frequencydomain1", "GeneratePSF1", "Generate PSF(r)...", "", Y, Single, window(39, "Generate PSF")},
        {"Filters1", "Colorweightcenter1", "Color weight center", "", N, Single, menu()},
        {"Colorweightcenter1", "Mean1", "Color weight center", "", N, Single, run(&E::Mean1Click)},
        {"Colorweightcenter1", "Custom1", "Custom...", "", N, Single, nothing()},
        // Enabled only while a point is picked.
        {"Filters1", "Selection1", "Selection", "", N, Never, menu()},
        {"Selection1", "Contrast2", "Contrast...", "", N, Never, nothing()},
        {"Selection1", "Darkness1", "Darkness (+)", "", N, Never, run(&E::Darkness1Click)},
        {"Selection1", "Darkness2", "Darkness (-)", "", N, Never, run(&E::Darkness2Click)},
        sep("Filters1", Y, Single),
        {"Filters1", "LayerRGB2", "Layer => RGB", "", Y, Single, run(&E::LayerRGB2Click)},

        // Enabled by the colour mode and left so by the single-plane mode.
        {"MainMenu1", "RGBfilters1", "Filters", "", Y, Both, menu()},
        {"RGBfilters1", "Optimizehistogram2", "Optimize histogram", "", Y, Both, menu()},
        {"Optimizehistogram2", "Optimizehistogramuniform1", "Uniform", "", Y, Both, run(&E::Optimizehistogramuniform1Click)},
        {"Optimizehistogram2", "CDF2", "CDF", "", Y, Both, run(&E::CDF2Click)},
        sep("RGBfilters1"),
        {"RGBfilters1", "Colors1", "Colors", "", Y, Both, menu()},
        {"Colors1", "Colorbalance1", "Color balance ...", "", Y, Both, window(67, "Color balance")},
        {"Colors1", "Grayscale2", "Grayscale (luminance)", "", N, Both, run(&E::Grayscale2Click)},
        {"Colors1", "Converttograyscale1", "Convert to grayscale...", "", Y, Both, modal(99, "Convert to grayscale")},
        {"Colors1", "BlackandWhite1", "Black and White...", "", Y, Both, modal(62, "Black and white")},
        {"Colors1", "Reducecolors1", "Reduce colors", "", Y, Both, menu()},
        {"Reducecolors1", "N4bpp16colors1", "4 bpp (4096 colors)", "", Y, Both, run(&E::N4bpp16colors1Click)},
        {"Reducecolors1", "N31", "3 bpp (512 colors)", "", Y, Both, run(&E::N31Click)},
        {"Reducecolors1", "N2bpp1", "2 bpp (64 colors)", "", Y, Both, run(&E::N2bpp1Click)},
        {"Colors1", "Colorize1", "Decolorize...", "", Y, Both, window(25, "Decolorize")},
        sep("RGBfilters1"),
        {"RGBfilters1", "Unsharpmask1", "Unsharp mask...", "", Y, Both, window(94, "Unsharp mask")},
        {"RGBfilters1", "Sharpening2", "Sharpening", "", Y, Both, menu()},
        {"Sharpening2", "Lightsharpening1", "Light ", "", Y, Both, run(&E::Lightsharpening1Click)},
        {"Sharpening2", "Laplacesharpening1", "Laplace ", "", Y, Both, run(&E::Laplacesharpening1Click)},
        {"Sharpening2", "Strong1", "Strong", "", Y, Both, run(&E::Strong1Click)},
        {"Sharpening2", "Smart1", "Smart", "", Y, Both, run(&E::Smart1Click)},
        sep("RGBfilters1"),
        {"RGBfilters1", "Smoothing1", "Smoothing...", "", Y, Both, window(95, "Smoothing")},
        sep("RGBfilters1"),
        {"RGBfilters1", "Filteringmasks1", "Filtering masks...", "", Y, Both, window(42, "Filtering masks")},
        {"RGBfilters1", "SavitzkyGolayfilters1", "Savitzky-Golay filters...", "", Y, Both, window(96, "Savitzky-Golay filters")},

        {"MainMenu1", "Effects1", "Effects", "", Y, Colour, menu()},
        {"Effects1", "Artistic1", "Artistic", "", Y, Colour, menu()},
        {"Artistic1", "Blurglow1", "Blur (glow)...", "", Y, Colour, window(71, "Artistic blur (glow)")},
        {"Artistic1", "Addnoise1", "Add noise...", "", Y, Colour, window(70, "Add noise")},
        {"Artistic1", "Diffuse1", "Diffuse...", "", Y, Colour, window(76, "Diffuse")},
        {"Artistic1", "Oldphotography1", "Old photography...", "", Y, Colour, window(86, "Old photography", &E::Oldphotography1Click)},
        {"Artistic1", "Motionblur1", "Motion blur...", "", Y, Colour, window(93, "Motion blur")},
        {"Effects1", "Decorations1", "Decorations", "", Y, Colour, menu()},
        {"Decorations1", "Frame1", "Frame...", "", Y, Colour, window(61, "Frame")},
        {"Decorations1", "Grid1", "Grid...", "", Y, Colour, window(64, "Grid")},
        {"Decorations1", "emplates1", "Add text...", "", Y, Colour, window(84, "Add text")},

        {"MainMenu1", "Tools1", "Tools", "", Y, Both, menu()},
        {"Tools1", "Scripteditor1", "Script editor...", "", Y, Both, window(78, "Script editor")},
        {"Tools1", "N3Dimageanaglyph1", "3D image (anaglyph)...", "", Y, Both, window(55, "3D images")},
        {"Tools1", "Removeredeyeseffect1", "Remove red eyes effect...", "", Y, Both, window(68, "Remove red eyes effect")},
        {"Tools1", "Removeredeyeseffectauto1", "Remove red eyes effect (auto)", "", Y, Both, run(&E::Removeredeyeseffectauto1Click)},
        {"Tools1", "Testimage1", "Test image", "", Y, Both, menu()},
        {"Testimage1", "Lines1", "Lines", "", Y, Both, run(&E::Lines1Click)},
        {"Testimage1", "Grid2", "Grid", "", Y, Both, run(&E::Grid2Click)},
        {"Testimage1", "Colortestimage1", "Color", "", Y, Both, run(&E::Colortestimage1Click)},
        {"Tools1", "Findextrema1", "Find extrema...", "", N, Both, nothing()},

        {"MainMenu1", "Settings1", "Settings", "", Y, Both, menu()},
        {"Settings1", "Misc1", "General...", "", Y, Both, modal(85, "Settings")},

        {"MainMenu1", "Help1", "Help", "", Y, Both, menu()},
        {"Help1", "GotoOrvanticahomepage1", "Orvantica homepage", "", Y, Both, run(&E::GotoOrvanticahomepage1Click)},
        {"Help1", "About1", "About...", "F1", Y, Both, modal(2, "About")},
        {"Help1", "Keyboardshortcuts1", "Keyboard shortcuts", "", Y, Both, window(98, "Keyboard shortcuts")},

        // The hidden menu's items: never in a menu, reached by their keys.
        {"Invis1", "Croptoselection1", "Crop to selection", "Ctrl+Shift+H", Y, Both, run(&E::Croptoselection1Click)},
        {"Invis1", "Centering1", "Centering", "C", Y, Both, run(&E::Centering1Click)},
        {"Invis1", "SelectAll1", "Select All ", "Ctrl+A", Y, Both, run(&E::SelectAll1Click)},
        {"Invis1", "UnselectAll1", "Unselect All", "Ctrl+D", Y, Both, run(&E::UnselectAll1Click)},
        {"Invis1", "InvertSelection1", "Invert Selection", "Ctrl+Shift+I", Y, Both, run(&E::InvertSelection1Click)},
        {"Invis1", "Undo1", "Undo", "Ctrl+Z", Y, Both, run(&E::Undo1Click)},
        {"Invis1", "Zoomin1", "Zoom in", "PgUp", Y, Both, run(&E::Zoomin1Click)},
        {"Invis1", "Zoomout1", "Zoom out", "PgDown", Y, Both, run(&E::Zoomout1Click)},

        {"ToolBar1", "ToolButton1", "Histogram", "", Y, Both, toggle(12, "Histogram")},
        {"ToolBar1", "ToolButton16", "Histogram (area)", "", Y, Both, toggle(77, "Histogram (area)")},
        {"ToolBar1", "ToolButton9", "Zoom", "", Y, Both, toggle(14, "Zoom")},
        {"ToolBar1", "ToolButton10", "PSF", "", Y, Both, toggle(16, "Statistics")},
        {"ToolBar1", "ToolButton6", "Densitogram", "", Y, Both, toggle(32, "Densitogram")},
        {"ToolBar1", "ToolButton8", "FFT", "", Y, Both, toggle(37, "FFT")},
        {"ToolBar1", "ToolButton11", "3D View", "", Y, Both, toggle(43, "3D View")},
        {"ToolBar1", "ToolButton17", "Measurements", "", Y, Both, toggle(59, "Measurements")},
        {"ToolBar1", "ToolButton13", "Layers", "", Y, Both, own()},
        {"ToolBar1", "ToolButton14", "Color processing", "", Y, Both, toggleModal(58, "Color processing", &E::ToolButton14Click)},
        {"ToolBar1", "ToolButton47", "Contrast curves", "", Y, Both, toggleModal(97, "Contrast curves")},
        {"ToolBar1", "ToolButton5", "Clipboard", "", Y, Both, toggle(20, "Clipboard")},
        {"ToolBar1", "ToolButton18", "Undo", "", Y, Both, own()},
        {"ToolBar1", "CheckBox2", "undo", "", Y, Both, own()},

        {"ToolBar2", "ToolButton19", "Less brightness", "", Y, Both, run(&E::RToolsButtons1)},
        {"ToolBar2", "ToolButton20", "More brightness", "", Y, Both, run(&E::RToolsButtons2)},
        {"ToolBar2", "ToolButton42", "Less contrast", "", Y, Both, run(&E::ToolButton42Click)},
        {"ToolBar2", "ToolButton44", "More contrast", "", Y, Both, run(&E::ToolButton44Click)},
        {"ToolBar2", "ToolButton21", "Gamma (-)", "", Y, Both, run(&E::RToolsButtons3)},
        {"ToolBar2", "ToolButton22", "Gamma(+)", "", Y, Both, run(&E::RToolsButtons4)},
        {"ToolBar2", "ToolButton24", "Binning 2x2", "", Y, Both, run(&E::RToolsButtons6)},
        {"ToolBar2", "ToolButton25", "Binning 3x3", "", Y, Both, run(&E::RToolsButtons8)},
        {"ToolBar2", "ComboBox2", nullptr, "", Y, Both, own()},
        {"ToolBar2", "ToolButton27", "Remove gradient", "", Y, Single, run(&E::RToolsButtons5)},
        {"ToolBar2", "DsEdit1", nullptr, "", Y, Both, own()},
        {"ToolBar2", "ToolButton29", "Mean softening", "", Y, Both, run(&E::RToolsButtons10)},
        {"ToolBar2", "ToolButton45", "Light sharpening", "", Y, Both, run(&E::ToolButton45Click)},
        {"ToolBar2", "ToolButton30", "Laplace sharpening", "", Y, Both, run(&E::RToolsButtons11)},
        {"ToolBar2", "ToolButton46", "Strong sharpening", "", Y, Both, run(&E::ToolButton46Click)},
        {"ToolBar2", "ToolButton31", "Smart sharpening", "", Y, Both, run(&E::RToolsButtons13)},
        {"ToolBar2", "ToolButton32", "Histogram optimization", "", Y, Both, run(&E::RToolsButtons12)},
        {"ToolBar2", "ToolButton34", "Rotate left", "", Y, Both, run(&E::RToolsButtons14)},
        {"ToolBar2", "ToolButton35", "Rotate right", "", Y, Both, run(&E::RToolsButtons16)},
        {"ToolBar2", "ToolButton36", "Flip horizontal", "", Y, Both, run(&E::RToolsButtons17)},
        {"ToolBar2", "ToolButton37", "Flip vertical", "", Y, Both, run(&E::RToolsButtons18)},
        {"ToolBar2", "ToolButton40", "Crop selection", "", Y, Both, run(&E::ToolButton40Click)},
        {"ToolBar2", "ToolButton41", "Crop active window", "", Y, Both, run(&E::ToolButton41Click)},
        {"ToolBar2", "ToolButton7", "Add frame", "", Y, Colour, window(61, "Frame")},
        {"ToolBar2", "ToolButton12", "Add text", "", Y, Colour, window(84, "Add text")},

        // The view's pop-up menu (the view opens it and records the point).
        {"Image1", "PopupMenu1", "", "", Y, Both, menu()},
        {"PopupMenu1", "Fitwidth1", "Fit width", "", Y, Both, run(&E::Fitwidth1Click)},
        {"PopupMenu1", "Fitheight1", "Fit height", "", Y, Both, run(&E::Fitheight1Click)},
        sep("PopupMenu1"),
        {"PopupMenu1", "Center1", "Center", "", Y, Both, run(&E::Center1Click)},
        {"PopupMenu1", "Centerhere1", "Center here", "", Y, Both, run(&E::Centerhere1Click)},
        {"PopupMenu1", "Align3Dview1", "Center 3D view here", "", Y, Both, window(43, "3D View", &E::Align3Dview1Click)},
        sep("PopupMenu1"),
        {"PopupMenu1", "Zoomin2", "Zoom in", "", Y, Both, run(&E::Zoomin2Click)},
        {"PopupMenu1", "Zoomout2", "Zoom out", "", Y, Both, run(&E::Zoomout2Click)},
        {"PopupMenu1", "N111", "Zoom 1:1", "", Y, Both, run(&E::N111Click)},
        sep("PopupMenu1", N),
        {"PopupMenu1", "Saveactivewindow1", "Save active window...", "", N, Both, nothing()},
        // The Info list's pop-up menu.
        {"ListBox1", "PopupMenu4", "", "", Y, Both, menu()},
        {"PopupMenu4", "Save2", "Save to TXT...", "", Y, Both, run(&E::Save2Click)},
    };
    // The vector is static, so the Row pointers taken from it stay valid for the whole run.
    return rows;
}
// clang-format on

// Rows that stay hidden because the window they show is still being built elsewhere, each with its
// reason. A row becomes ready the day its window lands; take it off this list then, and the checks
// below hold for it like for every other row.
const std::map<std::string, std::string>& notReady()
{
    // No entries: every row with a window is checked in full, and the test at the end requires
    // that no built row is marked not ready.
    static const std::map<std::string, std::string> rows = {
    };
    return rows;
}

// ---- Looking at the built layout --------------------------------------------------------------------

bool isToolbarParent(const char* parent)
{
    // Toolbar rows are found through their controls, and all other rows through menu or window
    // actions.
    return QLatin1String(parent) == QLatin1String("ToolBar1") || QLatin1String(parent) == QLatin1String("ToolBar2");
}

// Finds a built row by name, in built order, first match first.
const EditorMenuRow* builtRow(const std::string& name)
{
    // Called with a non-empty name only; a separator's empty name could match a built separator.
    for (const EditorMenuRow& row : orv::editorMenuRows())
        if (name == row.name) return &row;
    // nullptr when the layout builds no row of that name.
    return nullptr;
}

QToolBar* toolbar(const char* name) { return Form11->findChild<QToolBar*>(QString::fromLatin1(name)); }
QMenu* menuNamed(const QString& name) { return Form11->findChild<QMenu*>(name); }

// The actions that hold the rows of `parent`, in order: the menu bar's, a menu's, a toolbar's or
// the window's own (key-only items); the recent files listed while "Recent files" is open are left
// out.
QList<QAction*> actionsOf(const char* parent)
{
    // An unknown parent leaves the list empty, so its rows are not found.
    QList<QAction*> actions;
    const QLatin1String p(parent);
    if (p == QLatin1String("MainMenu1")) actions = Form11->menuBar()->actions();
    else if (p == QLatin1String("Invis1")) actions = Form11->actions();
    else if (isToolbarParent(parent)) actions = toolbar(parent)->actions();
    else if (QMenu* m = menuNamed(p)) actions = m->actions();
    // Items added at run time for recent files start with MRUFiles1Item and are not part of the
    // fixed layout.
    actions.removeIf([](QAction* a) { return a->objectName().startsWith(QLatin1String("MRUFiles1Item")); });
    return actions;
}

// The action of a row, found in the container that must hold it (a pop-up menu: its menu action;
// a separator: the separator line at its place).
QAction* actionOf(const Row& row)
{
    // A separator: k counts the separators of the same parent that come earlier in the table. For
    // the third separator of Image3, k is 2 and the third separator action is returned.
    if (!*row.name) {
        int k = 0;
        for (const Row& r : expectedRows()) {
            if (&r == &row) break;
            if (!*r.name && QLatin1String(r.parent) == QLatin1String(row.parent)) ++k;
        }
        for (QAction* a : actionsOf(row.parent))
            if (a->isSeparator() && k-- == 0) return a;
        return nullptr;
    }
    const QString name = QString::fromLatin1(row.name);
    // A pop-up menu belongs to no container, so it is found by its QMenu name and stands for it
    // through the menu's own action.
    if (const EditorMenuRow* built = builtRow(row.name); built && (built->flags & orv::kPopup)) {
        QMenu* m = menuNamed(name);
        return m ? m->menuAction() : nullptr;
    }
    // Other rows are matched by object name in their parent's action list, so a row put under the
    // wrong parent is not found.
    for (QAction* a : actionsOf(row.parent))
        if (a->objectName() == name) return a;
    return nullptr;
}

// The control of a toolbar row.
QWidget* controlOf(const Row& row) { return toolbar(row.parent)->findChild<QWidget*>(QString::fromLatin1(row.name)); }

// The row's caption as shown: a menu item's text, a button's hint, a check box's text.
QString shownCaption(const Row& row, QAction* action)
{
    // A menu row's caption is its action text; a toolbar row's caption is its control's text or
    // hint.
    if (!isToolbarParent(row.parent)) return action->text();
    QWidget* control = controlOf(row);
    if (auto* box = qobject_cast<QCheckBox*>(control)) return box->text();
    // Empty when the toolbar has no such control, so the caption check fails instead of crashing.
    return control ? control->toolTip() : QString();
}

// Finds a table row by name, or returns nullptr, which along uses to stop at a parent with no row.
const Row* expectedRow(const QString& name)
{
    for (const Row& row : expectedRows())
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

// Whether the row appears, or is enabled: the item itself and every menu above it up to the menu
// bar or its pop-up menu. A toolbar row looks at its control.
bool along(const Row& row, bool (*state)(QAction*), bool (*controlState)(QWidget*))
{
    // A toolbar row needs its action in the toolbar and, for enabling, the control itself.
    if (isToolbarParent(row.parent)) {
        QAction* a = actionOf(row);
        return a && state(a) && controlState(controlOf(row));
    }
    // Climbs from the row to its parent menu's row and so on. For example Horizontal1 → Flip1 →
    // Image3 → MainMenu1, which has no row, so the climb ends true; any hidden or disabled step
    // makes it false.
    for (const Row* r = &row; r;) {
        QAction* a = actionOf(*r);
        if (!a || !state(a)) return false;
        const EditorMenuRow* built = builtRow(r->name);
        // A pop-up menu ends the climb: nothing above it holds it.
        if (built && (built->flags & orv::kPopup)) return true;
        r = expectedRow(QString::fromLatin1(r->parent));
    }
    return true;
}

bool appears(const Row& row)
{
    // Visibility does not depend on the control, so a toolbar row appears when its action is
    // visible.
    return along(row, [](QAction* a) { return a->isVisible(); }, [](QWidget*) { return true; });
}

bool enabled(const Row& row)
{
    // Enabled needs the control to exist and be enabled as well.
    return along(row, [](QAction* a) { return a->isEnabled(); }, [](QWidget* w) { return w && w->isEnabled(); });
}

// Searches the registered windows by form number; nullptr when none has that number.
Form* windowNumbered(int n)
{
    for (Form* w : windowSet())
        if (w->formNumber() == n) return w;
    return nullptr;
}

// Records the commands the rows start; with `stop` they go no further.
class CommandWatch {
public:
    // Installs a global observer that is told of every command a row starts, with whether its
    // toggle went down.
    explicit CommandWatch(bool stop)
    {
        // Each call is recorded; the returned value is `stop`, which tells the caller whether to
        // halt the command there.
        orv::setMenuCommandObserver([this, stop](const EditorMenuRow& row, bool down) {
            commands.push_back({&row, down});
            return stop;
        });
    }
    // Removing the observer here stops the lambda, which holds this, from being called after the
    // watch is destroyed.
    ~CommandWatch() { orv::setMenuCommandObserver({}); }
    // In call order: the built row and whether it was pressed (false when a toggle is released).
    std::vector<std::pair<const EditorMenuRow*, bool>> commands;
};

class EditorMenus : public EditorViewTest {
protected:
    void SetUp() override
    {
        EditorViewTest::SetUp();
        // A 6 × 4 colour image, so the colour-mode rows have an image to act on.
        loadColour(6, 4, [](int x, int y) { return static_cast<std::uint16_t>(1000 * x + y); });
        Form11->CommitOnDraw = false;
        Form11->drawimage();
        // "Paste as new image" follows the clipboard.
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        Form11->Edit1Click();
    }
    void TearDown() override
    {
        // No observer stays installed for the next test.
        orv::setMenuCommandObserver({});
        // Every window a row can open is hidden, so the next test starts with none of them shown.
        for (const Row& row : expectedRows())
            if (Form* w = row.effect.window ? windowNumbered(row.effect.window) : nullptr) w->Hide();
        // Releases every pressed toolbar toggle.
        for (QToolButton* b : toolbar("ToolBar1")->findChildren<QToolButton*>())
            if (b->isCheckable()) b->setChecked(false);
        // The previews of the colour-processing and contrast-curves windows restart the editor's
        // stroke timer.
        Form11->Timer1->stop();
        // The base teardown runs last, after the windows and toggles are back at rest.
        EditorViewTest::TearDown();
    }

    // Colour mode entered from single-plane mode, or the other way round, as the channel switches
    // do it.
    static void enterMode(bool colour)
    {
        // The other mode's handler runs first, so the wanted mode is always reached by a real
        // switch, even when the editor was already in it.
        if (colour) {
            Form11->Red1Click();
            Form11->RGB1Click();
        } else {
            Form11->RGB1Click();
            Form11->Red1Click();
        }
    }

    // Starts the row's command as a user would: clicks its button or triggers its item (enabling it
    // for the moment when the current mode disables it).
    static void use(const Row& row)
    {
        if (isToolbarParent(row.parent)) {
            auto* button = qobject_cast<QToolButton*>(controlOf(row));
            ASSERT_NE(button, nullptr) << row.name;
            // The button's enabled state is restored afterwards, so a use in a mode that disables
            // the button leaves the state as it was.
            const bool was = button->isEnabled();
            button->setEnabled(true);
            button->click();
            button->setEnabled(was);
            return;
        }
        QAction* a = actionOf(row);
        ASSERT_NE(a, nullptr) << row.name;
        const bool was = a->isEnabled();
        a->setEnabled(true);
        // trigger runs the action as a menu pick or key would, even for key-only items that are
        // never shown.
        a->trigger();
        a->setEnabled(was);
    }
};

// ---- The wiring table -------------------------------------------------------------------------------

TEST_F(EditorMenus, TheRowsAreThoseOfTheLayoutInItsOrder)
{
    // Checks the built table against the expected one, row by row: same count, parent, name, and
    // separator or submenu flag.
    const auto built = orv::editorMenuRows();
    const auto& expected = expectedRows();
    ASSERT_EQ(built.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(built[i].parent, expected[i].parent) << "row " << i << " " << expected[i].name;
        EXPECT_STREQ(built[i].name, expected[i].name) << "row " << i;
        EXPECT_EQ((built[i].flags & orv::kSeparator) != 0, expected[i].effect.does == Does::Separator) << expected[i].name;
        EXPECT_EQ((built[i].flags & orv::kMenu) != 0, expected[i].effect.does == Does::Menu) << expected[i].name;
    }
    // Each menu, toolbar and pop-up holds its rows in this order and nothing else.
    std::map<std::string, std::vector<const Row*>> byParent;
    for (const Row& row : expected) byParent[row.parent].push_back(&row);
    for (const auto& [parent, rows] : byParent) {
        if (rows.front()->effect.does == Does::Menu && builtRow(rows.front()->name) &&
            (builtRow(rows.front()->name)->flags & orv::kPopup))
            continue;  // a pop-up menu's own row: held by no container
        // Each container's actions must be the group's rows one for one, separators included.
        QList<QAction*> actions = actionsOf(parent.c_str());
        // The window's other actions are removed, leaving only those the table names, so the count
        // compares only key-only items.
        if (parent == "Invis1")  // the window holds other actions as well
            actions.removeIf([](QAction* a) { return !expectedRow(a->objectName()); });
        ASSERT_EQ(actions.size(), qsizetype(rows.size())) << parent;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(actions[i]->isSeparator(), !*rows[i]->name) << parent << " " << i;
            if (*rows[i]->name) EXPECT_EQ(actions[i]->objectName(), QLatin1String(rows[i]->name)) << parent << " " << i;
        }
    }
}

TEST_F(EditorMenus, EachRowHasItsCaptionKeyAppearanceAndEnabledState)
{
    // Enabled states are collected in both modes first; the row checks below compare against both.
    std::map<std::string, bool> colourEnabled, singleEnabled;
    for (const bool colour : {true, false}) {
        enterMode(colour);
        // After a mode switch, Edit1Click refreshes Paste1 from the clipboard again.
        Form11->Edit1Click();
        for (const Row& row : expectedRows())
            if (*row.name) (colour ? colourEnabled : singleEnabled)[row.name] = enabled(row);
    }

    for (const Row& row : expectedRows()) {
        SCOPED_TRACE(::testing::Message() << row.parent << " > " << (*row.name ? row.name : "separator"));
        const EditorMenuRow* built = *row.name ? builtRow(row.name) : nullptr;
        if (*row.name) {
            QAction* a = actionOf(row);
            ASSERT_NE(a, nullptr);
            // Rows with a nullptr caption, such as the combo box and edit field, are not checked
            // for one.
            if (row.caption) EXPECT_EQ(shownCaption(row, a).toStdString(), row.caption);
            // An empty keys string gives an empty sequence, so a row without a key must have none.
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(row.keys), QKeySequence::PortableText));
            // Exactly one key when one is given: a second hidden shortcut also fails.
            EXPECT_EQ(a->shortcuts().size(), *row.keys ? 1 : 0);
            // A hidden action is disabled as well: the enabled state shows only on what appears.
            const On on = row.enabled;
            // Hidden rows are skipped, because a hidden action is disabled as well.
            if (row.shown && !notReady().count(row.name)) {
                // Colour-mode enabling must be true exactly for Both and Colour rows, and
                // single-plane enabling exactly for Both and Single rows; Never rows are disabled
                // in both.
                EXPECT_EQ(colourEnabled[row.name], on == On::Both || on == On::Colour) << "colour mode";
                EXPECT_EQ(singleEnabled[row.name], on == On::Both || on == On::Single) << "single-plane mode";
            }
        }
        // A listed row must exist in the built layout, still be marked not ready, and stay hidden;
        // the reason is printed when it does appear.
        const auto waiting = notReady().find(row.name);
        if (waiting != notReady().end()) {
            ASSERT_NE(built, nullptr);
            EXPECT_FALSE(built->ready) << "ready now: take " << row.name << " off the list of rows not ready";
            EXPECT_FALSE(appears(row)) << waiting->second;
            continue;
        }
        // Every other row appears exactly when the table says it is shown.
        EXPECT_EQ(appears(row), row.shown);
    }
}

TEST_F(EditorMenus, NoTwoEnabledActionsShareAKey)
{
    // Checked in both modes, because enabling differs between them.
    for (const bool colour : {true, false}) {
        enterMode(colour);
        // Maps each key's portable text to the first visible, enabled action that holds it.
        QMap<QString, QString> owner;
        for (QAction* a : Form11->findChildren<QAction*>()) {
            // Disabled or hidden actions may share a key, since only one of them can fire.
            if (!a->isEnabled() || !a->isVisible()) continue;
            for (const QKeySequence& key : a->shortcuts()) {
                const QString k = key.toString(QKeySequence::PortableText);
                EXPECT_FALSE(owner.contains(k)) << (colour ? "colour mode: " : "single-plane mode: ") << k.toStdString()
                                                << " on " << owner.value(k).toStdString() << " and "
                                                << a->objectName().toStdString();
                owner.insert(k, a->objectName());
            }
        }
    }
}

TEST_F(EditorMenus, EachRowDoesWhatItMust)
{
    // Separators have no command; listed rows are skipped.
    for (const Row& row : expectedRows()) {
        if (!*row.name || notReady().count(row.name)) continue;
        SCOPED_TRACE(row.name);
        const EditorMenuRow* built = builtRow(row.name);
        ASSERT_NE(built, nullptr);
        const Effect& e = row.effect;
        // Single rows are used in single-plane mode and all others, Never rows included, in colour
        // mode.
        enterMode(row.enabled != On::Single);
        // Each row's messages and modal runs are recorded from zero.
        scriptedUi().clear();

        switch (e.does) {
        case Does::Menu:
        case Does::Separator:
            break;
        case Does::Own:
            // Rows wired by their owning code must carry kOwnWiring.
            EXPECT_TRUE(built->flags & orv::kOwnWiring);
            break;
        case Does::Nothing: {
            // An item without a command has no handler, no window and no own wiring.
            EXPECT_TRUE(built->handler == nullptr && built->opens == 0 && !(built->flags & orv::kOwnWiring));
            // With stop set, even a wrongly wired command would only be recorded.
            CommandWatch watch(true);
            use(row);
            EXPECT_TRUE(watch.commands.empty());
            break;
        }
        case Does::Run: {
            // The handler is compared as a member-function pointer, so a row wired to a similar
            // handler fails.
            EXPECT_TRUE(built->handler == e.handler) << "another handler";
            EXPECT_EQ(built->opens, 0);
            // With stop set, the observer records the command and the handler itself does not run.
            CommandWatch watch(true);
            use(row);
            ASSERT_EQ(watch.commands.size(), 1u);
            // The command recorded is this row's built entry.
            EXPECT_EQ(watch.commands[0].first, built);
            break;
        }
        case Does::Window:
        case Does::Modal:
        case Does::Toggle:
        case Does::ToggleModal: {
            // The window must exist and be the one the layout names.
            Form* w = windowNumbered(e.window);
            ASSERT_NE(w, nullptr) << "the window Form" << e.window << " is missing";
            EXPECT_EQ(w->windowTitle().toStdString(), e.windowCaption);
            EXPECT_EQ(built->opens, e.window);
            // A row checked here must be marked ready, since listed rows were skipped above.
            EXPECT_TRUE(built->ready);
            EXPECT_TRUE(built->handler == e.handler) << "another handler";
            EXPECT_STREQ(built->presses, e.presses);
            const bool modalRun = e.does == Does::Modal || e.does == Does::ToggleModal;
            const bool isToggle = e.does == Does::Toggle || e.does == Does::ToggleModal;
            EXPECT_EQ((built->flags & orv::kToggle) != 0, isToggle);
            // Hidden first, so any visibility afterwards comes from this use.
            w->Hide();
            // Without stop, the command goes on and really shows the window.
            CommandWatch watch(false);
            use(row);
            ASSERT_EQ(watch.commands.size(), 1u);
            EXPECT_EQ(watch.commands[0].first, built);
            // A modal window must have run exactly once through the scripted UI; a modeless one is
            // visible and no modal run happened.
            if (modalRun) {
                EXPECT_EQ(scriptedUi().modalRuns, std::vector<QString>{w->objectName()});
            } else {
                EXPECT_TRUE(w->Visible());
                EXPECT_TRUE(scriptedUi().modalRuns.empty());
            }
            // A View item must also leave its toolbar toggle pressed.
            if (*e.presses) {
                auto* pressed = toolbar("ToolBar1")->findChild<QToolButton*>(QString::fromLatin1(e.presses));
                ASSERT_NE(pressed, nullptr);
                EXPECT_TRUE(pressed->isChecked()) << e.presses;
                // Pressing it from the item ran none of the toggle's own handling.
                EXPECT_EQ(watch.commands.size(), 1u);
            }
            // A second use of a toggle releases it: the second command is recorded as up, and the
            // window is hidden.
            if (isToggle) {
                use(row);  // released
                ASSERT_EQ(watch.commands.size(), 2u);
                EXPECT_FALSE(watch.commands[1].second);
                EXPECT_FALSE(w->Visible());
            }
            // The window and toggles are reset before the next row, which may use the same window.
            w->Hide();
            for (QToolButton* b : toolbar("ToolBar1")->findChildren<QToolButton*>())
                if (b->isCheckable()) b->setChecked(false);
            break;
        }
        }
    }
}

TEST_F(EditorMenus, TheRowsNotReadyAreListedWithTheirReasons)
{
    // Every hidden row that the layout itself shows is on the list, so the list is the one place
    // that says what is missing.
    std::set<std::string> hiddenForWant;
    for (const EditorMenuRow& row : orv::editorMenuRows())
        if (row.opens && !row.ready) hiddenForWant.insert(row.name);
    std::set<std::string> listed;
    for (const auto& [name, why] : notReady()) {
        listed.insert(name);
        // Each entry needs a reason, since the reason is printed and shown when the check fails.
        EXPECT_FALSE(why.empty());
        // A listed name must exist in the expected table.
        EXPECT_NE(expectedRow(QString::fromStdString(name)), nullptr) << name;
    }
    EXPECT_EQ(hiddenForWant, listed);
    // Listed rows are printed with their reasons in every run.
    for (const auto& [name, why] : notReady()) std::cout << "[ not ready ] " << name << ": " << why << "\n";
}

// ---- The toggles ------------------------------------------------------------------------------------

TEST_F(EditorMenus, TogglesFollowTheirWindows)
{
    for (const Row& row : expectedRows()) {
        const Effect& e = row.effect;
        // Only toolbar toggles; their View items are handled inside the loop.
        if ((e.does != Does::Toggle && e.does != Does::ToggleModal) || notReady().count(row.name)) continue;
        SCOPED_TRACE(row.name);
        // All toggles are enabled in colour mode; in single-plane mode Color processing only
        // warns.
        enterMode(true);
        auto* button = toolbar("ToolBar1")->findChild<QToolButton*>(QString::fromLatin1(row.name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isCheckable());
        Form* w = windowNumbered(e.window);
        ASSERT_NE(w, nullptr);
        const bool modalRun = e.does == Does::ToggleModal;
        // A modal window is shown for the run and closed by its close box, as a user would.
        bool shownPressed = false;
        int runs = 0;
        scriptedUi().clear();
        // Stands in for the modal run: it counts the runs, shows the window, notes whether the
        // button was pressed while the window was visible, then closes it as the close box would
        // and returns its result.
        scriptedUi().onModal = [&](Form& f) {
            ++runs;
            f.show();
            shownPressed = f.Visible() && button->isChecked();
            f.close();
            return f.modalResult();
        };
        // stop is false, so pressing really opens the window and releasing really hides it.
        CommandWatch watch(false);

        // Press: shown. Release: hidden.
        button->click();
        if (modalRun) {
            EXPECT_EQ(runs, 1);
            EXPECT_TRUE(shownPressed);
            // The close box released the button without running the toggle again.
            EXPECT_FALSE(button->isChecked());
            EXPECT_FALSE(w->Visible());
            // Only the press was recorded; the close box's release did not run the toggle again.
            EXPECT_EQ(watch.commands.size(), 1u);
        } else {
            EXPECT_TRUE(w->Visible());
            EXPECT_TRUE(button->isChecked());
            // The second click releases the toggle and hides the window.
            button->click();
            EXPECT_FALSE(w->Visible());
            EXPECT_FALSE(button->isChecked());
            // Press again, then the window's close box: the button comes up, the toggle does not
            // run again.
            button->click();
            ASSERT_TRUE(w->Visible());
            const std::size_t before = watch.commands.size();
            // Closing the window releases the button, with no new command recorded and no modal
            // run.
            w->close();
            EXPECT_FALSE(w->Visible());
            EXPECT_FALSE(button->isChecked());
            EXPECT_EQ(watch.commands.size(), before);
            EXPECT_EQ(runs, 0);
        }

        // The View item presses the toggle and shows the window (a modal one up again after its
        // run).
        for (const Row& item : expectedRows()) {
            if (QLatin1String(item.effect.presses) != QLatin1String(row.name)) continue;
            SCOPED_TRACE(item.name);
            shownPressed = false;
            runs = 0;
            const std::size_t before = watch.commands.size();
            // Triggered directly, as the items are visible and enabled in colour mode.
            actionOf(item)->trigger();
            if (modalRun) {
                EXPECT_EQ(runs, 1);
                EXPECT_TRUE(shownPressed);
                EXPECT_FALSE(w->Visible());
            } else {
                EXPECT_TRUE(w->Visible());
                EXPECT_TRUE(button->isChecked());
                // Closed by its close box, which releases the button as above.
                w->close();
            }
            EXPECT_FALSE(button->isChecked());
            // Exactly one command per item: pressing the toggle from the item did not record a
            // second one.
            EXPECT_EQ(watch.commands.size(), before + 1);
        }
        // No row in the loop raised a message.
        EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
        w->Hide();
    }
}

TEST_F(EditorMenus, ColourProcessingOnOneChannelWarnsAndShowsNothing)
{
    // Single-plane mode: only one channel is shown, so the toolbar's Color processing must refuse.
    enterMode(false);
    scriptedUi().clear();
    QToolButton* button = toolbar("ToolBar1")->findChild<QToolButton*>(QStringLiteral("ToolButton14"));
    // The click leaves one warning with an OK button, no modal run, the window hidden and the
    // button up again.
    button->click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text,
              QStringLiteral("Color processing can be done only on a whole layer not on a single channel"));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgOk));
    EXPECT_TRUE(scriptedUi().modalRuns.empty());
    EXPECT_FALSE(Form58->Visible());
    EXPECT_FALSE(button->isChecked());

    // The View item does not ask for colour mode: the window itself checks the planes.
    Form11->menuItem("Colorprocessing1")->trigger();
    EXPECT_EQ(scriptedUi().modalRuns, std::vector<QString>{QStringLiteral("Form58")});
}

} // namespace
} // namespace orv::test
