// The loupe: a 1:1 crop of the image around the point under the mouse in the editor's overview.
//
// Overview point (X, Y) of an overview ow × oh stands for image point cx = round(X · W / ow),
// cy = round(Y · H / oh) (halves to even). Loupe pixel (j − cx + hw, i − cy + hh), for
// i = cy − hh .. cy + hh and j = cx − hw .. cx + hw, shows plane pixel (j, H − i) through the
// display stretch, or white where that pixel lies outside the image.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>

#include "core/plane.h"
#include "filters/cursor_point.h"

namespace orv {

// The image point under overview point (x, y) of a w × h image; nothing while the overview has
// no area.
std::optional<ImagePoint> loupeCentre(int x, int y, int w, int h, int overviewWidth, int overviewHeight);

// The display window of the editor's last redraw.
struct LoupeStretch {
    std::uint16_t lo = 0;
    std::uint16_t hi = 65535;
    double scale = 1.0;
};

// Paints `bitmap` ((2·halfWidth + 1) × (2·halfHeight + 1), Format_RGB32; made so first when it is
// not) around `centre` of a w × h image: grey from planes[0] when planes[1] and planes[2] are
// null, else red, green and blue from the three planes. A position outside the image, or beyond
// the storage of a plane, is white.
void paintLoupe(QImage& bitmap, const std::array<const ImagePlane*, 3>& planes, int w, int h, ImagePoint centre,
                int halfWidth, int halfHeight, const LoupeStretch& stretch);

} // namespace orv
