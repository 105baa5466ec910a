// The editor's tone commands: brightness, gamma and contrast of the colour planes, negative,
// darkness curves, colour reduction, the "Uniform" stretch and the histogram shapings.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>

#include "document/windows/editor_window.h"
#include "filters/windows/statistics_window.h"
#include "pixelops/tone.h"

namespace {

using orv::HistogramShape;
using orv::TonePlanes;
using orv::ToneProgress;

// These wrap the editor's three colour planes, or its single edited plane, in the TonePlanes form
// the orv tone routines take, so one routine serves both modes.
TonePlanes colourPlanes(TForm11& e) { return TonePlanes::colour(e.RedPlane, e.GreenPlane, e.BluePlane); }
TonePlanes layerPlane(TForm11& e) { return TonePlanes::layer(e.LayerPlane); }

} // namespace

// Each call builds a fresh progress sink whose callback writes the percent into Gauge1; it
// captures this, so it must not outlive the editor.
orv::CallbackProgress TForm11::toneGauge()
{
    return orv::CallbackProgress([this](int percent) { Gauge1->setValue(percent); });
}

// True only when the image has a positive size, the ChannelSize entries 1 to 3 all equal
// ImageWidth × ImageHeight, and each colour plane and SelectionMask has more columns than the
// width and more rows than the height. Every colour path checks this first and leaves planes of
// differing sizes unchanged.
bool TForm11::toneColourPlanesReady() const
{
    const TPlaneSize image{ImageWidth, ImageHeight};
    if (image.width < 1 || image.height < 1) return false;
    if (ChannelSize[1] != image || ChannelSize[2] != image || ChannelSize[3] != image) return false;
    for (const TImagePlane* p : {&RedPlane, &GreenPlane, &BluePlane})
        if (p->columns() <= image.width || p->rows() <= image.height) return false;
    return SelectionMask.columns() > image.width && SelectionMask.rows() > image.height;
}

// ---- Colour-plane methods -------------------------------------------------------------------------

void TForm11::RGBBrightness(std::int32_t d)
{
    // A zero step returns at once, and this method never redraws, so its callers call drawimage
    // themselves.
    if (d == 0 || !toneColourPlanesReady()) return;
    auto gauge = toneGauge();
    orv::applyBrightness(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height, d,
                         ToneProgress::Columns, gauge);
}

void TForm11::RGBGammaCorrection(double g)
{
    if (!toneColourPlanesReady()) return;
    auto gauge = toneGauge();
    orv::applyGamma(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height, g,
                    ToneProgress::Columns, gauge);
    drawimage();
}

void TForm11::RGBContrast(bool redraw, double c)
{
    if (!toneColourPlanesReady()) return;
    auto gauge = toneGauge();
    orv::applyContrast(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height, c, gauge);
    // With redraw false the planes change but the view is not redrawn, and the caller must call
    // drawimage.
    if (redraw) drawimage();
}

void TForm11::RGBOptimizeHistogram()
{
    if (!toneColourPlanesReady()) return;
    auto gauge = toneGauge();
    orv::applyStretch(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height, gauge);
    drawimage();
}

void TForm11::RGBContrast2(std::int32_t d)
{
    if (!toneColourPlanesReady()) return;
    // Unlike the other colour methods, this one reports no progress.
    orv::applyRangeCompression(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height, d);
    drawimage();
}

// ---- Layer methods --------------------------------------------------------------------------------

void TForm11::MoreDarkness() { orv::applyDarknessCurve(LayerPlane, SelectionMask, ImageWidth, ImageHeight, true); }

void TForm11::LessDarkness() { orv::applyDarknessCurve(LayerPlane, SelectionMask, ImageWidth, ImageHeight, false); }

// ---- Menu commands --------------------------------------------------------------------------------

void TForm11::Negative1Click()
{
    // In colour mode an image that is not ready is left alone but still redrawn. In layer mode
    // LayerPlane is inverted over ImageWidth × ImageHeight with no readiness check.
    if (ActiveChannel == "rgb") {
        if (toneColourPlanesReady())
            orv::applyNegative(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height);
    } else {
        orv::applyNegative(layerPlane(*this), SelectionMask, ImageWidth, ImageHeight);
    }
    drawimage();
}

void TForm11::Add1Click()
{
    MoreDarkness();
    drawimage();
}

void TForm11::Less1Click()
{
    LessDarkness();
    drawimage();
}

void TForm11::OptimizeContrast1Click()
{
    auto gauge = toneGauge();
    // This is the same stretch as RGBOptimizeHistogram's, here on LayerPlane only.
    orv::applyStretch(layerPlane(*this), SelectionMask, ImageWidth, ImageHeight, gauge);
    drawimage();
}

void TForm11::Rayleigh1Click()
{
    auto gauge = toneGauge();
    orv::applyHistogramShape(LayerPlane, SelectionMask, ImageWidth, ImageHeight, HistogramShape::Rayleigh, gauge);
    drawimage();
}

void TForm11::Exponential1Click()
{
    auto gauge = toneGauge();
    orv::applyHistogramShape(LayerPlane, SelectionMask, ImageWidth, ImageHeight, HistogramShape::Exponential, gauge);
    drawimage();
}

void TForm11::CDF1Click()
{
    auto gauge = toneGauge();
    orv::applyHistogramShape(LayerPlane, SelectionMask, ImageWidth, ImageHeight, HistogramShape::CDF, gauge);
    drawimage();
}

void TForm11::CDF2Click()
{
    // Outside colour mode this falls back to the single-plane CDF shaping.
    if (!(ActiveChannel == "rgb")) {
        CDF1Click();
        return;
    }
    if (toneColourPlanesReady()) {
        auto gauge = toneGauge();
        // ImageWidth and ImageHeight stand in for ChannelSize[1] here because
        // toneColourPlanesReady has just required them to match.
        orv::equaliseColourPlanes(RedPlane, GreenPlane, BluePlane, SelectionMask, ImageWidth, ImageHeight, gauge);
    }
    drawimage();
}

namespace {

// Each reduction preset supplies the divisor and step that applyReduceColours uses on all three
// colour planes; the view is redrawn even when the planes were not ready.
void reduceColours(TForm11& e, orv::ColourReduction reduction)
{
    if (e.toneColourPlanesReady()) {
        auto gauge = e.toneGauge();
        orv::applyReduceColours(colourPlanes(e), e.SelectionMask, e.ChannelSize[1].width, e.ChannelSize[1].height,
                                reduction.divisor, reduction.step, gauge);
    }
    e.drawimage();
}

// Builds the square from the editor's TrackBar1 value, Form16's picked point and SpinEdit1 value,
// and the view shift, then applies it to LayerPlane with more passed through. Unlike the other
// layer commands, no selection mask is passed.
void darknessSquare(TForm11& e, bool more)
{
    const orv::DarknessSquare square =
        orv::darknessSquareAt(e.TrackBar1->value(), Form16->PickedX, Form16->PickedY, e.ViewShiftX, e.ViewShiftY,
                              Form16->SpinEdit1->value());
    auto gauge = e.toneGauge();
    orv::applyDarknessSquare(e.LayerPlane, e.ImageWidth, e.ImageHeight, square, more, gauge);
    e.drawimage();
}

} // namespace

// These three menu items differ only in the reduction preset.
void TForm11::N4bpp16colors1Click() { reduceColours(*this, orv::kReduce4bpp); }
void TForm11::N31Click() { reduceColours(*this, orv::kReduce3bpp); }
void TForm11::N2bpp1Click() { reduceColours(*this, orv::kReduce2bpp); }

void TForm11::Darkness1Click() { darknessSquare(*this, true); }
void TForm11::Darkness2Click() { darknessSquare(*this, false); }
