/*
 * Builds the "Remove overexposures" window, which is centred on the desktop and not kept on top;
 * its four radio buttons choose the weighting passed to orv::blendExposure. Apply hides the window
 * and runs RemoveOverexposures. That checks the colour planes, asks for a second image while
 * keeping the dialog state in OpenDialog1, and blends the image into the red, green and blue
 * planes under the editor's tone gauge. It redraws only when the blend reports Applied.
 */
#include "pixelops/windows/remove_overexposures_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "formats/windows/second_image.h"
#include "frame/startup.h"

TForm66* Form66 = nullptr;

TForm66::TForm66() : Form(66, QStringLiteral("Remove overexposures"), FormKind::NotOnTop)
{
    setCentredOnDesktop(true);
    auto* method = addControl<QGroupBox>("GroupBox1", QStringLiteral("Method"));
    new QVBoxLayout(method);
    RadioButton1 = addControlTo<QRadioButton>(method, "RadioButton1", QStringLiteral("Logarithmic"));
    RadioButton2 = addControlTo<QRadioButton>(method, "RadioButton2", QStringLiteral("Square root"));
    RadioButton3 = addControlTo<QRadioButton>(method, "RadioButton3", QStringLiteral("4th root"));
    RadioButton4 = addControlTo<QRadioButton>(method, "RadioButton4", QStringLiteral("Hyperbolic"));
    RadioButton1->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm66::FormCreate() { startupTick(); }

// The radio buttons share one group box, so at most one is checked; Logarithmic is the fallback
// and matches the button checked at construction.
orv::ExposureWeight TForm66::chosenMethod() const
{
    if (RadioButton2->isChecked()) return orv::ExposureWeight::SquareRoot;
    if (RadioButton3->isChecked()) return orv::ExposureWeight::FourthRoot;
    if (RadioButton4->isChecked()) return orv::ExposureWeight::Hyperbolic;
    return orv::ExposureWeight::Logarithmic;
}

void TForm66::Button1Click()
{
    Hide();
    RemoveOverexposures();
}

void TForm66::RemoveOverexposures()
{
    using namespace orv;
    TForm11& e = *Form11;
    // The colour planes are checked before the file dialog opens, so incomplete planes never
    // prompt for a file.
    if (!e.requireColourPlanes()) return;
    const std::optional<QImage> second = formats::chooseSecondImage(OpenDialog1);
    if (!second) return;
    auto gauge = e.toneGauge();
    // The size of the colour planes comes from ChannelSize entry 1, not from ImageWidth ×
    // ImageHeight.
    const TPlaneSize size = e.ChannelSize[1];
    const FrameResult result = blendExposure(e.RedPlane, e.GreenPlane, e.BluePlane, size.width, size.height,
                                             *second, chosenMethod(), gauge);
    // Only a size mismatch gets a message here; any other result that is not Applied returns
    // silently without a redraw.
    if (result == FrameResult::SizeDiffers) {
        messageDlg(QStringLiteral("Frame size is different from the image size!"), MsgIcon::Error, MsgOk);
        return;
    }
    if (result == FrameResult::Applied) e.drawimage();
}
