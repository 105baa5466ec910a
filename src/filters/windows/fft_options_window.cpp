/*
 * Builds the "FFT" dialog whose controls the editor's FastFourierTransform2 reads when it runs:
 * RadioButton1 picks the smaller or larger transform size, TrackBar1 / 1000 gives the gamma g, and
 * CheckBox1 is passed on as the quarters flag. Moving the slider only updates Label1. "Apply"
 * hides the dialog and then starts that transform, so the dialog's values are read at the moment
 * of the click.
 */
#include "filters/windows/fft_options_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/text_format.h"
#include "document/windows/editor_window.h"
#include "filters/fft.h"
#include "frame/startup.h"

// The dialog instance that the editor reads from; it stays nullptr until it is assigned.
TForm81* Form81 = nullptr;

TForm81::TForm81() : Form(81, QStringLiteral("FFT"), FormKind::Tool)
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Sampling"));
    auto* sampling = new QVBoxLayout(GroupBox1);
    RadioButton1 = new QRadioButton(QStringLiteral("1024 x 1024"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("4096 x 4096"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    sampling->addWidget(RadioButton1);
    sampling->addWidget(RadioButton2);

    auto* gammaRow = new QWidget(body());
    auto* gamma = new QHBoxLayout(gammaRow);
    gamma->setContentsMargins(0, 0, 0, 0);
    gamma->addWidget(new QLabel(QStringLiteral("Gamma"), gammaRow));
    TrackBar1 = new QSlider(Qt::Horizontal, gammaRow);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The range 1..1000 with position 1000 gives g from 0.001 to 1.000, and never 0. The start
    // position matches Label1's initial "1.000".
    TrackBar1->setRange(1, 1000);
    TrackBar1->setTickInterval(100);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(1000);
    TrackBar1->setMinimumWidth(200);
    gamma->addWidget(TrackBar1);
    Label1 = new QLabel(QStringLiteral("1.000"), gammaRow);
    Label1->setObjectName(QStringLiteral("Label1"));
    gamma->addWidget(Label1);
    bodyLayout()->addWidget(gammaRow);

    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("relocate quarters"));
    CheckBox1->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    // setValue(1000) ran before this connection, so no valueChanged reached TrackBar1Change at
    // construction. That is why Label1's first text is set by hand above.
    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });

    // A dialog border: the size the controls need, centred on the desktop.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
    setCentredOnDesktop(true);
}

void TForm81::FormCreate() { startupTick(); }

// The position is divided as long double and shown with three decimals, e.g. 250 → "0.250".
void TForm81::TrackBar1Change() { Label1->setText(orv::formatFixed(TrackBar1->value() / 1000.0L, 3)); }

void TForm81::Button1Click()
{
    // The dialog is hidden first, so it stays hidden even when FastFourierTransform2 refuses the
    // size or runs out of memory.
    Hide();
    Form11->FastFourierTransform2();
}
