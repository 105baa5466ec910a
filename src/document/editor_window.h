// The "Editor" window: the image document, its view and the editor's menus and tool buttons.
//
// The class is large because the original program keeps the whole document in the editor. Its
// members are grouped by topic below; each topic's code lives in its own source file.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "document/display_table.h"
#include "document/editor_document.h"
#include "document/recent_files.h"
#include "platform/form.h"

class BitmapView;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QWidget;

class TForm11 : public Form, public EditorDocument {
    Q_OBJECT
public:
    TForm11();
    void FormCreate() override;

    // ---- Document and channel modes -------------------------------------------------------
    // Allocates LayerPlane as (width + 10) × (height + 10), keeping the samples that fit.
    void SetArraySize(std::int32_t width, std::int32_t height);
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

    // ---- Undo -------------------------------------------------------------------------------
    // Enables the undo drop-down items that have a slot on disk.
    void refreshUndoMenu();

    // ---- Files ------------------------------------------------------------------------------
    // Recent files, newest first.
    RecentFiles MRUFiles1;
    // The mix/logo dialog and the open dialog.
    orv::FileDialogMemory OpenDialog1;
    orv::FileDialogMemory OpenDialog2;
    // Folder shown by the file-browser pane (KwFilelistView281) and its folder tree.
    QString FileListFolder;

    // ---- Controls ---------------------------------------------------------------------------
    // Progress of the running operation, 0..100.
    QProgressBar* Gauge1 = nullptr;
    // The Info list (FITS header cards, notes of readers and scripts).
    QListWidget* ListBox1 = nullptr;
    // The Layers list.
    QListWidget* ListBox2 = nullptr;
    // Zoom slider, 1..40 (10 = 1:1).
    QSlider* TrackBar1 = nullptr;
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

private:
    QAction* makeAction(QMenu* menu, const char* name, const QString& caption);
    QToolButton* makeToolButton(const char* name, const QString& hint);

    // Document and channel modes.
    void buildChannelControls();
    void setModeControls(bool colourMode);
    void refillFilterList(int lastEntry);
    void showChannel(int channel);
    bool planesComplete() const;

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
