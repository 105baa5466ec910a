#include "document/display_table.h"

#include "core/rounding.h"

namespace orv {

double displayScale(std::uint16_t lo, std::uint16_t hi)
{
    const std::int32_t difference = std::int32_t(hi) - std::int32_t(lo);
    if (difference == 0) return 1.0;
    return static_cast<double>(255.0L / difference);
}

std::uint8_t displayValue(std::uint16_t v, std::uint16_t lo, std::uint16_t hi, double scale)
{
    if (v < lo) return 0;
    if (v > hi) return 255;
    // lo ≤ v ≤ hi, so the product lies in 0..255 (up to the last bit of the scale).
    return roundToByte(static_cast<long double>(std::int32_t(v) - std::int32_t(lo)) *
                       static_cast<long double>(scale));
}

void DisplayTable::build(std::uint16_t lo, std::uint16_t hi, double scale)
{
    // Below lo everything shows 0; from lo on, everything above hi shows 255; the rounded
    // product only matters in between.
    std::uint8_t* t = table_.data();
    for (std::int32_t v = 0; v < lo; ++v) t[v] = 0;
    const long double s = scale;
    std::int32_t v = lo;
    for (; v <= hi; ++v) t[v] = roundToByte(static_cast<long double>(v - std::int32_t(lo)) * s);
    for (; v <= 65535; ++v) t[v] = 255;
}

} // namespace orv
