/*
 * Builds the Wiener filter tool window and runs its deconvolution passes. The constructor lays out
 * the correlation slider, the iteration spin box, the Deconvolve button and the progress gauge,
 * and wires the slider and the button. Button1Click runs SpinEdit1 passes through deconvolve. The
 * first pass asks for a PSF file and loads it into PsfRe and PsfIm; later passes reuse it while
 * PsfLoaded holds. Each pass filters Form11's spectrum inside Form37's frequency window and
 * redraws Form37, and PsfLargestPower carries over from pass to pass until new PSF planes arrive.
 */
#include "filters/windows/wiener_filter_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <limits>

#include "core/rounding.h"
#include "core/text_format.h"
#include "document/windows/editor_window.h"
#include "filters/frequency_domain.h"
#include "filters/frequency_file.h"
#include "filters/wiener.h"
#include "filters/windows/fft_window.h"
#include "frame/startup.h"

TForm47* Form47 = nullptr;

TForm47::TForm47() : Form(47, QStringLiteral("Wiener filter"), FormKind::Tool)
{
    settingsGroup = addControl<QGroupBox>("deconvolutionSettings", QStringLiteral("Deconvolution settings"));
    new QHBoxLayout(settingsGroup);
    addControlTo<QLabel>(settingsGroup, "correlationCaption", QStringLiteral("Correlation"));
    TrackBar1 = addControlTo<QSlider>(settingsGroup, "TrackBar1", Qt::Horizontal);
    // The slider position is turned into K only through orv::wienerConstant. The starting position
    // 1 matches Label1's initial text "0.001".
    TrackBar1->setRange(1, 1000);
    TrackBar1->setValue(1);
    TrackBar1->setTickInterval(100);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setMinimumWidth(200);
    Label1 = addControlTo<QLabel>(settingsGroup, "Label1", QStringLiteral("0.001"));

    iterationsGroup = addControl<QGroupBox>("iterations", QStringLiteral("Iterations"));
    new QHBoxLayout(iterationsGroup);
    addControlTo<QLabel>(iterationsGroup, "iterationsCaption", QStringLiteral("Number of iterations:"));
    SpinEdit1 = addControlTo<QSpinBox>(iterationsGroup, "SpinEdit1");
    SpinEdit1->setRange(1, 1000);
    SpinEdit1->setValue(1);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Deconvolve"));
    Gauge1 = addControl<QProgressBar>("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });

    // A dialog border: the size the controls need, centred on the desktop.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
    setCentredOnDesktop(true);
}

void TForm47::FormCreate() { startupTick(); }

void TForm47::TrackBar1Change()
{
    // For example, position 250 gives K 0.25, formatted as "0.2500" and cut to "0.250". Position
    // 1000 gives "1.0000" and then "1.000".
    Label1->setText(orv::formatFixed(orv::wienerConstant(TrackBar1->value()), 4).left(5));
}

TForm47::PassResult TForm47::deconvolve(bool first)
{
    TForm11& editor = *Form11;
    // This is checked before any dialog, so no file is asked for while there is no spectrum to
    // filter.
    if (!orv::hasSpectrum(editor.SpectrumRe, editor.SpectrumIm)) return PassResult::Failed;
    if (first) {
        orv::FileDialogRequest request = orv::spectrumFileRequest(OpenDialog1);
        request.title = QStringLiteral("Deconvolve with PSF");
        const std::optional<QString> name = orv::openFileName(request);
        // This depends only on the dialog, so a cancel clears it and the remaining passes of
        // Button1Click skip filtering. It stays true when the chosen file is then refused, but the
        // Failed return ends the passes anyway.
        PsfLoaded = name.has_value();
        if (!PsfLoaded) return PassResult::Cancelled;
        OpenDialog1.FileName = *name;
        // The PSF is read whole into fresh planes; its recorded image size places its centre.
        orv::SpectrumFileContents file = orv::readSpectrumFile(*name, orv::SpectrumFileSize::Checked);
        if (!file.error.isEmpty()) {
            orv::reportSpectrumFileRefusal(*name, file.error);
            return PassResult::Failed;
        }
        orv::centrePsf(file.re, file.im, file.width, file.height);
        PsfRe = std::move(file.re);
        PsfIm = std::move(file.im);
        // NaN makes normalisePsf measure the new planes instead of reusing the value left by the
        // previous PSF.
        PsfLargestPower = std::numeric_limits<long double>::quiet_NaN();
    }
    // This runs on every pass, not only after loading, because the header keeps the PSF normalised
    // in place by each pass.
    if (!orv::normalisePsf(PsfRe, PsfIm, PsfLargestPower)) {
        orv::messageDlg(QStringLiteral("The PSF spectrum is zero everywhere and cannot be used."), orv::MsgIcon::Error,
                        orv::MsgOk);
        return PassResult::Failed;
    }
    orv::FrequencyWindow window;
    // The frequency window is read from Form37's controls at each pass, so changes made there
    // between clicks take effect.
    window.disabled = Form37->CheckBox1->isChecked();
    window.low = Form37->TrackBar2->value();
    window.high = Form37->TrackBar3->value();
    orv::wienerPass(editor.SpectrumRe, editor.SpectrumIm, PsfRe, PsfIm, orv::wienerConstant(TrackBar1->value()),
                    window);
    Form37->DrawSpectrum();
    return PassResult::Done;
}

void TForm47::Button1Click()
{
    if (!orv::hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm)) return;
    const int passes = SpinEdit1->value();
    for (int i = 1; i <= passes; ++i) {
        // After a cancelled first pass, PsfLoaded is false, so passes 2..N only advance the gauge.
        // Cancelled is not Failed, so the loop still finishes and the window hides.
        if (i == 1 || PsfLoaded)
            if (deconvolve(i == 1) == PassResult::Failed) return;
        // For example, with 3 passes the gauge shows 33, 67, 100. With 8 passes, pass 1 gives
        // 12.5, which rounds half-even to 12.
        Gauge1->setValue(static_cast<int>(orv::roundHalfEven(i * 100.0L / passes)));
    }
    // This is reached only when no pass failed.
    Hide();
}
