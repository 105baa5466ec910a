/*
 * Provides the "Gamma" tool window, which applies a gamma curve to the editor's LayerPlane within
 * SelectionMask. The slider position goes through gammaExponentForPosition to become the exponent,
 * while Label1 shows only position / 100. The pin picture toggles Pinned, which keeps the window
 * open after Apply.
 */
#include "pixelops/windows/gamma_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/text_format.h"
#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/tone.h"
#include "platform/pin_picture.h"

TForm54* Form54 = nullptr;

TForm54::TForm54() : Form(54, QStringLiteral("Gamma"), FormKind::Tool)
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Gamma correction"));
    auto* group = new QVBoxLayout(GroupBox1);
    TrackBar1 = new QSlider(Qt::Horizontal, GroupBox1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(1, 200);
    TrackBar1->setTickInterval(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(100);
    TrackBar1->setMinimumWidth(250);
    group->addWidget(TrackBar1);
    Label1 = new QLabel(QStringLiteral("1.00"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    group->addWidget(Label1);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    Image1 = addControl<QLabel>("Image1");

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::setUpPinPicture(Image1, [this] { Image1Click(); });
}

void TForm54::FormCreate() { startupTick(); }

// The pin picture is refreshed on each showing so it matches Pinned.
void TForm54::FormShow() { orv::showPinPicture(Image1, Pinned); }

// Position 100 shows "1.00", and position 1 shows "0.01".
void TForm54::TrackBar1Change() { Label1->setText(orv::formatFixed(TrackBar1->value() / 100.0L, 2)); }

void TForm54::Image1Click() { orv::togglePin(Image1, Pinned); }

void TForm54::Button1Click()
{
    // The window is hidden before the work, so an unpinned window is gone while progress runs in
    // Gauge1 row by row.
    if (!Pinned) Hide();
    auto gauge = Form11->toneGauge();
    orv::applyGamma(orv::TonePlanes::layer(Form11->LayerPlane), Form11->SelectionMask, Form11->ImageWidth,
                    Form11->ImageHeight, orv::gammaExponentForPosition(TrackBar1->value()), orv::ToneProgress::Rows,
                    gauge);
    Form11->drawimage();
}
