/*
 * Plots luminance histograms as line series on one chart with shared axes. x runs over the bins,
 * and y is rescaled on each addHistogram to the largest value added since the last clear.
 * removeSeries, run by OK and by closing, drops every series and resets the scale, so histograms
 * pile up across calls until then.
 */
#include "acquisition/windows/converter_histogram_window.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>

#include <algorithm>

#include "acquisition/conversion_files.h"
#include "frame/startup.h"
#include "platform/chart_bitmap.h"

TForm8* Form8 = nullptr;

TForm8::TForm8() : Form(8, QStringLiteral("Histogram"), FormKind::Tool)
{
    Chart1 = addControl<QChartView>("Chart1");
    Chart1->setMinimumSize(480, 320);
    QChart* c = Chart1->chart();
    c->setTitle(QStringLiteral("Luminance Histogram"));
    axisX_ = new QValueAxis(c);
    axisX_->setRange(0, orv::kHistogramBins - 1);
    axisX_->setLabelFormat(QStringLiteral("%d"));
    axisY_ = new QValueAxis(c);
    axisY_->setLabelFormat(QStringLiteral("%.3g"));
    // Starting range before any series: a slightly negative bottom and 1 on top, the same values
    // removeSeries restores.
    axisY_->setRange(-0.01, 1);
    c->addAxis(axisX_, Qt::AlignBottom);
    c->addAxis(axisY_, Qt::AlignLeft);
    QWidget* buttons = addRow();
    Button1 = addControlTo<QPushButton>(buttons, "Button1", QStringLiteral("OK"));
    Button2 = addControlTo<QPushButton>(buttons, "Button2", QStringLiteral("Save to BMP"));

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

void TForm8::FormCreate() { startupTick(); }

QChart* TForm8::chart() const { return Chart1->chart(); }

void TForm8::addHistogram(const QString& title, const std::vector<double>& values, const QColor& colour)
{
    auto* series = new QLineSeries;
    series->setName(title);
    QPen pen(colour);
    pen.setWidth(1);
    series->setPen(pen);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        points.append(QPointF(static_cast<double>(i), values[i]));
        // highest_ spans all series added since the last removeSeries, so a smaller histogram
        // added later does not shrink the scale.
        highest_ = std::max(highest_, values[i]);
    }
    series->replace(points);
    chart()->addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
    // The top follows the largest value shown; the bottom stays a hundredth of it below zero,
    // so that empty bins stand clear of the axis whatever scale the converter writes in.
    const double top = highest_ > 0 ? highest_ : 1;
    axisY_->setRange(-top / 100, top);
}

void TForm8::removeSeries()
{
    chart()->removeAllSeries();
    highest_ = 0;
    axisY_->setRange(-0.01, 1);
}

void TForm8::Button1Click()
{
    removeSeries();
    Hide();
}

void TForm8::Button2Click() { orv::saveChartAsBitmap(Chart1, SaveDialog1); }

void TForm8::FormClose(CloseAction& action)
{
    removeSeries();
    // Closing only hides the window, so the next Show reuses it, now empty.
    action = CloseAction::Hide;
}
