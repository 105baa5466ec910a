/*
 * Builds the sharpening tool: a method choice, a strength slider echoed in Label1, Apply, and a
 * pin picture. Apply hides the window unless it is pinned, gets a 3 × 3 mask for the method and
 * strength, and passes the nine coefficients to Filter. Filter convolves the interior of the
 * editor's LayerPlane, blended by SelectionMask, with progress on the editor's tone gauge. The
 * redraw happens in Button1Click, after Filter returns.
 */
#include "filters/windows/sharpening_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/text_format.h"
#include "document/windows/editor_window.h"
#include "filters/unsharp.h"
#include "frame/startup.h"
#include "platform/pin_picture.h"

TForm73* Form73 = nullptr;

TForm73::TForm73() : Form(73, QStringLiteral("Sharpening"), FormKind::Tool, QSize(562, 54))
{
    QWidget* row = addRow();
    GroupBox1 = addControlTo<QGroupBox>(row, "GroupBox1", QStringLiteral("Method"));
    new QHBoxLayout(GroupBox1);
    RadioButton1 = addControlTo<QRadioButton>(GroupBox1, "RadioButton1", QStringLiteral("Laplace of Gaussian (LoG)"));
    RadioButton2 = addControlTo<QRadioButton>(GroupBox1, "RadioButton2", QStringLiteral("Bartlette"));
    RadioButton1->setChecked(true);
    GroupBox2 = addControlTo<QGroupBox>(row, "GroupBox2", QStringLiteral("Strength"));
    new QHBoxLayout(GroupBox2);
    TrackBar1 = addControlTo<QSlider>(GroupBox2, "TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(1, 100);
    TrackBar1->setValue(1);
    Label1 = addControlTo<QLabel>(GroupBox2, "Label1", QStringLiteral("0.1"));
    Button1 = addControlTo<QPushButton>(row, "Button1", QStringLiteral("Apply"));
    Image1 = addControlTo<QLabel>(row, "Image1");

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::setUpPinPicture(Image1, [this] { Image1Click(); });
}

void TForm73::FormCreate()
{
    startupTick();
    // Each creation starts unpinned, so Apply hides the window until the pin picture is clicked.
    Pinned = false;
}

// The pin picture is refreshed to the current Pinned state each time the window is shown.
void TForm73::FormShow() { orv::showPinPicture(Image1, Pinned); }

void TForm73::Image1Click() { orv::togglePin(Image1, Pinned); }

// Position / 10 with two decimals, cut to five characters. For example, 7 shows "0.70" and 100
// shows "10.00".
void TForm73::TrackBar1Change() { Label1->setText(orv::formatFixed(TrackBar1->value() / 10.0L, 2).left(5)); }

void TForm73::Button1Click()
{
    if (!Pinned) Hide();
    const auto method = RadioButton2->isChecked() ? orv::SharpeningMethod::Bartlett : orv::SharpeningMethod::Laplacian;
    const std::array<double, 9> c = orv::sharpeningMask(method, TrackBar1->value());
    // Offset 0.0 and gain 1.0 leave the convolved values unscaled.
    Filter(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], 0.0, 1.0);
    // The redraw is done here because Filter does not redraw.
    Form11->drawimage();
}

void TForm73::Filter(double c1, double c2, double c3, double c4, double c5, double c6, double c7, double c8,
                     double c9, double offset, double gain)
{
    TForm11& doc = *Form11;
    auto gauge = doc.toneGauge();
    orv::convolveInterior(doc.LayerPlane, doc.SelectionMask, doc.ImageWidth, doc.ImageHeight,
                          {c1, c2, c3, c4, c5, c6, c7, c8, c9}, offset, gain, gauge);
}
