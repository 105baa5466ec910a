/*
 * Builds a small tool window that writes a Gaussian or Airy-disk point-spread function into the
 * editor's LayerPlane, with a width slider. The slider position goes through orv::psfWidth both
 * for the caption and for the generation, so Label1 shows the width that "Generate" uses. Both
 * generators work on Form11, which must exist when the button is pressed.
 */
#include "filters/windows/generate_psf_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/text_format.h"
#include "document/windows/editor_window.h"
#include "filters/psf.h"
#include "frame/startup.h"

TForm39* Form39 = nullptr;

TForm39::TForm39() : Form(39, QStringLiteral("Generate PSF"), FormKind::Tool)
{
    functionGroup = addControl<QGroupBox>("function", QStringLiteral("Function"));
    new QVBoxLayout(functionGroup);
    RadioButton1 = addControlTo<QRadioButton>(functionGroup, "RadioButton1", QStringLiteral("Gaussian"));
    RadioButton2 = addControlTo<QRadioButton>(functionGroup, "RadioButton2", QStringLiteral("Airy disk"));
    RadioButton1->setChecked(true);

    QWidget* widthRow = addRow();
    addControlTo<QLabel>(widthRow, "widthCaption", QStringLiteral("s ="));
    TrackBar1 = addControlTo<QSlider>(widthRow, "TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(1, 1000);
    // The valueChanged signal is connected only further down, so Label1's starting "0.10" is
    // written by hand rather than by TrackBar1Change.
    TrackBar1->setValue(1);
    TrackBar1->setTickInterval(50);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setMinimumWidth(200);
    Label1 = addControlTo<QLabel>(widthRow, "Label1", QStringLiteral("0.10"));

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Generate"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });

    // A dialog border: the size the controls need.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm39::FormCreate() { startupTick(); }

void TForm39::TrackBar1Change() { Label1->setText(orv::formatFixed(orv::psfWidth(TrackBar1->value()), 2)); }

void TForm39::Button1Click()
{
    const double s = orv::psfWidth(TrackBar1->value());
    // Both checks are made, but the two radio buttons share one group box and start with one
    // checked, so only one generator runs.
    if (RadioButton1->isChecked()) GaussianPsf(s);
    if (RadioButton2->isChecked()) AiryPsf(s);
}

void TForm39::GaussianPsf(double s)
{
    // The view is redrawn only when the generator reports success; a false return leaves the
    // display as it was.
    if (orv::GaussianPsf(Form11->LayerPlane, Form11->ImageWidth, Form11->ImageHeight, s)) Form11->drawimage();
}

void TForm39::AiryPsf(double s)
{
    if (orv::AiryPsf(Form11->LayerPlane, Form11->ImageWidth, Form11->ImageHeight, s)) Form11->drawimage();
}
