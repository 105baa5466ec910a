// The editor's redraw: commit of the edited plane, the view and the overview, the Layers list,
// the status bar and the display palettes, overview modes and background patterns.

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>

#include <climits>
#include <cstring>
#include <exception>

#include "core/parallel.h"
#include "core/rounding.h"
#include "document/editor_module.h"
#include "document/layer_rows.h"
#include "document/view_render.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"
#include "filters/windows/statistics_window.h"
#include "filters/windows/view_3d_window.h"
#include "frame/settings_window.h"
#include "frame/string_table_window.h"

namespace {

using orv::channelNumber;
using orv::layersBlock;
// Rows of the Layers list: four per colour space (the space, then its three planes).
constexpr int layersRows = orv::kLayersRows;
constexpr int statusPanelCount = 4;

// Entries of the string table that caption the overview in its three modes.
constexpr int overviewCaptionEntry = 46;

// Background patterns of the view, in the order of the "Choose background pattern" list.
struct BackgroundPattern {
    const char* text;
    std::uint8_t kind;
    std::int32_t colour;  // 0x00BBGGRR
};
constexpr BackgroundPattern backgroundPatterns[] = {
    {"White", 0, 0xFFFFFF},
    {"Black", 0, 0x000000},
    {"Gray", 0, 0x444444},
    {"Red", 0, 0x0000FF},
    {"Gray&White Checker (small)", 1, 0xC0C0C0},
    {"Gray&White Checker (large)", 2, 0xC0C0C0},
    {"Light Gray&White Checker (small)", 1, 0xF0F0F0},
    {"Light Gray&White Checker (large)", 2, 0xF0F0F0},
};

// Connects a radio menu item whose handler decides itself whether to check it: the click's own
// toggle is undone before the handler runs, so the handler sees the item as it was.
template <class Handler>
void connectManualRadioItem(TForm11* editor, QAction* item, Handler handler)
{
    QObject::connect(item, &QAction::triggered, editor, orv::guardedSlot([item, handler](bool checkedNow) {
                         item->setChecked(!checkedNow);
                         handler();
                     }));
}

} // namespace

void TForm11::buildDisplayControls()
{
    // "Image" > "Palette": radio items checked by their handlers; "Grayscale" at first.
    for (QAction* item : {Grayscale1, BiColor1, Mapstyle1, Isoluminance1}) item->setCheckable(true);
    Grayscale1->setChecked(true);
    connectManualRadioItem(this, Grayscale1, [this] { Grayscale1Click(); });
    connectManualRadioItem(this, BiColor1, [this] { Bicolor1Click(); });
    connectManualRadioItem(this, Mapstyle1, [this] { Mapstyle1Click(); });
    connectManualRadioItem(this, Isoluminance1, [this] { Isoluminance1Click(); });
    // The "Image" menu comes on with the first redraw.
    Image3->menuAction()->setEnabled(false);

    Image1->setBitmap(&ViewBitmap);
    Image2->setBitmap(&OverviewBitmap);

    // The overview's caption, its mode button ">" and mode menu (also the overview's pop-up).
    Label14 = addControl<QLabel>("Label14", QStringLiteral("RGB/Grayscale preview"));
    Button6 = addControl<QPushButton>("Button6", QStringLiteral(">"));
    onSignal(Button6, &QPushButton::clicked, [this] { Button6Click(); });
    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    auto* modes = new QActionGroup(PopupMenu5);
    auto modeItem = [&](const char* name, const char* caption, void (TForm11::*handler)()) {
        QAction* a = PopupMenu5->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        modes->addAction(a);
        onSignal(a, &QAction::triggered, [this, handler] { (this->*handler)(); });
        return a;
    };
    Grayscale3 = modeItem("Grayscale3", "RGB / Grayscale", &TForm11::Grayscale3Click);
    Mapstyle2 = modeItem("Mapstyle2", "Pseudo color", &TForm11::Mapstyle2Click);
    Overexposures1 = modeItem("Overexposures1", "Overexposures", &TForm11::Overexposures1Click);
    Grayscale3->setChecked(true);
    Image2->setContextMenuPolicy(Qt::CustomContextMenu);
    onSignal(Image2, &QWidget::customContextMenuRequested,
             [this](const QPoint& at) { PopupMenu5->popup(Image2->mapToGlobal(at)); });

    // Zoom band.
    Button2 = addControl<QPushButton>("Button2", QStringLiteral("1:1"));
    CheckBox3 = addControl<QCheckBox>("CheckBox3", QStringLiteral("autocentering"));

    // Viewport page: the view shift and the display window.
    auto spin = [&](const char* name, const char* tip, int low, int high, int value) {
        auto* s = addControl<QSpinBox>(name);
        s->setRange(low, high);
        s->setValue(value);
        s->setToolTip(QString::fromLatin1(tip));
        return s;
    };
    SpinEdit2 = spin("SpinEdit2", "Shift X", INT_MIN, INT_MAX, 0);
    SpinEdit3 = spin("SpinEdit3", "Shift Y", INT_MIN, INT_MAX, 0);
    SpinEdit9 = spin("SpinEdit9", "min. ADU", 0, 65535, 0);
    SpinEdit10 = spin("SpinEdit10", "max. ADU", 0, 65535, 65535);
    SpinEdit9->setEnabled(false);
    SpinEdit10->setEnabled(false);

    // Background patterns: choosing one from the list redraws; setting the index in code does not.
    ComboBox1->setToolTip(QStringLiteral("Choose background pattern"));
    {
        const QSignalBlocker blocker(ComboBox1);
        for (const BackgroundPattern& p : backgroundPatterns) ComboBox1->addItem(QString::fromLatin1(p.text));
        ComboBox1->setCurrentIndex(-1);
    }
    onSignal(ComboBox1, &QComboBox::activated, [this] { ComboBox1Change(); });

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < statusPanelCount; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusBar1->addWidget(panel, i == 2 ? 1 : 0);
        statusPanels_.append(panel);
    }

    undoSnapshot = [] {
        if (Form20) Form20->SaveHistory2();
    };
}

QString TForm11::statusPanel(int i) const
{
    return i >= 0 && i < statusPanels_.size() ? statusPanels_[i]->text() : QString();
}

void TForm11::setStatusPanel(int i, const QString& text)
{
    if (i >= 0 && i < statusPanels_.size()) statusPanels_[i]->setText(text);
}

void TForm11::LinkColors()
{
    ViewPixels.clear();
    OverviewPixels.clear();
    // A fresh bitmap is white until the first redraw paints it.
    ViewBitmap = QImage(std::max(Image1->width(), 0), std::max(Image1->height(), 0), QImage::Format_RGB32);
    OverviewBitmap = QImage(std::max(Image2->width(), 0), std::max(Image2->height(), 0), QImage::Format_RGB32);
    ViewBitmap.fill(0xFFFFFFFFu);
    OverviewBitmap.fill(0xFFFFFFFFu);
    ViewPixels.link(&ViewBitmap);
    OverviewPixels.link(&OverviewBitmap);
    Image1->setBitmap(&ViewBitmap);
    Image2->setBitmap(&OverviewBitmap);
}

void TForm11::refreshLayers()
{
    if (planesComplete() && ColorSpace.isEmpty())
        ColorSpace = "RGB";
}

void TForm11::takeUndoSnapshot()
{
    // A snapshot that cannot be written must not stop the redraw: say so once and go on.
    auto report = [this](const QString& why) {
        if (snapshotFailureReported_) return;
        snapshotFailureReported_ = true;
        orv::messageDlg(QStringLiteral("The undo snapshot could not be saved (%1). Changes made "
                                       "from now on may not be undoable.")
                            .arg(why),
                        orv::MsgIcon::Warning, orv::MsgOk);
    };
    try {
        if (undoSnapshot) undoSnapshot();
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("unknown error"));
    }
}

void TForm11::refreshLayersList()
{
    const QSignalBlocker blocker(ListBox2);  // the list's click handler converts colour spaces
    const int remembered = ListBox2->currentRow();
    auto sizeText = [this](int channel) {
        return QStringLiteral(" (%1 x %2)").arg(ChannelSize[channel].width).arg(ChannelSize[channel].height);
    };
    const bool allLoaded = RedLoaded && GreenLoaded && BlueLoaded;
    const bool complete = planesComplete();
    const QString dash = QStringLiteral("-");

    if (complete && ColorSpace == "Gray") ColorSpace = "RGB";
    if (complete) {
        for (int row = 0; row < layersRows; ++row) {
            const QString text = TranslationStrings(row);
            if (row >= ListBox2->count())
                ListBox2->addItem(text);
            else if (ListBox2->item(row)->text() != text)
                ListBox2->item(row)->setText(text);
        }
    } else if (allLoaded) {
        ListBox2->clear();
        const int b = layersBlock(ColorSpace);
        if (b >= 0) {
            for (int row = 0; row < layersRows; ++row) {
                const int plane = row - b;
                ListBox2->addItem(plane >= 1 && plane <= 3 ? TranslationStrings(row) + sizeText(plane) : dash);
            }
        }
    } else {
        ListBox2->clear();
        const bool loaded[] = {false, RedLoaded, GreenLoaded, BlueLoaded};
        for (int row = 0; row < layersRows; ++row) {
            const bool plane = row >= 1 && row <= 3 && loaded[row];
            ListBox2->addItem(plane ? TranslationStrings(row) + sizeText(row) : dash);
        }
    }

    ListBox2->setCurrentRow(remembered < ListBox2->count() ? remembered : -1);
    const int b = layersBlock(ColorSpace);
    if (b < 0) return;
    int offset = -1;
    if (ActiveChannel == "rgb")
        offset = 0;
    else if (const int channel = channelNumber(ActiveChannel); channel != 0)
        offset = channel;
    if (offset >= 0 && b + offset < ListBox2->count()) ListBox2->setCurrentRow(b + offset);
}

bool TForm11::fewerThanFiveSelected() const
{
    const int w = std::min<std::int64_t>(ImageWidth, SelectionMask.columns() - 1);
    const int h = std::min<std::int64_t>(ImageHeight, SelectionMask.rows() - 1);
    int found = 0;
    for (int x = 1; x <= w; ++x) {
        const std::uint8_t* column = SelectionMask[x];
        for (int y = 1; y <= h; ++y)
            if (column[y] != 0 && ++found >= 5) return false;
    }
    return true;
}

void TForm11::drawimage()
{
    ++redrawCount;
    // 1. Read the zoom and whether the selection outline is wanted.
    Gauge1->setValue(0);
    const long double z = orv::zoomFactor(TrackBar1->value());
    const bool outline = selectionOutlineWanted();

    // 2. Commit: the shown channel takes the layer's size and its columns.
    if (CommitOnDraw) {
        if (const int channel = channelNumber(ActiveChannel); channel != 0) {
            const TPlaneSize layerSize{ImageWidth, ImageHeight};
            if (ChannelSize[channel] != layerSize) ChannelSize[channel] = layerSize;
            TImagePlane* planes[] = {nullptr, &RedPlane, &GreenPlane, &BluePlane};
            planes[channel]->shareFrom(LayerPlane);
        }
    }

    // 3. Mode check and the undo snapshot.
    checkChannels();
    refreshLayers();
    if (CommitOnDraw) takeUndoSnapshot();

    // 5. A selection mask of the image's size, fully selected when it is made anew.
    if (SelectionMask.columns() != ImageWidth + 1 || SelectionMask.rows() != ImageHeight + 1) {
        SelectionMask.allocate(ImageWidth + 1, ImageHeight + 1);
        for (int x = 1; x <= ImageWidth && x < SelectionMask.columns(); ++x)
            std::memset(SelectionMask[x] + 1, 255, static_cast<std::size_t>(std::max(0, ImageHeight)));
    }
    // The brushes' hit marks follow the image's size as well (cleared when made anew), so that a
    // stroke after a change of size finds a mark for every pixel.
    if (RetouchMask.columns() != ImageWidth + 1 || RetouchMask.rows() != ImageHeight + 1)
        RetouchMask = TMaskPlane(ImageWidth + 1, ImageHeight + 1);

    // 6. The display window.
    DisplayMin = static_cast<std::uint16_t>(SpinEdit9->value());
    DisplayMax = static_cast<std::uint16_t>(SpinEdit10->value());
    DisplayScale = orv::displayScale(DisplayMin, DisplayMax);
    displayTable_.build(DisplayMin, DisplayMax, DisplayScale);

    // 4, 7, 8. Background and main view; the gauge follows a view-only redraw.
    std::function<void(int)> gauge;
    const int viewColumns = ViewBitmap.width();
    if (!CommitOnDraw)
        gauge = [this, viewColumns](int done) {
            Gauge1->setValue(static_cast<int>(orv::roundHalfEven(
                static_cast<long double>(done - 1) / viewColumns * 100)));
        };
    orv::renderView(ViewBitmap, *this, displayTable_, z, outline, gauge);
    // The view shows ViewBitmap again: a preview shown in its place ends with every redraw.
    Image1->setBitmap(&ViewBitmap);

    // 9, 10. Overview.
    orv::renderOverview(OverviewBitmap, *this, displayTable_);

    // 11. The viewport's frame on the overview.
    const TRect frame = orv::viewportFrame(*this, Image1->width(), Image1->height(), z,
                                           Image2->width(), Image2->height());

    // 12. Layers list.
    refreshLayersList();

    // 13.
    Image2->setFrame(frame);

    // 14. Analysis windows and Info labels.
    Gauge1->setValue(0);
    if (Form43) Form43->draw3d();
    drawhist();
    refreshInfo();

    // 15. Viewport controls; the statistics window's picked point is dropped.
    Button2->setEnabled(true);
    TrackBar1->setEnabled(true);
    SpinEdit2->setValue(ViewShiftX);
    SpinEdit3->setValue(ViewShiftY);
    if (Form16) Form16->PointPicked = false;

    // 16. Spot mode selects the whole image.
    if (Form88 && Form88->RadioButton10->isChecked()) {
        const bool colourMode = ActiveChannel == "rgb";
        const std::int64_t w = std::min<std::int64_t>(colourMode ? ChannelSize[1].width : ImageWidth,
                                                       SelectionMask.columns() - 1);
        const std::int64_t h = std::min<std::int64_t>(colourMode ? ChannelSize[1].height : ImageHeight,
                                                       SelectionMask.rows() - 1);
        // Reading a column is cheaper than writing it: only columns not yet full are filled,
        // so the usual case (a mask already full) costs a read. Each column is read and written
        // by one iteration only.
        const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(0, h));
        const int columns = static_cast<int>(std::max<std::int64_t>(0, w));
#pragma omp parallel for schedule(dynamic, orv::parallelRun(columns)) if (orv::worthThreads(columns * std::int64_t(n)))
        for (int x = 1; x <= columns; ++x) {
            std::uint8_t* column = SelectionMask[x] + 1;
            std::uint8_t all = 0xFF;
            for (std::size_t i = 0; i < n; ++i) all &= column[i];
            if (all != 0xFF) std::memset(column, 255, n);
        }
    }

    // 17.
    setStatusPanel(1, QStringLiteral("   ") + ColorSpace.str());

    // 18. An operation that ran without a selection changed (nearly) nothing: say so.
    if (CommitOnDraw && Form85 && Form85->CheckBox3->isChecked() && fewerThanFiveSelected())
        orv::messageDlg(QStringLiteral("No selection (or very small selection)! Select some area and try again."),
                        orv::MsgIcon::Warning, orv::MsgOk);

    // 19.
    CommitOnDraw = true;
    Image3->menuAction()->setEnabled(true);
    refreshUndoMenu();
    if (Form88) Form88->RedrawSelectionMask();

    // 20.
    setStatusPanel(3, QStringLiteral(" %1 x %2 pixels").arg(ImageWidth).arg(ImageHeight));

    // 21. Autocentering: one more view-only redraw when the centred shift differs.
    if (CheckBox3->isChecked()) {
        const std::int64_t x0 =
            orv::roundHalfEven(ImageWidth / 2.0L - orv::roundHalfEven((Image1->width() / 2) * z));
        const std::int64_t y0 =
            orv::roundHalfEven(ImageHeight / 2.0L - orv::roundHalfEven((Image1->height() / 2) * z));
        if (x0 != ViewShiftX || y0 != ViewShiftY) {
            ViewShiftX = static_cast<std::int32_t>(x0);
            ViewShiftY = static_cast<std::int32_t>(y0);
            LastZoom = static_cast<double>(z);
            CommitOnDraw = false;
            drawimage();
        }
    }
}

void TForm11::choosePalette(QAction* item, bool& flag)
{
    if (item->isChecked()) return;
    GrayscaleView = false;
    BicolorView = false;
    PseudoColorView = false;
    IsoLuminanceView = false;
    flag = true;
    for (QAction* a : {Grayscale1, BiColor1, Mapstyle1, Isoluminance1}) a->setChecked(a == item);
    CommitOnDraw = false;
    drawimage();
}

void TForm11::Grayscale1Click() { choosePalette(Grayscale1, GrayscaleView); }

void TForm11::Bicolor1Click() { choosePalette(BiColor1, BicolorView); }

void TForm11::Mapstyle1Click() { choosePalette(Mapstyle1, PseudoColorView); }

void TForm11::Isoluminance1Click() { choosePalette(Isoluminance1, IsoLuminanceView); }

void TForm11::chooseOverviewMode(std::uint8_t mode, int captionEntry)
{
    OverviewMode = mode;
    Label14->setText(TranslationStrings(captionEntry));
    CommitOnDraw = false;
    drawimage();
}

void TForm11::Grayscale3Click() { chooseOverviewMode(0, overviewCaptionEntry); }

void TForm11::Mapstyle2Click() { chooseOverviewMode(1, overviewCaptionEntry + 1); }

void TForm11::Overexposures1Click() { chooseOverviewMode(2, overviewCaptionEntry + 2); }

void TForm11::Button6Click()
{
    // The mode menu opens beside the button.
    PopupMenu5->popup(Button6->mapToGlobal(QPoint(20, 0)));
}

void TForm11::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    if (index >= 0 && index < int(std::size(backgroundPatterns))) {
        BackgroundKind = backgroundPatterns[index].kind;
        BackgroundColor = backgroundPatterns[index].colour;
    }
    CommitOnDraw = false;
    drawimage();
}
