// The "Wiener filter" window: deconvolves the spectrum of the spectrum window by the spectrum of a
// point-spread function read from a frequency domain file, once or repeatedly (filters/wiener.h).
#pragma once

#include <limits>

#include "core/plane.h"
#include "platform/form.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;

class TForm47 : public Form {
    Q_OBJECT
public:
    TForm47();
    void FormCreate() override;

    // How a pass ended.
    enum class PassResult {
        Done,       // the spectrum was filtered and redrawn
        Cancelled,  // the open dialog was cancelled: nothing changed
        Failed,     // no spectrum, a refused PSF file or an unusable PSF spectrum: nothing changed
    };

    // One Wiener pass on the editor's spectrum with K from TrackBar1 inside the spectrum window's
    // frequency window, then the spectrum window redraws. With `first` it asks for the PSF file
    // first and loads it, centred (PsfRe and PsfIm change only when the whole file is sound).
    // A refused file or a PSF spectrum that is zero everywhere is reported and changes nothing.
    PassResult deconvolve(bool first);
    // "Deconvolve": SpinEdit1 passes (read now), the first loading the PSF, the others running
    // only while PsfLoaded, Gauge1 at round(i·100 / N) after pass i; then the window hides. A
    // failed pass stops the passes and keeps the window open; without a spectrum nothing happens.
    void Button1Click();
    // Shows K = position × 0.001 with four decimals cut to five characters ("0.001").
    void TrackBar1Change();

    // "Deconvolution settings": "Correlation" 1..1000, K = position × 0.001, shown in Label1.
    QGroupBox* settingsGroup = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // "Iterations": "Number of iterations:" 1..1000.
    QGroupBox* iterationsGroup = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    // "Deconvolve".
    QPushButton* Button1 = nullptr;
    // Progress of the passes; the spectrum window resets it before showing the window.
    QProgressBar* Gauge1 = nullptr;

    // The open dialog of the last first pass was confirmed.
    bool PsfLoaded = false;
    // The PSF spectrum (512 × 512 each once loaded), normalised in place by every pass.
    TSpectrumPlane PsfRe;
    TSpectrumPlane PsfIm;
    // The largest |H|² of PsfRe and PsfIm as the last pass left them; NaN when it is to be
    // measured (set it to NaN whenever the parts are replaced).
    long double PsfLargestPower = std::numeric_limits<long double>::quiet_NaN();
    // Folder and name the open dialog remembers.
    orv::FileDialogMemory OpenDialog1;
};

extern TForm47* Form47;
