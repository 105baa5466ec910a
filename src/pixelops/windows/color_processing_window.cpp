/*
 * A modal window with four tabs (brightness, gamma, saturation, hue) driven by eight sliders held
 * in JvxSlider[1..8]: 1–3 are red, green and blue brightness, 4 is gamma, 5–7 are red, green and
 * blue saturation, and 8 is hue. Slider changes refresh their labels and redraw a preview of the
 * editor's visible area from PreviewRed, PreviewGreen and PreviewBlue. Deferred redraws set
 * PreviewPending, and the 300 ms Timer1 clears it and draws. Apply runs the same parameters over
 * the full colour planes, redraws the editor and closes; hiding drops the preview. The editor's
 * ToolButton14 opens the window only on the "rgb" channel.
 */
#include "pixelops/windows/color_processing_window.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

#include "acquisition/windows/camera_control_window.h"
#include "core/rounding.h"
#include "core/text_format.h"
#include "document/preview_overlay.h"
#include "document/view_render.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/preview_view.h"
#include "frame/startup.h"
#include "pixelops/windows/contrast_curves_window.h"

TForm58* Form58 = nullptr;

namespace {

// The hue strip's size in pixels; the hue slider gets the same width so strip columns line up with
// slider positions.
constexpr int kStripWidth = 190;
constexpr int kStripHeight = 17;
constexpr int kBrightnessDefault = 0;
// The midpoint of the gamma slider's 0..32; the label shows value − 16, so the default reads 0.
constexpr int kGammaDefault = 16;
// Shown as value / 100, so the default reads "1.00".
constexpr int kSaturationDefault = 100;
constexpr int kHueDefault = 0;

// A slider whose mouse wheel is handled by the window instead of by the slider itself.
class WheelStepSlider : public QSlider {
public:
    WheelStepSlider(Qt::Orientation orientation, QWidget* parent, std::function<void(int)> onWheel)
        : QSlider(orientation, parent), onWheel_(std::move(onWheel))
    {
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const int dy = event->angleDelta().y();
        if (dy != 0) orv::guarded([&] { onWheel_(dy > 0 ? 1 : -1); });
        event->accept();
    }

private:
    std::function<void(int)> onWheel_;
};

// Positive values get a plus sign: 3 gives "+3", 0 gives "0", −2 gives "-2".
QString signedText(int v) { return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v); }

} // namespace

TForm58::TForm58() : Form(58, QStringLiteral("Color processing"), FormKind::Modal)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    // A click beside the thumb moves a slider by about a twentieth of its range (in whole steps).
    auto makeSlider = [this](QWidget* parent, int k, Qt::Orientation o, int lo, int hi, int step, int value) {
        // Only slider 4 (gamma) gets the window's wheel handling.
        QSlider* s = k == 4 ? new WheelStepSlider(o, parent, [this](int d) { gammaWheel(d); }) : new QSlider(o, parent);
        s->setObjectName(QStringLiteral("JvxSlider%1").arg(k));
        s->setRange(lo, hi);
        s->setSingleStep(step);
        // The page step is rounded down to a multiple of step, with step as the minimum.
        // Brightness (−1000..1000, step 1) gets 100, gamma (0..32) gets 1, saturation (0..200)
        // gets 10, and hue (0..72, step 3) gets 72/20 = 3, 3/3 = 1, × 3 = 3.
        s->setPageStep(std::max(step, (hi - lo) / 20 / step * step));
        s->setValue(value);
        // Indexed by the slider number k; entry 0 is never filled.
        JvxSlider[static_cast<std::size_t>(k)] = s;
        return s;
    };
    auto makeLabel = [](QWidget* parent, const char* name, const QString& caption) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(48);
        return l;
    };
    auto makeButton = [](QWidget* parent, const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto makeCheckBox = [](QWidget* parent, const char* name) {
        auto* c = new QCheckBox(QStringLiteral("Link RGB"), parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    PageControl2 = addControl<QTabWidget>("PageControl2");
    // The brightness and saturation tabs: rows "Red", "Green", "Blue" of slider and value label,
    // then "Link RGB" and "Default".
    struct ChannelTab {
        const char* name;
        const char* caption;
        int first, lo, hi, value;
        const char* labelCaption;
        std::array<const char*, 3> labelNames;
        std::array<QLabel**, 3> labels;
        const char* linkName;
        QCheckBox** link;
        const char* resetName;
        QPushButton** reset;
    };
    auto channelTab = [&](const ChannelTab& t) {
        auto* page = new QWidget(PageControl2);
        page->setObjectName(QString::fromLatin1(t.name));
        auto* grid = new QGridLayout(page);
        const char* rows[] = {"Red", "Green", "Blue"};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(new QLabel(QString::fromLatin1(rows[i]), page), i, 0);
            // Slider numbers are t.first + i: 1..3 for brightness and 5..7 for saturation.
            QSlider* s = makeSlider(page, t.first + i, Qt::Horizontal, t.lo, t.hi, 1, t.value);
            s->setMinimumWidth(240);
            grid->addWidget(s, i, 1);
            const auto c = static_cast<std::size_t>(i);
            QLabel* label = makeLabel(page, t.labelNames[c], QString::fromLatin1(t.labelCaption));
            *t.labels[c] = label;
            grid->addWidget(label, i, 2);
        }
        *t.link = makeCheckBox(page, t.linkName);
        *t.reset = makeButton(page, t.resetName, "Default");
        grid->addWidget(*t.link, 3, 1);
        grid->addWidget(*t.reset, 3, 2);
        PageControl2->addTab(page, QString::fromLatin1(t.caption));
    };
    channelTab({"brightnessTab", "Brightness", 1, -1000, 1000, kBrightnessDefault, "0", {"Label1", "Label2", "Label3"},
                {&Label1, &Label2, &Label3}, "CheckBox2", &CheckBox2, "Button4", &Button4});

    // The gamma tab: the tone curve beside its vertical slider.
    auto* gammaPage = new QWidget(PageControl2);
    gammaPage->setObjectName(QStringLiteral("gammaTab"));
    auto* gammaRow = new QHBoxLayout(gammaPage);
    // Both hidden axes span 0..65535, so the gamma curve is drawn in sample units.
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* axisX = new QValueAxis(chart);
    auto* axisY = new QValueAxis(chart);
    axisX->setRange(0, 65535);
    axisY->setRange(0, 65535);
    axisX->setVisible(false);
    axisY->setVisible(false);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    curveSeries_ = new QLineSeries(chart);
    QPen pen(Qt::red);
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    curveSeries_->setPen(pen);
    chart->addSeries(curveSeries_);
    curveSeries_->attachAxis(axisX);
    curveSeries_->attachAxis(axisY);
    Chart2 = new QChartView(chart, gammaPage);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setMinimumSize(180, 140);
    gammaRow->addWidget(Chart2, 1);
    auto* gammaColumn = new QVBoxLayout;
    gammaColumn->addWidget(makeSlider(gammaPage, 4, Qt::Vertical, 0, 32, 1, kGammaDefault), 1, Qt::AlignHCenter);
    Label10 = makeLabel(gammaPage, "Label10", QStringLiteral("0"));
    gammaColumn->addWidget(Label10);
    Button7 = makeButton(gammaPage, "Button7", "Default");
    gammaColumn->addWidget(Button7);
    gammaRow->addLayout(gammaColumn);
    PageControl2->addTab(gammaPage, QStringLiteral("Gamma"));

    channelTab({"saturationTab", "Saturation", 5, 0, 200, kSaturationDefault, "1.00", {"Label5", "Label6", "Label7"},
                {&Label5, &Label6, &Label7}, "CheckBox1", &CheckBox1, "Button3", &Button3});

    // The hue tab: the strip of hues above the slider.
    auto* huePage = new QWidget(PageControl2);
    huePage->setObjectName(QStringLiteral("hueTab"));
    auto* hueLayout = new QGridLayout(huePage);
    // Stays black until drawHue paints it in FormCreate.
    hueStrip_ = QImage(kStripWidth, kStripHeight, QImage::Format_RGB32);
    hueStrip_.fill(Qt::black);
    Image2 = new BitmapView(huePage);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(kStripWidth, kStripHeight);
    // The view keeps a pointer to hueStrip_, so drawHue writes into the image in place and then
    // calls update.
    Image2->setBitmap(&hueStrip_);
    hueLayout->addWidget(Image2, 0, 0);
    QSlider* hue = makeSlider(huePage, 8, Qt::Horizontal, 0, 72, 3, kHueDefault);
    hue->setFixedWidth(kStripWidth);
    hue->setTickInterval(3);
    hueLayout->addWidget(hue, 1, 0);
    Label9 = makeLabel(huePage, "Label9", QStringLiteral("0"));
    hueLayout->addWidget(Label9, 1, 1);
    Button6 = makeButton(huePage, "Button6", "Default");
    hueLayout->addWidget(Button6, 2, 1);
    PageControl2->addTab(huePage, QStringLiteral("Hue angle"));
    // The hue moves in steps of 3 (15 degrees), also when dragged.
    connect(hue, &QAbstractSlider::actionTriggered, this, [hue](int) {
        const int p = hue->sliderPosition();
        // Snaps to the nearest multiple of 3: p = 4 gives 5/3×3 = 3, p = 5 gives 6. Positions
        // 3k−1..3k+1 all land on 3k; the label shows 5 × value, so 72 reads 360 deg.
        const int snapped = (p + 1) / 3 * 3;
        if (snapped != p) hue->setSliderPosition(snapped);
    });

    Gauge1 = addControl<QProgressBar>("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    auto* buttons = new QWidget(body());
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    Button8 = makeButton(buttons, "Button8", "Original");
    Button5 = makeButton(buttons, "Button5", "Preview");
    Button1 = makeButton(buttons, "Button1", "Apply");
    Button2 = makeButton(buttons, "Button2", "Default (all)");
    for (QPushButton* b : {Button8, Button5, Button1, Button2}) buttonsLayout->addWidget(b);
    bodyLayout()->addWidget(buttons);

    onSignal(JvxSlider[1], &QSlider::valueChanged, [this] { JvxSlider1Changed(); });
    onSignal(JvxSlider[2], &QSlider::valueChanged, [this] { JvxSlider2Changed(); });
    onSignal(JvxSlider[3], &QSlider::valueChanged, [this] { JvxSlider3Changed(); });
    onSignal(JvxSlider[4], &QSlider::valueChanged, [this] { JvxSlider4Changed(); });
    onSignal(JvxSlider[5], &QSlider::valueChanged, [this] { JvxSlider5Changed(); });
    onSignal(JvxSlider[6], &QSlider::valueChanged, [this] { JvxSlider6Changed(); });
    onSignal(JvxSlider[7], &QSlider::valueChanged, [this] { JvxSlider7Changed(); });
    onSignal(JvxSlider[8], &QSlider::valueChanged, [this] { JvxSlider8Changed(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    onSignal(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    onSignal(Button5, &QPushButton::clicked, [this] { Button5Click(); });
    onSignal(Button6, &QPushButton::clicked, [this] { Button6Click(); });
    onSignal(Button7, &QPushButton::clicked, [this] { Button7Click(); });
    onSignal(Button8, &QPushButton::clicked, [this] { Button8Click(); });

    // Draws pending previews every 300 ms; FormShow restarts it if it has stopped.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    Timer1->start();
}

void TForm58::FormCreate()
{
    startupTick();
    // When the program starts with a file, this also maximises the editor and enables its Filters1
    // and Image3 menus.
    if (Form1->StartedWithFile) {
        Form11->showMaximized();
        if (Form11->Filters1) Form11->Filters1->setEnabled(true);
        if (Form11->Image3) Form11->Image3->menuAction()->setEnabled(true);
    }
    drawHue();
}

orv::ColourProcessingParams TForm58::sliderValues() const
{
    orv::ColourProcessingParams p;
    for (std::size_t c = 0; c < 3; ++c) {
        // Raw slider values, without the scaling the labels apply.
        p.brightness[c] = JvxSlider[1 + c]->value();
        p.saturation[c] = JvxSlider[5 + c]->value();
    }
    p.gamma = JvxSlider[4]->value();
    p.hue = JvxSlider[8]->value();
    return p;
}

void TForm58::setSlider(int k, int value)
{
    QSlider* s = JvxSlider[static_cast<std::size_t>(k)];
    // Blocking valueChanged stops linked or reset sliders from re-entering their handlers; the
    // callers refresh labels and the preview themselves.
    const QSignalBlocker block(s);
    s->setValue(value);
}

void TForm58::refreshBrightnessLabels()
{
    QLabel* labels[] = {Label1, Label2, Label3};
    // Shows 15 × the slider: 10 reads "+150".
    for (std::size_t c = 0; c < 3; ++c) labels[c]->setText(signedText(15 * JvxSlider[1 + c]->value()));
}

void TForm58::refreshSaturationLabels()
{
    QLabel* labels[] = {Label5, Label6, Label7};
    // Shows the slider / 100 with two decimals: 150 reads "1.50".
    for (std::size_t c = 0; c < 3; ++c) labels[c]->setText(orv::formatFixed(JvxSlider[5 + c]->value() / 100.0L, 2));
}

void TForm58::refreshGammaLabel() { Label10->setText(signedText(JvxSlider[4]->value() - 16)); }

// ---- Preview, curve and hue strip ----------------------------------------------------------------

void TForm58::drawSmallImage() { PreviewPending = true; }

void TForm58::drawSmallImage2()
{
    // With incomplete colour planes, requireColourPlanes shows its message and nothing is drawn.
    if (!Form11->requireColourPlanes()) return;
    Gauge1->setValue(0);
    const TForm11& e = *Form11;
    // The mapping comes from the preview size, the editor's zoom slider, its view shift, the image
    // size and the selection mask.
    const orv::PreviewMapping mapping =
        orv::previewMapping(PreviewBitmap.width(), PreviewBitmap.height(), orv::zoomFactor(e.TrackBar1->value()),
                            e.ViewShiftX, e.ViewShiftY, e.ImageWidth, e.ImageHeight, e.SelectionMask);
    orv::previewColourProcessing(PreviewBitmap, PreviewRed, PreviewGreen, PreviewBlue, mapping, e.SelectionMask,
                                 sliderValues());
    // A null bitmap is not shown.
    if (!PreviewBitmap.isNull()) orv::showPreview(*Form11->Image1);
    Gauge1->setValue(0);
}

void TForm58::drawContrastCurve()
{
    // The table is indexed by sample value; sampling every 1000 from 1000 to 65000 gives 65
    // points.
    const std::vector<long double> f = orv::toneCurveTable(orv::toneCurveG(JvxSlider[4]->value()));
    QList<QPointF> points;
    for (int t = 1000; t <= 65000; t += 1000)
        points.append(QPointF(t, static_cast<double>(f[static_cast<std::size_t>(t)])));
    curveSeries_->replace(points);
}

void TForm58::drawHue()
{
    const int w = hueStrip_.width();
    for (int a = 0; a < w; ++a) {
        // Column a gets the angle 360/width × a, rounded half to even: with 190 columns, column 95
        // gets 180.
        const auto angle = static_cast<std::int16_t>(orv::roundHalfEven(360.0L / w * a));
        const QRgb colour = qRgb(orv::HueComponent(0, 255, angle, 0), orv::HueComponent(0, 255, angle, 1),
                                 orv::HueComponent(0, 255, angle, 2));
        // Every row of a column gets the same colour, so the strip is made of vertical bands.
        for (int y = 0; y < hueStrip_.height(); ++y) reinterpret_cast<QRgb*>(hueStrip_.scanLine(y))[a] = colour;
    }
    Image2->update();
}

void TForm58::Button5Click() { drawSmallImage2(); }

void TForm58::Button8Click() { orv::dropPreview(*Form11->Image1); }

void TForm58::Timer1Timer()
{
    if (!PreviewPending) return;
    PreviewPending = false;
    drawSmallImage2();
}

// ---- Apply ----------------------------------------------------------------------------------------

void TForm58::Button1Click()
{
    // With incomplete planes the message shows and the window still closes with the image
    // unchanged.
    if (Form11->requireColourPlanes()) {
        TForm11& e = *Form11;
        // Progress arrives as a percentage on Gauge1.
        orv::CallbackProgress gauge([this](int percent) { Gauge1->setValue(percent); });
        orv::applyColourProcessing(e.RedPlane, e.GreenPlane, e.BluePlane, e.SelectionMask, e.ChannelSize[1].width,
                                   e.ChannelSize[1].height, sliderValues(), gauge);
        e.drawimage();
        Gauge1->setValue(0);
    }
    // The window closes this way whether or not anything was applied.
    closeModal(orv::mrCancel);
}

// ---- Sliders and defaults -------------------------------------------------------------------------

void TForm58::brightnessChanged(int k)
{
    // With "Link RGB" checked, moving one slider copies its value to the other two, whose signals
    // are blocked so they do not echo back.
    if (CheckBox2->isChecked())
        for (int j = 1; j <= 3; ++j)
            if (j != k) setSlider(j, JvxSlider[static_cast<std::size_t>(k)]->value());
    refreshBrightnessLabels();
    drawSmallImage2();
}

void TForm58::saturationChanged(int k)
{
    if (CheckBox1->isChecked())
        for (int j = 5; j <= 7; ++j)
            if (j != k) setSlider(j, JvxSlider[static_cast<std::size_t>(k)]->value());
    refreshSaturationLabels();
    drawSmallImage2();
}

void TForm58::JvxSlider4Changed()
{
    // The curve is redrawn first, then the preview, then the label.
    drawContrastCurve();
    drawSmallImage2();
    refreshGammaLabel();
}

void TForm58::JvxSlider8Changed()
{
    Label9->setText(QStringLiteral("%1 deg.").arg(5 * JvxSlider[8]->value()));
    drawSmallImage2();
}

void TForm58::gammaWheel(int step)
{
    // setSlider blocks the signal, so JvxSlider4Changed does not run; the curve and label update
    // at once, while the preview waits for the timer. QSlider clamps the value, so at 32 another
    // step up stays at 32.
    setSlider(4, JvxSlider[4]->value() + step);
    drawContrastCurve();
    PreviewPending = true;
    refreshGammaLabel();
}

void TForm58::Button4Click()
{
    for (int k = 1; k <= 3; ++k) setSlider(k, kBrightnessDefault);
    // The signals were blocked, so the change handler is called by hand once after all three
    // sliders are reset.
    JvxSlider1Changed();
}

void TForm58::Button3Click()
{
    for (int k = 5; k <= 7; ++k) setSlider(k, kSaturationDefault);
    JvxSlider5Changed();
}

void TForm58::Button6Click()
{
    setSlider(8, kHueDefault);
    JvxSlider8Changed();
}

void TForm58::Button7Click()
{
    setSlider(4, kGammaDefault);
    JvxSlider4Changed();
}

void TForm58::Button2Click()
{
    // Any answer other than Yes leaves every slider as it was.
    if (orv::messageDlg(QStringLiteral("Are you sure you want to restore default settings?"), orv::MsgIcon::Warning,
                        orv::MsgYes | orv::MsgNo) != orv::MsgYes)
        return;
    for (int k = 1; k <= 3; ++k) setSlider(k, kBrightnessDefault);
    setSlider(4, kGammaDefault);
    for (int k = 5; k <= 7; ++k) setSlider(k, kSaturationDefault);
    setSlider(8, kHueDefault);
    // Each handler runs once, after every slider has been set with its signals blocked.
    JvxSlider4Changed();
    JvxSlider1Changed();
    JvxSlider5Changed();
    JvxSlider8Changed();
}

// ---- Showing and closing --------------------------------------------------------------------------

void TForm58::FormShow()
{
    if (!Timer1->isActive()) Timer1->start();
    Form97->PreviewPreprocessing();
    // The first timer tick after showing draws the initial preview.
    PreviewPending = true;
    drawContrastCurve();
}

void TForm58::FormHide()
{
    // Closing without Apply leaves the image unchanged, so the view shows it again.
    PreviewPending = false;
    orv::dropPreview(*Form11->Image1);
}

// ---- The editor's "Color processing" toggle -------------------------------------------------------

void TForm11::ToolButton14Click()
{
    // Only the whole RGB layer can be processed here.
    if (ActiveChannel == "rgb") {
        Form58->ShowModal();
        return;
    }
    orv::messageDlg(QStringLiteral("Color processing can be done only on a whole layer not on a single channel"),
                    orv::MsgIcon::Warning, orv::MsgOk);
    // No window was shown, so nothing would release the button.
    if (auto* button = findChild<QToolButton*>(QStringLiteral("ToolButton14"))) button->setChecked(false);
}
