/*
 * Builds the motion blur tool: a radius slider (1 to 10) echoed in a label, four direction buttons
 * and an Apply button. Apply turns the checked button into a direction code and runs the
 * filtering-masks window's MotionBlur once for each of channels 1, 2 and 3. It then resets the
 * editor's gauge and redraws the image once, after all three passes.
 */
#include "filters/windows/motion_blur_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "frame/startup.h"

TForm93* Form93 = nullptr;

TForm93::TForm93() : Form(93, QStringLiteral("Motion blur"), FormKind::Tool, QSize(204, 248))
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Radius"));
    new QHBoxLayout(GroupBox1);
    TrackBar1 = addControlTo<QSlider>(GroupBox1, "TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(1, 10);
    // The slider is set before its signal is connected, so TrackBar1Change does not run here;
    // Label1 is given the matching "10" directly.
    TrackBar1->setValue(10);
    Label1 = addControlTo<QLabel>(GroupBox1, "Label1", QStringLiteral("10"));
    GroupBox2 = addControl<QGroupBox>("GroupBox2", QStringLiteral("Direction"));
    new QVBoxLayout(GroupBox2);
    RadioButton1 = addControlTo<QRadioButton>(GroupBox2, "RadioButton1", QStringLiteral("Horizontal"));
    RadioButton2 = addControlTo<QRadioButton>(GroupBox2, "RadioButton2", QStringLiteral("Vertical"));
    RadioButton3 = addControlTo<QRadioButton>(GroupBox2, "RadioButton3", QStringLiteral("Diagonal (-45 deg.) \\"));
    RadioButton4 = addControlTo<QRadioButton>(GroupBox2, "RadioButton4", QStringLiteral("Diagonal (45 deg.)  /"));
    RadioButton1->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });

    setCentredOnDesktop(true);
}

void TForm93::FormCreate() { startupTick(); }

void TForm93::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value())); }

void TForm93::Button1Click()
{
    Hide();
    // The direction codes of the buttons: 0 vertical, 1 horizontal, 2 rising and 3 falling to
    // the right.
    const std::uint8_t direction = RadioButton2->isChecked() ? 0 : RadioButton3->isChecked() ? 3 : RadioButton4->isChecked() ? 2 : 1;
    for (std::uint8_t channel = 1; channel <= 3; ++channel) Form42->MotionBlur(TrackBar1->value(), direction, 0.0, 1.0, channel);
    // The gauge is cleared only after the third channel, so it never drops back between passes.
    Form11->Gauge1->setValue(0);
    Form11->drawimage();
}
