/*
 * Sharpens the edited image with an unsharp mask whose weighting value comes from TrackBar2,
 * radius from TrackBar1 and kernel shape from the radio buttons. Apply refuses a weighting value
 * that unsharpFactors rejects, then passes either LayerPlane or the three colour planes to
 * sharpen. sharpen builds the kernel and runs orv::unsharpMask with the document's tone gauge, and
 * redraws only when that call succeeds. The pin decides whether Apply closes the window.
 */
#include "filters/windows/unsharp_mask_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "document/windows/editor_window.h"
#include "filters/unsharp.h"
#include "frame/startup.h"
#include "platform/pin_picture.h"

TForm94* Form94 = nullptr;

TForm94::TForm94() : Form(94, QStringLiteral("Unsharp mask"), FormKind::Tool, QSize(693, 54))
{
    QWidget* row = addRow();
    GroupBox1 = addControlTo<QGroupBox>(row, "GroupBox1", QStringLiteral("Weighting value"));
    new QHBoxLayout(GroupBox1);
    TrackBar2 = addControlTo<QSlider>(GroupBox1, "TrackBar2", Qt::Horizontal);
    TrackBar2->setRange(1, 100);
    TrackBar2->setValue(20);
    Label2 = addControlTo<QLabel>(GroupBox1, "Label2", QStringLiteral("20 %"));
    GroupBox2 = addControlTo<QGroupBox>(row, "GroupBox2", QStringLiteral("Radius"));
    new QHBoxLayout(GroupBox2);
    TrackBar1 = addControlTo<QSlider>(GroupBox2, "TrackBar1", Qt::Horizontal);
    // The radius slider stops at the largest radius the unsharp code supports.
    TrackBar1->setRange(1, orv::kMaxUnsharpRadius);
    TrackBar1->setValue(5);
    // The label text is written here by hand because the change handlers are connected only below,
    // so these setValue calls do not run them.
    Label1 = addControlTo<QLabel>(GroupBox2, "Label1", QStringLiteral("5   [11 x 11]"));
    GroupBox3 = addControlTo<QGroupBox>(row, "GroupBox3", QStringLiteral("Function"));
    new QHBoxLayout(GroupBox3);
    RadioButton1 = addControlTo<QRadioButton>(GroupBox3, "RadioButton1", QStringLiteral("Gaussian"));
    RadioButton2 = addControlTo<QRadioButton>(GroupBox3, "RadioButton2", QStringLiteral("Airy disk"));
    RadioButton1->setChecked(true);
    Button1 = addControlTo<QPushButton>(row, "Button1", QStringLiteral("Apply"));
    Image1 = addControlTo<QLabel>(row, "Image1");

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::setUpPinPicture(Image1, [this] { Image1Click(); });

    setCentredOnDesktop(true);
}

void TForm94::FormCreate()
{
    startupTick();
    Pinned = false;
}

void TForm94::FormShow() { orv::showPinPicture(Image1, Pinned); }

void TForm94::Image1Click() { orv::togglePin(Image1, Pinned); }

void TForm94::TrackBar1Change()
{
    // The kernel side is 2r + 1; for example, radius 5 gives "[ 11 x 11 ]".
    const QString size = QString::number(2 * TrackBar1->value() + 1);
    Label1->setText(QString::number(TrackBar1->value()) + "    [ " + size + " x " + size + " ]");
}

void TForm94::TrackBar2Change() { Label2->setText(QString::number(TrackBar2->value()) + " %"); }

void TForm94::Button1Click()
{
    // Nothing runs at a rejected weight; sharpen repeats the check, so direct calls of
    // UnsharpMask1 or UnsharpMaskRGB are refused too.
    if (!weightApplicable()) return;
    if (Form11->ActiveChannel == "rgb")
        UnsharpMaskRGB();
    else
        UnsharpMask1();
    // The window hides even when sharpen changed nothing, for example when the colour planes are
    // incomplete.
    if (!Pinned) Hide();
}

bool TForm94::weightApplicable() const
{
    // unsharpFactors gives nothing for a weighting value that has no mask.
    if (orv::unsharpFactors(TrackBar2->value())) return true;
    orv::showMessage(QStringLiteral("Weighting value 50 % cannot be applied."));
    return false;
}

void TForm94::UnsharpMask1()
{
    // A one-element array, so the single plane and the RGB case share one span-based path.
    orv::ImagePlane* planes[] = {&Form11->LayerPlane};
    sharpen(planes);
}

void TForm94::UnsharpMaskRGB()
{
    TForm11& doc = *Form11;
    // Colour mode needs all three planes complete; otherwise the image is left as it is.
    if (!doc.planesComplete()) return;
    orv::ImagePlane* planes[] = {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
    sharpen(planes);
}

void TForm94::sharpen(std::span<orv::ImagePlane* const> planes)
{
    if (!weightApplicable()) return;
    TForm11& doc = *Form11;
    // "Airy disk" is chosen only when RadioButton2 is checked; any other state means Gaussian.
    const auto kind = RadioButton2->isChecked() ? orv::UnsharpKernel::AiryDisk : orv::UnsharpKernel::Gaussian;
    auto gauge = doc.toneGauge();
    // The redraw happens only when unsharpMask reports success.
    if (orv::unsharpMask(planes, doc.ImageWidth, doc.ImageHeight, orv::unsharpKernel(kind, TrackBar1->value()),
                         TrackBar2->value(), gauge))
        doc.drawimage();
}
