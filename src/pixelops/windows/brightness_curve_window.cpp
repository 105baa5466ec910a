/*
 * Builds a chart window with a left and a bottom value axis, a row of check boxes and two buttons,
 * and connects each control to its handler. The check boxes act on series by position: Maximum on
 * series 0, Average on 1, Minimum on 2, so they only have an effect once series are added in that
 * order. "Constant scale" switches the left axis between a fixed 0..255 and a range fitted to the
 * points the series hold. Closing removes every series from the chart and turns the close into a
 * hide, so the window object is kept for later use.
 */
#include "pixelops/windows/brightness_curve_window.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>

#include <algorithm>
#include <limits>

#include "frame/startup.h"
#include "platform/chart_bitmap.h"

TForm24* Form24 = nullptr;

TForm24::TForm24() : Form(24, QStringLiteral("Brightness Curve"), FormKind::Empty)
{
    // Keeps the window above other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* chartObject = new QChart;
    chartObject->setTitle(QStringLiteral("Brightness Curve"));
    auto* left = new QValueAxis(chartObject);
    left->setObjectName(QStringLiteral("LeftAxis"));
    auto* bottom = new QValueAxis(chartObject);
    bottom->setObjectName(QStringLiteral("BottomAxis"));
    chartObject->addAxis(left, Qt::AlignLeft);
    chartObject->addAxis(bottom, Qt::AlignBottom);
    Chart1 = addControl<QChartView>("Chart1", chartObject);
    Chart1->setMinimumSize(400, 250);

    // The controls sit side by side under the chart, with zero margins so the row lines up with
    // the body's edges.
    auto* row = new QWidget(body());
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // Each box is appended to rowLayout as it is made, so the order of the calls below sets the
    // left-to-right order.
    auto makeBox = [&](const char* name, const QString& caption, bool checked) {
        auto* box = new QCheckBox(caption, row);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(checked);
        rowLayout->addWidget(box);
        return box;
    };
    CheckBox3 = makeBox("CheckBox3", QStringLiteral("Maximum"), true);
    CheckBox2 = makeBox("CheckBox2", QStringLiteral("Average"), true);
    CheckBox4 = makeBox("CheckBox4", QStringLiteral("Minimum"), true);
    CheckBox1 = makeBox("CheckBox1", QStringLiteral("Constant scale"), false);
    Button2 = new QPushButton(QStringLiteral("SaveToBMP"), row);
    Button2->setObjectName(QStringLiteral("Button2"));
    rowLayout->addWidget(Button2);
    Button1 = new QPushButton(QStringLiteral("OK"), row);
    Button1->setObjectName(QStringLiteral("Button1"));
    rowLayout->addWidget(Button1);
    bodyLayout()->addWidget(row);

    // toggled fires on both check and uncheck, so each handler reads the box's current state
    // instead of flipping anything.
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(CheckBox2, &QCheckBox::toggled, [this] { CheckBox2Click(); });
    onSignal(CheckBox3, &QCheckBox::toggled, [this] { CheckBox3Click(); });
    onSignal(CheckBox4, &QCheckBox::toggled, [this] { CheckBox4Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

void TForm24::FormCreate() { startupTick(); }

QChart* TForm24::chart() const { return Chart1->chart(); }

QValueAxis* TForm24::leftAxis() const
{
    // This is the first vertical axis, or null when there is none; CheckBox1Click then does
    // nothing.
    const auto axes = chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

void TForm24::setSeriesVisible(int index, bool visible)
{
    const auto series = chart()->series();
    // An index past the last series is ignored, so toggling a box before its series exists does
    // nothing. Only 0, 1 and 2 are passed here.
    if (index < series.size()) series[index]->setVisible(visible);
}

void TForm24::CheckBox3Click() { setSeriesVisible(0, CheckBox3->isChecked()); }
void TForm24::CheckBox2Click() { setSeriesVisible(1, CheckBox2->isChecked()); }
void TForm24::CheckBox4Click() { setSeriesVisible(2, CheckBox4->isChecked()); }

void TForm24::CheckBox1Click()
{
    QValueAxis* axis = leftAxis();
    if (!axis) return;
    if (CheckBox1->isChecked()) {
        axis->setRange(0, 255);
        return;
    }
    // Automatic: the range of the values the series hold.
    qreal lo = std::numeric_limits<qreal>::max(), hi = std::numeric_limits<qreal>::lowest();
    // Only XY series add points; any other kind of series is skipped.
    for (QAbstractSeries* s : chart()->series())
        if (auto* line = qobject_cast<QXYSeries*>(s))
            for (const QPointF& p : line->points()) {
                lo = std::min(lo, p.y());
                hi = std::max(hi, p.y());
            }
    // With no points the range is 0..1. When every point has the same value, for example y = 5,
    // the range would have zero width, so it is widened to 4..6.
    if (lo > hi)
        axis->setRange(0, 1);
    else if (lo == hi)
        axis->setRange(lo - 1, hi + 1);
    else
        axis->setRange(lo, hi);
}

void TForm24::Button1Click() { Hide(); }

// SaveDialog1 carries the dialog's memory from one save to the next.
void TForm24::Button2Click() { orv::saveChartAsBitmap(Chart1, SaveDialog1); }

void TForm24::FormClose(CloseAction& action)
{
    // The series are removed and freed, so the boxes and the fitted scale find nothing until new
    // series are added.
    chart()->removeAllSeries();
    action = CloseAction::Hide;
}
