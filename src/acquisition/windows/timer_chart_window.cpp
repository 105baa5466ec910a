/*
 * Builds the chart of the "Timer" window: a titled chart with no legend, holding one area series
 * named "Series1" whose upper line series starts empty.
 */
#include "acquisition/windows/timer_chart_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>

TForm10* Form10 = nullptr;

TForm10::TForm10() : Form(10, QStringLiteral("Timer"), FormKind::Empty)
{
    Chart1 = addControl<QChartView>("Chart1");
}

void TForm10::FormCreate()
{
    auto* chart = Chart1->chart();
    chart->setTitle(QStringLiteral("Timer"));
    auto* upper = new QLineSeries(chart);
    auto* area = new QAreaSeries(upper);
    area->setObjectName(QStringLiteral("Series1"));
    chart->addSeries(area);
    chart->legend()->hide();
}
