/*
 * Builds the measurements tool. A 200 ms timer reads the image point under the cursor and shows
 * it. It then measures the line from the stored start point to that point with orv::measureLine,
 * using the sensor, resolution, focal-length and sensor-type settings. Set stores the current
 * cursor point as the start. Level passes the last measured angle to the free-rotate dialog and
 * runs it.
 */
#include "filters/windows/measurements_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "document/windows/editor_window.h"
#include "filters/cursor_point.h"
#include "filters/measurement_figures.h"
#include "filters/windows/cursor_image_point.h"
#include "frame/startup.h"
#include "pixelops/windows/free_rotate_window.h"

TForm59* Form59 = nullptr;

TForm59::TForm59() : Form(59, QStringLiteral("Measurements"), FormKind::Tool)
{
    // Group boxes laid out as grids: captions in column 0, values and fields in 1, units and
    // buttons in 2.
    auto group = [this](const char* name, const char* caption) {
        // Each group is added to the form with a grid layout, which the other helpers reach
        // through grid().
        auto* box = addControl<QGroupBox>(name, QString::fromLatin1(caption));
        new QGridLayout(box);
        return box;
    };
    auto grid = [](QGroupBox* box) { return static_cast<QGridLayout*>(box->layout()); };
    auto caption = [&](QGroupBox* box, const char* text, int row, int column) {
        grid(box)->addWidget(new QLabel(QString::fromLatin1(text), box), row, column);
    };
    // A caption with its value label ("N/A" at start) on one row of a group.
    auto figure = [&](QGroupBox* box, const char* text, const char* name, int row) {
        caption(box, text, row, 0);
        auto* label = new QLabel(QStringLiteral("N/A"), box);
        label->setObjectName(QString::fromLatin1(name));
        // Sized for the widest angle text, so the labels keep their width as the values change.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000 deg. 00 ' 00 \"")));
        grid(box)->addWidget(label, row, 1);
        return label;
    };
    auto button = [&](QGroupBox* box, const char* name, const char* text, int row, int rowSpan) {
        auto* b = new QPushButton(QString::fromLatin1(text), box);
        b->setObjectName(QString::fromLatin1(name));
        grid(box)->addWidget(b, row, 2, rowSpan, 1);
        return b;
    };
    // A caption, a field of 1..40000 and its unit on one row of a group.
    auto spin = [&](QGroupBox* box, const char* text, const char* name, int start, const char* unit, int row) {
        caption(box, text, row, 0);
        auto* s = new QSpinBox(box);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, 40000);
        s->setValue(start);
        grid(box)->addWidget(s, row, 1);
        caption(box, unit, row, 2);
        return s;
    };

    QGroupBox* cursor = group("CursorPositionGroup", "Cursor position");
    Label1 = figure(cursor, "X =", "Label1", 0);
    Label2 = figure(cursor, "Y =", "Label2", 1);

    QGroupBox* start = group("StartPointGroup", "Start point");
    Label3 = figure(start, "X =", "Label3", 0);
    Label4 = figure(start, "Y =", "Label4", 1);
    Button1 = button(start, "Button1", "Set", 0, 2);

    QGroupBox* results = group("MeasurementGroup", "");
    Label5 = figure(results, "Distance:", "Label5", 0);
    Label6 = figure(results, "Angle (to horiz. axis)", "Label6", 1);
    Button2 = button(results, "Button2", "Level", 1, 1);
    Label7 = figure(results, "Angle distance:", "Label7", 2);
    Label8 = figure(results, "Filed of view (FOV):", "Label8", 3);
    Label9 = figure(results, "Cell size:", "Label9", 4);

    QGroupBox* sensor = group("SensorParametersGroup", "Sensor parameters");
    CheckBox1 = new QCheckBox(QStringLiteral("show real image size (in micro meters)"), sensor);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid(sensor)->addWidget(CheckBox1, 0, 0, 1, 3);
    SpinEdit1 = spin(sensor, "Sensor width", "SpinEdit1", 1, "um", 1);
    SpinEdit2 = spin(sensor, "Sensor height", "SpinEdit2", 1, "um", 2);
    // The sensor size matters only for micrometre output, so these fields start disabled to match
    // the unchecked CheckBox1.
    SpinEdit1->setEnabled(false);
    SpinEdit2->setEnabled(false);

    QGroupBox* frame = group("FrameResolutionGroup", "Original frame resolution");
    SpinEdit3 = spin(frame, "X resolution", "SpinEdit3", 1024, "pix.", 0);
    SpinEdit4 = spin(frame, "Y resolution", "SpinEdit4", 768, "pix.", 1);

    QGroupBox* optics = group("OpticsGroup", "Optical instrument parameters");
    SpinEdit5 = spin(optics, "Focal length", "SpinEdit5", 700, "mm", 0);
    caption(optics, "Sensor type:", 1, 0);
    ComboBox1 = new QComboBox(optics);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("APS-C Canon"), QStringLiteral("APS-H"), QStringLiteral("DX (Nikon/Minolta)"),
                         QStringLiteral("4:3 (Olympus)"), QStringLiteral("Full-frame")});
    grid(optics)->addWidget(ComboBox1, 1, 1, 1, 2);

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    adjustSize();
}

void TForm59::FormCreate()
{
    startupTick();
    // Selects the first sensor type; Timer1Timer passes this index to orv::cropFactor.
    ComboBox1->setCurrentIndex(0);
    // Started once at creation; each tick returns early while the window is hidden.
    Timer1->start();
}

void TForm59::Timer1Timer()
{
    if (!Visible()) return;
    const std::optional<orv::ImagePoint> point = orv::cursorImagePoint();
    // Without an image point, the labels and the stored cursor keep their last values.
    if (!point) return;
    MeasureCursorX = point->x;
    MeasureCursorY = point->y;
    Label1->setText(QStringLiteral("%1 pix.").arg(MeasureCursorX));
    Label2->setText(QStringLiteral("%1 pix.").arg(MeasureCursorY));

    orv::MeasurementSetup setup;
    setup.micrometres = CheckBox1->isChecked();
    setup.sensorWidth = SpinEdit1->value();
    setup.sensorHeight = SpinEdit2->value();
    setup.resolutionX = SpinEdit3->value();
    setup.resolutionY = SpinEdit4->value();
    setup.focalLength = SpinEdit5->value();
    setup.cropFactor = orv::cropFactor(ComboBox1->currentIndex());
    // The differences are taken in 64-bit so subtracting two int coordinates cannot overflow. For
    // example, start (100, 50) and cursor (400, 450) give 300 and 400.
    const orv::MeasurementReadout r = orv::measureLine(std::int64_t{MeasureCursorX} - MeasureStartX,
                                                       std::int64_t{MeasureCursorY} - MeasureStartY, setup);
    Label5->setText(r.distance);
    Label6->setText(r.angle);
    // LevelAngle is stored before the angle check, so Level always uses the latest measurement.
    LevelAngle = r.levelAngle;
    // A horizontal line has no angle: the figures below keep what they showed.
    if (!r.hasAngle) return;
    Label8->setText(r.fieldOfView);
    Label7->setText(r.angularDistance);
    Label9->setText(r.cellSize);
}

void TForm59::Button1Click()
{
    // The start is the cursor point from the last tick, not a fresh read.
    MeasureStartX = MeasureCursorX;
    MeasureStartY = MeasureCursorY;
    Label3->setText(QString::number(MeasureStartX));
    Label4->setText(QString::number(MeasureStartY));
}

void TForm59::Button2Click()
{
    // Free rotation turns the three colour planes; in single-plane mode the next redraw would
    // write the edited plane over its turned channel.
    if (Form11->ActiveChannel != "rgb" || !Form11->colourPlanesComplete()) {
        orv::messageDlg(colourPlanesMissingText(), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    // The angle goes through the free-rotate dialog's own field and button handler, so the
    // rotation runs the same way as one started from that dialog.
    Form87->vqFloatSpinEdit1->setValue(LevelAngle);
    Form87->Button1Click();
}

void TForm59::CheckBox1Click()
{
    const bool micrometres = CheckBox1->isChecked();
    // Both sensor fields follow the checkbox, matching their disabled start state.
    SpinEdit1->setEnabled(micrometres);
    SpinEdit2->setEnabled(micrometres);
}
