/*
 * Builds the remove-blooming tool: a minimum-length slider in percent, whose label also shows the
 * pixel count derived from the image height, a minimum colour value, a pin picture and Apply.
 * Clicking the pin picture flips Pinned; while Pinned is false, Apply hides the window before
 * working. The removal runs on the editor's LayerPlane and selection with its gauge, then redraws.
 */
#include "pixelops/windows/remove_blooming_window.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/calibration.h"
#include "platform/pin_picture.h"

TForm83* Form83 = nullptr;

TForm83::TForm83() : Form(83, QStringLiteral("Remove blooming"), FormKind::Tool)
{
    StaticText1 = addControl<QLabel>("StaticText1", QStringLiteral("Minimum length:"));
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(0, 100);
    TrackBar1->setTickInterval(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(2);
    TrackBar1->setMinimumWidth(200);
    // The label reads just "2 %" until FormShow calls TrackBar1Change, which adds the pixel count.
    Label1 = addControl<QLabel>("Label1", QStringLiteral("2 %"));
    StaticText2 = addControl<QLabel>("StaticText2", QStringLiteral("Minimum color value:"));
    SpinEdit1 = addControl<QSpinBox>("SpinEdit1");
    SpinEdit1->setRange(1, 65535);
    // The minimum colour value starts at 32767 within 1..65535.
    SpinEdit1->setValue(32767);
    Image1 = addControl<QLabel>("Image1");
    Image1->setFixedSize(32, 32);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::onPinClick(Image1, [this] { Image1Click(); });
}

void TForm83::FormCreate() { startupTick(); }

void TForm83::FormShow()
{
    // Showing the window redraws the pin picture for the current Pinned state and refreshes the
    // label against the current image height.
    orv::showPinPicture(Image1, Pinned);
    TrackBar1Change();
}

void TForm83::TrackBar1Change()
{
    const int p = TrackBar1->value();
    // While Form11 is not yet set, the pixel count is computed for height 0.
    Label1->setText(QString::number(p) + QStringLiteral(" %") + QStringLiteral(" ( ") +
                    QString::number(orv::bloomingStreakPixels(p, Form11 ? Form11->ImageHeight : 0)) + QStringLiteral(" pix )"));
}

void TForm83::Image1Click()
{
    Pinned = !Pinned;
    orv::showPinPicture(Image1, Pinned);
}

void TForm83::Button1Click()
{
    // While the window is not pinned, it hides before the removal runs; a pinned window stays open
    // for repeated applies.
    if (!Pinned) Hide();
    auto gauge = Form11->toneGauge();
    orv::removeBlooming(Form11->LayerPlane, Form11->SelectionMask, Form11->ImageWidth, Form11->ImageHeight,
                        TrackBar1->value(), static_cast<std::uint16_t>(SpinEdit1->value()), gauge);
    Form11->drawimage();
}
