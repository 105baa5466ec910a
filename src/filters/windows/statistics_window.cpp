/*
 * Every 1 ms the timer gathers one tick's inputs: the cursor's image point, the square's half size
 * from "Sample size", the editor's plane size, sample buffer and redraw count, and the calibration
 * from the "Reference brightness" window. Only a tick whose inputs differ from the last one
 * reaches measure, which fills the figure labels, repaints the square's picture and computes the
 * magnitude. Enter in "Sample size" clears the stored inputs so the next tick measures again. The
 * pick icon opens the "Reference brightness" window, and closing this window hides it.
 */
#include "filters/windows/statistics_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "acquisition/windows/camera_control_window.h"
#include "core/text_format.h"
#include "document/selection_mask.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/spot_statistics.h"
#include "filters/windows/cursor_image_point.h"
#include "filters/windows/reference_brightness_window.h"
#include "frame/startup.h"
#include "platform/pin_picture.h"

TForm16* Form16 = nullptr;

namespace {

constexpr int pictureSide = 100;

void setText(QLabel* label, const QString& text)
{
    // Writes only on change, so a 1 ms tick with equal figures does not make the label redraw.
    if (label->text() != text) label->setText(text);
}

} // namespace

TForm16::TForm16() : Form(16, QStringLiteral("Statistics"), FormKind::Tool)
{
    picture_ = QImage(pictureSide, pictureSide, QImage::Format_Grayscale8);
    // 255 is white in the 8-bit grey format.
    picture_.fill(255);
    Image1 = addControl<QLabel>("Image1");
    Image1->setFixedSize(pictureSide, pictureSide);
    showPicture();

    auto* sizeGroup = addControl<QGroupBox>("SampleSizeGroup", QStringLiteral("Sample size"));
    new QVBoxLayout(sizeGroup);
    SpinEdit1 = addControlTo<QSpinBox>(sizeGroup, "SpinEdit1");
    SpinEdit1->setRange(1, 1000);
    SpinEdit1->setValue(100);
    // Forwards each key pressed in the box to SpinEdit1KeyDown.
    new KeyDownFilter(SpinEdit1, [this](int key) { SpinEdit1KeyDown(key); });

    // Caption and value of each figure, in two columns.
    auto* figures = addControl<QWidget>("figures");
    auto* grid = new QGridLayout(figures);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Puts the caption in column 0, the value label (starting as "-") in column 1 and an optional
    // unit in column 2, then moves to the next row. It returns the value label for the caller to
    // keep.
    auto figure = [&](const char* captionName, const char* caption, const char* name, const char* unit = nullptr) {
        auto* c = new QLabel(QString::fromUtf8(caption), figures);
        c->setObjectName(QString::fromLatin1(captionName));
        auto* value = new QLabel(QStringLiteral("-"), figures);
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(c, row, 0);
        grid->addWidget(value, row, 1);
        if (unit) grid->addWidget(new QLabel(QString::fromLatin1(unit), figures), row, 2);
        ++row;
        return value;
    };
    Label3 = figure("xCaption", "X=", "Label3");
    Label4 = figure("yCaption", "Y=", "Label4");
    Label6 = figure("minCaption", "Min. color:", "Label6");
    Label1 = figure("maxCaption", "Max. color:", "Label1");
    Label2 = figure("meanCaption", "Average:", "Label2");
    Label7 = figure("contrastCaption", "Contrast:", "Label7");
    Label5 = figure("magnitudeCaption", "Magnitude:", "Label5", "mag.");
    Label8 = figure("mseCaption", "MSE:", "Label8");
    Label9 = figure("rmseCaption", "RMSE:", "Label9");
    Label10 = figure("rmsCaption", "RMS:", "Label10");

    Image2 = addControl<QLabel>("Image2");
    Image2->setToolTip(QStringLiteral("Pick pixel as reference brightness"));
    Image2->setCursor(Qt::PointingHandCursor);
    orv::onPictureClick(Image2, [this] { Image2Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A 1 ms interval is affordable because an unchanged tick returns before any sampling.
    Timer1->setInterval(1);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    adjustSize();
}

void TForm16::FormCreate()
{
    startupTick();
    Image2->setPixmap(QPixmap(Form1->ProgramFolder + QStringLiteral("img/pick.ico")));
    // The read-out starts only here, after the pick icon is loaded.
    Timer1->start();
}

void TForm16::Timer1Timer()
{
    // Colour mode ("rgb") has no single plane to sample, so nothing is updated there.
    if (!Visible() || !Form11 || Form11->ActiveChannel == "rgb") return;
    const std::optional<orv::ImagePoint> point = orv::cursorImagePoint();
    if (!point) return;
    TickInputs inputs;
    inputs.point = *point;
    inputs.half = static_cast<int>(orv::spotHalf(SpinEdit1->value()));
    inputs.width = Form11->ImageWidth;
    inputs.height = Form11->ImageHeight;
    // The buffer address catches a plane replaced with the same size, and the redraw count catches
    // edits made in place.
    inputs.samples = Form11->LayerPlane.data();
    inputs.redraws = Form11->redrawCount;
    // Without that window, slope and offset stay 0, so the flux is 0 and the magnitude shows "-".
    if (Form19) {
        inputs.slope = Form19->CalibSlope;
        inputs.offset = Form19->CalibOffset;
        inputs.byMaximum = Form19->RadioButton1->isChecked();
    }
    // The defaulted operator compares every field, calibration included.
    if (inputs == lastTick_) return;
    lastTick_ = inputs;
    measure(inputs);
}

void TForm16::measure(const TickInputs& in)
{
    const orv::ImagePlane& plane = Form11->LayerPlane;
    setText(Label3, QString::number(in.point.x));
    setText(Label4, QString::number(in.point.y));
    const orv::SpotFigures f = orv::spotStatistics(plane, in.width, in.height, in.point, in.half);
    // Adds the number of samples the statistics pass reports for this square.
    samplesRead_ += static_cast<std::uint64_t>(f.count);
    // The square is painted into picture_ first, and showPicture then hands a pixmap of it to
    // Image1.
    orv::paintSpotPicture(picture_, plane, in.width, in.height, in.point, in.half);
    showPicture();

    const QString adu = QStringLiteral("  ADU");
    setText(Label2, orv::formatFixed(f.mean, 3) + adu);
    setText(Label1, QString::number(f.max));
    setText(Label6, QString::number(f.min));
    // When spotStatistics gives no contrast, the label shows "N/A".
    setText(Label7, f.contrast ? orv::formatFixed(*f.contrast, 3) : QStringLiteral("N/A"));
    setText(Label8, orv::formatExponent(f.mse));
    setText(Label9, orv::formatExponent(f.rmse));
    setText(Label10, orv::formatFixed(f.rms, 3) + adu);
    SpotMaxValue = f.max;
    SpotMeanValue = static_cast<double>(f.mean);

    // The magnitude of the calibrated flux of the maximum or the mean; "-" while that flux is not
    // positive (before any calibration it is 0).
    const long double brightness = in.byMaximum ? static_cast<long double>(SpotMaxValue) : SpotMeanValue;
    // For example, with slope 2, offset 0, "by maximum" and a maximum of 500, the flux is 1000 and
    // its magnitude is shown with two decimals.
    const std::optional<long double> m = orv::magnitudeOfFlux(in.slope * brightness + in.offset);
    setText(Label5, m ? orv::formatFixed(*m, 2) : QStringLiteral("-"));
}

void TForm16::showPicture() { Image1->setPixmap(QPixmap::fromImage(picture_)); }

void TForm16::SpinEdit1KeyDown(int key)
{
    if (key != 13) return;
    // The Selection window may not exist, and then only this window is affected.
    if (Form88) Form88->SpinEdit1->setValue(SpinEdit1->value());
    // The picture stays white until a tick paints the square again.
    picture_.fill(255);
    showPicture();
    // The next tick paints the square again even where nothing else changed.
    lastTick_ = {};
}

void TForm16::Image2Click()
{
    if (Form19) Form19->Show();
}

void TForm16::FormClose(CloseAction&)
{
    // The close action is left as it is, so the close goes ahead.
    if (Form19) Form19->Hide();
}
