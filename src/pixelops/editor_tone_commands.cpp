// The editor's tone commands: brightness, gamma and contrast of the colour planes, negative,
// darkness curves, colour reduction, the "Uniform" stretch and the histogram shapings.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>

#include "document/editor_window.h"
#include "filters/statistics_window.h"
#include "pixelops/tone.h"

namespace {

using orv::HistogramShape;
using orv::TonePlanes;
using orv::ToneProgress;

// These helpers wrap the editor's three colour planes, or its single layer plane, for the orv tone
// functions.
TonePlanes colourPlanes(TForm11& e) { return TonePlanes::colour(e.RedPlane, e.GreenPlane, e.BluePlane); }
TonePlanes layerPlane(TForm11& e) { return TonePlanes::layer(e.LayerPlane); }

// The submenu an item carries, created when it has none yet.
QMenu* submenuOf(QAction* holder, QWidget* parent)
{
    // An existing submenu is reused, so repeated calls add items to the same menu instead of
    // replacing it.
    if (QMenu* menu = holder->menu()) return menu;
    // The editor is the menu's QObject parent and so owns it, because QAction::setMenu does not
    // take ownership.
    auto* menu = new QMenu(holder->text(), parent);
    holder->setMenu(menu);
    return menu;
}

QMenu* addSubmenu(QMenu* menu, const char* name, const QString& caption)
{
    QMenu* sub = menu->addMenu(caption);
    // Both the menu and its menu action are named, so findChild finds the submenu through either
    // type.
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

QAction* addCommand(TForm11* editor, QMenu* menu, const char* name, const QString& caption,
                    void (TForm11::*handler)())
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // The editor is the connection's context object, so the connection ends when the editor is
    // destroyed; the handler runs inside orv::guardedSlot.
    QObject::connect(a, &QAction::triggered, editor, orv::guardedSlot([editor, handler] { (editor->*handler)(); }));
    return a;
}

} // namespace

void TForm11::createToneCommands()
{
    // An existing menu named Image3 is preferred; a new top-level Image menu is added only when
    // none is found.
    QMenu* image = findChild<QMenu*>(QStringLiteral("Image3"));
    if (!image) image = menuBar()->addMenu(QStringLiteral("Image"));
    Negative1 = addCommand(this, image, "Negative1", QStringLiteral("Negative"), &TForm11::Negative1Click);

    // Filters1 and RGBfilters1 must already exist, since submenuOf dereferences them.
    QMenu* layerFilters = submenuOf(Filters1, this);
    QMenu* darkness = addSubmenu(layerFilters, "Darkness3", QStringLiteral("Darkness"));
    Add1 = addCommand(this, darkness, "Add1", QStringLiteral("More"), &TForm11::Add1Click);
    Less1 = addCommand(this, darkness, "Less1", QStringLiteral("Less"), &TForm11::Less1Click);
    QMenu* optimize = addSubmenu(layerFilters, "Optimizehistogram1", QStringLiteral("Optimize histogram"));
    OptimizeContrast1 = addCommand(this, optimize, "OptimizeContrast1", QStringLiteral("Uniform"),
                                   &TForm11::OptimizeContrast1Click);
    Rayleigh1 = addCommand(this, optimize, "Rayleigh1", QStringLiteral("Rayleigh"), &TForm11::Rayleigh1Click);
    Exponential1 = addCommand(this, optimize, "Exponential1", QStringLiteral("Exponential"),
                              &TForm11::Exponential1Click);
    CDF1 = addCommand(this, optimize, "CDF1", QStringLiteral("CDF"), &TForm11::CDF1Click);
    QMenu* selection = addSubmenu(layerFilters, "Selection1", QStringLiteral("Selection"));
    // The Selection submenu is hidden and disabled, but its two darkness items are still created
    // and connected.
    Selection1 = selection->menuAction();
    Selection1->setVisible(false);
    Selection1->setEnabled(false);
    Darkness1 = addCommand(this, selection, "Darkness1", QStringLiteral("Darkness (+)"), &TForm11::Darkness1Click);
    Darkness2 = addCommand(this, selection, "Darkness2", QStringLiteral("Darkness (-)"), &TForm11::Darkness2Click);

    QMenu* colourFilters = submenuOf(RGBfilters1, this);
    QMenu* colourOptimize = addSubmenu(colourFilters, "Optimizehistogram2", QStringLiteral("Optimize histogram"));
    CDF2 = addCommand(this, colourOptimize, "CDF2", QStringLiteral("CDF"), &TForm11::CDF2Click);
    QMenu* colors = addSubmenu(colourFilters, "Colors1", QStringLiteral("Colors"));
    QMenu* reduce = addSubmenu(colors, "Reducecolors1", QStringLiteral("Reduce colors"));
    N4bpp16colors1 = addCommand(this, reduce, "N4bpp16colors1", QStringLiteral("4 bpp (4096 colors)"),
                                &TForm11::N4bpp16colors1Click);
    N31 = addCommand(this, reduce, "N31", QStringLiteral("3 bpp (512 colors)"), &TForm11::N31Click);
    N2bpp1 = addCommand(this, reduce, "N2bpp1", QStringLiteral("2 bpp (64 colors)"), &TForm11::N2bpp1Click);
}

orv::CallbackProgress TForm11::toneGauge()
{
    // The callback captures this, so the progress object must not outlive the editor; each percent
    // is sent straight to Gauge1.
    return orv::CallbackProgress([this](int percent) { Gauge1->setValue(percent); });
}

// Readiness needs a positive image size, channels 1..3 of exactly that size, and planes and mask
// with more columns and rows than the size, because samples use indices 1..w and 1..h. For
// example, a width of 100 needs at least 101 columns.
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
    // A zero step returns at once. This method does not call drawimage itself.
    if (d == 0 || !toneColourPlanesReady()) return;
    auto gauge = toneGauge();
    // ChannelSize[1] equals ImageWidth × ImageHeight once the readiness check has passed.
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
    // The redraw flag lets a caller apply several steps and redraw only once.
    orv::applyContrast(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height, c, gauge);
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
    // The range compression gets no progress object, so the gauge does not move during it.
    orv::applyRangeCompression(colourPlanes(*this), SelectionMask, ChannelSize[1].width, ChannelSize[1].height, d);
    drawimage();
}

// ---- Layer methods --------------------------------------------------------------------------------

void TForm11::MoreDarkness() { orv::applyDarknessCurve(LayerPlane, SelectionMask, ImageWidth, ImageHeight, true); }

// The flag gives the direction of the darkness curve: true in MoreDarkness, false here.
void TForm11::LessDarkness() { orv::applyDarknessCurve(LayerPlane, SelectionMask, ImageWidth, ImageHeight, false); }

// ---- Menu commands --------------------------------------------------------------------------------

void TForm11::Negative1Click()
{
    // The string "rgb" selects the three colour planes; any other channel applies to the layer
    // plane. drawimage runs in both cases, even when the colour planes are not ready.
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
    orv::applyStretch(layerPlane(*this), SelectionMask, ImageWidth, ImageHeight, gauge);
    drawimage();
}

void TForm11::Rayleigh1Click()
{
    auto gauge = toneGauge();
    // The histogram shapings take LayerPlane directly rather than a TonePlanes wrapper.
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
    // Any channel other than "rgb" falls back to the layer CDF command. That command redraws by
    // itself, so returning early avoids a second redraw.
    if (!(ActiveChannel == "rgb")) {
        CDF1Click();
        return;
    }
    if (toneColourPlanesReady()) {
        auto gauge = toneGauge();
        // The size comes from ImageWidth and ImageHeight, which match every channel once the
        // readiness check passes.
        orv::equaliseColourPlanes(RedPlane, GreenPlane, BluePlane, SelectionMask, ImageWidth, ImageHeight, gauge);
    }
    drawimage();
}

namespace {

void reduceColours(TForm11& e, orv::ColourReduction reduction)
{
    // When the planes are not ready nothing is reduced, but the view is still redrawn.
    if (e.toneColourPlanesReady()) {
        auto gauge = e.toneGauge();
        orv::applyReduceColours(colourPlanes(e), e.SelectionMask, e.ChannelSize[1].width, e.ChannelSize[1].height,
                                reduction.divisor, reduction.step, gauge);
    }
    e.drawimage();
}

void darknessSquare(TForm11& e, bool more)
{
    // The square is built from TrackBar1's value, Form16's picked point and SpinEdit1 value, and
    // the view shift; Form16 must exist, since it is dereferenced here.
    const orv::DarknessSquare square =
        orv::darknessSquareAt(e.TrackBar1->value(), Form16->PickedX, Form16->PickedY, e.ViewShiftX, e.ViewShiftY,
                              Form16->SpinEdit1->value());
    auto gauge = e.toneGauge();
    // This path takes no selection mask and runs no readiness check on the layer plane.
    orv::applyDarknessSquare(e.LayerPlane, e.ImageWidth, e.ImageHeight, square, more, gauge);
    e.drawimage();
}

} // namespace

// Each menu item passes its own preset's divisor and step to the shared reduceColours.
void TForm11::N4bpp16colors1Click() { reduceColours(*this, orv::kReduce4bpp); }
void TForm11::N31Click() { reduceColours(*this, orv::kReduce3bpp); }
void TForm11::N2bpp1Click() { reduceColours(*this, orv::kReduce2bpp); }

// The two selection items differ only in the direction flag passed to darknessSquare.
void TForm11::Darkness1Click() { darknessSquare(*this, true); }
void TForm11::Darkness2Click() { darknessSquare(*this, false); }
