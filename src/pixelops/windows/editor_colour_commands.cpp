// The editor's colour commands: the completeness check of the colour planes, "Grayscale
// (luminance)", "Layer => RGB", "Color weight center" and the opener of "Old photography".

#include "core/column_blocks.h"
#include "document/windows/editor_window.h"
#include "pixelops/colour_effects.h"
#include "pixelops/windows/old_photography_window.h"
#include "platform/ui.h"

bool TForm11::requireColourPlanes(bool withMask)
{
    if (colourPlanesComplete(withMask)) return true;
    orv::messageDlg(colourPlanesMissingText(), orv::MsgIcon::Error, orv::MsgOk);
    return false;
}

void TForm11::Grayscale2Click()
{
    if (!requireColourPlanes()) return;
    orv::convertToGrayscale(orv::TonePlanes::colour(RedPlane, GreenPlane, BluePlane), SelectionMask,
                            ChannelSize[1].width, ChannelSize[1].height, orv::GrayscaleMethod::Luminance);
    drawimage();
}

void TForm11::LayerRGB2Click()
{
    if (!LayerPlane.covers(ImageWidth, ImageHeight)) return;
    ActiveChannel = "rgb";
    CompositeView = true;
    GrayscaleView = false;
    BicolorView = false;
    IsoLuminanceView = false;
    Lock1();
    RedLoaded = GreenLoaded = BlueLoaded = true;
    // The layer is copied into three fresh planes before any colour plane is replaced: it may
    // share its storage with one of them.
    auto gauge = toneGauge();
    orv::copyLayerToColourPlanes(LayerPlane, ImageWidth, ImageHeight, RedPlane, GreenPlane, BluePlane, gauge);
    for (std::size_t i = 1; i <= 3; ++i) ChannelSize[i] = TPlaneSize{ImageWidth, ImageHeight};
    ColorSpace = "RGB";
    drawimage();
}

void TForm11::Mean1Click()
{
    if (orv::markWeightCentres(LayerPlane, ImageWidth, ImageHeight)) drawimage();
}

void TForm11::Oldphotography1Click() { Form86->Show(); }
