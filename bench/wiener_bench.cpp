// The Wiener filter's passes beside the spectrum window's redraws: 100 passes of the "Wiener
// filter" window (normalisation, the pass over every coefficient with the frequency window
// disabled, and the redraw each pass ends with) beside 100 DrawSpectrum calls alone on the same
// spectrum. "ratio" is the passes' median time over the redraws'; the target is at most 1.2, that
// is the arithmetic adds at most a fifth to the redraws.
//
// The spectrum is the forward transform of a 512 × 512 image of noise, the PSF that of a Gaussian
// of s = 2 on a 512 × 512 plane, K = 0.01; the spectrum is restored before every round of passes.

#include <QCheckBox>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <random>

#include "bench_support.h"
#include "bench_windows.h"
#include "core/progress.h"
#include "document/windows/editor_window.h"
#include "filters/fft.h"
#include "filters/frequency_domain.h"
#include "filters/psf.h"
#include "filters/wiener.h"
#include "filters/windows/fft_window.h"
#include "filters/windows/wiener_filter_window.h"
#include "frame/forms.h"

namespace {

constexpr int side = 512;
constexpr int passes = 100;

struct Spectrum {
    orv::SpectrumPlane re, im;
};

Spectrum original;

// The window set with the spectrum shown, the PSF loaded as a first pass leaves it and the
// frequency window disabled.
void prepareWindows()
{
    if (!orv::bench::createWindowsOnce()) return;
    orv::NullProgress progress;
    orv::ImagePlane image(side + 1, side + 1);
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> sample(0, 65535);
    for (int x = 1; x <= side; ++x)
        for (int y = 1; y <= side; ++y) image[x][y] = static_cast<std::uint16_t>(sample(gen));
    orv::forwardTransform512(image, side, side, original.re, original.im, progress);

    orv::ImagePlane psf(side + 1, side + 1);
    orv::GaussianPsf(psf, side, side, 2.0);
    orv::forwardTransform512(psf, side, side, Form47->PsfRe, Form47->PsfIm, progress);
    orv::centrePsf(Form47->PsfRe, Form47->PsfIm, side, side);
    Form47->PsfLargestPower = std::numeric_limits<long double>::quiet_NaN();
    Form47->PsfLoaded = true;
    Form47->TrackBar1->setValue(10);

    Form11->SpectrumRe = original.re.clone();
    Form11->SpectrumIm = original.im.clone();
    Form11->SpectrumWidth = Form11->SpectrumHeight = side;
    Form37->CheckBox1->setChecked(true);
    Form37->DrawSpectrum();
}

void restoreSpectrum()
{
    std::copy_n(original.re.data(), original.re.size(), Form11->SpectrumRe.data());
    std::copy_n(original.im.data(), original.im.size(), Form11->SpectrumIm.data());
}

void runPasses()
{
    for (int i = 0; i < passes; ++i) Form47->deconvolve(false);
}

void runRedraws()
{
    for (int i = 0; i < passes; ++i) Form37->DrawSpectrum();
}

void BM_WienerPasses(benchmark::State& state)
{
    prepareWindows();
    for (auto _ : state) {
        state.PauseTiming();
        restoreSpectrum();
        state.ResumeTiming();
        runPasses();
    }
    if (!orv::hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm) || Form11->SpectrumScale == 0.0) {
        state.SkipWithError("the passes left no spectrum to draw");
        return;
    }
    state.SetLabel("100 passes with redraws beside 100 redraws");
    orv::bench::compareSideBySide(state, runPasses, {{"redraws", runRedraws}}, 15, restoreSpectrum);
}

} // namespace

BENCHMARK(BM_WienerPasses)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

