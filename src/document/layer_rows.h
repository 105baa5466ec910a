// The rows of the editor's Layers list and what choosing one does to the planes.
//
// Sixteen rows, four per colour space in the order RGB, YIQ, XYZ, CMY: the first row of each
// block stands for the composite of the three planes, the other three for plane 1, 2 and 3 of
// that space. Choosing a row converts the planes into the row's space when they are in another
// one, always through RGB (XYZ to YIQ is XYZ to RGB, then RGB to YIQ), and then shows the row's
// channel.
#pragma once

#include <QString>

namespace orv {

inline constexpr int kLayersRows = 16;

enum class LayerSpace { RGB = 0, YIQ = 1, XYZ = 2, CMY = 3 };

// First row of a colour space's block ("RGB" 0, "YIQ" 4, "XYZ" 8, "CMY" 12), or −1 for any other.
int layersBlock(const QString& colourSpace);

// Number of the colour plane that a channel name gives (1 "red", 2 "green", 3 "blue"), else 0.
int channelNumber(const QString& channel);

// The name of a colour space.
QString layerSpaceName(LayerSpace space);

// What choosing a row does.
struct LayerRowPlan {
    bool valid = false;        // the row is one of the sixteen
    LayerSpace target{};       // the row's colour space
    bool toRgb = false;        // first convert from `from` to RGB
    LayerSpace from{};         // the space the planes are in (when toRgb)
    bool fromRgb = false;      // then convert from RGB to `target`
    bool takenAsRgb = false;   // the planes are complete in none of the four spaces: taken as RGB
    int channel = 0;           // 0 the composite, 1..3 a plane
};

// The plan for `row` while the planes are in `colourSpace`. Complete planes (all three loaded at
// one size) in a space that is none of the four are taken as RGB; incomplete ones in such a
// space are not converted.
LayerRowPlan planLayerRow(const QString& colourSpace, bool planesComplete, int row);

} // namespace orv
