/*
 * Turns colour-space and channel names into Layers-list numbers, and a chosen row into a plan:
 * planLayerRow finds the planes' block through layersBlock, takes block / 4 as their space and
 * converts through RGB when it differs from the row's.
 */
#include "document/layer_rows.h"

namespace orv {

int layersBlock(const QString& colourSpace)
{
    if (colourSpace == QLatin1String("RGB")) return 0;
    if (colourSpace == QLatin1String("YIQ")) return 4;
    if (colourSpace == QLatin1String("XYZ")) return 8;
    if (colourSpace == QLatin1String("CMY")) return 12;
    return -1;
}

int channelNumber(const QString& channel)
{
    if (channel == QLatin1String("red")) return 1;
    if (channel == QLatin1String("green")) return 2;
    if (channel == QLatin1String("blue")) return 3;
    return 0;
}

QString layerSpaceName(LayerSpace space)
{
    static const char* const names[] = {"RGB", "YIQ", "XYZ", "CMY"};
    return QString::fromLatin1(names[static_cast<int>(space)]);
}

LayerRowPlan planLayerRow(const QString& colourSpace, bool planesComplete, int row)
{
    LayerRowPlan plan;
    // Rows outside 0..15 give the default plan, which is not valid.
    if (row < 0 || row >= kLayersRows) return plan;
    plan.valid = true;
    // Row 9, for example, gives target XYZ (9 / 4 = 2) and channel 1 (9 % 4).
    plan.target = static_cast<LayerSpace>(row / 4);
    plan.channel = row % 4;
    int block = layersBlock(colourSpace);
    if (block < 0) {
        if (!planesComplete) return plan;  // in no known space: left as they are
        plan.takenAsRgb = true;
        block = 0;
    }
    const auto current = static_cast<LayerSpace>(block / 4);
    // Same space: nothing to convert.
    if (current == plan.target) return plan;
    plan.toRgb = current != LayerSpace::RGB;
    plan.from = current;
    plan.fromRgb = plan.target != LayerSpace::RGB;
    return plan;
}

} // namespace orv
