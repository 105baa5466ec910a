/*
 * Builds the red-eye tool: a live read-out of mean red, green and blue, a factor slider with its
 * strength curve, and Apply. A 200 ms timer runs only between show and hide. On each tick it reads
 * the editor's planes and the statistics window's box side and picked state. The curve, the
 * read-out and Apply all use Form16's SpinEdit1 as the box side. Apply converts the picked point
 * into image coordinates using the editor's TrackBar1 and view shift. The automatic reduction is
 * reached from the editor's menu handler at the end, through the global Form68.
 */
#include "pixelops/windows/red_eye_window.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>

#include "core/rounding.h"
#include "core/text_format.h"
#include "document/windows/editor_window.h"
#include "filters/cursor_point.h"
#include "filters/windows/cursor_image_point.h"
#include "filters/windows/statistics_window.h"
#include "frame/startup.h"
#include "pixelops/red_eye.h"

TForm68* Form68 = nullptr;

namespace {

const QString kNotAvailable = QStringLiteral("N/A");

// Creates a value axis owned by the chart and attaches it on one side; drawStrengthCurve later
// tells the two axes apart by their alignment.
QValueAxis* chartAxis(QChart* chart, Qt::Alignment alignment, const QString& title, const char* name)
{
    auto* axis = new QValueAxis(chart);
    axis->setObjectName(QString::fromLatin1(name));
    axis->setTitleText(title);
    chart->addAxis(axis, alignment);
    return axis;
}

} // namespace

TForm68::TForm68() : Form(68, QStringLiteral("Remove red eyes effect"), FormKind::Tool)
{
    auto* readout = new QWidget(body());
    readout->setObjectName(QStringLiteral("readout"));
    auto* grid = new QGridLayout(readout);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* captions[] = {"Red", "Green", "Blue"};
    QLabel** labels[] = {&Label1, &Label2, &Label3};
    for (int c = 0; c < 3; ++c) {
        grid->addWidget(new QLabel(QString::fromLatin1(captions[c]), readout), c, 0);
        *labels[c] = new QLabel(kNotAvailable, readout);
        (*labels[c])->setObjectName(QStringLiteral("Label%1").arg(c + 1));
        (*labels[c])->setMinimumWidth(48);
        grid->addWidget(*labels[c], c, 1);
    }
    ProgressBar1 = new QProgressBar(readout);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range matches 16-bit samples, so a red mean of 65535 fills the bar.
    ProgressBar1->setRange(0, 65535);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    grid->addWidget(ProgressBar1, 0, 2);
    bodyLayout()->addWidget(readout);

    addControl<QLabel>("factorCaption", QStringLiteral("Factor"));
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    // Factor 1..9 with a page step of 1, so each page key moves one notch.
    TrackBar1->setRange(1, 9);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(5);

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setDropShadowEnabled(false);
    chart->setBackgroundRoundness(0);
    chartAxis(chart, Qt::AlignBottom, QStringLiteral("Radius"), "BottomAxis");
    chartAxis(chart, Qt::AlignLeft, QStringLiteral("Strength"), "LeftAxis");
    Chart1 = new QChartView(chart, body());
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRubberBand(QChartView::NoRubberBand);
    Chart1->setMinimumSize(280, 180);
    bodyLayout()->addWidget(Chart1);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    // The timer belongs to the window but is not started here; FormShow starts it and FormHide
    // stops it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
}

void TForm68::FormCreate() { startupTick(); }

void TForm68::FormShow()
{
    // The check keeps a repeated show from restarting the 200 ms interval.
    if (!Timer1->isActive()) Timer1->start();
    drawStrengthCurve();
}

void TForm68::FormHide() { Timer1->stop(); }

void TForm68::TrackBar1Change() { drawStrengthCurve(); }

void TForm68::drawStrengthCurve()
{
    QChart* chart = Chart1->chart();
    // removeAllSeries also deletes the old series, so each call leaves exactly one curve.
    chart->removeAllSeries();
    auto* series = new QLineSeries(chart);
    series->setObjectName(QStringLiteral("strength"));
    QPen pen(QColor(255, 0, 0));
    pen.setStyle(Qt::SolidLine);
    series->setPen(pen);
    const int s = Form16->SpinEdit1->value();
    const int factor = TrackBar1->value();
    QList<QPointF> points;
    // One point per radius from 1 to s / 2. For example, s = 21 gives radii 1..10, while s = 1
    // gives no points.
    for (int r = 1; r <= s / 2; ++r) points.append(QPointF(r, orv::redEyeStrength(r, s, factor)));
    series->replace(points);
    chart->addSeries(series);
    const auto axes = chart->axes();
    for (QAbstractAxis* axis : axes) series->attachAxis(axis);
    // The axes follow the curve.
    double low = 0, high = 1;
    if (!points.isEmpty()) {
        const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                                  [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        // low never rises above 0, and high is at least low + 1e-6 so the range is never empty. An
        // all-zero curve gives 0..1e-6, and no points at all leaves 0..1.
        low = std::min(0.0, lo->y());
        high = std::max(low + 1e-6, hi->y());
    }
    for (QAbstractAxis* axis : axes) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values) continue;
        // The bottom axis spans at least 1..2. For example, s = 3 gives 1..2 instead of a
        // single-value range.
        if (values->alignment() == Qt::AlignBottom)
            values->setRange(1, std::max(2, s / 2));
        else
            values->setRange(low, high);
    }
}

void TForm68::Timer1Timer()
{
    // An early return changes nothing, so the labels, the bar and Apply's enabled state keep their
    // last values.
    if (!Visible() || !Form11 || !Form16 || Form11->ActiveChannel != "rgb") return;
    // This runs before the cursor checks, so Apply follows the picked state even while the cursor
    // is off the view.
    Button1->setEnabled(Form16->PointPicked);
    // Nothing while a point is picked or the cursor is off the view.
    const std::optional<orv::ImagePoint> point = orv::cursorImagePoint();
    const TForm11& e = *Form11;
    // When either check fails, the labels keep their previous text.
    if (!point || !e.colourPlanesComplete(false)) return;
    const TPlaneSize size = e.ChannelSize[1];
    const auto means = orv::redEyeReadout(e.RedPlane, e.GreenPlane, e.BluePlane, size.width, size.height, point->x,
                                          point->y, Form16->SpinEdit1->value());
    QLabel* labels[] = {Label1, Label2, Label3};
    for (int c = 0; c < 3; ++c)
        labels[c]->setText(means ? orv::formatFixed((*means)[static_cast<std::size_t>(c)], 2).left(5) : kNotAvailable);
    // The bar shows the red mean rounded half to even, so 2.5 gives 2; with no mean it drops to 0.
    ProgressBar1->setValue(means ? static_cast<int>(orv::roundHalfEven((*means)[0])) : 0);
}

void TForm68::Button1Click()
{
    TForm11& e = *Form11;
    if (!e.requireColourPlanes()) return;
    // PickedX and PickedY go through viewToImagePoint with the editor's TrackBar1 value and
    // ViewShiftX/ViewShiftY before they are used as the centre.
    const orv::ImagePoint centre =
        orv::viewToImagePoint(QPoint(Form16->PickedX, Form16->PickedY), e.TrackBar1->value(), e.ViewShiftX, e.ViewShiftY);
    auto gauge = e.toneGauge();
    const TPlaneSize size = e.ChannelSize[1];
    // There is no PointPicked check here; the enabled state that Timer1Timer sets on Button1 is
    // the only gate.
    orv::reduceRedEye(e.RedPlane, e.GreenPlane, e.BluePlane, size.width, size.height, centre.x, centre.y,
                      Form16->SpinEdit1->value(), TrackBar1->value(), gauge);
    e.drawimage();
}

void TForm68::RemoveRedEyesEffectAuto()
{
    TForm11& e = *Form11;
    if (!e.requireColourPlanes()) return;
    auto gauge = e.toneGauge();
    const TPlaneSize size = e.ChannelSize[1];
    // Works on the whole image, with no centre or box side.
    orv::reduceRedEyeAuto(e.RedPlane, e.GreenPlane, e.BluePlane, size.width, size.height, gauge);
    e.drawimage();
}

// The editor's Tools menu item "Remove red eyes effect (auto)".
void TForm11::Removeredeyeseffectauto1Click() { Form68->RemoveRedEyesEffectAuto(); }
