// The retouch brushes of the editor: the "Brush", "Color retouch", "Smooth" and "Sharpen" pages
// of the mouse tools with the "Mask" band, the stroke timer that runs the brushes along the
// cursor's path, the mask's thumbnail, and the brush colour with its colour strip.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "document/editor_module.h"
#include "document/view_render.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/colour_panel.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"

namespace {

// The colour-retouch methods, in the order of RetouchMethod.
constexpr const char* kRetouchMethods[] = {
    "Reddish",  "Blueish",   "Grayscale", "Sepia", "Brightness (+)", "Brightness (-)",
    "Gamma (+)", "Gamma (-)", "Pseudo color",
};
// The combo box index is cast straight to RetouchMethod in retouchSettings, so this table must
// list exactly one caption per method, in the enum's order.
static_assert(std::size(kRetouchMethods) == orv::kRetouchMethodCount);

// Object names are given as Latin-1 literals so that the editor can find each widget by name; the
// parent owns the box under Qt's parent–child rule.
QGroupBox* group(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// Builds any widget type with a parent and an object name; the other helpers and buildRetouchPages
// use it for every control.
template <class T>
T* control(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* caption, bool checked = false)
{
    auto* b = control<QRadioButton>(parent, name);
    b->setText(QString::fromLatin1(caption));
    b->setChecked(checked);
    return b;
}

// The range is set before the value, so QSpinBox clamps the start value into the range; for
// example, spin(..., 2, 8, 5) starts at 5.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* s = control<QSpinBox>(parent, name);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

// Each strength slider runs from 1 to 20 and starts at 4, so the labels beside the sliders first
// read "4".
QSlider* strengthSlider(QWidget* parent, const char* name)
{
    auto* s = control<QSlider>(parent, name);
    s->setOrientation(Qt::Horizontal);
    s->setRange(1, 20);
    s->setValue(4);
    return s;
}

// A row of a caption and controls.
QWidget* captioned(QWidget* parent, const QString& caption, std::initializer_list<QWidget*> widgets)
{
    // With an empty caption no label is added; the palette arrows row uses this. The trailing
    // stretch keeps the controls packed to the left.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty()) layout->addWidget(new QLabel(caption, row));
    for (QWidget* w : widgets) layout->addWidget(w);
    layout->addStretch(1);
    return row;
}

QVBoxLayout* column(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

} // namespace

// Fills the four mouse-tool pages and assigns every control to a member of the form.
// retouchSettings, the stroke methods and the palette handlers dereference these members, so this
// must run before any of them.
void TForm11::buildRetouchPages(QWidget* brushPage, QWidget* colourRetouchPage, QWidget* smoothPage, QWidget* sharpenPage)
{
    // "Brush".
    QVBoxLayout* brush = column(brushPage);
    QGroupBox* type = group(brushPage, "GroupBoxBrushType", QStringLiteral("Brush Type"));
    QVBoxLayout* typeLayout = column(type);
    RadioButton11 = radio(type, "RadioButton11", "Point", true);
    RadioButton12 = radio(type, "RadioButton12", "Small brush");
    RadioButton13 = radio(type, "RadioButton13", "Custom brush");
    SpinEdit5 = spin(type, "SpinEdit5", 1, 10, 1);
    for (QWidget* w : {static_cast<QWidget*>(RadioButton11), static_cast<QWidget*>(RadioButton12),
                       static_cast<QWidget*>(RadioButton13)})
        typeLayout->addWidget(w);
    typeLayout->addWidget(captioned(type, QStringLiteral("Radius"), {SpinEdit5}));
    brush->addWidget(type);
    QGroupBox* foreground = group(brushPage, "GroupBoxForeground", QStringLiteral("Foreground color"));
    QVBoxLayout* foregroundLayout = column(foreground);
    JvGammaPanel1 = control<ColourPanel>(foreground, "JvGammaPanel1");
    Label16 = control<QLabel>(foreground, "Label16");
    Label16->setText(QStringLiteral("n/a"));
    foregroundLayout->addWidget(JvGammaPanel1);
    foregroundLayout->addWidget(Label16);
    brush->addWidget(foreground);
    QGroupBox* strip = group(brushPage, "GroupBoxColourStrip", QString());
    QVBoxLayout* stripLayout = column(strip);
    // The strip is a member image drawn in place by redrawGradientPalette. Image5 keeps only a
    // pointer to it, so every redraw must be followed by Image5->update(). It stays black until
    // the first redraw.
    brushStrip_ = QImage(orv::kBrushStripWidth, orv::kBrushStripHeight, QImage::Format_RGB32);
    brushStrip_.fill(Qt::black);
    Image5 = control<BitmapView>(strip, "Image5");
    Image5->setFixedSize(orv::kBrushStripWidth, orv::kBrushStripHeight);
    Image5->setBitmap(&brushStrip_);
    UpDown3 = new UpDownArrows(Qt::Horizontal, strip);
    UpDown3->setObjectName(QStringLiteral("UpDown3"));
    Label15 = control<QLabel>(strip, "Label15");
    // The initial text matches a BrushPaletteIndex of 0; UpDown3Click rewrites it after each step.
    Label15->setText(QStringLiteral("Palette 0/10"));
    stripLayout->addWidget(Image5);
    stripLayout->addWidget(captioned(strip, QString(), {UpDown3, Label15}));
    brush->addWidget(strip);
    brush->addStretch(1);

    // "Color retouch".
    QVBoxLayout* retouch = column(colourRetouchPage);
    ComboBox3 = control<QComboBox>(colourRetouchPage, "ComboBox3");
    // The placeholder appears only while no item is selected; setCurrentIndex(0) selects the first
    // method.
    ComboBox3->setPlaceholderText(QStringLiteral("Method"));
    for (const char* method : kRetouchMethods) ComboBox3->addItem(QString::fromLatin1(method));
    ComboBox3->setCurrentIndex(0);
    SpinEdit6 = spin(colourRetouchPage, "SpinEdit6", 2, 8, 5);
    TrackBar4 = strengthSlider(colourRetouchPage, "TrackBar4");
    Label12 = control<QLabel>(colourRetouchPage, "Label12");
    // The label starts from the slider's value; TrackBar4Change keeps it in step afterwards.
    Label12->setText(QString::number(TrackBar4->value()));
    retouch->addWidget(ComboBox3);
    retouch->addWidget(captioned(colourRetouchPage, QStringLiteral("Radius:"), {SpinEdit6}));
    retouch->addWidget(captioned(colourRetouchPage, QStringLiteral("Strength:"), {TrackBar4, Label12}));
    retouch->addStretch(1);

    // "Smooth".
    QVBoxLayout* smooth = column(smoothPage);
    SpinEdit7 = spin(smoothPage, "SpinEdit7", 1, 8, 5);
    TrackBar2 = strengthSlider(smoothPage, "TrackBar2");
    Label13 = control<QLabel>(smoothPage, "Label13");
    Label13->setText(QString::number(TrackBar2->value()));
    smooth->addWidget(captioned(smoothPage, QStringLiteral("Radius:"), {SpinEdit7}));
    smooth->addWidget(captioned(smoothPage, QStringLiteral("Strength:"), {TrackBar2, Label13}));
    smooth->addStretch(1);

    // "Sharpen".
    QVBoxLayout* sharpen = column(sharpenPage);
    SpinEdit8 = spin(sharpenPage, "SpinEdit8", 2, 8, 5);
    sharpen->addWidget(captioned(sharpenPage, QStringLiteral("Radius:"), {SpinEdit8}));
    QGroupBox* method = group(sharpenPage, "GroupBoxSharpeningMethod", QStringLiteral("Sharpening method"));
    QVBoxLayout* methodLayout = column(method);
    RadioButton6 = radio(method, "RadioButton6", "LoG", true);
    RadioButton7 = radio(method, "RadioButton7", "Smart ");
    RadioButton8 = radio(method, "RadioButton8", "Smart II");
    RadioButton9 = radio(method, "RadioButton9", "Smart III");
    for (QRadioButton* b : {RadioButton6, RadioButton7, RadioButton8, RadioButton9}) methodLayout->addWidget(b);
    sharpen->addWidget(method);
    sharpen->addStretch(1);

    // "Mask", below the pages (the editor's layout places it).
    QGroupBox* mask = addControl<QGroupBox>("GroupBoxMask", QStringLiteral("Mask"));
    auto* maskLayout = new QHBoxLayout(mask);
    retouchThumbnail_ = QImage(orv::kRetouchThumbnailWidth, orv::kRetouchThumbnailHeight, QImage::Format_RGB32);
    retouchThumbnail_.fill(Qt::black);
    Image4 = control<BitmapView>(mask, "Image4");
    Image4->setFixedSize(118, orv::kRetouchThumbnailHeight);
    Image4->setBitmap(&retouchThumbnail_);
    Button10 = control<QPushButton>(mask, "Button10");
    Button10->setText(QStringLiteral("Clear now"));
    CheckBox8 = control<QCheckBox>(mask, "CheckBox8");
    CheckBox8->setText(QStringLiteral("auto clear"));
    // Auto clear starts on, so endStroke wipes the mask after every stroke until the user unticks
    // it.
    CheckBox8->setChecked(true);
    auto* maskButtons = new QVBoxLayout;
    maskButtons->addWidget(Button10);
    maskButtons->addWidget(CheckBox8);
    maskButtons->addStretch(1);
    maskLayout->addWidget(Image4);
    maskLayout->addLayout(maskButtons);

    // The timer is created stopped; startStroke starts it and endStroke stops it. A 1 ms precise
    // interval makes it tick as often as the event loop allows, so each tick samples the cursor
    // and the brush follows its path closely.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setTimerType(Qt::PreciseTimer);

    onSignal(TrackBar4, &QSlider::valueChanged, [this] { TrackBar4Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(Button10, &QPushButton::clicked, [this] { Button10Click(); });
    onSignal(UpDown3, &UpDownArrows::clicked, [this](TUDBtnType b) { UpDown3Click(b); });
    // Only the column of the click matters for picking a strip colour; the handler ignores the
    // row.
    onSignal(Image5, &BitmapView::mousePressed, [this](Qt::MouseButton b, QPoint at) { Image5MouseDown(b, at.x(), at.y()); });
    onSignal(JvGammaPanel1, &ColourPanel::colorChanged, [this] { JvGammaPanel1ChangeColor(); });
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
}

// Called on every timer tick, so a control changed during a stroke takes effect on the next tick.
orv::RetouchSettings TForm11::retouchSettings() const
{
    orv::RetouchSettings s;
    s.zoom = orv::zoomFactor(TrackBar1->value());
    // Custom brush wins over Small brush, and Point is the fallback if neither is checked.
    s.shape = RadioButton13->isChecked()   ? orv::BrushShape::CustomBrush
              : RadioButton12->isChecked() ? orv::BrushShape::SmallBrush
                                           : orv::BrushShape::Point;
    s.brushRadius = SpinEdit5->value();
    // BrushColor is held packed in BGR order and unpacked here into separate channels.
    const orv::BrushRgb colour = orv::unpackBgr(BrushColor);
    s.red = colour.red;
    s.green = colour.green;
    s.blue = colour.blue;
    // With no selection the index is -1; std::max maps it to 0, the first method.
    s.method = static_cast<orv::RetouchMethod>(std::max(ComboBox3->currentIndex(), 0));
    s.retouchRadius = SpinEdit6->value();
    s.retouchStrength = TrackBar4->value();
    s.smoothRadius = SpinEdit7->value();
    s.smoothStrength = TrackBar2->value();
    s.sharpenRadius = SpinEdit8->value();
    // LoG is the fallback whenever none of the three Smart buttons is checked.
    s.kernel = RadioButton7->isChecked()   ? orv::SharpenKernel::Smart
               : RadioButton8->isChecked() ? orv::SharpenKernel::SmartII
               : RadioButton9->isChecked() ? orv::SharpenKernel::SmartIII
                                           : orv::SharpenKernel::LoG;
    return s;
}

bool TForm11::selectionOutlineWanted() const
{
    // False whenever Form88 does not exist, so callers need no null check of their own.
    return Form88 && Form88->CheckBox1->isChecked() && Form88->RadioButton14->isChecked();
}

void TForm11::showCursorPosition(QPoint viewPoint)
{
    // Without Form88 the status bar is left unchanged.
    if (!Form88) return;
    Form88->GetMousePosition(viewPoint);
    // Panel 2 shows MouseImageX and MouseImageY after Form88 has been handed the view point, for
    // example " ( 12 ; 40 )".
    setStatusPanel(2, QStringLiteral(" ( %1 ; %2 )").arg(MouseImageX).arg(MouseImageY));
}

void TForm11::startStroke(QPoint at)
{
    StrokeActive = true;
    StrokeX = at.x();
    StrokeY = at.y();
    // The thumbnail as the marks stand; each tick then redraws what it marked.
    RedrawMask();
    // The active check keeps a repeated start from restarting a timer that is already running.
    if (!Timer1->isActive()) Timer1->start();
}

void TForm11::endStroke()
{
    // A stroke of a brush is one undo step, even a click that treated nothing.
    if (StrokeActive && ToolPage != 0) takeUndoSnapshot();
    StrokeActive = false;
    // Stopping the timer also stops the status bar's cursor readout, which only Timer1Timer
    // refreshes.
    Timer1->stop();
    if (CheckBox8->isChecked()) Button10Click();
}

void TForm11::Timer1Timer()
{
    // The status position is refreshed on every tick, even after StrokeActive turns false and
    // before the timer stops.
    const QPoint at = orv::viewCursorPosition();
    showCursorPosition(at);
    if (!StrokeActive) return;
    // The settings are copied into the stroke before tick so that it treats pixels with the
    // current controls.
    retouchStroke.settings = retouchSettings();
    // Whether the cursor lies inside Image1 is passed to tick, which decides what to do with
    // points outside the view.
    const bool inView = at.x() >= 0 && at.x() < Image1->width() && at.y() >= 0 && at.y() < Image1->height();
    const orv::TreatedArea area = retouchStroke.tick(at, inView);
    // An empty area means nothing was treated, so both redraws are skipped.
    if (area.empty()) return;
    // The treated pixels are shown at once; the full redraw waits for the next operation.
    orv::refreshRetouchedView(ViewBitmap, *this, displayTable_, retouchStroke.settings.zoom, selectionOutlineWanted(),
                              area.x0, area.x1, area.y0, area.y1);
    // Passing the area limits the thumbnail redraw to the treated rectangle; RedrawMask draws the
    // whole mask without it.
    orv::drawRetouchThumbnail(retouchThumbnail_, RetouchMask, ChannelSize[1].width, ChannelSize[1].height,
                              PseudoColorRed.data(), PseudoColorGreen.data(), PseudoColorBlue.data(), &area);
    Image4->update();
    Image1->update();
}

void TForm11::RedrawMask()
{
    orv::drawRetouchThumbnail(retouchThumbnail_, RetouchMask, ChannelSize[1].width, ChannelSize[1].height,
                              PseudoColorRed.data(), PseudoColorGreen.data(), PseudoColorBlue.data());
    Image4->update();
}

void TForm11::Button10Click()
{
    // Replacing the plane discards every mark. It is one pixel larger than the image in each
    // direction, so a 640×480 image gets a 641×481 mask.
    RetouchMask = TMaskPlane(ImageWidth + 1, ImageHeight + 1);
    RedrawMask();
}

void TForm11::redrawGradientPalette()
{
    orv::drawBrushStrip(brushStrip_, BrushPaletteIndex);
    Image5->update();
}

void TForm11::UpDown3Click(TUDBtnType button)
{
    const int last = orv::kBrushPaletteCount - 1;
    // Next wraps past last to 0, and Previous wraps from 0 to last. An index already above last
    // becomes 0 on Next and last on Previous.
    if (button == TUDBtnType::btNext)
        BrushPaletteIndex = static_cast<std::uint8_t>(BrushPaletteIndex >= last ? 0 : BrushPaletteIndex + 1);
    else
        BrushPaletteIndex = static_cast<std::uint8_t>(BrushPaletteIndex == 0 || BrushPaletteIndex > last ? last
                                                                                                        : BrushPaletteIndex - 1);
    Label15->setText(QStringLiteral("Palette %1/10").arg(BrushPaletteIndex));
    redrawGradientPalette();
}

void TForm11::Image5MouseDown(Qt::MouseButton, int X, int)
{
    // Clicks outside the strip's columns are ignored and leave the colour unchanged.
    if (X < 0 || X >= orv::kBrushStripWidth) return;
    const orv::BrushRgb colour = orv::brushStripColour(BrushPaletteIndex, X);
    BrushColor = orv::packBgr(colour);
    JvGammaPanel1->setForegroundColor(QColor(colour.red, colour.green, colour.blue));
    // The label is refreshed from BrushColor, which was just packed from the strip colour.
    recalcBrushColor1();
}

void TForm11::JvGammaPanel1ChangeColor()
{
    const QColor c = JvGammaPanel1->foregroundColor();
    // QColor channels lie in 0–255, so the casts to uint8_t keep the values exact.
    BrushColor = orv::packBgr({static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                               static_cast<std::uint8_t>(c.blue())});
    recalcBrushColor1();
}

void TForm11::recalcBrushColor1()
{
    const orv::BrushRgb c = orv::unpackBgr(BrushColor);
    // The label reads, for example, "RGB=255;0;0" for pure red.
    Label16->setText(QStringLiteral("RGB=%1;%2;%3").arg(c.red).arg(c.green).arg(c.blue));
}

void TForm11::TrackBar4Change() { Label12->setText(QString::number(TrackBar4->value())); }

void TForm11::TrackBar2Change() { Label13->setText(QString::number(TrackBar2->value())); }
