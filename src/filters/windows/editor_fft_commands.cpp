// The editor's forward Fourier transforms: "FFT (512x512)" into the spectrum window, and the
// larger transforms of the "FFT" dialog, whose power-spectrum image replaces the edited plane.

#include <QCheckBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>

#include <new>

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "filters/fft.h"
#include "filters/windows/fft_options_window.h"
#include "filters/windows/fft_window.h"

namespace {

// %1 occurs twice and arg(n) fills both places, e.g. n = 512 gives "512x512".
QString tooLargeText(int n)
{
    return QStringLiteral("Image too large to make FFT! Image size should not exceed %1x%1 pixels").arg(n);
}

} // namespace

void TForm11::FFT1Click()
{
    // Only an image whose sides are both at most kSpectrumSide goes on; a larger one is refused
    // before any work starts.
    if (ImageWidth > orv::kSpectrumSide || ImageHeight > orv::kSpectrumSide) {
        orv::messageDlg(tooLargeText(orv::kSpectrumSide), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    FastFourierTransform();
}

void TForm11::FastFourierTransform()
{
    auto gauge = toneGauge();
    gauge.reset();
    // When forwardTransform512 fails, nothing below runs: the spectrum size, the spectrum window
    // and the picture keep their earlier state.
    if (!orv::forwardTransform512(LayerPlane, ImageWidth, ImageHeight, SpectrumRe, SpectrumIm, gauge)) return;
    SpectrumWidth = ImageWidth;
    SpectrumHeight = ImageHeight;
    gauge.reset();
    Form37->DrawSpectrum();
    // The forward transform leaves LayerPlane untouched, so this redraw runs with CommitOnDraw
    // off. FastFourierTransform2, which replaces the plane, sets it on.
    CommitOnDraw = false;
    drawimage();
}

void TForm11::FastFourierTransform2()
{
    // "1024 x 1024" (RadioButton1) selects kLargeTransformSmall; otherwise kLargeTransformLarge is
    // used.
    const int n = Form81->RadioButton1->isChecked() ? orv::kLargeTransformSmall : orv::kLargeTransformLarge;
    if (ImageWidth > n || ImageHeight > n) {
        orv::messageDlg(tooLargeText(n), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    // Slider positions 1..1000 map to g = 0.001..1.000.
    const double g = Form81->TrackBar1->value() / 1000.0;
    auto gauge = toneGauge();
    gauge.reset();
    TImagePlane image;
    // When the transform fails or throws bad_alloc, the plane and the document size stay as they
    // were.
    try {
        if (!orv::powerSpectrumImage(LayerPlane, ImageWidth, ImageHeight, n, g, Form81->CheckBox1->isChecked(), image,
                                     gauge))
            return;
    } catch (const std::bad_alloc&) {
        gauge.reset();
        orv::messageDlg(QStringLiteral("Not enough memory to make FFT %1x%1").arg(n), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    // The plane is replaced only after success. The document then becomes n × n, and the 512
    // spectrum, which no longer matches the image, is released and its size zeroed.
    LayerPlane = std::move(image);
    orv::documentResized(*this, n, n, false);
    SpectrumRe.release();
    SpectrumIm.release();
    SpectrumWidth = SpectrumHeight = 0;
    gauge.reset();
    CommitOnDraw = true;
    drawimage();
}
