// The "Editor" window, which is also the image document: it derives from EditorDocument, so the
// planes, masks and display state are its fields and every tool reaches them directly
// (Form11->LayerPlane and the like) with no document object in between. Beside them it holds the
// view and the overview, the zoom, display-window and selection controls, and the editor's
// menus, tool buttons and their handlers.
//
// The members are grouped by topic below; each topic's code lives in its own source file.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <array>
#include <functional>

#include "core/progress.h"
#include "document/browser_page.h"
#include "document/display_table.h"
#include "document/editor_document.h"
#include "document/recent_files.h"
#include "document/retouch_brushes.h"
#include "document/viewport.h"
#include "document/windows/viewport_controls.h"
#include "pixelops/text_rendering.h"
#include "platform/form.h"

class BitmapView;
class ColourPanel;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class QWheelEvent;

namespace orv {
class BrowserPane;
struct EditorMenuRow;
}

class TForm11 : public Form, public EditorDocument {
    Q_OBJECT
public:
    TForm11();
    void FormCreate() override;
    // Closing the editor (also "Exit"): asks before anything is hidden when the editor is the
    // last top-level window and holds an image; hides the editor and its tool windows and ends
    // the program when no top-level window is left visible.
    void FormClose(CloseAction& action) override;

    // ---- Document and channel modes -------------------------------------------------------
    // Switches menus and tool buttons to colour mode / single-channel mode.
    void Lock1();
    void UnLock1();
    // Mode check of drawimage: leaves colour mode when the three planes are incomplete.
    void checkChannels();
    // Show one channel (single-channel mode), the (empty) luminance item, or the composite.
    void Red1Click();
    void Green1Click();
    void Blue1Click();
    void Luminance1Click();
    void RGB1Click();
    // Writes the Info labels.
    void refreshInfo();

    // The channel pop-up: "Red", "Green", "Blue", "Luminance" (checked), "RGB"; radio items,
    // disabled in the layout; the Layers panel, the undo restore and the Layers window run the
    // handlers directly.
    QMenu* PopupMenu2 = nullptr;
    QAction* Red1 = nullptr;
    QAction* Green1 = nullptr;
    QAction* Blue1 = nullptr;
    QAction* Luminance1 = nullptr;
    QAction* RGB1 = nullptr;
    // The mouse-tool pages: 0 "Selection" (TabSheet13), 1 "Brush", 2 "Color retouch",
    // 3 "Smooth", 4 "Sharpen"; ToolPage follows the selected page.
    QTabWidget* PageControl4 = nullptr;
    QWidget* TabSheet13 = nullptr;
    // Tool button "Layers" (pushed while the Layers window is shown).
    QToolButton* ToolButton13 = nullptr;

    // ---- Display ----------------------------------------------------------------------------
    // Commits LayerPlane (when CommitOnDraw) and redraws view, overview and selection outline.
    void drawimage();
    // Creates the off-screen bitmaps of the view and the overview at their sizes.
    void LinkColors();
    // Sets ColorSpace to "RGB" when it is empty and the three planes are complete.
    void refreshLayers();
    // Refills the histogram window's chart while that window is shown.
    void drawhist();
    // Background pattern chosen (settings restore runs it explicitly).
    void ComboBox1Change();
    // Display palettes of the "Image" > "Palette" submenu.
    void Grayscale1Click();
    void Bicolor1Click();
    void Mapstyle1Click();
    void Isoluminance1Click();
    // Overview modes of PopupMenu5: "RGB / Grayscale", "Pseudo color", "Overexposures".
    void Grayscale3Click();
    void Mapstyle2Click();
    void Overexposures1Click();
    // The button ">" beside the overview caption: opens PopupMenu5.
    void Button6Click();

    // Takes the undo snapshot of a committing redraw (the Clipboard window's SaveHistory2).
    // Tests replace it to observe or fail the snapshot.
    std::function<void()> undoSnapshot;

    // Text of status-bar panel i (0..3).
    QString statusPanel(int i) const;
    void setStatusPanel(int i, const QString& text);

    // The overview and its caption, the mode button and menu.
    QLabel* Label14 = nullptr;
    QPushButton* Button6 = nullptr;
    QMenu* PopupMenu5 = nullptr;
    QAction* Grayscale3 = nullptr;
    QAction* Mapstyle2 = nullptr;
    QAction* Overexposures1 = nullptr;
    // The "Palette" submenu of "Image".
    QMenu* Palette1 = nullptr;
    // Zoom band: "1:1" and "autocentering".
    QPushButton* Button2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    // Viewport page: "Shift X", "Shift Y", "min. ADU", "max. ADU".
    QSpinBox* SpinEdit2 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QSpinBox* SpinEdit9 = nullptr;
    QSpinBox* SpinEdit10 = nullptr;
    // The "Image" menu (disabled until the first redraw).
    QMenu* Image3 = nullptr;
    // Status bar: panel 1 the colour space, panel 3 the image size.
    QStatusBar* StatusBar1 = nullptr;

    // ---- Viewport and display window ----------------------------------------------------------
    // Every handler below that moves or scales the view ends with a view-only redraw
    // (CommitOnDraw cleared, then drawimage), so none of them takes an undo snapshot.
    // Zoom slider changed: the gauge follows; a pending release zoom is applied.
    void TrackBar1Change();
    // Press on the zoom slider: its repeat interval (50 ms above position 9, else 80 ms).
    void TrackBar1MouseDown();
    // Release of the zoom slider: zooms at once at its ends, else leaves the zoom pending.
    void TrackBar1MouseUp();
    // "Zoom in" (Page Up) and "Zoom out" (Page Down): one slider position, keeping the centre.
    void Zoomin1Click();
    void Zoomout1Click();
    // "1:1" (and "Zoom 1:1"), "Fit width", "Fit height", "Center" (and the key C).
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button7Click();
    // "Center here": the point where the view's pop-up opened moves to the middle.
    void Centerhere1Click();
    // "Center 3D view here": shows the 3D view and, when the point where the view's pop-up
    // opened lies on the image, centres the 3D view on it (orv::view3dCentrePoint).
    void Align3Dview1Click();
    // The view's pop-up opens at `viewPoint` (view-local pixels, signed).
    void PopupMenu1Popup(QPoint viewPoint);
    // Pan arrows beside (vertical) and below (horizontal) the overview: 10 image pixels.
    void UpDown1Click(TUDBtnType button);
    void UpDown2Click(TUDBtnType button);
    // Mouse wheel over the editor (vertical delta); zooms when the settings allow it.
    void FormMouseWheel(int wheelDelta);
    // Overview: a press centres the view on the pressed point; a move tells the Zoom window.
    void Image2MouseDown(Qt::MouseButton button, int X, int Y);
    void Image2MouseMove(int X, int Y);
    // Key pressed in "Shift X", "Shift Y", "min. ADU", "max. ADU" (Enter is 13).
    void SpinEdit2KeyDown(int key);
    void SpinEdit3KeyDown(int key);
    void SpinEdit9KeyDown(int key);
    void SpinEdit10KeyDown(int key);
    // Display-window sliders moved: the redraw waits for Timer2.
    void TrackBar3Change();
    void TrackBar5Change();
    // The deferred redraw of the display window (every 500 ms while enabled).
    void Timer2Timer();
    // "Linear" (checked: the full window 0..65535; unchecked: the window can be set).
    void CheckBox9Click();
    // "Auto": the display window from the smallest and largest sample (or luminance).
    void Button5Click();
    // Pop-up and hidden menu items that run the handlers above.
    void Fitwidth1Click() { Button3Click(); }
    void Fitheight1Click() { Button4Click(); }
    void Center1Click() { Button7Click(); }
    void N111Click() { Button2Click(); }
    void Zoomin2Click() { Zoomin1Click(); }
    void Zoomout2Click() { Zoomout1Click(); }
    void Centering1Click() { Button7Click(); }

    // Zoom band: "Fit width", "Fit height", "Center", the zoom slider's gauge.
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button7 = nullptr;
    TriangleGauge* vqGauge1 = nullptr;
    // Pan arrows of the preview band: vertical beside the overview, horizontal below it.
    UpDownArrows* UpDown1 = nullptr;
    UpDownArrows* UpDown2 = nullptr;
    // Viewport page: "min. ADU" and "max. ADU" sliders, "Linear", "Auto".
    QSlider* TrackBar3 = nullptr;
    QSlider* TrackBar5 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QPushButton* Button5 = nullptr;
    // The deferred redraw of the display window (500 ms, disabled until a slider moves).
    QTimer* Timer2 = nullptr;
    // The view's pop-up menu and its items (made by the menu table; the view opens it).
    QMenu* PopupMenu1 = nullptr;
    QAction* Fitwidth1 = nullptr;
    QAction* Fitheight1 = nullptr;
    QAction* Center1 = nullptr;
    QAction* Centerhere1 = nullptr;
    QAction* Align3Dview1 = nullptr;
    QAction* Zoomin2 = nullptr;
    QAction* Zoomout2 = nullptr;
    QAction* N111 = nullptr;
    QAction* Saveactivewindow1 = nullptr;
    // Hidden items that carry the keys Page Up, Page Down and C.
    QAction* Zoomin1 = nullptr;
    QAction* Zoomout1 = nullptr;
    QAction* Centering1 = nullptr;

    // ---- Selection tool and the view's mouse ---------------------------------------------------
    // The view's mouse handlers (view-local pixels): selection shapes, the middle-button
    // centring, the spot, the cursor read-outs, and a brush stroke from the left button's press
    // without an armed shape to its release.
    void Image1MouseDown(Qt::MouseButton button, QPoint at);
    void Image1MouseMove(QPoint at);
    void Image1MouseUp(Qt::MouseButton button, QPoint at);
    void Image1Click(QPoint at);
    // A mouse-tool page was chosen (also run by the Selection window): disarms a selection
    // shape, records the page in ToolPage and gives the view the page's cursor (the crosshair,
    // or screen cursor 19 + page); single-channel mode stays on the Selection page.
    void PageControl4Change();
    // The panel of the Selection page that holds the docked Selection window.
    QWidget* Panel1 = nullptr;

    // ---- Retouch brushes (document/windows/editor_retouch.cpp) -------------------------------
    // The stroke engine: every tick the cursor read-out of status panel 2 and, during a stroke,
    // the tool of ToolPage along the cursor's path, the treated view pixels and the mask's
    // thumbnail. Runs only between the press and the release of a stroke.
    void Timer1Timer();
    // Thumbnail of RetouchMask into Image4.
    void RedrawMask();
    // "Clear now" (also the end of a stroke with "auto clear"): RetouchMask cleared for the image.
    void Button10Click();
    // The colour strip of BrushPaletteIndex into Image5.
    void redrawGradientPalette();
    // Palette arrows: the right one steps up, the left one down, both wrapping over 0..10.
    void UpDown3Click(TUDBtnType button);
    // A press in the colour strip: the column's colour becomes the brush colour.
    void Image5MouseDown(Qt::MouseButton button, int X, int Y);
    // A colour picked in the colour panel becomes the brush colour.
    void JvGammaPanel1ChangeColor();
    // The brush colour's text "RGB=r;g;b".
    void recalcBrushColor1();
    // The strength sliders' labels follow their positions.
    void TrackBar4Change();
    void TrackBar2Change();
    // The cursor's image position " ( x ; y )" into status panel 2.
    void showCursorPosition(QPoint viewPoint);

    // "Brush": shape, radius, colour panel, colour strip with its arrows and caption, colour text.
    QRadioButton* RadioButton11 = nullptr;
    QRadioButton* RadioButton12 = nullptr;
    QRadioButton* RadioButton13 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    ColourPanel* JvGammaPanel1 = nullptr;
    BitmapView* Image5 = nullptr;
    UpDownArrows* UpDown3 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    // "Color retouch": method, radius, strength and its label.
    QComboBox* ComboBox3 = nullptr;
    QSpinBox* SpinEdit6 = nullptr;
    QSlider* TrackBar4 = nullptr;
    QLabel* Label12 = nullptr;
    // "Smooth": radius, strength and its label.
    QSpinBox* SpinEdit7 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QLabel* Label13 = nullptr;
    // "Sharpen": radius; "LoG", "Smart ", "Smart II", "Smart III".
    QSpinBox* SpinEdit8 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    QRadioButton* RadioButton9 = nullptr;
    // "Mask": the thumbnail of RetouchMask, "Clear now", "auto clear".
    BitmapView* Image4 = nullptr;
    QPushButton* Button10 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    // The stroke timer (1 ms).
    QTimer* Timer1 = nullptr;
    // The stroke engine (its settings are read from the pages at every tick).
    orv::RetouchStroke retouchStroke{*this};

    // ---- Undo -------------------------------------------------------------------------------
    // ---- Undo -------------------------------------------------------------------------------
    // Checks the undo drop-down item of the slot shown (UndoLevel); every redraw runs it.
    void refreshUndoMenu();
    // Undo one more operation: restores slot UndoLevel + 1 (the Undo button).
    void ToolButton18Click();
    // The hidden "Undo" item (Ctrl+Z): runs the Undo button.
    void Undo1Click();
    // The undo drop-down opens: its items 0 .. "Max undo operations" are enabled.
    void PopupMenu3Popup();
    // Drop-down item k ("Last image", "- 1 operation" .. "-10 operations"): restores slot k.
    void PopupMenu3ItemClick(int k);
    // "Clipboard" toggle: the "Clipboard" window is shown while it is down.
    QToolButton* ToolButton5 = nullptr;
    // "Undo", with the drop-down PopupMenu3 of its eleven radio items.
    QToolButton* ToolButton18 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    std::array<QAction*, 11> PopupMenu3Items{};
    // The hidden "Undo" item with its shortcut Ctrl+Z.
    QAction* Undo1 = nullptr;
    // Creates the controls above (the menu table places them).
    void createUndoControls();

    // ---- Files ------------------------------------------------------------------------------
    // Recent files, newest first.
    RecentFiles MRUFiles1;
    // The mix/logo dialog and the open dialog.
    orv::FileDialogMemory OpenDialog1;
    orv::FileDialogMemory OpenDialog2;
    // The save dialog; the filter chosen last in each of its two lists (single plane, colour).
    orv::FileDialogMemory SaveDialog2;
    int SaveFilterIndexLayer = 1;
    int SaveFilterIndexColour = 1;
    // "File" > "Open..." (Ctrl+O) and "Save..." (Ctrl+S).
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    // "Open...": a file chosen by file type or by the end of its name.
    void Open1Click();
    // "Save...": the edited plane or the colour planes in the chosen format.
    void Save1Click();
    // "Mix with image...": a FITS or bitmap file of the same size mixed into the edited plane.
    void MixWith1Click();
    // Opens a file by the end of its name (file browser, recent files, thumbnails); sets
    // OpenFileName. True when the image was loaded (or an import dialog was shown for it).
    bool OpenImage(const QString& name);
    // Opens a FITS file (one or three planes) as the current image in colour mode.
    bool readFITSfile(const QString& name);
    // Writes LayerPlane as a one-plane 16-bit FITS file.
    bool saveFITS(const QString& name);
    // Writes RedPlane, GreenPlane, BluePlane as a three-plane 16-bit FITS file.
    bool saveFITS48bit(const QString& name);
    // 8-bit pictures. `code` is the channel code: 0, 1, 2 one channel into LayerPlane, 4 the
    // three colour planes. Each returns true when the image was loaded; a refused file leaves
    // the image, its mode and the caption as they were.
    // Any bitmap variant through the platform decoder (Info list cleared, then its size).
    bool readBMP_Windows(const QString& name, int code);
    // The own 24/32-bit bitmap parser: the channel chosen in "Opening bitmap", bytes as stored.
    bool readBitmap(const QString& name);
    // The own 24/32-bit bitmap parser: the three colour planes (× 257), LuminanceLoaded set.
    bool readBitmapLRGB(const QString& name);
    // Blends a 24/32-bit bitmap logo into LayerPlane at (shiftX + c, shiftY + r), with the
    // opacity and transparent colour of "Add Logo".
    bool readBitmap2(const QString& name, int shiftX, int shiftY);
    // The first frame of a GIF file (Info list cleared, then its size).
    bool readGIF(const QString& name, int code);
    // A JPEG file; the Info list is left alone.
    bool readJPEG(const QString& name, int code);
    // The image-file library: the loader chosen by the file name's extension.
    bool readImageFile(const QString& name, int code);
    // The picture classes chosen by a test of the file's content (PNG, TIFF, Targa …).
    bool readImageFileEX(const QString& name, int code);
    // "Mix with image..." for a bitmap of the image's size: a checkerboard of the bitmap's
    // luminance into LayerPlane.
    bool readBMP_Windows2(const QString& name);
    // Folder shown by the file-browser pane (KwFilelistView281) and its folder tree.
    QString FileListFolder;

    // ---- Picture writers --------------------------------------------------------------------
    // The image as shown (display stretch; colour planes in "rgb" mode, else LayerPlane in grey)
    // written as an 8-bit picture. Each returns true when the file was written; a document
    // without a complete picture, or a failed write, shows its message and leaves any old file.
    // A 32-bit bitmap (blue, green, red, unused 0).
    bool saveBitmap1(const QString& name);
    // A GIF file: every colour when there are at most 256, else median cut with dithering.
    bool saveGIF(const QString& name);
    // A JPEG file of quality 1..100 (other values are clamped).
    bool saveJPEG(const QString& name, int quality);
    // The image-file library's saver for the name's extension (PNG, MNG, ICO, CUR, WMF, TIF,
    // PCX, BMP), else a plug-in library's; "Unsupported file format: " + extension otherwise.
    bool saveImageFile(const QString& name);

    // ---- TGA, PPM and EPS files ----------------------------------------------------------------
    // Each returns true when the image was loaded or the file written; a refused file leaves the
    // image, its mode and the caption as they were, a failed write keeps the old file.
    // An uncompressed 24-bit Targa file as the colour planes (× 257).
    bool readTGA(const QString& name);
    // LayerPlane as a grey Targa file, through the display stretch.
    bool saveTGA(const QString& name);
    // The three colour planes as a Targa file, through the display stretch.
    bool saveTGA24bit(const QString& name);
    // A P3 or P6 portable pixmap as grey in the three colour planes.
    bool LoadPPM(const QString& name);
    // LayerPlane as a plain (P3) grey portable pixmap, through the display stretch.
    bool savePPM(const QString& name);
    // The three colour planes as EPS, each sample as round(v / 257).
    bool saveEPS(const QString& name);
    // A picture (a chart) as EPS.
    bool saveBitmapToEPS(const QImage& bitmap, const QString& name);

    // ---- Tone -------------------------------------------------------------------------------
    // Operations on the colour planes over the red plane's size (ChannelSize entry 1). They do
    // nothing when the three planes and the selection mask do not all have the image's size.
    // Adds d to the three colour planes; does not redraw.
    void RGBBrightness(std::int32_t d);
    // Gamma exponent g on the three colour planes; redraws.
    void RGBGammaCorrection(double g);
    // Contrast factor c about the middle value on the three colour planes; redraws when asked.
    void RGBContrast(bool redraw, double c);
    // "Uniform" stretch of the three colour planes; redraws.
    void RGBOptimizeHistogram();
    // Narrows the measured range of the colour planes by d at both ends; redraws.
    void RGBContrast2(std::int32_t d);
    // Quadratic and square-root curve on LayerPlane; do not redraw.
    void MoreDarkness();
    void LessDarkness();
    // Menu commands of the tone operations; each ends with drawimage.
    void Negative1Click();
    void Add1Click();
    void Less1Click();
    void OptimizeContrast1Click();
    void Rayleigh1Click();
    void Exponential1Click();
    void CDF1Click();
    void CDF2Click();
    void N4bpp16colors1Click();
    void N31Click();
    void N2bpp1Click();
    void Darkness1Click();
    void Darkness2Click();
    // Their menu items: "Negative" (Image); "More", "Less" (Layer filters > Darkness);
    // "Uniform", "Rayleigh", "Exponential", "CDF" (Layer filters > Optimize histogram); "CDF"
    // (Filters > Optimize histogram); the three "Reduce colors" items (Filters > Colors);
    // "Darkness (+)", "Darkness (-)" in the hidden "Selection" submenu (Selection1) of the layer
    // filters, enabled while a point is picked.
    QAction* Negative1 = nullptr;
    QAction* Add1 = nullptr;
    QAction* Less1 = nullptr;
    QAction* OptimizeContrast1 = nullptr;
    QAction* Rayleigh1 = nullptr;
    QAction* Exponential1 = nullptr;
    QAction* CDF1 = nullptr;
    QAction* CDF2 = nullptr;
    QAction* N4bpp16colors1 = nullptr;
    QAction* N31 = nullptr;
    QAction* N2bpp1 = nullptr;
    QAction* Selection1 = nullptr;
    QAction* Darkness1 = nullptr;
    QAction* Darkness2 = nullptr;
    // Gauge1 as the progress of an operation.
    orv::CallbackProgress toneGauge();
    // The three colour planes, their recorded sizes and the mask all match the image's size.
    bool toneColourPlanesReady() const;

    // ---- Red eyes ---------------------------------------------------------------------------
    // "Remove red eyes effect (auto)" (Tools): the red-eye window's automatic reduction.
    void Removeredeyeseffectauto1Click();

    // ---- Menus, toolbars and key-only items (document/windows/editor_menus.h) -----------------
    // Builds them from the menu table, connects each row and sets the members named in it.
    void buildEditorMenus();
    // The action of the menu item, key-only item or toolbar row named `name` (nullptr if none).
    QAction* menuItem(const char* name) const;
    // "File" > "Exit": the editor's close, with its question and shut-down rule.
    void Exit1Click();
    // The Info list's pop-up menu and its one item "Save to TXT...".
    QMenu* PopupMenu4 = nullptr;
    QAction* Save2 = nullptr;
    // What the save dialog of "Save to TXT..." remembers between showings.
    orv::FileDialogMemory infoListSaveDialog;
    // "Save to TXT...": the Info list's rows as lines of a text file (UTF-8, CR LF) chosen in the
    // save dialog; an existing file is replaced only after Yes to the overwrite question, and a
    // failed write names the file and the reason and leaves the old file.
    void Save2Click();
    // Key-only items: the Selection window's " Select all    ", " Unselect all", " Invert         ".
    void SelectAll1Click();
    void UnselectAll1Click();
    void InvertSelection1Click();

    // ---- Geometry (rotation and flips) ------------------------------------------------------
    // Colour plane `index` (1 red, 2 green, 3 blue) over its own ChannelSize entry: `flip` mirrors
    // it (mode 0 left-right, 1 top-bottom), `rotate` turns it by a quarter (mode 0
    // counter-clockwise, 1 clockwise, as seen on screen) into a plane of its own and swaps the
    // entry's width and height. Progress on Gauge1; no redraw. Other indexes or modes, and planes
    // that do not hold their entry's size, change nothing.
    void flip(std::uint8_t index, std::uint8_t mode);
    void rotate(std::uint8_t index, std::uint8_t mode);
    // "Flip" > "Horizontal", "Vertical" and "Rotate" > "-90 deg." (counter-clockwise), "90 deg."
    // (clockwise): LayerPlane in single-channel mode, the three colour planes in colour mode.
    // A turn gives the image its new size; each ends with drawimage (which takes the undo snapshot).
    void Horizontal1Click();
    void Vertical1Click();
    void CCW90deg1Click();
    void CWClockwise1Click();

    // ---- Cursor read-outs (statistics, measurements) ------------------------------------------
    // Redraws so far. Every change of the document ends with drawimage, so a read-out that keeps
    // figures computed from the planes recomputes them when this number moves.
    std::uint64_t redrawCount = 0;

    // ---- Resampling (binning, crop, resize, expansion) --------------------------------------
    // The binning method list of the "Shortcuts" bar: "Mean", "RMS", "Min.", "Max.", "RM10",
    // "Median" (item 0 at start); it and the Binning window's method buttons follow each other.
    QComboBox* ComboBox2 = nullptr;
    // Creates ComboBox2 (the menu table places it).
    void buildResamplingControls();
    // An item chosen in ComboBox2: checks the Binning window's method button at its position.
    void ComboBox2Change();
    // "Binning 2x2" and "Binning 3x3" of the "Shortcuts" bar: bin with the Binning window's method
    // and redraw when the image changed.
    void RToolsButtons6();
    void RToolsButtons8();
    // "Crop selection" (also the key-only "Crop to selection", Ctrl+Shift+H) and "Crop active
    // window": the Crop window's "Crop" in mode "Selection" or "Active view".
    void ToolButton40Click();
    void ToolButton41Click();
    void Croptoselection1Click();

    // ---- Layers panel and the "Shortcuts" bar -----------------------------------------------
    // A Layers row clicked: selectLayerRow with the list's current row.
    void ListBox2Click();
    // Chooses Layers row `row` (0..15; also the script's "layer"): converts the colour planes
    // through RGB into the row's colour space with the "Color transformation" window's
    // transforms, then shows the row's channel (a view-only redraw, no undo slot). A row outside
    // 0..15 or shown as "-" does nothing; a refused conversion says "R,G,B channels are not loaded
    // or channels have different dimensions" and changes nothing.
    void selectLayerRow(int row);
    // The "Shortcuts" bar's one-click operations: single-plane mode runs the button of the "Tools -
    // shortcuts" window; colour mode the colour-plane brightness (then a redraw), gamma and
    // histogram stretch, or the same button where the bar does the same in both modes.
    void RToolsButtons1();
    void RToolsButtons2();
    void RToolsButtons3();
    void RToolsButtons4();
    void RToolsButtons5();
    void RToolsButtons10();
    void RToolsButtons11();
    void RToolsButtons12();
    void RToolsButtons13();
    void RToolsButtons14();
    void RToolsButtons16();
    void RToolsButtons17();
    void RToolsButtons18();
    // "Filters" > "Sharpening" > "Laplace " and "Smart": the "Tools - shortcuts" window's buttons.
    void Laplacesharpening1Click();
    void Smart1Click();
    // The gradient ceiling beside "Remove gradient" on the "Shortcuts" bar: 0..65535, 32767.
    QSpinBox* DsEdit1 = nullptr;
    // Creates DsEdit1 (the menu table places it).
    void buildShortcutControls();

    // ---- Calibration ------------------------------------------------------------------------
    // "Remove dark frame..." and "Divide by flat frame..." (Image menu, colour mode): ask for an
    // 8-bit bitmap or JPEG frame of the image's size and subtract it from, or divide the three
    // colour planes by it (no selection); then redraw. Refused with a message when the three
    // planes are not loaded at one size, the file cannot be read or the frame's size differs.
    void Removedarkframe1Click();
    void Dividebyflat1Click();
    // Zeroes every sample of LayerPlane at or below the plane's rounded mean; no redraw.
    void Remove_Offset();
    // Zeroes every sample of LayerPlane exceeding all eight neighbours by more than t (in place,
    // border kept); no redraw.
    void Removehotpixels(std::int16_t t);
    // Zeroes every sample below 64 of LayerPlane exceeding all eight neighbours by more than 10;
    // no redraw.
    void Remove_Dust();
    // Moves each s × s tile of LayerPlane towards the mean of the samples below the ceiling;
    // samples at or above it stay; redraws. Also the Tools window's "Remove gradient".
    void RemoveGradient2(std::int32_t s, double ceiling);
    // "Background pre-processing" items: each runs its routine above (hot pixels with 20000, the
    // gradient with tile size 2 and ceiling 32767) and redraws.
    void Removeoffset1Click();
    void Removehotpixels1Click();
    void Removedust1Click();
    void Removegradient1Click();

    // ---- Colour (processing, spaces, balance, effects) --------------------------------------
    // -- Colour processing --
    // The "Color processing" toggle went down: the window in colour mode, a warning otherwise.
    void ToolButton14Click();
    // -- Colour spaces, balance and effects --
    // colourPlanesComplete(withMask), or false after the error message "R,G,B channels are not
    // loaded or channels have different dimensions".
    bool requireColourPlanes(bool withMask = true);
    // "Grayscale (luminance)" (an item never shown): all three planes := their luminance, blended.
    void Grayscale2Click();
    // "Layer => RGB": the edited plane becomes three identical colour planes, in colour mode.
    void LayerRGB2Click();
    // "Color weight center" (in a submenu never shown): white dots at the brightness-weighted
    // centres of blocks of the edited plane, along rows and along columns.
    void Mean1Click();
    // "Old photography...": shows the "Old photography" window (also the script's
    // "oldphotography").
    void Oldphotography1Click();

    // ---- Frequency domain -------------------------------------------------------------------
    // "FFT (512x512)" and the spectrum window's "FFT": refuses an image above 512 × 512 with a
    // message, else runs FastFourierTransform.
    void FFT1Click();
    // The forward 512 × 512 transform of LayerPlane into SpectrumRe and SpectrumIm (the image's
    // size kept with them), then the spectrum window's DrawSpectrum and a view-only redraw.
    void FastFourierTransform();
    // The larger transform with the size and options of the "FFT" dialog: LayerPlane becomes the
    // N × N power-spectrum image (a committing redraw) and the spectrum is emptied. Refuses an
    // image above N × N with a message, changing nothing.
    void FastFourierTransform2();
    // "Scattergram..." (colour mode): shows the "Scattergram" window and counts the scattergram.
    void Scattergram1Click();

    // ---- Decorations and generated images ---------------------------------------------------
    // Draws `text` into the three colour planes (ChannelSize entry 1): x its left edge (alignment
    // 0), right edge (1) or centre (2) in image columns, y the rows from the top edge of the image
    // to the top of the text; opacity in per cent (clamped to 0..100), the font's height clamped
    // to 5..1000 pixels. Only pixels the glyphs cover change. No redraw.
    void InsertText(std::int32_t x, std::int32_t y, const orv::TextFont& font, std::uint8_t opacity,
                    std::uint8_t alignment, const QString& text);
    // "Tools" > "Test image" > "Lines", "Grid", "Color": drawn into the existing colour planes at
    // the size of ChannelSize entry 1 (refused with a message unless the planes are complete);
    // each redraws.
    void Lines1Click();
    void Grid2Click();
    void Colortestimage1Click();

    // ---- Noise, diffusion, thresholds, red eyes, exposure blending --------------------------

    // ---- Shell: clipboard, printing, recent files, browser ----------------------------------
    // The editor is shown: the Selection window goes (back) into Panel1 and is shown.
    void FormShow() override;
    // "Edit" > "Copy image" (Ctrl+C): the image as shown onto the system clipboard, as a 32-bit
    // picture; nothing while the image is empty.
    void Copy1Click();
    // "Edit" > "Paste as new image" (Ctrl+Shift+V): the clipboard's picture becomes a new colour
    // image in RGB (× 257). A picture that is missing, too large or cannot be held is refused with
    // a message and nothing changes.
    void Paste1Click();
    // The "Edit" menu opens (and the clipboard's content changed): "Paste as new image" is
    // enabled exactly while the clipboard holds a picture.
    void Edit1Click();
    // "File" > "Print...": the image as shown, handed to the print preview, which is shown
    // modally; nothing while the image is empty.
    void Printpreview1Click();
    // "File" > "Printer setup...": the system's printer dialog on the editor's printer.
    void Printersetup1Click();
    // The one printer that printing and the printer setup share.
    QPrinter& printer();
    // A recent file chosen: opened by its name (view, mode and list as they are).
    void MRUFiles1Click(const QString& name);
    // Double click on a thumbnail: opens the thumbnail's file (openBrowserFile).
    void JvThumbView1DblClick();
    // Opens a file of the file-browser list or of the thumbnails: the view back at the origin,
    // the picked point dropped, single-plane menus, then the file by its ending; an opened file
    // goes to the top of the recent files. A refused file is reported by the reader and leaves
    // the view, the picked point, the menus and the recent files as they were. True when opened.
    bool openBrowserFile(const QString& name);
    // "Show thumbnails": the thumbnail view shows the folder chosen in the folder box.
    void DsFancyButton1Click();
    // "show only known file formats" changed (the language switch runs it too): the file list's
    // mask becomes the known formats or every file; nothing is redrawn.
    void CheckBox1Click();
    // "Help" > "Orvantica homepage": the homepage in the user's browser.
    void GotoOrvanticahomepage1Click();
    // The Browser page's widgets answer the shell through `page` (not owned); nullptr puts the
    // editor's own Browser page back (the stand-in values while it is not built).
    void setBrowserPage(orv::BrowserPage* page);
    orv::BrowserPage& browserPage() { return *browserPage_; }
    // One-click image actions of the "Shortcuts" bar and the "Filters" menu: contrast steps
    // ("Less contrast" 0.952, "More contrast" 1.05 on the colour planes) and fixed 3 × 3 masks
    // through the filtering-masks window's Filter ("Light sharpening", "Strong sharpening",
    // "Sharpening" > "Light ", "Strong").
    void ToolButton42Click();
    void ToolButton44Click();
    void ToolButton45Click();
    void ToolButton46Click();
    void Lightsharpening1Click();
    void Strong1Click();
    // "Filters" > "Optimize histogram" > "Uniform": the colour planes in colour mode, else the
    // edited plane's "Uniform" (what the Tools window's "Histogram optimization" runs).
    void Optimizehistogramuniform1Click();
    // "Edit" items and the "Recent files" submenu, which lists MRUFiles1 whenever it opens.
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QMenu* Recentfiles1 = nullptr;

private:
    // Connects the Edit menu, the clipboard and the recent-files list.
    void buildShellControls();
    void fillRecentFilesMenu();
    QPrinter* printer_ = nullptr;
    orv::BrowserPageValues browserValues_;
    orv::BrowserPage* browserPage_ = &browserValues_;

public:

    // ---- Creation, icons and the Browser page (document/windows/editor_creation.cpp) -----------
    // The icon lists of the toolbar, View menu and pages (1), the "Shortcuts" bar (2), the main
    // menu (3) and the Layers rows (4), filled at creation (document/editor_icons.h); a file
    // that cannot be read leaves an empty icon.
    QList<QIcon> ImageList1;
    QList<QIcon> ImageList2;
    QList<QIcon> ImageList3;
    QList<QIcon> ImageList4;
    // The "Browser" page of the right-hand pages: folder box, file list, thumbnails.
    orv::BrowserPane* browserPane = nullptr;
    // The folder box's path changed, and "show thumbnails" clicked: while "show thumbnails" is
    // checked the thumbnails show the folder box's folder.
    void KwDirTreeCombo281PathChange();
    void CheckBox4Click();
    // The file list's folder (settings, a file named on the command line): FileListFolder := `folder`,
    // and the list and folder box move to it when it is an existing folder.
    void setFileListFolder(const QString& folder);

private:
    void buildBrowserPage();
    // Gives the menu items, toolbar buttons, pages and Layers rows their icons.
    void attachIcons();

public:

    // ---- Formats (writers, TGA, PPM, EPS) ----------------------------------------------------

    // ---- Controls ---------------------------------------------------------------------------
    // Progress of the running operation, 0..100.
    QProgressBar* Gauge1 = nullptr;
    // The Info list (FITS header cards, notes of readers and scripts).
    QListWidget* ListBox1 = nullptr;
    // The Layers list.
    QListWidget* ListBox2 = nullptr;
    // Zoom bar, 1..40 (10 = 1:1).
    ZoomBar* TrackBar1 = nullptr;
    // "undo": take an undo snapshot at every committing redraw.
    QCheckBox* CheckBox2 = nullptr;
    // Background pattern of the view.
    QComboBox* ComboBox1 = nullptr;
    // The view and the overview (225 × 169).
    BitmapView* Image1 = nullptr;
    BitmapView* Image2 = nullptr;
    // Info labels: width, height, data quantity, BMP size.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

    // Menus whose state follows the editing mode.
    QAction* Freerotate1 = nullptr;
    QAction* Dividebyflat1 = nullptr;
    QAction* Removeoverburns1 = nullptr;
    QAction* Removedarkframe1 = nullptr;
    QAction* Filters1 = nullptr;
    QAction* MixWith1 = nullptr;
    QAction* Grayscale1 = nullptr;
    QAction* BiColor1 = nullptr;
    QAction* Isoluminance1 = nullptr;
    QAction* Mapstyle1 = nullptr;
    QAction* Addlogo1 = nullptr;
    QAction* Effects1 = nullptr;
    QAction* RGBfilters1 = nullptr;
    QAction* Scattergram1 = nullptr;
    // Main and shortcut tool buttons whose state follows the editing mode.
    QToolButton* ToolButton7 = nullptr;
    QToolButton* ToolButton12 = nullptr;
    QToolButton* ToolButton19 = nullptr;
    QToolButton* ToolButton20 = nullptr;
    QToolButton* ToolButton21 = nullptr;
    QToolButton* ToolButton22 = nullptr;
    QToolButton* ToolButton24 = nullptr;
    QToolButton* ToolButton25 = nullptr;
    QToolButton* ToolButton27 = nullptr;
    QToolButton* ToolButton29 = nullptr;
    QToolButton* ToolButton30 = nullptr;
    QToolButton* ToolButton31 = nullptr;
    QToolButton* ToolButton32 = nullptr;

    // The window or the splitter changed the view's size: the next paint re-creates the
    // off-screen bitmaps and redraws (view only).
    void FormResize();
    void FormPaint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the controls into the view, bottom panel and right-hand panel.
    void arrangeEditorLayout();
    bool paintQueued_ = false;
    QAction* makeAction(QMenu* menu, const char* name, const QString& caption);
    QToolButton* makeToolButton(const char* name, const QString& hint);

    // Document and channel modes.
    void buildChannelControls();
    void setModeControls(bool colourMode);
    void showChannel(int channel);

    // Retouch brushes: the four mouse-tool pages and the "Mask" band; the settings of a tick;
    // the press and release of a stroke.
    void buildRetouchPages(QWidget* brushPage, QWidget* colourRetouchPage, QWidget* smoothPage, QWidget* sharpenPage);
    orv::RetouchSettings retouchSettings() const;
    void startStroke(QPoint at);
    void endStroke();
    bool selectionOutlineWanted() const;
    QImage retouchThumbnail_;
    QImage brushStrip_;

    // Viewport and selection.
    void buildViewportControls();
    void buildSelectionControls();
    void viewOnlyRedraw();
    void keepCentreZoom(long double zn);
    void setShift(orv::ViewShift shift);
    orv::ViewShift shift() const;
    void wheelEvent(QWheelEvent* event) override;

    // Menu table: shows a row's window (a View item presses its toggle), or follows a toggle.
    void openFromMenu(const orv::EditorMenuRow& row);
    void toggleWindow(QToolButton* button, const orv::EditorMenuRow& row, bool down);
    // The window's hiding releases the toggle button (connected once).
    void releaseWithWindow(QToolButton* button, Form* form);

    // Layers panel: the list's click and cursor.
    void buildLayersPanel();

    // Display.
    void buildDisplayControls();
    void choosePalette(QAction* item, bool& flag);
    void chooseOverviewMode(std::uint8_t mode, int captionEntry);
    void refreshLayersList();
    bool fewerThanFiveSelected() const;
    void takeUndoSnapshot();
    // The display values of the last redraw.
    orv::DisplayTable displayTable_;
    QList<QLabel*> statusPanels_;
    bool snapshotFailureReported_ = false;
};

extern TForm11* Form11;
