// The editor's calibration commands: dark and flat frames on the colour planes, and the offset,
// hot-pixel, dust and gradient corrections of the edited plane.

#include "document/windows/editor_window.h"
#include "formats/windows/second_image.h"
#include "pixelops/calibration.h"
#include "platform/ui.h"

namespace {

// Chooses between the dark-frame subtraction and the flat-frame division in applyFrameCommand.
enum class FrameKind { Dark, Flat };

// Asks for a dark or flat frame and applies it to the three colour planes; redraws when applied.
void applyFrameCommand(TForm11& e, FrameKind kind)
{
    using namespace orv;
    // false here checks the colour planes without requiring the selection mask.
    if (!e.requireColourPlanes(false)) return;
    const std::optional<QImage> frame = formats::chooseSecondImage(e.OpenDialog2);
    // A cancelled choice or an unreadable file returns nothing and ends the command without a
    // message.
    if (!frame) return;
    auto gauge = e.toneGauge();
    // Both frame operations work over entry 1's size, and the frame must match it.
    const TPlaneSize s = e.ChannelSize[1];
    const FrameResult result =
        kind == FrameKind::Dark
            ? subtractDarkFrame(e.RedPlane, e.GreenPlane, e.BluePlane, s.width, s.height, *frame, gauge)
            : divideByFlatFrame(e.RedPlane, e.GreenPlane, e.BluePlane, s.width, s.height, *frame, gauge);
    // A size mismatch is the only result reported; the message names the frame kind.
    if (result == FrameResult::SizeDiffers) {
        messageDlg(kind == FrameKind::Dark ? QStringLiteral("Darkframe size is different from the image size!")
                                           : QStringLiteral("Flatframe size is different from the image size!"),
                   MsgIcon::Error, MsgOk);
        return;
    }
    // Only an applied frame redraws; other results leave the view as it was.
    if (result == FrameResult::Applied) e.drawimage();
}

} // namespace

void TForm11::Removedarkframe1Click() { applyFrameCommand(*this, FrameKind::Dark); }

void TForm11::Dividebyflat1Click() { applyFrameCommand(*this, FrameKind::Flat); }

// Changes the layer without redrawing, so it can run in sequence with other calls;
// Removeoffset1Click adds the redraw.
void TForm11::Remove_Offset() { orv::removeOffsetAuto(LayerPlane, SelectionMask, ImageWidth, ImageHeight); }

void TForm11::Removehotpixels(std::int16_t t)
{
    orv::removeHotPixels(LayerPlane, SelectionMask, ImageWidth, ImageHeight, t);
}

void TForm11::Remove_Dust() { orv::removeDust(LayerPlane, SelectionMask, ImageWidth, ImageHeight); }

// Unlike the other corrections, this one redraws on its own, after the gradient has been removed
// with the tone gauge's progress.
void TForm11::RemoveGradient2(std::int32_t s, double ceiling)
{
    auto gauge = toneGauge();
    orv::removeGradient(LayerPlane, SelectionMask, ImageWidth, ImageHeight, s, ceiling, gauge);
    drawimage();
}

void TForm11::Removeoffset1Click()
{
    Remove_Offset();
    drawimage();
}

void TForm11::Removehotpixels1Click()
{
    // The menu command always uses the fixed threshold orv::kHotPixelThreshold.
    Removehotpixels(orv::kHotPixelThreshold);
    drawimage();
}

void TForm11::Removedust1Click()
{
    Remove_Dust();
    drawimage();
}

// The menu command uses the fixed tile size orv::kGradientTileSize and ceiling
// orv::kGradientCeiling.
void TForm11::Removegradient1Click() { RemoveGradient2(orv::kGradientTileSize, orv::kGradientCeiling); }
