/*
 * Draws the histogram chart that the editor's drawhist refills, on one bottom and one left value
 * axis. Single-channel mode uses one filled step series and colour mode uses three line series for
 * red, green and blue. showBars and showLines rebuild their series only when the chart holds the
 * other mode's series or none; otherwise they only replace the points. clearSeries resets the two
 * pointers that this test reads. applyAxisRules runs after every refill and fits the axes to the
 * points or to the fixed 0..100 scale.
 */
#include "filters/windows/histogram_window.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineSeries>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPointF>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "document/windows/editor_window.h"
#include "filters/windows/chart_export.h"
#include "frame/startup.h"

TForm12* Form12 = nullptr;

namespace {

// Integer half width: with 218-value bars it is 109, so bar 1 at x = 218 runs from 109 to 327 and
// meets bar 0's right edge at 109.
constexpr int kHalfBar = orv::kHistogramBarWidth / 2;

// The colour of a channel's bars; nothing for another channel name.
std::optional<QColor> channelColour(const QString& channel)
{
    if (channel == QLatin1String("red")) return QColor(Qt::red);
    if (channel == QLatin1String("green")) return QColor(0, 128, 0);
    if (channel == QLatin1String("blue")) return QColor(Qt::blue);
    // drawhist turns a missing colour into an empty black bar series.
    return std::nullopt;
}

} // namespace

TForm12::TForm12() : Form(12, QStringLiteral("Histogram"), FormKind::Tool)
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("Export"));
    exportMenu->setObjectName(QStringLiteral("Export1"));
    GraphtoBMP1 = exportMenu->addAction(QStringLiteral("Graph to BMP..."));
    GraphtoBMP1->setObjectName(QStringLiteral("GraphtoBMP1"));
    GraphtoEPS1 = exportMenu->addAction(QStringLiteral("Graph to EPS..."));
    GraphtoEPS1->setObjectName(QStringLiteral("GraphtoEPS1"));
    onSignal(GraphtoBMP1, &QAction::triggered, [this] { GraphtoBMP1Click(); });
    onSignal(GraphtoEPS1, &QAction::triggered, [this] { GraphtoEPS1Click(); });

    // The chart fills the window; the settings stand on its right.
    QWidget* row = addRow();
    // Stretch 1 gives the chart row the height the window gains on resize.
    bodyLayout()->setStretchFactor(row, 1);
    Chart1 = addControlTo<QChartView>(row, "Chart1");
    QChart* chart = Chart1->chart();
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    axisX_ = new QValueAxis(chart);
    axisY_ = new QValueAxis(chart);
    axisX_->setObjectName(QStringLiteral("BottomAxis"));
    axisY_->setObjectName(QStringLiteral("LeftAxis"));
    axisX_->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    axisX_->setRange(0, 65535);
    axisY_->setRange(0, 1);
    Chart1->setMinimumSize(280, 160);

    auto* settings = addControlTo<QGroupBox>(row, "SettingsGroup", QStringLiteral("Settings"));
    auto* settingsLayout = new QVBoxLayout(settings);
    CheckBox1 = addControlTo<QCheckBox>(settings, "CheckBox1", QStringLiteral("Normalize"));
    CheckBox2 = addControlTo<QCheckBox>(settings, "CheckBox2", QStringLiteral("Constant scale"));
    settingsLayout->addStretch(1);
    // Constant scale stays disabled until Normalize is checked, and applyAxisRules ignores it
    // while it is disabled.
    CheckBox2->setEnabled(false);
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(CheckBox2, &QCheckBox::toggled, [this] { CheckBox2Click(); });

    setMinimumSize(400, 200);
    resize(520, 260);
}

void TForm12::FormCreate() { startupTick(); }

void TForm12::FormShow()
{
    if (Form11) Form11->drawhist();
}

void TForm12::FormClose(CloseAction& action)
{
    (void)action;
    // The editor's toggle is looked up by object name; if no ToolButton1 is found, nothing is
    // unchecked, but the series are still freed.
    if (Form11)
        if (auto* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton1"))) toggle->setChecked(false);
    clearSeries();
}

void TForm12::CheckBox1Click()
{
    if (Form11) Form11->drawhist();
    // drawhist already ran applyAxisRules while CheckBox2 still had its old enabled state, so the
    // rules are applied again after the change. This also covers drawhist returning early when
    // there is no image.
    CheckBox2->setEnabled(CheckBox1->isChecked());
    applyAxisRules();
}

void TForm12::CheckBox2Click()
{
    if (Form11) Form11->drawhist();
    // Applied here too because drawhist returns before its own call when there is no image.
    applyAxisRules();
}

void TForm12::GraphtoBMP1Click()
{
    orv::exportChart(Chart1, orv::PictureFileKind::Bitmap, QStringLiteral("Bitmap file *.BMP|*.bmp"),
                     QStringLiteral("bmp"), SaveDialog1);
}

void TForm12::GraphtoEPS1Click()
{
    orv::exportChart(Chart1, orv::PictureFileKind::Eps, QStringLiteral("Encapsulated Post Script (*.eps)|*.eps"),
                     QStringLiteral("eps"), SaveDialog1);
}

void TForm12::clearSeries()
{
    Chart1->chart()->removeAllSeries();
    // removeAllSeries deletes the series, so the pointers are nulled. This keeps showBars and
    // showLines from touching freed objects and makes their mode test rebuild.
    HistogramBars = nullptr;
    HistogramLine = nullptr;
}

void TForm12::attach(QAbstractSeries* series)
{
    Chart1->chart()->addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
}

void TForm12::showBars(const QColor& colour, const orv::HistogramHeights* heights)
{
    // Rebuilt when no bar series exists or when colour-mode lines are present; otherwise the
    // existing series is kept and only its colour and points change.
    if (!HistogramBars || HistogramLine) {
        clearSeries();
        HistogramBars = new QAreaSeries(new QLineSeries(Chart1->chart()));
        HistogramBars->setObjectName(QStringLiteral("HistogramBars"));
        attach(HistogramBars);
    }
    HistogramBars->setPen(QPen(colour, 1));
    HistogramBars->setBrush(colour);
    // Two corners per bar: a stepped outline whose bars meet.
    QList<QPointF> points;
    if (heights) {
        points.reserve(2 * orv::kHistogramBars);
        for (int b = 0; b < orv::kHistogramBars; ++b) {
            const double x = orv::kHistogramBarWidth * b;
            const double y = (*heights)[static_cast<std::size_t>(b)];
            points.append(QPointF(x - kHalfBar, y));
            points.append(QPointF(x + kHalfBar, y));
        }
    }
    // With heights null the list is empty, so the area shows no bars.
    HistogramBars->upperSeries()->replace(points);
}

void TForm12::showLines(const std::array<orv::HistogramHeights, 3>& heights)
{
    // HistogramLine holds the last line attached (blue), so it only marks that colour mode is
    // active; the three lines themselves are read back from the chart below.
    if (HistogramBars || !HistogramLine) {
        clearSeries();
        const QColor colours[] = {QColor(Qt::red), QColor(0, 128, 0), QColor(Qt::blue)};
        for (const QColor& colour : colours) {
            HistogramLine = new QLineSeries(Chart1->chart());
            HistogramLine->setObjectName(QStringLiteral("HistogramLine"));
            HistogramLine->setPen(QPen(colour, 1));
            attach(HistogramLine);
        }
    }
    const QList<QAbstractSeries*> lines = Chart1->chart()->series();
    for (std::size_t k = 0; k < 3; ++k) {
        QList<QPointF> points;
        points.reserve(orv::kHistogramBars);
        for (int b = 0; b < orv::kHistogramBars; ++b)
            points.append(QPointF(orv::kHistogramBarWidth * b, heights[k][static_cast<std::size_t>(b)]));
        // The chart returns its series in the order they were attached (red, green, blue), so
        // index k matches heights[k]. This needs the chart to hold exactly these three series.
        static_cast<QLineSeries*>(lines[static_cast<qsizetype>(k)])->replace(points);
    }
}

void TForm12::applyAxisRules()
{
    // left and right start at opposite extremes, so the first point sets both.
    double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest(), top = 0;
    for (QAbstractSeries* series : Chart1->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        // A bar series is measured through its upper outline, whose x values include the outer
        // half-bar edges.
        if (auto* area = qobject_cast<QAreaSeries*>(series)) line = area->upperSeries();
        if (!line) continue;
        for (const QPointF& p : line->points()) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::max(top, p.y());
        }
    }
    // With no points, or with every point at one x, left < right fails and the bottom axis keeps
    // its last range.
    if (left < right) axisX_->setRange(left, right);
    // Without a fixed scale, an empty or all-zero histogram still gets a 0..1 left axis rather
    // than an empty range.
    if (CheckBox2->isChecked() && CheckBox2->isEnabled()) axisY_->setRange(0, 100);
    else axisY_->setRange(0, top > 0 ? top : 1);
}

// ---- The editor's refill ---------------------------------------------------------------------

void TForm11::drawhist()
{
    if (ImageWidth <= 0 || ImageHeight <= 0) return;
    // A hidden chart is not filled: showing the window fills it.
    if (!Form12 || !Form12->Visible()) return;
    const bool normalize = Form12->CheckBox1->isChecked();
    if (ActiveChannel != "rgb") {
        const std::optional<QColor> colour = channelColour(ActiveChannel.str());
        if (colour) {
            // Bars are counted over the whole ImageWidth × ImageHeight plane, then turned into
            // heights using the Normalize choice and the image size.
            const orv::HistogramHeights heights = orv::histogramHeights(
                orv::countHistogramBars(LayerPlane, ImageWidth, ImageHeight), normalize, ImageWidth, ImageHeight);
            Form12->showBars(*colour, &heights);
        } else {
            Form12->showBars(QColor(Qt::black), nullptr);
        }
    } else if (colourPlanesComplete()) {
        // Colour mode is kept only while the three planes have one size (the redraw's mode check).
        const TPlaneSize size = ChannelSize[1];
        const TImagePlane* planes[] = {&RedPlane, &GreenPlane, &BluePlane};
        std::array<orv::HistogramHeights, 3> heights;
        for (std::size_t k = 0; k < 3; ++k)
            heights[k] = orv::histogramHeights(orv::countHistogramBars(*planes[k], size.width, size.height), normalize,
                                               size.width, size.height);
        Form12->showLines(heights);
    } else {
        // Colour mode without all three planes shows an empty chart.
        Form12->clearSeries();
    }
    // Reached on every path past the early returns, so the axes follow whatever the chart now
    // holds.
    Form12->applyAxisRules();
}
