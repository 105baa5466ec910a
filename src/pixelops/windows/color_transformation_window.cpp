/*
 * Converts the editor's three colour planes between colour spaces through one private helper: each
 * public conversion passes a transform kind and the label of the target space, and the helper
 * checks the planes, converts them in place and only then records the new space on the editor.
 */
#include "pixelops/windows/color_transformation_window.h"

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/colour_space.h"

TForm60* Form60 = nullptr;

using orv::ColourSpaceTransform;

TForm60::TForm60() : Form(60, QStringLiteral("Color transformation"), FormKind::Empty) {}

void TForm60::FormCreate() { startupTick(); }

bool TForm60::transform(ColourSpaceTransform t, const char* space)
{
    TForm11& e = *Form11;
    if (!e.colourPlanesComplete(false)) return false;
    // The width and height of channel 1 are used for all three planes.
    if (!orv::transformColourSpace(e.RedPlane, e.GreenPlane, e.BluePlane, e.ChannelSize[1].width,
                                   e.ChannelSize[1].height, t))
        return false;
    // Set only after a successful conversion, so a failed transform leaves the label matching the
    // unchanged planes.
    e.ColorSpace = space;
    return true;
}

bool TForm60::TransformRGBtoXYZ() { return transform(ColourSpaceTransform::RGBtoXYZ, "XYZ"); }
bool TForm60::TransformXYZtoRGB() { return transform(ColourSpaceTransform::XYZtoRGB, "RGB"); }
bool TForm60::TransformRGBtoYIQ() { return transform(ColourSpaceTransform::RGBtoYIQ, "YIQ"); }
bool TForm60::TransformYIQtoRGB() { return transform(ColourSpaceTransform::YIQtoRGB, "RGB"); }
// CMY and back both use the Complement transform; only the recorded space differs.
bool TForm60::TransformRGBtoCMY() { return transform(ColourSpaceTransform::Complement, "CMY"); }
bool TForm60::TransformCMYtoRGB() { return transform(ColourSpaceTransform::Complement, "RGB"); }
