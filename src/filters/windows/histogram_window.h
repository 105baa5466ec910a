// The "Histogram" window: the chart of the image's samples in 301 bars of 218 values each, which
// the editor's drawhist refills at every redraw while the window is shown (and when it is shown).
// In single-plane mode one bar series in the channel's colour; in colour mode three lines, red,
// green and blue.
#pragma once

#include <QColor>

#include <array>

#include "filters/histogram.h"
#include "platform/form.h"

class QAbstractSeries;
class QAction;
class QAreaSeries;
class QChartView;
class QCheckBox;
class QLineSeries;
class QValueAxis;

class TForm12 : public Form {
    Q_OBJECT
public:
    TForm12();
    void FormCreate() override;

    // "Normalize": refills the chart; "Constant scale" is enabled exactly while it is checked.
    void CheckBox1Click();
    // "Constant scale": refills the chart.
    void CheckBox2Click();
    // "Export" > "Graph to BMP..." and "Graph to EPS...".
    void GraphtoBMP1Click();
    void GraphtoEPS1Click();

    // Removes and frees every series of the chart.
    void clearSeries();
    // Shows the one bar series of single-plane mode, outlined and filled in `colour`; with
    // `heights` its 301 bars, each as wide as its 218 values and centred on the first of them,
    // without them no bars. The series is made anew unless it is already the chart's only one.
    void showBars(const QColor& colour, const orv::HistogramHeights* heights);
    // Shows the three lines of colour mode, red, green and blue: point b at x = 218·b. The
    // series are made anew unless the chart holds the three lines already.
    void showLines(const std::array<orv::HistogramHeights, 3>& heights);
    // The left axis is fixed to 0..100 while "Constant scale" is checked and enabled, otherwise
    // it spans 0 to the highest point; the bottom axis spans the points.
    void applyAxisRules();

    QChartView* Chart1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QAction* GraphtoBMP1 = nullptr;
    QAction* GraphtoEPS1 = nullptr;
    // The series drawhist created last (owned by the chart).
    QAreaSeries* HistogramBars = nullptr;
    QLineSeries* HistogramLine = nullptr;
    QValueAxis* leftAxis() const { return axisY_; }
    QValueAxis* bottomAxis() const { return axisX_; }

protected:
    // Showing the window fills the chart.
    void FormShow() override;
    // Releases the editor's "Histogram" toggle and frees every series.
    void FormClose(CloseAction& action) override;

private:
    void attach(QAbstractSeries* series);

    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    orv::FileDialogMemory SaveDialog1;
};

extern TForm12* Form12;
