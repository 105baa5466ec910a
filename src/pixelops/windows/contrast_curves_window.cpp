/*
 * Edits one five-node tone curve per channel with fifteen sliders, each paired with a number
 * field, and turns the node positions into a 16-bit and an 8-bit lookup table per channel: the
 * 8-bit tables drive the preview on the editor's view, the 16-bit tables change the image. A
 * slider move only sets CurvesChanged and redraws the chart; the 200 ms timer then copies sliders
 * into the fields and, with "Preview" checked, repaints the preview. Fields flow back into sliders
 * only on Enter or a preset. When the editor's active channel is not "rgb" only the red tables
 * act, on the layer plane.
 */
#include "pixelops/windows/contrast_curves_window.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "document/editor_module.h"
#include "document/preview_overlay.h"
#include "document/view_render.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/preview_view.h"
#include "frame/startup.h"
#include "pixelops/tone.h"
#include "pixelops/windows/curve_widgets.h"

TForm97* Form97 = nullptr;

namespace {

constexpr int kNodes = 5;
constexpr int kChannels = 3;

// Slider positions of the presets: red nodes, green nodes, blue nodes.
using Preset = std::array<int, 15>;
// The five node values repeated for red, green and blue; kDefault, for example, is 255, 206, 128,
// 53, 0 three times.
constexpr Preset same(int a, int b, int c, int d, int e) { return {a, b, c, d, e, a, b, c, d, e, a, b, c, d, e}; }
constexpr Preset kDefault = same(255, 206, 128, 53, 0);
constexpr Preset kHighContrast = same(255, 212, 132, 39, 0);
constexpr Preset kVeryHighContrast = same(255, 255, 127, 0, 0);
constexpr Preset kHighContrastShadows = same(255, 228, 82, 0, 121);
// Unlike the others, this preset gives each channel its own nodes: red is lowered at the top,
// green differs in its second node, blue equals the default.
constexpr Preset kOldPhotography{236, 193, 125, 86, 0, 255, 222, 128, 53, 0, 255, 206, 128, 53, 0};
constexpr Preset kFog = same(173, 169, 107, 0, 0);
constexpr Preset kOverexposure = same(255, 164, 0, 0, 0);
constexpr Preset kUnderexposure = same(255, 255, 197, 60, 0);

// Slider number (1..15) of node n (0..4) of channel c (0..2).
int sliderNumber(int c, int n) { return c * kNodes + n + 1; }

} // namespace

TForm97::TForm97() : Form(97, QStringLiteral("Contrast curves"), FormKind::Modal)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    presetsMenu = menuBar()->addMenu(QStringLiteral("Presets"));
    presetsMenu->setObjectName(QStringLiteral("presetsMenu"));
    // Each "Presets" action calls its member handler through a pointer to member.
    auto preset = [this](const char* name, const char* caption, void (TForm97::*handler)()) {
        QAction* a = presetsMenu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        onSignal(a, &QAction::triggered, [this, handler] { (this->*handler)(); });
    };
    preset("Shadows1", "Default", &TForm97::Shadows1Click);
    preset("HighContrast1", "High contrast", &TForm97::HighContrast1Click);
    preset("Veryhightcontrast1", "Very hight contrast", &TForm97::Veryhightcontrast1Click);
    preset("HightcontrastShadows1", "Hight contrast + Shadows", &TForm97::HightcontrastShadows1Click);
    preset("Oldphotography1", "Old photography", &TForm97::Oldphotography1Click);
    preset("Fog1", "Fog", &TForm97::Fog1Click);
    preset("Overexposure1", "Overexposure", &TForm97::Overexposure1Click);
    preset("Underexposure1", "Underexposure", &TForm97::Underexposure1Click);

    const orv::CurveChart chart = orv::makeCurveChart(body(), QStringLiteral("Chart1"), true);
    Chart1 = chart.view;
    // The three series are indexed by channel (red, green, blue) in drawGraph and
    // RecalcCoefficients.
    series_ = chart.series;
    bodyLayout()->addWidget(Chart1);

    PageControl1 = addControl<QTabWidget>("PageControl1");
    const char* captions[] = {"Red", "Green", "Blue"};
    QWidget** sheets[] = {&TabSheet1, &TabSheet2, &TabSheet3};
    // Starting positions only: FormCreate loads the Default preset over them.
    const int layoutValues[] = {255, 192, 128, 64, 0};
    for (int c = 0; c < kChannels; ++c) {
        QWidget* page = orv::addCurveTab(PageControl1, QStringLiteral("TabSheet%1").arg(c + 1),
                                         QString::fromLatin1(captions[c]));
        *sheets[c] = page;
        for (int n = 0; n < kNodes; ++n) {
            const int k = sliderNumber(c, n);
            auto* column = new QVBoxLayout;
            auto* spin = new QSpinBox(page);
            spin->setObjectName(QStringLiteral("SpinEdit%1").arg(k));
            spin->setRange(0, 255);
            spin->setValue(layoutValues[n]);
            // Routes Return and Enter in every number field to eventFilter.
            spin->installEventFilter(this);
            QSlider* slider = orv::makeCurveNodeSlider(page, QStringLiteral("vqTrackBar%1").arg(k), layoutValues[n]);
            column->addWidget(spin);
            column->addWidget(slider, 1, Qt::AlignHCenter);
            // The page's layout must be a QHBoxLayout; the cast is unchecked.
            static_cast<QHBoxLayout*>(page->layout())->addLayout(column);
            SpinEdit[static_cast<std::size_t>(k)] = spin;
            vqTrackBar[static_cast<std::size_t>(k)] = slider;
            // valueChanged also fires on setValue from code when the value changes, which is what
            // carries the "Link RGB" propagation and preset loading through vqTrackBarChange.
            onSignal(slider, &QSlider::valueChanged, [this, k] { vqTrackBarChange(k); });
        }
    }

    auto* settings = addControl<QGroupBox>("settingsGroup", QStringLiteral("Settings"));
    auto* settingsLayout = new QHBoxLayout(settings);
    CheckBox1 = new QCheckBox(QStringLiteral("Link RGB"), settings);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Preview"), settings);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Checked by default, so timer ticks repaint the preview.
    CheckBox2->setChecked(true);
    settingsLayout->addWidget(CheckBox1);
    settingsLayout->addWidget(CheckBox2);

    auto* buttons = new QWidget(body());
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), buttons);
        b->setObjectName(QString::fromLatin1(name));
        buttonsLayout->addWidget(b);
        return b;
    };
    Button3 = button("Button3", "Original");
    Button1 = button("Button1", "Preview");
    Button2 = button("Button2", "Apply");
    bodyLayout()->addWidget(buttons);
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button3, &QPushButton::clicked, [this] { Button3Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Started in FormShow, stopped on closing and at the start of Apply.
    Timer1->setInterval(200);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
}

void TForm97::FormCreate()
{
    startupTick();
    // Fills the number fields and, through RefreshTrackBars, the sliders with the Default preset.
    Shadows1Click();
}

// False when the editor window does not exist or its active channel is anything other than "rgb".
bool TForm97::colourMode() const { return Form11 && Form11->ActiveChannel == "rgb"; }

orv::CurveSliders TForm97::slidersOfChannel(int channel) const
{
    // The five slider positions of one channel in node order.
    orv::CurveSliders s{};
    for (int n = 0; n < kNodes; ++n)
        s[static_cast<std::size_t>(n)] = vqTrackBar[static_cast<std::size_t>(sliderNumber(channel, n))]->value();
    return s;
}

// ---- Curves --------------------------------------------------------------------------------------

void TForm97::RecalcCoefficients()
{
    // The chart is emptied here; drawGraph fills it again.
    for (QLineSeries* s : series_) s->clear();
    orv::CurveTable16* tables16[] = {&RedCurve16, &GreenCurve16, &BlueCurve16};
    orv::CurveTable8* tables8[] = {&RedCurve8, &GreenCurve8, &BlueCurve8};
    for (int c = 0; c < kChannels; ++c) {
        const orv::CurveNodes y = orv::curveOrdinates(slidersOfChannel(c));
        // A channel whose nodes did not move keeps its tables: they would come out the same.
        if (filled_[static_cast<std::size_t>(c)] && filledFrom_[static_cast<std::size_t>(c)] == y) continue;
        orv::fillCurveTables(y, *tables16[c], *tables8[c]);
        filledFrom_[static_cast<std::size_t>(c)] = y;
        filled_[static_cast<std::size_t>(c)] = true;
    }
}

void TForm97::ApplyContrastCurves()
{
    TForm11& e = *Form11;
    auto gauge = e.toneGauge();
    bool applied = false;
    if (colourMode()) {
        // If the planes are not ready `applied` stays false and the image is not redrawn.
        if (e.toneColourPlanesReady())
            applied = orv::applySampleTables(orv::TonePlanes::colour(e.RedPlane, e.GreenPlane, e.BluePlane),
                                             e.SelectionMask, e.ImageWidth, e.ImageHeight,
                                             {RedCurve16.data(), GreenCurve16.data(), BlueCurve16.data()},
                                             orv::ToneProgress::Columns, gauge);
    } else {
        // Single-plane mode uses the red 16-bit table alone, on the layer plane.
        applied = orv::applySampleTables(orv::TonePlanes::layer(e.LayerPlane), e.SelectionMask, e.ImageWidth,
                                         e.ImageHeight, {RedCurve16.data(), nullptr, nullptr},
                                         orv::ToneProgress::Columns, gauge);
    }
    if (applied) e.drawimage();
}

void TForm97::drawGraph()
{
    const bool colour = colourMode();
    for (int c = 0; c < kChannels; ++c) {
        QLineSeries* s = series_[static_cast<std::size_t>(c)];
        // In single-plane mode the green and blue curves are emptied rather than drawn.
        if (c > 0 && !colour) {
            s->clear();
            continue;
        }
        s->replace(orv::curvePoints(orv::curveOrdinates(slidersOfChannel(c))));
        // Ends as the blue series in colour mode and the red series otherwise.
        GraphSeries = s;
    }
}

// ---- Preview -------------------------------------------------------------------------------------

void TForm97::PreviewPreprocessing()
{
    PageControl1->setCurrentIndex(0);
    // Cleared so the first tick after showing does not preview a move made before.
    CurvesChanged = false;
    // The editor's stroke timer runs again (it may have been stopped); a running one is left alone.
    if (auto* editorTimer = Form11->findChild<QTimer*>(QStringLiteral("Timer1"), Qt::FindDirectChildrenOnly))
        if (!editorTimer->isActive()) editorTimer->start();
    orv::preparePreview(ViewBitmap);
}

void TForm97::Button1Click()
{
    // Recomputed before every preview so it follows the current sliders; unchanged channels are
    // skipped inside.
    RecalcCoefficients();
    const TForm11& e = *Form11;
    // Maps preview pixels to image positions from the editor's zoom slider and view shift.
    const orv::PreviewMapping mapping =
        orv::previewMapping(PreviewBitmap.width(), PreviewBitmap.height(), orv::zoomFactor(e.TrackBar1->value()),
                            e.ViewShiftX, e.ViewShiftY, e.ImageWidth, e.ImageHeight, e.SelectionMask);
    const bool colour = colourMode();
    // The red table serves in both modes; without colour it alone drives the preview and the
    // colour flag is false.
    const orv::PreviewBlend red(RedCurve8);
    if (colour) {
        const orv::PreviewBlend green(GreenCurve8), blue(BlueCurve8);
        orv::previewContrastCurves(PreviewBitmap, PreviewRed, PreviewGreen, PreviewBlue, mapping, e.SelectionMask,
                                   {&red, &green, &blue}, true);
    } else {
        orv::previewContrastCurves(PreviewBitmap, PreviewRed, PreviewGreen, PreviewBlue, mapping, e.SelectionMask,
                                   {&red, nullptr, nullptr}, false);
    }
    // A null preview bitmap leaves the view as it is.
    if (!PreviewBitmap.isNull()) orv::showPreview(*Form11->Image1);
    drawGraph();
}

void TForm97::Button3Click() { orv::dropPreview(*Form11->Image1); }

void TForm97::Button2Click()
{
    // Stopped first so no tick repaints the preview while the image is being changed.
    Timer1->stop();
    setModalResult(orv::mrOk);
    // Sliders may have moved since the last preview, so the tables are rebuilt before applying.
    RecalcCoefficients();
    ApplyContrastCurves();
    drawGraph();
    closeModal(orv::mrOk);
}

void TForm97::Timer1Timer()
{
    if (!CurvesChanged) return;
    // The number fields have no connection back to the sliders, so setting them here moves nothing
    // else.
    for (int k = 1; k <= kChannels * kNodes; ++k)
        SpinEdit[static_cast<std::size_t>(k)]->setValue(vqTrackBar[static_cast<std::size_t>(k)]->value());
    CurvesChanged = false;
    // With "Preview" unchecked the fields still follow, but the view keeps its last image.
    if (CheckBox2->isChecked()) Button1Click();
}

// ---- Sliders, number fields and presets ----------------------------------------------------------

void TForm97::vqTrackBarChange(int k)
{
    CurvesChanged = true;
    const int channel = (k - 1) / kNodes;
    // For example k = 8 gives channel 1 and node 2, the third green node.
    const int node = (k - 1) % kNodes;
    const bool link = CheckBox1->isChecked();
    const int value = vqTrackBar[static_cast<std::size_t>(k)]->value();
    // Each setValue runs that slider's own handler; values already equal emit nothing, so the
    // chain stops.
    auto setOthers = [&] {
        for (int c = 0; c < kChannels; ++c)
            if (c != channel) vqTrackBar[static_cast<std::size_t>(sliderNumber(c, node))]->setValue(value);
    };
    // Trace with link: red moves to 200 while green and blue are at 100; green is set to 200, its
    // handler sets blue to 200, and the blue handler draws the chart once; red's remaining
    // setValue on blue then emits nothing.
    if (channel < 2) {
        // Red and green: linked, the blue slider's handler redraws the chart.
        if (link)
            setOthers();
        else
            drawGraph();
        return;
    }
    if (link) setOthers();
    drawGraph();
}

void TForm97::RefreshTrackBars()
{
    // Collected before any slider is set: with the link on, setting one slider moves the other
    // channels' sliders, which would then differ from their stale fields and be set back.
    std::vector<int> taken;
    for (int k = 1; k <= kChannels * kNodes; ++k)
        if (!CheckBox1->isChecked() ||
            SpinEdit[static_cast<std::size_t>(k)]->value() != vqTrackBar[static_cast<std::size_t>(k)]->value())
            taken.push_back(k);
    // With the link on and 180 typed into field 2, only slider 2 is taken; the link then moves
    // sliders 7 and 12.
    for (int k : taken) vqTrackBar[static_cast<std::size_t>(k)]->setValue(SpinEdit[static_cast<std::size_t>(k)]->value());
}

void TForm97::SpinEdit1KeyDown(int key)
{
    // 13 is the Enter code that eventFilter passes.
    if (key == 13) RefreshTrackBars();
}

bool TForm97::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Commits typed text to the field's value before RefreshTrackBars reads it.
            if (auto* spin = qobject_cast<QSpinBox*>(watched)) spin->interpretText();
            orv::guarded([this] { SpinEdit1KeyDown(13); });
            // Consumed so the key goes no further.
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void TForm97::ExecutePreset(const std::array<int, 15>& values)
{
    const bool link = CheckBox1->isChecked();
    // Unlinked so every field is taken and each channel keeps its own preset values, as Old
    // photography needs.
    CheckBox1->setChecked(false);
    for (int k = 1; k <= kChannels * kNodes; ++k)
        SpinEdit[static_cast<std::size_t>(k)]->setValue(values[static_cast<std::size_t>(k - 1)]);
    RefreshTrackBars();
    CheckBox1->setChecked(link);
}

void TForm97::Shadows1Click() { ExecutePreset(kDefault); }
void TForm97::HighContrast1Click() { ExecutePreset(kHighContrast); }
void TForm97::Veryhightcontrast1Click() { ExecutePreset(kVeryHighContrast); }
void TForm97::HightcontrastShadows1Click() { ExecutePreset(kHighContrastShadows); }
void TForm97::Oldphotography1Click() { ExecutePreset(kOldPhotography); }
void TForm97::Fog1Click() { ExecutePreset(kFog); }
void TForm97::Overexposure1Click() { ExecutePreset(kOverexposure); }
void TForm97::Underexposure1Click() { ExecutePreset(kUnderexposure); }

// ---- Showing and closing -------------------------------------------------------------------------

void TForm97::FormShow()
{
    // Rebuilds the preview buffers before anything paints the preview.
    PreviewPreprocessing();
    if (!Timer1->isActive()) Timer1->start();
    const bool colour = colourMode();
    const char* captions[] = {"Red", "Green", "Blue"};
    for (int c = 0; c < kChannels; ++c) {
        // Without colour only the first tab is used, captioned "Luminance"; the others read "-"
        // and are disabled.
        PageControl1->setTabText(c, colour ? QString::fromLatin1(captions[c])
                                           : (c == 0 ? QStringLiteral("Luminance") : QStringLiteral("-")));
        if (c > 0) PageControl1->setTabEnabled(c, colour);
    }
    drawGraph();
    // Paints a preview at once, whether or not "Preview" is checked.
    Button1Click();
}

void TForm97::FormHide()
{
    Timer1->stop();
    // Closing without Apply leaves the image unchanged, so the view shows it again.
    orv::dropPreview(*Form11->Image1);
}
