/*
 * Shows a densitogram, the sample values along a row, a column or a free line through the editor's
 * cursor, with statistics and orientation controls. The 200 ms timer, started in FormCreate, runs
 * Timer1Timer. Timer1Timer collects a tick's inputs, returns when they equal the last drawn ones,
 * samples one profile per plane and hands the profiles to showProfiles. showProfiles filters
 * copies and rebuilds the series and axes. Form89 supplies the filter, line width, colour and
 * left-axis mode, and Form16's picked point sets the free line's start. The menus copy or export
 * the chart, or stack it with the colour image.
 */
#include "filters/windows/densitogram_window.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <limits>
#include <utility>

#include "acquisition/windows/colour_scheme.h"
#include "core/progress.h"
#include "core/text_format.h"
#include "document/document_resize.h"
#include "document/export_image.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/windows/chart_export.h"
#include "filters/windows/densitogram_settings_window.h"
#include "filters/windows/statistics_window.h"
#include "frame/startup.h"
#include "pixelops/windows/resampling_document.h"

TForm32* Form32 = nullptr;

namespace {

using orv::ProfileOrientation;

// The value axis fixed for intensity profiles: a little beyond the sample range on both sides.
constexpr double fixedAxisMin = -500;
constexpr double fixedAxisMax = 66035;

// Colours of the curves (0x00BBGGRR): red, green and blue planes.
constexpr std::int32_t planeRed = 0x0000FF;
constexpr std::int32_t planeGreen = 0x008000;
constexpr std::int32_t planeBlue = 0xFF0000;

// The window is never narrower than this, and "Add to image" draws the chart at the image's
// width plus the room the axis and its labels take.
constexpr int smallestWidth = 383;
constexpr int chartMargin = 158;

// Adds a captioned menu action and gives it an object name.
QAction* addItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

TForm32::TForm32() : Form(32, QStringLiteral("Densitogram"), FormKind::Tool)
{
    setMinimumSize(smallestWidth, 225);
    buildMenus();
    buildControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer starts in FormCreate, not here.
    Timer1->setInterval(200);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    adjustSize();
    // Room for a readable curve; the chart takes what the window gains.
    resize(std::max(width(), 560), std::max(height(), 520));
}

void TForm32::buildMenus()
{
    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    Copy1 = addItem(edit, "Copy1", "Copy");
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("Settings1"));
    ChangeXtitle1 = addItem(settings, "ChangeXtitle1", "Graph settings...");
    SavetoBMP1 = menuBar()->addMenu(QStringLiteral("Export"));
    SavetoBMP1->setObjectName(QStringLiteral("SavetoBMP1"));
    GraphtoBMP1 = addItem(SavetoBMP1, "GraphtoBMP1", "Graph to BMP...");
    GraphtoEPS1 = addItem(SavetoBMP1, "GraphtoEPS1", "Graph to EPS...");
    Addtoviewport1 = addItem(SavetoBMP1, "Addtoviewport1", "Add to image");

    // GraphtoBMP1 is served by Button2Click. Every action calls its member function on triggered.
    const std::pair<QAction*, void (TForm32::*)()> items[] = {
        {Copy1, &TForm32::Copy1Click},
        {ChangeXtitle1, &TForm32::ChangeXtitle1Click},
        {GraphtoBMP1, &TForm32::Button2Click},
        {GraphtoEPS1, &TForm32::GraphtoEPS1Click},
        {Addtoviewport1, &TForm32::Addtoviewport1Click},
    };
    for (const auto& [action, handler] : items)
        onSignal(action, &QAction::triggered, [this, h = handler] { (this->*h)(); });
    // The Export menu re-checks the active channel each time it opens, so "Add to image" is
    // enabled only for an "rgb" document.
    onSignal(SavetoBMP1, &QMenu::aboutToShow, [this] { SavetoBMP1Click(); });
}

void TForm32::buildControls()
{
    Chart1 = addControl<QChartView>("Chart1");
    Chart1->setMinimumSize(smallestWidth - 8, 180);
    QChart* chart = Chart1->chart();
    chart->setTitle(QStringLiteral("Densitogram"));
    chart->legend()->hide();
    // Without animation, each changed tick shows its curves at once instead of easing between
    // ranges.
    chart->setAnimationOptions(QChart::NoAnimation);
    bottomAxis_ = new QValueAxis(chart);
    bottomAxis_->setObjectName(QStringLiteral("BottomAxis"));
    bottomAxis_->setTitleText(QStringLiteral("Pixel X position"));
    bottomAxis_->setLabelFormat(QStringLiteral("%d"));
    leftAxis_ = new QValueAxis(chart);
    leftAxis_->setObjectName(QStringLiteral("LeftAxis"));
    leftAxis_->setTitleText(QStringLiteral("Color value"));
    leftAxis_->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(bottomAxis_, Qt::AlignBottom);
    chart->addAxis(leftAxis_, Qt::AlignLeft);
    // The X range stays 0..1 until the first profile sets it.
    bottomAxis_->setRange(0, 1);
    leftAxis_->setRange(fixedAxisMin, fixedAxisMax);

    // A stretch factor of 1 gives the chart all extra window height.
    bodyLayout()->setStretchFactor(Chart1, 1);
    auto* row = addRow();
    auto* statistics = new QGroupBox(QStringLiteral("Statistics"), row);
    statistics->setObjectName(QStringLiteral("StatisticsGroup"));
    row->layout()->addWidget(statistics);
    auto* grid = new QGridLayout(statistics);
    int line = 0;
    // Each statistic is a caption and a selectable value in one grid row. The value is kept as
    // wide as a long exponent-format string, so the layout does not shift as the numbers change.
    auto figure = [&](const char* captionName, const char* caption, const char* name) {
        auto* c = new QLabel(QString::fromLatin1(caption), statistics);
        c->setObjectName(QString::fromLatin1(captionName));
        auto* value = new QLabel(QStringLiteral("-"), statistics);
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0.00000000000000E+0000")));
        grid->addWidget(c, line, 0);
        grid->addWidget(value, line, 1);
        ++line;
        return value;
    };
    Label1 = figure("averageCaption", "Average:", "Label1");
    Label2 = figure("contrastCaption", "Contrast:", "Label2");
    Label3 = figure("minCaption", "Min. color:", "Label3");
    Label4 = figure("maxCaption", "Max. color:", "Label4");
    Label5 = figure("rmsCaption", "RMS:", "Label5");

    auto* orientationGroup = new QGroupBox(QStringLiteral("Orientation"), row);
    orientationGroup->setObjectName(QStringLiteral("OrientationGroup"));
    row->layout()->addWidget(orientationGroup);
    new QVBoxLayout(orientationGroup);
    RadioButton1 = addControlTo<QRadioButton>(orientationGroup, "RadioButton1", QStringLiteral("Horizontal"));
    RadioButton2 = addControlTo<QRadioButton>(orientationGroup, "RadioButton2", QStringLiteral("Vertical"));
    RadioButton3 = addControlTo<QRadioButton>(orientationGroup, "RadioButton3", QStringLiteral("Free"));
    Button1 = addControlTo<QPushButton>(orientationGroup, "Button1", QStringLiteral("Set start point"));
    Label6 = addControlTo<QLabel>(orientationGroup, "Label6", QStringLiteral("0 ; 0"));
    RadioButton1->setChecked(true);
    // "Set start point" is only usable in Free orientation; the radio handlers switch it.
    Button1->setEnabled(false);

    // Only the button turning on reacts, not the one turning off.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton1Click(); });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton2Click(); });
    onSignal(RadioButton3, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton3Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm32::FormCreate()
{
    startupTick();
    // The curve starts blue, the colour the settings window's shape shows at start.
    LineColor = planeBlue;
    bottomAxis_->setTitleText(QStringLiteral("Pixel X position"));
    setLeftAxisAutomatic(false);
    // The timer runs from creation onward. Ticks while the window is hidden return at once.
    Timer1->start();
}

// ---- The read-out ------------------------------------------------------------------------------

ProfileOrientation TForm32::orientation() const
{
    if (RadioButton2->isChecked()) return ProfileOrientation::Vertical;
    if (RadioButton3->isChecked()) return ProfileOrientation::Free;
    return ProfileOrientation::Horizontal;
}

void TForm32::Timer1Timer()
{
    // In these cases, and below when the cursor is outside, the chart keeps the curves of the last
    // drawn tick.
    if (!Visible() || !Form11 || (Form16 && Form16->PointPicked)) return;
    TForm11& e = *Form11;
    // The view's zoom, shift and size are what all profile geometry is computed from.
    const orv::ProfileView view{e.TrackBar1->value(), e.ViewShiftX, e.ViewShiftY, e.Image1->width(), e.Image1->height()};
    const QPoint cursor = orv::viewCursorPosition();
    const ProfileOrientation o = orientation();
    if (!orv::profileCursorInside(o, cursor, view)) return;
    // In Free orientation the cursor is the line's end, so FreeEndX/Y follow it on every tick that
    // reaches here.
    if (o == ProfileOrientation::Free) {
        const orv::ImagePoint end = orv::freeLinePoint(cursor, view);
        FreeEndX = end.x;
        FreeEndY = end.y;
    }
    // Only the coordinate that selects the profile goes into the inputs. A horizontal profile
    // keeps (-1, y), so a cursor moving from (10, 50) to (80, 50) gives the same place twice and
    // the tick returns below if nothing else changed.
    const TickInputs inputs = tickInputs(o, o == ProfileOrientation::Horizontal ? QPoint(-1, cursor.y())
                                            : o == ProfileOrientation::Vertical ? QPoint(cursor.x(), -1)
                                                                                : QPoint(FreeEndX, FreeEndY),
                                         view);
    // shown_ is false until the first draw, which forces that draw even if the inputs equal the
    // default-constructed ones.
    if (shown_ && inputs == lastTick_) return;
    lastTick_ = inputs;
    shown_ = true;
    auto profileOf = [&](const orv::ImagePlane& plane, int w, int h) {
        // Each plane is sampled at its own width and height. The start point matters only to the
        // free line.
        return orv::densityProfile(plane, w, h, view, o, cursor, inputs.start);
    };

    // An "rgb" document draws three curves in fixed red, green and blue. The statistics show N/A
    // and ProfileSeries is left null.
    if (inputs.colour) {
        showProfiles({profileOf(e.RedPlane, e.ChannelSize[1].width, e.ChannelSize[1].height),
                      profileOf(e.GreenPlane, e.ChannelSize[2].width, e.ChannelSize[2].height),
                      profileOf(e.BluePlane, e.ChannelSize[3].width, e.ChannelSize[3].height)},
                     {planeRed, planeGreen, planeBlue}, inputs.filter, inputs.penWidth);
        ProfileSeries = nullptr;
        for (QLabel* label : {Label1, Label2, Label3, Label4, Label5}) label->setText(QStringLiteral("N/A"));
        return;
    }
    // Otherwise the one curve is the edited layer at the image's size, drawn in LineColor.
    std::vector<std::vector<std::uint16_t>> profiles{profileOf(e.LayerPlane, e.ImageWidth, e.ImageHeight)};
    // The figures come from the raw samples. showProfiles filters its own copy, so the statistics
    // never reflect the chosen filter.
    const orv::ProfileFigures f = orv::profileFigures(profiles.front());
    showProfiles(profiles, {LineColor}, inputs.filter, inputs.penWidth);
    Label1->setText(orv::formatFixed(f.mean, 3));
    // A profile without a contrast value shows N/A.
    Label2->setText(f.contrast ? orv::formatFixed(*f.contrast, 3) : QStringLiteral("N/A"));
    Label3->setText(QString::number(f.min));
    Label4->setText(QString::number(f.max));
    Label5->setText(orv::formatExponent(f.rms));
}

TForm32::TickInputs TForm32::tickInputs(ProfileOrientation o, QPoint place, const orv::ProfileView& view) const
{
    const TForm11& e = *Form11;
    TickInputs inputs;
    inputs.orientation = o;
    inputs.place = place;
    inputs.view = view;
    // Horizontal and vertical profiles carry a default start, so moving the free start point does
    // not redraw them.
    inputs.start = o == ProfileOrientation::Free ? orv::ImagePoint{FreeStartX, FreeStartY} : orv::ImagePoint{};
    inputs.colour = e.ActiveChannel == "rgb";
    inputs.sizes = {e.ImageWidth,          e.ImageHeight,          e.ChannelSize[1].width, e.ChannelSize[1].height,
                    e.ChannelSize[2].width, e.ChannelSize[2].height, e.ChannelSize[3].width, e.ChannelSize[3].height};
    // Both the plane data pointers and the editor's redraw count are compared, so new buffers or a
    // changed redraw count make the next tick draw.
    inputs.samples = {e.LayerPlane.data(), e.RedPlane.data(), e.GreenPlane.data(), e.BluePlane.data()};
    inputs.redraws = e.redrawCount;
    // Without Form89 there is no filter and the width is 2.
    inputs.filter = Form89 ? Form89->chosenFilter() : orv::ProfileFilter::None;
    inputs.penWidth = Form89 ? Form89->SpinEdit1->value() : 2;
    // The colour and the axis mode are inputs too, so applying settings redraws at the next tick.
    inputs.lineColour = LineColor;
    inputs.automaticAxis = leftAxisAutomatic_;
    return inputs;
}

void TForm32::showProfiles(const std::vector<std::vector<std::uint16_t>>& profiles,
                           std::initializer_list<std::int32_t> colours, orv::ProfileFilter filter, int penWidth)
{
    QChart* chart = Chart1->chart();
    // Every draw rebuilds all series. removeAllSeries also deletes the old ones, which is why
    // ProfileSeries is cleared at once.
    chart->removeAllSeries();
    ProfileSeries = nullptr;
    // The bounds start at +infinity and -infinity, so the first value sets both. They stay crossed
    // when every profile is empty.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    std::size_t longest = 0;
    auto colour = colours.begin();
    for (const std::vector<std::uint16_t>& samples : profiles) {
        // Filtering works on a double copy, because smoothed or derivative values may be
        // fractional or negative.
        std::vector<double> values(samples.begin(), samples.end());
        orv::filterProfile(values, filter);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            points.append(QPointF(static_cast<double>(i), values[i]));
            lowest = std::min(lowest, values[i]);
            highest = std::max(highest, values[i]);
        }
        longest = std::max(longest, values.size());
        auto* series = new QLineSeries(chart);
        // One colour is taken per profile, so the colour list must have at least as many entries
        // as there are profiles. Both callers pass matching counts.
        QPen pen(orv::colorFromBgr(*colour++));
        pen.setWidth(penWidth);
        series->setPen(pen);
        series->replace(points);
        chart->addSeries(series);
        series->attachAxis(bottomAxis_);
        series->attachAxis(leftAxis_);
        ProfileSeries = series;
    }
    // The X axis spans sample indices: 500 samples give 0..499. One sample or none still gives
    // 0..1.
    bottomAxis_->setRange(0, std::max<double>(static_cast<double>(longest) - 1, 1));
    // A fixed axis is left alone. In automatic mode a flat curve is widened by 1 on each side, so
    // all samples at 1200 give 1199..1201. No values at all leave the range unchanged.
    if (leftAxisAutomatic_ && lowest <= highest) {
        if (lowest == highest) leftAxis_->setRange(lowest - 1, highest + 1);
        else leftAxis_->setRange(lowest, highest);
    }
}

void TForm32::setLeftAxisAutomatic(bool automatic)
{
    leftAxisAutomatic_ = automatic;
    // Switching to automatic changes no range here. The next draw fits the axis to the curves.
    if (!automatic) leftAxis_->setRange(fixedAxisMin, fixedAxisMax);
}

// ---- Orientation and start point ---------------------------------------------------------------

void TForm32::Button1Click()
{
    // The view size is passed as 0, and only the zoom and shift go into the conversion. Form16
    // must exist for its picked point.
    const orv::ProfileView view{Form11->TrackBar1->value(), Form11->ViewShiftX, Form11->ViewShiftY, 0, 0};
    const orv::ImagePoint start = orv::freeLinePoint(QPoint(Form16->PickedX, Form16->PickedY), view);
    FreeStartX = start.x;
    FreeStartY = start.y;
    // The new start reaches the curve through tickInputs at the next free tick.
    Label6->setText(QStringLiteral("%1 ; %2").arg(FreeStartX).arg(FreeStartY));
}

void TForm32::RadioButton1Click()
{
    bottomAxis_->setTitleText(QStringLiteral("Pixel X position"));
    Button1->setEnabled(false);
}

void TForm32::RadioButton2Click()
{
    bottomAxis_->setTitleText(QStringLiteral("Pixel Y position"));
    Button1->setEnabled(false);
}

void TForm32::RadioButton3Click()
{
    // Free profiles are plotted against distance along the line, and only this orientation enables
    // "Set start point".
    bottomAxis_->setTitleText(QStringLiteral("Radius"));
    Button1->setEnabled(true);
}

// ---- Menus -------------------------------------------------------------------------------------

void TForm32::ChangeXtitle1Click() { Form89->Show(); }

// The clipboard gets the chart as it is drawn now, at its on-screen size.
void TForm32::Copy1Click() { QGuiApplication::clipboard()->setImage(orv::chartPicture(Chart1)); }

void TForm32::Button2Click()
{
    // BMP and EPS exports keep separate dialog memories, SaveDialog1 and SaveDialog2.
    orv::exportChart(Chart1, orv::PictureFileKind::Bitmap, QStringLiteral("Bitmap (*.bmp)|*.bmp"), QStringLiteral("bmp"),
                     SaveDialog1);
}

void TForm32::GraphtoEPS1Click()
{
    orv::exportChart(Chart1, orv::PictureFileKind::Eps, QStringLiteral("Encapsulated Post Script (*.eps)|*.eps"),
                     QStringLiteral("eps"), SaveDialog2);
}

void TForm32::SavetoBMP1Click() { Addtoviewport1->setEnabled(Form11->ActiveChannel == "rgb"); }

QImage TForm32::chartPictureAtWidth(int width)
{
    // The chart is laid out at the asked width inside its scene, drawn, and given its own size
    // back; the window and its view stay as they are (no event reaches the screen in between).
    QChart* chart = Chart1->chart();
    const QRectF shown = chart->geometry();
    // The height is never below the view's minimum height.
    const QSizeF size(width, std::max<qreal>(shown.height(), Chart1->minimumHeight()));
    chart->setGeometry(QRectF(shown.topLeft(), size));
    // Activating the layout makes the axes and plot area take the new width before rendering.
    if (chart->layout()) chart->layout()->activate();
    QImage picture(size.toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scene region where the chart sits is drawn into the picture at the same size.
        Chart1->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(shown.topLeft(), size));
    }
    // The original geometry and layout are restored, so the window looks unchanged afterwards.
    chart->setGeometry(shown);
    if (chart->layout()) chart->layout()->activate();
    return picture;
}

void TForm32::Addtoviewport1Click()
{
    TForm11& e = *Form11;
    // Nothing happens unless the editor's requireColourPlanes(false) check passes.
    if (!e.requireColourPlanes(false)) return;
    const int w = e.ChannelSize[1].width;
    const int h = e.ChannelSize[1].height;
    // The chart width is the image width plus chartMargin, but at least smallestWidth. A
    // 300-pixel-wide image gives 458, and a 100-pixel-wide one gives 258, raised to 383.
    const QImage picture = chartPictureAtWidth(std::max(w + chartMargin, smallestWidth));
    const int bw = picture.width();
    const int bh = picture.height();
    // The combined size is checked before any work: the wider of the two widths, and the sum of
    // the heights. A 300 x 200 image with a 458 x 180 chart gives 458 x 380.
    if (orv::refuseTooLarge({std::max<std::int64_t>(w, bw), std::int64_t{h} + bh})) return;
    // The chart picture is decoded into planes with no progress shown. A decoding error is
    // reported and leaves the document untouched.
    orv::NullProgress quiet;
    const DecodeResult chart = orv::planesFromPicture(picture, quiet);
    if (!chart.ok) {
        orv::messageDlg(chart.error, orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    // The new planes combine the three colour planes with the chart's planes at the full new size,
    // h + bh rows tall.
    std::array<orv::ImagePlane, 3> grown = orv::planesWithPictureAbove({&e.RedPlane, &e.GreenPlane, &e.BluePlane}, w, h,
                                                                       chart.image.planes, bw, bh);
    const int width = std::max(w, bw);
    const int height = h + bh;
    // Everything the new size needs is allocated before the document changes.
    orv::DocumentResize resize(e, width, height, /*allocateLayer=*/true);
    // The grown planes replace the old ones only after DocumentResize has allocated everything for
    // the new size.
    e.RedPlane = std::move(grown[0]);
    e.GreenPlane = std::move(grown[1]);
    e.BluePlane = std::move(grown[2]);
    // All three colour channels take the new size, keeping ChannelSize consistent with the
    // replaced planes before resize.apply.
    for (std::size_t c = 1; c <= 3; ++c) e.ChannelSize[c] = TPlaneSize{width, height};
    resize.apply(e);
    e.drawimage();
}
