#include "document/display_table.h"

#include <algorithm>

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
    // product f(k) = round(k × s), k = v − lo, only matters in between.
    std::uint8_t* t = table_.data();
    std::fill(t, t + lo, std::uint8_t(0));
    if (lo > hi) {
        std::fill(t + lo, t + 65536, std::uint8_t(255));
        return;
    }
    std::fill(t + hi + 1, t + 65536, std::uint8_t(255));
    // f is non-decreasing in k (a product with a positive factor and the rounding both are), so
    // the table is a run of each value: find where each run ends by bisection instead of
    // rounding all 65536 products.
    const long double s = scale;
    auto f = [s](std::int32_t k) { return roundToByte(static_cast<long double>(k) * s); };
    const std::int32_t n = std::int32_t(hi) - std::int32_t(lo);
    std::int32_t k = 0;
    while (k <= n) {
        const std::uint8_t d = f(k);
        // The first k' > k with f(k') > d lies in (k, end]; end = n + 1 stands for "none".
        std::int32_t low = k, end = n + 1;
        const long double guess = (d + 1.5L) / s + 2;
        if (guess > k && guess < end && f(static_cast<std::int32_t>(guess)) > d)
            end = static_cast<std::int32_t>(guess);
        while (end - low > 1) {
            const std::int32_t mid = low + (end - low) / 2;
            if (f(mid) > d)
                end = mid;
            else
                low = mid;
        }
        std::fill(t + lo + k, t + lo + end, d);
        k = end;
    }
}

} // namespace orv
