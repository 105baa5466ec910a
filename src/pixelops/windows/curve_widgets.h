// Controls shared by the two windows that shape five-node curves (contrast curves and the
// pseudo-colour palette): the node sliders, the tab page that holds five of them and the chart.
#pragma once

#include <QString>

#include <array>

class QChartView;
class QLineSeries;
class QSlider;
class QTabWidget;
class QWidget;

namespace orv {

// The slider of one curve node: vertical, 0..255 with 0 at the top (curve value 1), a tick every
// 20, page size 1, hand cursor; object name `name`, at `value`.
QSlider* makeCurveNodeSlider(QWidget* parent, const QString& name, int value);

// A tab page of `tabs` for the nodes of one channel, its object name `name`; its layout is a row
// of five columns that the window fills.
QWidget* addCurveTab(QTabWidget* tabs, const QString& name, const QString& caption);

// The curve chart: no legend, no title, the left axis fixed to −0.1..1.1 and the bottom axis
// 0..1 (both hidden unless `axesVisible`), no zoom; three line series kept for the chart's life,
// red, green and blue, solid, pen width 1, refilled with replace.
struct CurveChart {
    QChartView* view = nullptr;
    std::array<QLineSeries*, 3> series{};
};
CurveChart makeCurveChart(QWidget* parent, const QString& name, bool axesVisible);

} // namespace orv
