// The editor's viewport and display window: zoom slider and gauge, zoom buttons and menu items,
// mouse wheel, fit, centre, "Center here", pan arrows, overview click, the shift and ADU fields,
// the display-window sliders with their deferred redraw, "Linear" and "Auto", and "Center 3D view
// here".
//
// All of these change only view fields and redraw with CommitOnDraw cleared, so none of them
// commits the edited plane or takes an undo snapshot.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>

#include <optional>

#include "core/rounding.h"
#include "document/view_render.h"
#include "document/viewport.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/cursor_point.h"
#include "filters/windows/loupe_window.h"
#include "filters/windows/statistics_window.h"
#include "filters/windows/view_3d_window.h"
#include "frame/settings_window.h"

namespace {

constexpr int keyEnter = 13;
// The zoom bar's repeat interval while held, by position.
constexpr int repeatFast = 50;
constexpr int repeatSlow = 80;
// The pan arrows move the view by this many image pixels.
constexpr int panStep = 10;
// The deferred redraw of the display window.
constexpr int displayRedrawDelayMs = 500;

} // namespace

void TForm11::buildViewportControls()
{
    // Zoom band. The bar steps one position per arrow click, track click or repeat; it takes no
    // keyboard focus, so Page Up and Page Down reach the editor's zoom items.
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setFocusPolicy(Qt::NoFocus);
    onSignal(TrackBar1, &QScrollBar::valueChanged, [this] { TrackBar1Change(); });
    onSignal(TrackBar1, &ZoomBar::pressed, [this] { TrackBar1MouseDown(); });
    // The release's own change event, which applies a pending zoom, comes after it.
    onSignal(TrackBar1, &ZoomBar::released, [this] {
        TrackBar1MouseUp();
        if (ZoomPending) TrackBar1Change();
    });
    vqGauge1 = addControl<TriangleGauge>("vqGauge1");
    vqGauge1->setProgress(orv::zoomGaugePercent(TrackBar1->value()));
    Button3 = addControl<QPushButton>("Button3", QStringLiteral("Fit width"));
    Button4 = addControl<QPushButton>("Button4", QStringLiteral("Fit height"));
    Button7 = addControl<QPushButton>("Button7", QStringLiteral("Center"));
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    onSignal(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    onSignal(Button7, &QPushButton::clicked, [this] { Button7Click(); });

    // Preview band: pan arrows beside and below the overview; the overview's mouse.
    UpDown1 = addControl<UpDownArrows>("UpDown1", Qt::Vertical);
    UpDown2 = addControl<UpDownArrows>("UpDown2", Qt::Horizontal);
    onSignal(UpDown1, &UpDownArrows::clicked, [this](TUDBtnType b) { UpDown1Click(b); });
    onSignal(UpDown2, &UpDownArrows::clicked, [this](TUDBtnType b) { UpDown2Click(b); });
    Image2->setMouseTracking(true);
    onSignal(Image2, &BitmapView::mousePressed,
             [this](Qt::MouseButton b, QPoint at) { Image2MouseDown(b, at.x(), at.y()); });
    onSignal(Image2, &BitmapView::mouseMoved, [this](Qt::MouseButtons, QPoint at) { Image2MouseMove(at.x(), at.y()); });

    // Viewport page: the shift fields and the display window.
    new KeyDownFilter(SpinEdit2, [this](int key) { SpinEdit2KeyDown(key); });
    new KeyDownFilter(SpinEdit3, [this](int key) { SpinEdit3KeyDown(key); });
    new KeyDownFilter(SpinEdit9, [this](int key) { SpinEdit9KeyDown(key); });
    new KeyDownFilter(SpinEdit10, [this](int key) { SpinEdit10KeyDown(key); });
    auto adu = [&](const char* name, int position) {
        auto* s = addControl<QSlider>(name, Qt::Horizontal);
        s->setRange(0, 65535);
        s->setValue(position);
        s->setTickPosition(QSlider::TicksBelow);
        s->setTickInterval(12000);
        s->setEnabled(false);
        return s;
    };
    TrackBar3 = adu("TrackBar3", 0);
    TrackBar5 = adu("TrackBar5", 65535);
    onSignal(TrackBar3, &QSlider::valueChanged, [this] { TrackBar3Change(); });
    onSignal(TrackBar5, &QSlider::valueChanged, [this] { TrackBar5Change(); });
    CheckBox9 = addControl<QCheckBox>("CheckBox9", QStringLiteral("Linear"));
    CheckBox9->setChecked(true);
    onSignal(CheckBox9, &QCheckBox::toggled, [this] { CheckBox9Click(); });
    Button5 = addControl<QPushButton>("Button5", QStringLiteral("Auto"));
    onSignal(Button5, &QPushButton::clicked, [this] { Button5Click(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(displayRedrawDelayMs);
    onSignal(Timer2, &QTimer::timeout, [this] { Timer2Timer(); });

    // The view's pop-up menu (made by the menu table); opening it records the point (view-local,
    // signed).
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    onSignal(Image1, &QWidget::customContextMenuRequested, [this](const QPoint& at) {
        PopupMenu1Popup(at);
        PopupMenu1->popup(Image1->mapToGlobal(at));
    });

}

orv::ViewShift TForm11::shift() const { return {ViewShiftX, ViewShiftY}; }

void TForm11::setShift(orv::ViewShift s)
{
    ViewShiftX = s.x;
    ViewShiftY = s.y;
}

void TForm11::viewOnlyRedraw()
{
    CommitOnDraw = false;
    drawimage();
}

void TForm11::keepCentreZoom(long double zn)
{
    setShift(orv::keepCentreShift(shift(), LastZoom, zn, Image1->width(), Image1->height()));
    LastZoom = static_cast<double>(zn);
}

void TForm11::TrackBar1Change()
{
    vqGauge1->setProgress(orv::zoomGaugePercent(TrackBar1->value()));
    const long double z = orv::zoomFactor(TrackBar1->value());
    if (ZoomPending && static_cast<double>(z) != LastZoom) {
        keepCentreZoom(z);
        ZoomPending = false;
        viewOnlyRedraw();
    }
}

void TForm11::TrackBar1MouseDown()
{
    TrackBar1->setRepeatInterval(TrackBar1->value() > 9 ? repeatFast : repeatSlow);
}

void TForm11::TrackBar1MouseUp()
{
    const int position = TrackBar1->value();
    if (position != orv::zoomPositionMin && position != orv::zoomPositionMax) {
        ZoomPending = true;
        return;
    }
    const long double z = orv::zoomFactor(position);
    if (static_cast<double>(z) != LastZoom) {
        keepCentreZoom(z);
        ZoomPending = false;
        viewOnlyRedraw();
    }
}

void TForm11::Zoomin1Click()
{
    if (TrackBar1->value() == orv::zoomPositionMin) return;
    TrackBar1->setValue(TrackBar1->value() - 1);
    keepCentreZoom(orv::zoomFactor(TrackBar1->value()));
    viewOnlyRedraw();
}

void TForm11::Zoomout1Click()
{
    if (TrackBar1->value() == orv::zoomPositionMax) return;
    TrackBar1->setValue(TrackBar1->value() + 1);
    keepCentreZoom(orv::zoomFactor(TrackBar1->value()));
    viewOnlyRedraw();
}

void TForm11::Button2Click()
{
    if (TrackBar1->value() == orv::zoomPositionOneToOne) return;
    TrackBar1->setValue(orv::zoomPositionOneToOne);
    keepCentreZoom(1.0L);
    viewOnlyRedraw();
}

void TForm11::Button3Click()
{
    // A collapsed view has no width to fit to.
    if (Image1->width() < 1 || Image1->height() < 1) return;
    TrackBar1->setValue(orv::fitPosition(ImageWidth, Image1->width()));
    setShift({});
    LastZoom = static_cast<double>(orv::zoomFactor(TrackBar1->value()));
    viewOnlyRedraw();
}

void TForm11::Button4Click()
{
    if (Image1->width() < 1 || Image1->height() < 1) return;
    TrackBar1->setValue(orv::fitPosition(ImageHeight, Image1->height()));
    setShift({});
    LastZoom = static_cast<double>(orv::zoomFactor(TrackBar1->value()));
    viewOnlyRedraw();
}

void TForm11::Button7Click()
{
    const long double z = orv::zoomFactor(TrackBar1->value());
    setShift(orv::centredShift(ImageWidth, ImageHeight, Image1->width(), Image1->height(), z));
    LastZoom = static_cast<double>(z);
    viewOnlyRedraw();
}

void TForm11::Centerhere1Click()
{
    const long double z = orv::zoomFactor(TrackBar1->value());
    setShift(orv::centreHereShift(shift(), PopupX, PopupY, Image1->width(), Image1->height(), z));
    viewOnlyRedraw();
}

void TForm11::Align3Dview1Click()
{
    Form43->Show();
    const std::optional<orv::ImagePoint> at =
        orv::view3dCentrePoint(QPoint(PopupX, PopupY), TrackBar1->value(), ViewShiftX, ViewShiftY, ImageWidth, ImageHeight);
    if (at) Form43->MoveToPosition(at->x, at->y);
}

void TForm11::PopupMenu1Popup(QPoint viewPoint)
{
    PopupX = viewPoint.x();
    PopupY = viewPoint.y();
}

void TForm11::UpDown1Click(TUDBtnType button)
{
    // The up arrow shows rows further up: the shift counts rows from the top.
    ViewShiftY = orv::saturateShift(std::int64_t(ViewShiftY) + (button == TUDBtnType::btNext ? -panStep : panStep));
    viewOnlyRedraw();
}

void TForm11::UpDown2Click(TUDBtnType button)
{
    ViewShiftX = orv::saturateShift(std::int64_t(ViewShiftX) + (button == TUDBtnType::btNext ? panStep : -panStep));
    viewOnlyRedraw();
}

void TForm11::FormMouseWheel(int wheelDelta)
{
    if (!Form85 || !Form85->CheckBox1->isChecked()) return;
    // Sideways scrolling arrives as wheel events without a vertical part: not a zoom step.
    if (wheelDelta == 0) return;
    ++WheelCount;
    if (WheelCount < QApplication::wheelScrollLines() - 1) return;
    TrackBar1->setValue(orv::wheelZoomPosition(TrackBar1->value(), Form85->SpinEdit1->value(), wheelDelta));
    keepCentreZoom(orv::zoomFactor(TrackBar1->value()));
    viewOnlyRedraw();
    WheelCount = 0;
}

void TForm11::wheelEvent(QWheelEvent* event)
{
    orv::guarded([&] { FormMouseWheel(event->angleDelta().y()); });
    event->accept();
}

void TForm11::Image2MouseDown(Qt::MouseButton button, int X, int Y)
{
    if (button != Qt::LeftButton) return;
    if (ImageWidth < 1 || ImageHeight < 1) return;
    if (Form16) Form16->PointPicked = false;
    const int ow = Image2->width();
    const int oh = Image2->height();
    if (X < 0 || X > ow || Y < 0 || Y > oh || ow < 1 || oh < 1) return;
    const long double z = orv::zoomFactor(TrackBar1->value());
    setShift(orv::overviewClickShift(ImageWidth, ImageHeight, ow, oh, X, Y, Image1->width(), Image1->height(), z));
    viewOnlyRedraw();
}

void TForm11::Image2MouseMove(int X, int Y)
{
    if (!Form14 || !Form14->Visible()) return;
    Form14->OverviewMouseX = X;
    Form14->OverviewMouseY = Y;
}

void TForm11::SpinEdit2KeyDown(int key)
{
    if (key != keyEnter) return;
    ViewShiftX = SpinEdit2->value();
    viewOnlyRedraw();
}

void TForm11::SpinEdit3KeyDown(int key)
{
    if (key != keyEnter) return;
    ViewShiftY = SpinEdit3->value();
    viewOnlyRedraw();
}

void TForm11::SpinEdit9KeyDown(int key)
{
    if (key != keyEnter) return;
    TrackBar3->setValue(SpinEdit9->value());
    viewOnlyRedraw();
}

void TForm11::SpinEdit10KeyDown(int key)
{
    if (key != keyEnter) return;
    TrackBar5->setValue(SpinEdit10->value());
    viewOnlyRedraw();
}

void TForm11::TrackBar3Change()
{
    RedrawPending = true;
    // A running timer keeps its first deadline: one redraw 500 ms after the first move.
    if (!Timer2->isActive()) Timer2->start();
}

void TForm11::TrackBar5Change() { TrackBar3Change(); }

void TForm11::Timer2Timer()
{
    if (!RedrawPending) return;
    SpinEdit9->setValue(TrackBar3->value());
    SpinEdit10->setValue(TrackBar5->value());
    viewOnlyRedraw();
    RedrawPending = false;
    Timer2->stop();
}

void TForm11::CheckBox9Click()
{
    const bool linear = CheckBox9->isChecked();
    if (linear) {
        SpinEdit9->setValue(0);
        SpinEdit10->setValue(65535);
        TrackBar3->setValue(0);
        TrackBar5->setValue(65535);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{SpinEdit9, SpinEdit10, TrackBar3, TrackBar5, Button5})
        w->setEnabled(!linear);
    if (linear) viewOnlyRedraw();
}

void TForm11::Button5Click()
{
    orv::CallbackProgress gauge([this](int percent) { Gauge1->setValue(percent); });
    gauge.reset();
    const orv::ValueRange range =
        ActiveChannel == "rgb"
            ? orv::luminanceValueRange(RedPlane, GreenPlane, BluePlane, ChannelSize[1].width,
                                       ChannelSize[1].height, gauge)
            : orv::planeValueRange(LayerPlane, ImageWidth, ImageHeight, gauge);
    gauge.reset();
    // The fields and sliders clamp to 0..65535; the slider changes start the deferred redraw.
    auto clampToSample = [](std::int64_t v) { return static_cast<int>(orv::clampSample(v)); };
    SpinEdit9->setValue(clampToSample(range.min));
    SpinEdit10->setValue(clampToSample(range.max));
    TrackBar3->setValue(clampToSample(range.min));
    TrackBar5->setValue(clampToSample(range.max));
}
