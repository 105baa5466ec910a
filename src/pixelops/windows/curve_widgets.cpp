/*
 * Builds the controls the curve windows share: node sliders, tab pages and a chart. Each builder
 * is independent and returns its widget for the caller to place.
 */
#include "pixelops/windows/curve_widgets.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPen>
#include <QSlider>
#include <QTabWidget>
#include <QValueAxis>

namespace orv {

QSlider* makeCurveNodeSlider(QWidget* parent, const QString& name, int value)
{
    auto* s = new QSlider(Qt::Vertical, parent);
    s->setObjectName(name);
    s->setRange(0, 255);
    s->setTickInterval(20);
    s->setTickPosition(QSlider::TicksBothSides);
    // A page step of 1 makes PageUp and PageDown move one position, the same as the arrow keys.
    s->setPageStep(1);
    s->setSingleStep(1);
    // Position 0 at the top; the Down key moves the thumb down, to higher positions.
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setCursor(Qt::PointingHandCursor);
    s->setMinimumHeight(120);
    s->setValue(value);
    return s;
}

QWidget* addCurveTab(QTabWidget* tabs, const QString& name, const QString& caption)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(name);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    tabs->addTab(page, caption);
    return page;
}

CurveChart makeCurveChart(QWidget* parent, const QString& name, bool axesVisible)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* left = new QValueAxis(chart);
    left->setObjectName(QStringLiteral("LeftAxis"));
    // The 0.1 margin above and below keeps curve values 0 and 1 off the chart's edges.
    left->setRange(-0.1, 1.1);
    auto* bottom = new QValueAxis(chart);
    bottom->setObjectName(QStringLiteral("BottomAxis"));
    bottom->setRange(0.0, 1.0);
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(bottom, Qt::AlignBottom);
    left->setVisible(axesVisible);
    bottom->setVisible(axesVisible);

    CurveChart result;
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
    // One series per colour; the loop's bound is the array's size, and the `colours` table is
    // indexed by the same c.
    for (std::size_t c = 0; c < result.series.size(); ++c) {
        auto* series = new QLineSeries(chart);
        QPen pen(colours[c]);
        pen.setWidth(1);
        pen.setStyle(Qt::SolidLine);
        series->setPen(pen);
        chart->addSeries(series);
        series->attachAxis(left);
        series->attachAxis(bottom);
        result.series[c] = series;
    }
    // QChartView takes ownership of the chart, and with it the axes and series parented to the
    // chart.
    result.view = new QChartView(chart, parent);
    result.view->setObjectName(name);
    result.view->setRubberBand(QChartView::NoRubberBand);
    result.view->setMinimumSize(300, 200);
    return result;
}

} // namespace orv
