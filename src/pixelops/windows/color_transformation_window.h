// The "Color transformation" window: an empty window, never shown for input, that holds the
// conversions of the editor's three colour planes between RGB and XYZ, YIQ and CMY.
#pragma once

#include "platform/form.h"

namespace orv {
enum class ColourSpaceTransform;
}

class TForm60 : public Form {
    Q_OBJECT
public:
    TForm60();
    void FormCreate() override;

    // Convert RedPlane, GreenPlane and BluePlane in place and set ColorSpace to the new space
    // ("XYZ", "YIQ", "CMY" forward, "RGB" back). When the three planes are not all loaded or not
    // of one size nothing is converted, ColorSpace is left as it is and the result is false.
    bool TransformRGBtoXYZ();
    bool TransformXYZtoRGB();
    bool TransformRGBtoYIQ();
    bool TransformYIQtoRGB();
    bool TransformRGBtoCMY();
    bool TransformCMYtoRGB();

private:
    bool transform(orv::ColourSpaceTransform t, const char* space);
};

extern TForm60* Form60;
