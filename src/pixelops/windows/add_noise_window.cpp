/*
 * Builds the "Add noise" tool window and runs the noise effect on the editor's colour planes. The
 * constructor lays out the kind, amount, size and probability controls, then wires the two label
 * updates and "Apply". "Apply" hides the window and reads the controls into one NoiseParams. It
 * then passes orv::addNoise to applyRandomEffect together with the form's random source.
 */
#include "pixelops/windows/add_noise_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/windows/random_effect_windows.h"

TForm70* Form70 = nullptr;

TForm70::TForm70() : Form(70, QStringLiteral("Add noise"), FormKind::Tool)
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setCentredOnDesktop(true);

    SettingsGroup = addControl<QGroupBox>("SettingsGroup", QStringLiteral("Settings"));
    new QVBoxLayout(SettingsGroup);
    RadioButton1 = addControlTo<QRadioButton>(SettingsGroup, "RadioButton1", QStringLiteral("grayscale"));
    RadioButton2 = addControlTo<QRadioButton>(SettingsGroup, "RadioButton2", QStringLiteral("color"));
    RadioButton1->setChecked(true);

    AmountGroup = addControl<QGroupBox>("AmountGroup", QStringLiteral("Amount"));
    new QHBoxLayout(AmountGroup);
    TrackBar1 = addControlTo<QSlider>(AmountGroup, "TrackBar1", Qt::Horizontal);
    // Amount moves in steps of 100 ADU: the range 0..655 covers 0..65500 ADU, as TrackBar1Change
    // shows in Label1.
    TrackBar1->setRange(0, 655);
    TrackBar1->setTickInterval(30);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setMinimumWidth(250);
    // The initial label texts match the sliders' starting values, amount 0 and size 1, because the
    // change handlers are connected only further down.
    Label1 = addControlTo<QLabel>(AmountGroup, "Label1", QStringLiteral("0 ADU"));

    SizeGroup = addControl<QGroupBox>("SizeGroup", QStringLiteral("Size"));
    new QHBoxLayout(SizeGroup);
    TrackBar2 = addControlTo<QSlider>(SizeGroup, "TrackBar2", Qt::Horizontal);
    TrackBar2->setRange(1, 20);
    Label2 = addControlTo<QLabel>(SizeGroup, "Label2", QStringLiteral("1 pix."));

    ProbabilityGroup = addControl<QGroupBox>("ProbabilityGroup", QStringLiteral("Probability"));
    new QHBoxLayout(ProbabilityGroup);
    SpinEdit1 = addControlTo<QSpinBox>(ProbabilityGroup, "SpinEdit1");
    SpinEdit1->setRange(1, 100);
    SpinEdit1->setValue(100);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    adjustSize();
}

void TForm70::FormCreate() { startupTick(); }

void TForm70::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value() * 100) + QStringLiteral(" ADU")); }

void TForm70::TrackBar2Change() { Label2->setText(QString::number(TrackBar2->value()) + QStringLiteral(" pix.")); }

orv::NoiseParams TForm70::gatherNoiseParams() const
{
    // The braces follow the member order of NoiseParams: kind, amount as the raw slider step, size
    // in pixels, then the probability of 1..100.
    return {RadioButton2->isChecked() ? orv::NoiseKind::Color : orv::NoiseKind::Grayscale, TrackBar1->value(),
            TrackBar2->value(), SpinEdit1->value()};
}

void TForm70::Button1Click()
{
    Hide();
    // The settings are read once, after hiding, and the effect works from this copy. The lambda
    // takes w and h from the editor's ChannelSize[1].
    const orv::NoiseParams params = gatherNoiseParams();
    applyRandomEffect(random, [&](TForm11& e, orv::Random& source, orv::Progress& progress) {
        orv::addNoise(e.RedPlane, e.GreenPlane, e.BluePlane, e.SelectionMask, e.ChannelSize[1].width,
                      e.ChannelSize[1].height, params, source, progress);
    });
}
