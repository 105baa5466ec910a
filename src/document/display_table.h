// The display stretch: how a 16-bit sample becomes an 8-bit screen value.
//
// With the display window lo..hi and its scale s, a sample v shows
//   d = round((v − lo) × s)   (extended precision, halves to even),
//   then d := 255 when v > hi, then d := 0 when v < lo.
// The view, the overview, copy, print and the 8-bit file writers all use this one rule, served
// from a 65536-entry table that is built once per use.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// The scale of the display window lo..hi: 255 / (hi − lo) with the difference taken as a
// signed integer, or 1 when the two are equal. The document keeps it as a double.
double displayScale(std::uint16_t lo, std::uint16_t hi);

// The display value of one sample.
std::uint8_t displayValue(std::uint16_t v, std::uint16_t lo, std::uint16_t hi, double scale);

// The display value of every sample 0..65535 for one display window.
class DisplayTable {
public:
    DisplayTable() = default;
    DisplayTable(std::uint16_t lo, std::uint16_t hi, double scale) { build(lo, hi, scale); }

    void build(std::uint16_t lo, std::uint16_t hi, double scale);

    std::uint8_t operator[](std::uint16_t v) const { return table_[v]; }
    const std::uint8_t* data() const { return table_.data(); }

private:
    std::array<std::uint8_t, 65536> table_{};
};

} // namespace orv
