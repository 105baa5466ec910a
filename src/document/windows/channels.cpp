// The editor's two editing modes: colour mode (the three colour planes, "rgb") and single-channel
// mode (LayerPlane holds one channel), the switches between them, the mode switch of menus, tool
// buttons and other windows' Apply buttons, and the Info labels.

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <initializer_list>

#include "core/text_format.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filters/windows/artistic_blur_window.h"
#include "filters/windows/fft_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "filters/windows/generate_psf_window.h"
#include "filters/windows/sharpening_window.h"
#include "pixelops/windows/add_noise_window.h"
#include "pixelops/windows/black_and_white_window.h"
#include "pixelops/windows/brightness_window.h"
#include "pixelops/windows/color_balance_window.h"
#include "pixelops/windows/frame_window.h"
#include "pixelops/windows/gamma_window.h"
#include "pixelops/windows/grid_window.h"
#include "pixelops/windows/pseudo_color_settings_window.h"
#include "pixelops/windows/red_eye_window.h"
#include "pixelops/windows/remove_background_window.h"
#include "pixelops/windows/remove_offset_window.h"
#include "pixelops/windows/tools_shortcuts_window.h"

namespace {

// Enables or disables a menu item or a control; a window not created yet is skipped.
void enable(QObject* target, bool on)
{
    // qobject_cast yields null for a null target and for an object that is neither an action nor a
    // widget, so such a target is left as it is.
    if (auto* action = qobject_cast<QAction*>(target))
        action->setEnabled(on);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setEnabled(on);
}

// What a mode switch does to a control: enable, disable, or leave it as it is.
enum class Set { On, Off, Keep };

// One row of the mode table: a control and what happens to it on entering colour mode (colour) and
// on entering single-channel mode (singlePlane).
struct ModeRow {
    QObject* target;
    Set colour;        // Lock1
    Set singlePlane;   // UnLock1
};

// Gives the Apply button of a window that may not exist yet; a null result makes setModeControls
// skip the row.
template <class Window>
QObject* button1(Window* w)
{
    return w ? w->Button1 : nullptr;
}

} // namespace

// Builds the channel pop-up menu, the tool tab pages and the Layers button. The five channel
// actions form an exclusive group, so checking one unchecks the rest; all start disabled, with
// Luminance checked. The last four tab pages are handed to buildRetouchPages to fill.
void TForm11::buildChannelControls()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    auto* channels = new QActionGroup(PopupMenu2);
    channels->setExclusive(true);
    auto item = [&](const char* name, const char* caption, void (TForm11::*handler)()) {
        QAction* a = PopupMenu2->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setEnabled(false);
        channels->addAction(a);
        // The member-function pointer is captured by value, so each action calls its own handler:
        // Red, Green and Blue lead to showChannel, RGB to RGB1Click.
        onSignal(a, &QAction::triggered, [this, handler] { (this->*handler)(); });
        return a;
    };
    Red1 = item("Red1", "Red", &TForm11::Red1Click);
    Green1 = item("Green1", "Green", &TForm11::Green1Click);
    Blue1 = item("Blue1", "Blue", &TForm11::Blue1Click);
    Luminance1 = item("Luminance1", "Luminance", &TForm11::Luminance1Click);
    RGB1 = item("RGB1", "RGB", &TForm11::RGB1Click);
    Luminance1->setChecked(true);

    PageControl4 = addControl<QTabWidget>("PageControl4");
    auto page = [&](const char* name, const char* caption) {
        auto* sheet = new QWidget(PageControl4);
        sheet->setObjectName(QString::fromLatin1(name));
        PageControl4->addTab(sheet, QString::fromLatin1(caption));
        return sheet;
    };
    TabSheet13 = page("TabSheet13", "Selection      ");
    QWidget* brush = page("BrushPage", "Brush           ");
    QWidget* colourRetouch = page("ColorRetouchPage", "Color retouch");
    QWidget* smooth = page("SmoothPage", "Smooth         ");
    QWidget* sharpen = page("SharpenPage", "Sharpen       ");
    buildRetouchPages(brush, colourRetouch, smooth, sharpen);

    ToolButton13 = makeToolButton("ToolButton13", QStringLiteral("Layers"));
    ToolButton13->setCheckable(true);
}

void TForm11::checkChannels()
{
    if (!planesComplete() && ActiveChannel == "rgb") {
        // Leave colour mode for the last loaded of red, green, blue, and show that channel as a
        // channel switch would: LayerPlane shares its columns and takes its size, so that the
        // next commit writes the layer back into the channel it came from, and the menus
        // switch to single-channel mode.
        int channel = 0;
        // Later checks overwrite earlier ones, so blue wins over green and green over red: with
        // red and blue loaded, channel is 3. With none loaded it stays 0 and ActiveChannel keeps
        // "rgb".
        if (RedLoaded) channel = 1;
        if (GreenLoaded) channel = 2;
        if (BlueLoaded) channel = 3;
        if (channel != 0) {
            // Index 0 is a filler so that 1, 2 and 3 match the entries of ChannelSize.
            static const char* const names[] = {"", "red", "green", "blue"};
            ActiveChannel = names[channel];
            const TImagePlane* planes[] = {nullptr, &RedPlane, &GreenPlane, &BluePlane};
            LayerPlane.shareFrom(*planes[channel]);
            ImageWidth = ChannelSize[channel].width;
            ImageHeight = ChannelSize[channel].height;
            UnLock1();
        }
        CompositeView = false;
        GrayscaleView = true;
    }
    const bool colourMode = ActiveChannel == "rgb";
    // Blocks PageControl4's signals while its tabs are enabled and its current page is moved, so
    // no page-change handler runs during the switch.
    const QSignalBlocker blocker(PageControl4);
    // Pages 1 to 3 (Brush, Color retouch, Smooth) are usable only in colour mode; page 4 is not
    // touched here.
    for (int pageIndex = 1; pageIndex <= 3; ++pageIndex) PageControl4->setTabEnabled(pageIndex, colourMode);
    if (colourMode) {
        PageControl4->setTabEnabled(0, true);
        TabSheet13->setEnabled(true);
    } else {
        // Single-channel mode falls back to the Selection page, so ToolPage becomes 0.
        PageControl4->setCurrentIndex(0);
        ToolPage = static_cast<std::uint8_t>(PageControl4->currentIndex());
    }
}

// Table-driven mode switch: each row names a control and its state for each mode. For example,
// {ToolButton19, K, Y} leaves that button untouched on entering colour mode and enables it on
// entering single-channel mode. Rows whose window is not created carry a null target.
void TForm11::setModeControls(bool colourMode)
{
    const Set Y = Set::On, N = Set::Off, K = Set::Keep;
    std::initializer_list<ModeRow> rows = {
        {Freerotate1, Y, N},
        {Dividebyflat1, Y, N},
        {Removeoverburns1, Y, N},
        {Removedarkframe1, Y, N},
        {Filters1, N, Y},
        {MixWith1, N, Y},
        {Grayscale1, N, Y},
        {BiColor1, N, Y},
        {Isoluminance1, N, Y},
        {Mapstyle1, N, Y},
        {Addlogo1, N, Y},
        {Effects1, Y, N},
        {RGBfilters1, Y, K},
        {Scattergram1, Y, N},
        {ToolButton7, Y, N},
        {ToolButton12, Y, N},
        {ToolButton27, N, Y},
        {ToolButton19, K, Y},
        {ToolButton20, K, Y},
        {ToolButton21, K, Y},
        {ToolButton22, K, Y},
        {ToolButton24, K, Y},
        {ToolButton25, K, Y},
        {ToolButton29, K, Y},
        {ToolButton30, K, Y},
        {ToolButton31, K, Y},
        {ToolButton32, K, Y},
        {ListBox2, K, Y},
        {button1(Form15), N, Y},
        {button1(Form54), N, Y},
        {button1(Form17), N, Y},
        {button1(Form27), N, Y},
        {button1(Form39), N, Y},
        {button1(Form45), N, Y},
        {button1(Form73), N, Y},
        {Form20 ? Form20->Button2 : nullptr, N, Y},
        {button1(Form37), N, Y},
        // "Inverse FFT" only comes back while the spectrum window's slider is usable.
        {Form37 ? Form37->Button2 : nullptr, N,
         Form37 && Form37->TrackBar1 && Form37->TrackBar1->isEnabled() ? Y : K},
        {button1(Form70), Y, N},
        {button1(Form67), Y, N},
        {button1(Form71), Y, N},
        {button1(Form61), Y, N},
        {button1(Form64), Y, N},
        {button1(Form62), Y, N},
        {button1(Form68), Y, N},
    };
    // Picks the column for the mode entered; null targets and Keep entries change nothing.
    for (const ModeRow& row : rows) {
        const Set s = colourMode ? row.colour : row.singlePlane;
        if (row.target && s != Set::Keep) enable(row.target, s == Set::On);
    }
    // These tool buttons of Form57 are usable in single-channel mode only; a null button is
    // skipped.
    if (Form57) {
        for (QToolButton* b : {Form57->ToolButton1, Form57->ToolButton2, Form57->ToolButton3,
                               Form57->ToolButton4, Form57->ToolButton5, Form57->ToolButton6,
                               Form57->ToolButton8, Form57->ToolButton10, Form57->ToolButton11,
                               Form57->ToolButton12, Form57->ToolButton13})
            if (b) b->setEnabled(!colourMode);
    }
    // Form42's filter list is rebuilt for the new mode.
    if (Form42) Form42->refillFilterList(colourMode);
}

// Lock1 applies the colour-mode column of the table, UnLock1 the single-channel column.
void TForm11::Lock1() { setModeControls(true); }

void TForm11::UnLock1() { setModeControls(false); }

void TForm11::showChannel(int channel)
{
    // The channel must be 1, 2 or 3; entry 0 is false, so 0 returns at once, as does a channel
    // whose plane has not been loaded.
    const bool loaded[] = {false, RedLoaded, GreenLoaded, BlueLoaded};
    if (!loaded[channel]) return;
    static const char* const names[] = {"", "red", "green", "blue"};
    ActiveChannel = names[channel];
    CompositeView = false;
    GrayscaleView = true;
    ImageWidth = ChannelSize[channel].width;
    ImageHeight = ChannelSize[channel].height;
    const TImagePlane* planes[] = {nullptr, &RedPlane, &GreenPlane, &BluePlane};
    LayerPlane.shareFrom(*planes[channel]);
    UnLock1();
    // A channel switch is view-only: it takes no undo snapshot.
    CommitOnDraw = false;
    drawimage();
}

void TForm11::Red1Click() { showChannel(1); }

void TForm11::Green1Click() { showChannel(2); }

void TForm11::Blue1Click() { showChannel(3); }

void TForm11::Luminance1Click() {}

// Colour mode needs all three planes; with any one missing nothing changes.
void TForm11::RGB1Click()
{
    if (!RedLoaded || !GreenLoaded || !BlueLoaded) return;
    ActiveChannel = "rgb";
    CompositeView = true;
    Lock1();
    // Planes are indexed from 1, so a red plane of 640 × 480 gets a layer of 641 × 481. The layer
    // is reallocated only when red's size differs from the current image size.
    const TPlaneSize red = ChannelSize[1];
    if (red.width != ImageWidth || red.height != ImageHeight) {
        LayerPlane.allocate(red.width + 1, red.height + 1);
        ImageWidth = red.width;
        ImageHeight = red.height;
    }
    // As with a channel switch, the redraw takes no undo snapshot.
    CommitOnDraw = false;
    drawimage();
}

void TForm11::refreshInfo()
{
    Label1->setText(QString::number(ImageWidth) + QStringLiteral(" pix."));
    Label2->setText(QString::number(ImageHeight) + QStringLiteral(" pix."));
    // The pixel count in 64 bits: images above 2^31 pixels must not wrap.
    const long double megapixels =
        static_cast<long double>(std::int64_t(ImageWidth) * std::int64_t(ImageHeight)) / 1048576.0L;
    // Divides by 2^20: 4000 × 3000 = 12,000,000 pixels gives 11.44 Mpix, and three bytes per pixel
    // give 34.33 MB.
    Label3->setText(orv::formatFixed(megapixels, 2, 2) + QStringLiteral(" Mpix."));
    Label4->setText(orv::formatFixed(megapixels * 3, 2, 2) + QStringLiteral(" MB"));
}
