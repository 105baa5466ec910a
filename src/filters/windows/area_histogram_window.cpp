/*
 * Shows, in a tool window, a line chart of the area histogram around the image point under the
 * cursor, and keeps it current by polling. While the window is shown, a 100 ms timer gathers the
 * cursor point, the spot half size from Form16's spin box, the active channel's size and sample
 * pointers, and Form11's redraw count. The curves are rebuilt only when these differ from the
 * previous tick. drawCurves clears every series and adds one coloured line per plane: red, green
 * and blue in rgb mode, black otherwise. The Y axis is scaled to the highest count of all curves,
 * and the Export menu writes the chart as BMP or EPS.
 */
#include "filters/windows/area_histogram_window.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QFont>
#include <QLineSeries>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPen>
#include <QPointF>
#include <QSpinBox>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <optional>
#include <vector>

#include "document/selection_mask.h"
#include "document/windows/editor_window.h"
#include "filters/area_histogram.h"
#include "filters/windows/chart_export.h"
#include "filters/windows/cursor_image_point.h"
#include "filters/windows/statistics_window.h"
#include "frame/startup.h"

TForm77* Form77 = nullptr;

namespace {

// An axis of the chart's frame: silver line, grey Arial labels (none on the right and top).
QValueAxis* frameAxis(QChart* chart, Qt::Alignment side, bool labels)
{
    // The axis belongs to the chart; labels show whole numbers only.
    auto* axis = new QValueAxis(chart);
    axis->setLinePen(QPen(QColor(192, 192, 192)));
    axis->setLabelsVisible(labels);
    axis->setLabelsBrush(QColor(128, 128, 128));
    axis->setLabelsFont(QFont(QStringLiteral("Arial"), 8));
    axis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axis, side);
    return axis;
}

} // namespace

TForm77::TForm77() : Form(77, QStringLiteral("Histogram (area)"), FormKind::Tool)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setMinimumSize(250, 200);

    QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("Export"));
    exportMenu->setObjectName(QStringLiteral("Export1"));
    GraphtoBPM1 = exportMenu->addAction(QStringLiteral("Graph to BMP..."));
    GraphtoBPM1->setObjectName(QStringLiteral("GraphtoBPM1"));
    GraphtoEPS1 = exportMenu->addAction(QStringLiteral("Graph to EPS..."));
    GraphtoEPS1->setObjectName(QStringLiteral("GraphtoEPS1"));
    onSignal(GraphtoBPM1, &QAction::triggered, [this] { GraphtoBPM1Click(); });
    onSignal(GraphtoEPS1, &QAction::triggered, [this] { GraphtoEPS1Click(); });

    // The chart fills the window: flat, white, no title shown and no legend.
    Chart1 = addControl<QChartView>("Chart1");
    Chart1->setMinimumSize(240, 160);
    QChart* chart = Chart1->chart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->legend()->hide();
    axisX_ = frameAxis(chart, Qt::AlignBottom, true);
    axisY_ = frameAxis(chart, Qt::AlignLeft, true);
    frameAxis(chart, Qt::AlignTop, false);
    frameAxis(chart, Qt::AlignRight, false);
    // The X axis runs from the first bin's start to the last bin's start, since each point sits at
    // b × bin width.
    axisX_->setRange(0, (orv::kAreaHistogramBins - 1) * orv::kAreaHistogramBinWidth);
    axisX_->applyNiceNumbers();
    axisY_->setRange(0, 1);
    resize(400, 300);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The interval sets how often the cursor is polled.
    Timer1->setInterval(100);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
}

void TForm77::FormCreate() { startupTick(); }

void TForm77::FormShow()
{
    // Starting only when inactive keeps a repeated show from restarting the pending interval.
    if (!Timer1->isActive()) Timer1->start();
}

// The timer is stopped on close and on hide, so no polling happens while the window is not
// visible.
void TForm77::FormClose(CloseAction&) { Timer1->stop(); }

void TForm77::FormHide() { Timer1->stop(); }

void TForm77::Timer1Timer()
{
    // A tick can still arrive after hiding, so it is ignored unless the window is visible and a
    // document form exists.
    if (!Visible() || !Form11) return;
    const std::optional<orv::ImagePoint> point = orv::cursorImagePoint();
    if (!point) return;
    const TForm11& doc = *Form11;
    TickInputs inputs;
    inputs.point = *point;
    // The spot half size comes from Form16's spin box, through spotHalf.
    inputs.half = static_cast<int>(orv::spotHalf(Form16->SpinEdit1->value()));
    inputs.colour = doc.ActiveChannel == "rgb";
    if (inputs.colour) {
        // Colour mode holds three planes of one size.
        Q_ASSERT(doc.colourPlanesComplete());
        // In colour mode the size is taken from ChannelSize[1], which is shared by all three
        // planes.
        inputs.width = doc.ChannelSize[1].width;
        inputs.height = doc.ChannelSize[1].height;
        inputs.samples[0] = doc.RedPlane.data();
        inputs.samples[1] = doc.GreenPlane.data();
        inputs.samples[2] = doc.BluePlane.data();
    } else {
        inputs.width = doc.ImageWidth;
        inputs.height = doc.ImageHeight;
        inputs.samples[0] = doc.LayerPlane.data();
    }
    // Including the redraw count makes an edit of the document redraw the chart even when the
    // cursor has not moved.
    inputs.redraws = doc.redrawCount;
    // Equal inputs mean the same chart would be drawn again, so the tick does nothing.
    if (inputs == lastTick_) return;
    lastTick_ = inputs;
    drawCurves(inputs);
}

void TForm77::drawCurves(const TickInputs& in)
{
    const TForm11& doc = *Form11;
    struct Curve {
        const orv::ImagePlane* plane;
        QColor colour;
    };
    std::vector<Curve> curves;
    if (in.colour)
        curves = {{&doc.RedPlane, QColor(255, 0, 0)}, {&doc.GreenPlane, QColor(0, 128, 0)}, {&doc.BluePlane, QColor(0, 0, 255)}};
    else
        curves = {{&doc.LayerPlane, QColor(0, 0, 0)}};

    QChart* chart = Chart1->chart();
    // removeAllSeries deletes the old series, so AreaSeries is cleared so that it does not point
    // at a deleted one.
    chart->removeAllSeries();
    AreaSeries = nullptr;
    // A single maximum over all curves gives every curve the same scale.
    std::uint64_t highest = 0;
    for (const Curve& c : curves) {
        // A plane that does not hold the image's size counts nothing.
        const orv::AreaHistogram bins = orv::areaHistogram(*c.plane, in.width, in.height, in.point, in.half);
        QList<QPointF> points;
        points.reserve(orv::kAreaHistogramBins);
        for (int b = 0; b < orv::kAreaHistogramBins; ++b) {
            const std::uint64_t n = bins[static_cast<std::size_t>(b)];
            points.append(QPointF(b * orv::kAreaHistogramBinWidth, static_cast<double>(n)));
            highest = std::max(highest, n);
        }
        // After the loop, AreaSeries holds the last curve added.
        AreaSeries = new QLineSeries(chart);
        AreaSeries->setPen(QPen(c.colour));
        AreaSeries->replace(points);
        chart->addSeries(AreaSeries);
        AreaSeries->attachAxis(axisX_);
        AreaSeries->attachAxis(axisY_);
    }
    // When every count is 0, the range 0..1 avoids an empty axis.
    axisY_->setRange(0, highest > 0 ? static_cast<double>(highest) : 1.0);
    axisY_->applyNiceNumbers();
}

void TForm77::GraphtoBPM1Click()
{
    // The filter uses "description|pattern" form, and bmp is the default extension.
    orv::exportChart(Chart1, orv::PictureFileKind::Bitmap, QStringLiteral("Bitmap (*.bmp)|*.bmp"), QStringLiteral("bmp"),
                     SaveDialog1);
}

void TForm77::GraphtoEPS1Click()
{
    orv::exportChart(Chart1, orv::PictureFileKind::Eps, QStringLiteral("Encapsulated Post Script (*.eps)|*.eps"),
                     QStringLiteral("eps"), SaveDialog1);
}
