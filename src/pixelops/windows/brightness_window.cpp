/*
 * A tool window whose slider runs from −65535 to 65535; Apply adds the slider's value to the
 * editor's layer plane and redraws. Label1 follows the slider. The pin picture decides whether
 * Apply hides the window.
 */
#include "pixelops/windows/brightness_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/tone.h"
#include "platform/pin_picture.h"

TForm15* Form15 = nullptr;

TForm15::TForm15() : Form(15, QStringLiteral("Brightness"), FormKind::Tool)
{
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    // Spans the full 16-bit range in both directions, so one Apply can push any sample to either
    // end.
    TrackBar1->setRange(-65535, 65535);
    TrackBar1->setTickInterval(10000);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(0);
    TrackBar1->setMinimumWidth(300);
    Label1 = addControl<QLabel>("Label1", QStringLiteral("0"));
    Label1->setAlignment(Qt::AlignCenter);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    Image1 = addControl<QLabel>("Image1");

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::setUpPinPicture(Image1, [this] { Image1Click(); });

    // Centred on the desktop.
    adjustSize();
    // adjustSize runs first so that rect() is the final size; with no primary screen the window
    // stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm15::FormCreate() { startupTick(); }

void TForm15::FormShow() { orv::showPinPicture(Image1, Pinned); }

void TForm15::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value())); }

void TForm15::Image1Click() { orv::togglePin(Image1, Pinned); }

void TForm15::Brightness(std::int32_t d)
{
    // Zero returns before the gauge is even fetched.
    if (d == 0) return;
    auto gauge = Form11->toneGauge();
    // Works on LayerPlane only, over ImageWidth × ImageHeight, with the selection mask, and
    // reports progress row by row.
    orv::applyBrightness(orv::TonePlanes::layer(Form11->LayerPlane), Form11->SelectionMask, Form11->ImageWidth,
                         Form11->ImageHeight, d, orv::ToneProgress::Rows, gauge);
}

void TForm15::Button1Click()
{
    // An unpinned window is hidden before the work runs; while pinned it stays open so the value
    // can be applied again.
    if (!Pinned) Hide();
    Brightness(TrackBar1->value());
    Form11->drawimage();
}
